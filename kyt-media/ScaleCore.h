#pragma once
// What the two measuring scales share (TZorbScale and the skinned TspKytScale): the label texts,
// the frame-to-time conversion and the picture of the strip (border, selected and critical bands,
// ticks with labels, critical marker), drawn into an off-screen bitmap and copied in one step.
// They differ only in where their colours come from and in the messages they swallow.

#include "platform/vcl/Bitmap.h"

enum class TScaleBorder { Rect3D, FlatRect, FlatRoundRect };

// The positions, unit text and band colours a scale shows.
struct TScaleValues {
  int ScaleType = 1;
  int MinPos = 0, MaxPos = 10000, CriticalPos = 10000;  // CriticalPos -1: no critical position
  int StartSelect = 0, EndSelect = 0;
  int RecalcFramerate = 25;
  String StringAddition;
  TColor SelectedColor = clGreen, SelectedColorEnd = clWhite;
  TColor CriticalColor = clRed, CriticalColorEnd = clWhite, TickCriticalColor = clBlack;
  bool Gradient = false;
};

// The working colours and the shape around them.
struct TScaleLook {
  TColor Back = clBtnFace, Tick = cl3DDkShadow, TickLight = clBtnHighlight, Frame = clBtnShadow;
  TColor Text = clBlack;  // of the labels
  TScaleBorder Border = TScaleBorder::Rect3D;
  bool AtTop = false;  // ticks and labels along the top edge, else along the bottom
};

// A time in milliseconds as a label: ScaleType 1 h:mm:ss.t, 2 h:mm:ss, 3 m:ss.t, 4 m:ss, 5 s.t,
// 6 s; 0 and above 6 the number itself.
String ScaleTimeText(int ScaleType, int Milliseconds);
// trunc(Frame * 1000 / Framerate) in floating point, saturated to 32 bits (0 frames at rate 0: 0).
int ScaleFrameToTime(int Frame, int Framerate);
// Value * Numerator / Denominator rounded half away from zero, in 128 bits; -1 for a zero
// denominator, as the system's MulDiv.
long long ScaleMulDiv(long long Value, long long Numerator, long long Denominator);

class TScalePainter {
 public:
  TScalePainter(const TScaleValues& Values, const TScaleLook& Look) : FValues(Values), FLook(Look) {}

  // The whole scale, Width x Height, in Font, copied onto Target at (0, 0).
  void Paint(TCanvas* Target, int Width, int Height, TFont* Font) const;

  void DrawBorder(TCanvas* Canvas, int Width, int Height) const;
  // Bands, ticks, labels and marker in R. No tick unit (a strip narrower than 8 pixels) or no
  // range leaves the background, border and marker; frame rate 0 labels plain numbers.
  void DrawScale(TBitmap* Bitmap, const TRect& R, int MinPos, int MaxPos, bool AtTop) const;
  void DrawRectOnScale(TBitmap* Bitmap, const TRect& R, int MinPos, int MaxPos, int Start, int End,
                       TColor Color, TColor ColorEnd) const;
  // Row by row from From; the last row stops one step short of To.
  void DrawGradient(TCanvas* Canvas, int Left, int Top, int Right, int Bottom, TColor From, TColor To) const;
  // Fills the rectangle with the device context's background colour.
  static void DrawRect(TCanvas* Canvas, int Left, int Top, int Right, int Bottom);

 private:
  // The column of position P in R.
  static long long Column(const TRect& R, long long P, int MinPos, int MaxPos);
  void FillColumn(TCanvas* Canvas, long long X, int Top, int Bottom, TColor Color) const;

  const TScaleValues& FValues;
  const TScaleLook& FLook;
};
