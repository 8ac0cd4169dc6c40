/*
 * Wraps a GDI device context in an object that keeps its own font, pen, brush, pen position calls
 * and copy mode. The context comes either from SetHandle or from an override of CreateHandle,
 * which does nothing here. FState holds the flags for what is currently valid, and RequiredState
 * takes the set of them that an operation needs. Lock, TryLock and Unlock are separate calls, so
 * code that shares a canvas between threads has to pair them itself.
 */
#pragma once
// A drawing surface with font, pen and brush, over a GDI device context. The tools are
// selected into the context when a drawing call or Handle() needs them after a change, so calls
// made on Handle() directly (SetBkColor, ExtTextOut) keep their effect until a tool changes.

#include <mutex>
#include <vector>

#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/rtl/Types.h"

class TGraphic;

enum TCanvasStateFlag { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasState = TSet<TCanvasStateFlag>;
using TCopyMode = DWORD;
// These equal the GDI raster operation codes, so no translation is needed. cmSrcInvert XORs source
// and destination, so a second identical copy undoes the first: 0xF0 with source 0x3C gives 0xCC,
// and 0xCC with 0x3C gives 0xF0 again.
constexpr TCopyMode cmSrcCopy = SRCCOPY, cmSrcInvert = SRCINVERT, cmSrcAnd = SRCAND,
                    cmSrcPaint = SRCPAINT, cmBlackness = BLACKNESS, cmWhiteness = WHITENESS,
                    cmDstInvert = DSTINVERT, cmPatCopy = PATCOPY, cmNotSrcCopy = NOTSRCCOPY;

class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;

  HDC Handle();
  void SetHandle(HDC Value);
  // Only tests the field, so unlike a call to Handle() it is a plain query.
  bool HandleAllocated() const { return FHandle != nullptr; }

  TFont* Font() const { return FFont; }
  // Assigns into the canvas's own font instead of swapping the pointer, so a pointer obtained from
  // Font() still refers to the canvas's font afterwards. Pen and brush work the same way.
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TPen* Pen() const { return FPen; }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TBrush* Brush() const { return FBrush; }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  TPoint PenPos();
  void SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }
  TRect ClipRect();
  TColor Pixels(int X, int Y);
  void SetPixels(int X, int Y, TColor Value);
  int TextFlags() const { return FTextFlags; }
  void SetTextFlags(int Value) { FTextFlags = Value; }

  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Polygon(const std::vector<TPoint>& Points);
  void Polyline(const std::vector<TPoint>& Points);
  void FillRect(const TRect& Rect);
  void FrameRect(const TRect& Rect);
  void DrawFocusRect(const TRect& Rect);
  void TextOut(int X, int Y, const String& Text);
  void TextRect(const TRect& Rect, int X, int Y, const String& Text);
  TSize TextExtent(const String& Text);
  // Measures the whole extent and drops the height; call TextExtent once when both dimensions are
  // needed.
  int TextWidth(const String& Text) { return TextExtent(Text).cx; }
  int TextHeight(const String& Text) { return TextExtent(Text).cy; }
  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const TRect& Rect, TGraphic* Graphic);
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);

  void Lock();
  void Unlock();
  bool TryLock();
  // Selects the tools again before the next drawing call.
  void Refresh();

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  virtual void CreateHandle() {}
  void RequiredState(TCanvasState ReqState);
  virtual void Changing();
  virtual void Changed();
  void DeselectTools();

 private:
  HDC FHandle = nullptr;
  TFont* FFont;
  TPen* FPen;
  TBrush* FBrush;
  TCanvasState FState;
  TCopyMode FCopyMode = cmSrcCopy;
  int FTextFlags = 0;
  // Recursive, so the thread that holds it can take it again without deadlock; it is free for
  // others only after as many unlocks as locks.
  std::recursive_mutex FLock;
  HGDIOBJ FOldFont = nullptr, FOldPen = nullptr, FOldBrush = nullptr;
};
