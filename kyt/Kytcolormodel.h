#pragma once
// The Kyt colour cube: the picture "RGB" of the RGB cube seen along its black-to-white diagonal,
// the box from black to the shown colour in white lines over it and three handles on that box.
// Dragging a handle sets two components (a face) or one (an axis); the shown colour glides to
// the target in steps of 10 on a 20 ms timer, raising OnChange at every step. MyType other than 0
// shows the complementary (CMY) values.

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Timer.h"

enum MoveOption { moSurface, moAxis };

class TKytColorModel : public TCustomControl {
 public:
  explicit TKytColorModel(TComponent* AOwner);
  ~TKytColorModel() override;

  // The target, set at once without stepping and without OnChange.
  TColor GetMyColor2() const;
  void SetMyColor2(TColor Value);
  // The target the shown colour glides to, and the shown colour.
  void SetMyColor(TColor Value);
  TColor GetMyColor() const;
  MoveOption pMoveOption() const { return FMoveOption; }
  void SetpMoveOption(MoveOption Value);
  int MyType() const { return FMyType; }
  void SetMyType(int Value) { FMyType = Value; }

  static void LongToRGB(TColor Color, int& Red, int& Green, int& Blue);
  static TColor RGBToCMY(TColor Color);
  static int StdArg(int Value);
  // The region under (X, Y), 0 to 6, around the centre (CX, CY).
  int WhatOctand(int X, int Y, int CX, int CY) const;
  // Where the point (green, blue, red) of the colour space is drawn.
  static void Project(int X, int Y, int Z, long double& PX, long double& PY);

  TTimer* Timer() const { return FTimer; }
  bool Dragging() const { return FDragging; }

  TNotifyEvent OnChange;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Dispatch(TMessage& Message) override;

 private:
  void MoveCube(int X, int Y, int CX, int CY);
  void updTimerTimer(TObject* Sender);
  void DrawControl();
  void CubeMy(int Green, int Blue, int Red, int CX, int CY);
  void LineMy3D(int X1, int Y1, int Z1, int X2, int Y2, int Z2);
  void CircleMy3D(int X, int Y, int Z);
  TColor Convert(TColor Color) const { return FMyType != 0 ? RGBToCMY(Color) : Color; }

  bool FHandles[6] = {};
  bool FDragging = false;
  double FStep = 10.0;
  TColor FColor = 0x9663C7;
  TColor FTarget = 0;
  TColor FLineColor = clWhite;
  TColor FHandleColor = clBlack;
  int FRed = 199, FGreen = 99, FBlue = 150;
  MoveOption FMoveOption = moSurface;
  TBitmap FBuffer;
  TBitmap FPicture;
  TTimer* FTimer;
  int FMyType = 0;
};
