/*
 * Draws shapes, text and graphics on a device context, selecting font, pen and brush only when a
 * call needs them. FState records which tools are currently selected; changing a tool clears its
 * flag, and RequiredState selects it again at the next use. The context's original tools are
 * remembered and put back before the handle is changed or dropped. Drawing methods share one
 * pattern: raise OnChanging, prepare the state, call GDI, raise OnChange. A derived canvas
 * supplies its context through CreateHandle, which runs when the first call needs a handle.
 */
#include "platform/vcl/Canvas.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/GdiRecording.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

RECT ToRECT(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

std::vector<POINT> ToPOINTs(const std::vector<TPoint>& points) {
  std::vector<POINT> result;
  result.reserve(points.size());
  for (const TPoint& p : points) result.push_back({p.X, p.Y});
  return result;
}

}  // namespace

// The canvas listens to its own tools: a change only removes the valid flag, so several property
// changes in a row cost one selection at the next drawing call.
TCanvas::TCanvas() : FFont(new TFont), FPen(new TPen), FBrush(new TBrush) {
  FFont->OnChange = [this](TObject*) { FState >> csFontValid; };
  FPen->OnChange = [this](TObject*) { FState >> csPenValid; };
  FBrush->OnChange = [this](TObject*) { FState >> csBrushValid; };
}

TCanvas::~TCanvas() {
  // The original tools return to the context before ours are deleted, since a tool still selected
  // there must not be destroyed.
  SetHandle(nullptr);
  delete FFont;
  delete FPen;
  delete FBrush;
}

HDC TCanvas::Handle() {
  // As the class library's canvas: a caller drawing on the handle finds font, pen and brush
  // selected (a label's DrawText in its font, a clear brush drawing no text background).
  RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
  return FHandle;
}

// The canvas does not own the context and never deletes it. Setting the same handle again keeps
// the selected tools; a different one starts with no tool marked valid.
void TCanvas::SetHandle(HDC Value) {
  if (FHandle == Value) return;
  if (FHandle) DeselectTools();
  FHandle = Value;
  FState = {};
  if (FHandle) FState << csHandleValid;
}

void TCanvas::DeselectTools() {
  if (!FHandle) return;
  // Exchanging with null marks the slot as free, so the next selection stores the context's
  // original tool afresh.
  if (FOldFont) SelectObject(FHandle, std::exchange(FOldFont, nullptr));
  if (FOldPen) SelectObject(FHandle, std::exchange(FOldPen, nullptr));
  if (FOldBrush) SelectObject(FHandle, std::exchange(FOldBrush, nullptr));
  // The intersection keeps at most csHandleValid: the context is still usable, but each tool must
  // be selected again.
  FState = FState * TCanvasState{csHandleValid};
}

// Useful after outside code has altered the context: the next drawing call selects the tools and
// sets colours and modes anew.
void TCanvas::Refresh() { DeselectTools(); }

void TCanvas::RequiredState(TCanvasState ReqState) {
  if (ReqState.Contains(csHandleValid) && !FHandle) {
    // This must come before the tools, because CreateHandle ends in SetHandle, which resets
    // FState. If there is still no handle, no tool is selected.
    CreateHandle();
    if (!FHandle) return;
  }
  if (!FHandle) return;
  if (ReqState.Contains(csFontValid) && !FState.Contains(csFontValid)) {
    HGDIOBJ old = SelectObject(FHandle, FFont->Handle());
    // Only the first replaced font is kept. If the context held O and the font goes from A to B,
    // the second selection returns A; storing that would make DeselectTools restore A instead of
    // O. Pen and brush follow the same rule.
    if (!FOldFont) FOldFont = old;
    SetTextColor(FHandle, ColorToRGB(FFont->Color()));
    FState << csFontValid;
  }
  if (ReqState.Contains(csPenValid) && !FState.Contains(csPenValid)) {
    HGDIOBJ old = SelectObject(FHandle, FPen->Handle());
    if (!FOldPen) FOldPen = old;
    // The pen mode travels with the pen's flag, so changing Mode also needs the pen's OnChange to
    // take effect.
    SetROP2(FHandle, PenModeToRop2(FPen->Mode()));
    FState << csPenValid;
  }
  if (ReqState.Contains(csBrushValid) && !FState.Contains(csBrushValid)) {
    HGDIOBJ old = SelectObject(FHandle, FBrush->Handle());
    if (!FOldBrush) FOldBrush = old;
    SetBkColor(FHandle, ColorToRGB(FBrush->Color()));
    // A clear brush lets what lies beneath show between letters and in the gaps of dashed lines;
    // any other style fills them with the brush colour.
    SetBkMode(FHandle, FBrush->Style() == bsClear ? TRANSPARENT : OPAQUE);
    FState << csBrushValid;
  }
}

// Runs before RequiredState in the drawing methods, so a handler that changes a tool still affects
// the drawing about to happen.
void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

TPoint TCanvas::PenPos() {
  RequiredState({csHandleValid});
  POINT p{};
  GetCurrentPositionEx(FHandle, &p);
  return {p.x, p.y};
}

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  RECT r{};
  GetClipBox(FHandle, &r);
  return {r.left, r.top, r.right, r.bottom};
}

TColor TCanvas::Pixels(int X, int Y) {
  RequiredState({csHandleValid});
  return static_cast<TColor>(GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixels(int X, int Y, TColor Value) {
  Changing();
  RequiredState({csHandleValid, csPenValid});
  ::SetPixel(FHandle, X, Y, ColorToRGB(Value));
  Changed();
}

// Moves the position without drawing, so neither event is raised.
void TCanvas::MoveTo(int X, int Y) {
  RequiredState({csHandleValid});
  MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y) {
  Changing();
  // The brush is needed as well: its colour and background mode decide how the gaps of a dashed
  // pen look. The end point itself is not drawn, as GDI defines it.
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::LineTo(FHandle, X, Y);
  Changed();
}

// The right and bottom edges are excluded: with a one-pixel pen, (0, 0, 10, 10) covers columns and
// rows 0 to 9.
void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}

// X3 and Y3 are the width and height of the ellipse that rounds the corners, not a point.
void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Ellipse(FHandle, X1, Y1, X2, Y2);
  Changed();
}

// The first two points bound the ellipse; the other two give the directions from its centre where
// the curve starts and ends, so they need not lie on it. Pie and Chord read their points the same
// way.
void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Chord(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

// GDI joins the last point to the first and fills the inside; Polyline leaves the figure open and
// unfilled.
void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  const auto points = ToPOINTs(Points);
  ::Polygon(FHandle, points.data(), static_cast<int>(points.size()));
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  const auto points = ToPOINTs(Points);
  ::Polyline(FHandle, points.data(), static_cast<int>(points.size()));
  Changed();
}

// Uses the brush alone, so no outline is drawn and the pen is not prepared.
void TCanvas::FillRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  const RECT r = ToRECT(Rect);
  ::FillRect(FHandle, &r, FBrush->Handle());
  Changed();
}

// The border is drawn with the brush, not the pen, and is one unit wide.
void TCanvas::FrameRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  const RECT r = ToRECT(Rect);
  ::FrameRect(FHandle, &r, FBrush->Handle());
  Changed();
}

// GDI draws this by XOR, so a second call with the same rectangle removes it.
void TCanvas::DrawFocusRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  const RECT r = ToRECT(Rect);
  ::DrawFocusRect(FHandle, &r);
  Changed();
}

void TCanvas::TextOut(int X, int Y, const String& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ExtTextOutW(FHandle, X, Y, static_cast<UINT>(FTextFlags), nullptr, Text.c_str(),
              static_cast<UINT>(Text.size()), nullptr);
  // The pen ends behind the text; a text placed far outside (near the end of int) leaves it there.
  const long long end = static_cast<long long>(X) + TextWidth(Text);
  MoveTo(static_cast<int>(std::clamp<long long>(end, INT_MIN, INT_MAX)), Y);
  Changed();
}

void TCanvas::TextRect(const TRect& Rect, int X, int Y, const String& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT options = ETO_CLIPPED | static_cast<UINT>(FTextFlags);
  // The rectangle is filled with the background colour unless the brush is clear. Unlike TextOut,
  // this leaves the pen position alone.
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  const RECT r = ToRECT(Rect);
  ExtTextOutW(FHandle, X, Y, options, &r, Text.c_str(), static_cast<UINT>(Text.size()), nullptr);
  Changed();
}

TSize TCanvas::TextExtent(const String& Text) {
  RequiredState({csHandleValid, csFontValid});
  SIZE size{};
  GetTextExtentPoint32W(FHandle, Text.c_str(), static_cast<int>(Text.size()), &size);
  return {size.cx, size.cy};
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  // Nothing to draw means no events either.
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  const TRect bounds = Bounds(X, Y, Graphic->Width(), Graphic->Height());
  const RECT rect{bounds.Left, bounds.Top, bounds.Right, bounds.Bottom};
  RecordedCallScope record(FHandle, "Draw", {X, Y}, &rect);
  // Only the handle was prepared above; a graphic that asks this canvas for Handle() gets the
  // tools selected there.
  Graphic->Draw(this, bounds);
  Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  // Emptiness is not tested here as it is in Draw, so an empty graphic still raises both events
  // and must cope in its own Draw.
  if (!Graphic) return;
  Changing();
  RequiredState({csHandleValid});
  const RECT rect{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  RecordedCallScope record(FHandle, "StretchDraw", {}, &rect);
  Graphic->Draw(this, Rect);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas) return;
  Changing();
  // Font and brush are prepared for their colours: when a one-bit source is copied to a colour
  // surface, GDI paints its 0 bits in the text colour and its 1 bits in the background colour.
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // Handle() creates the source's context if it has none yet.
  HDC source = Canvas->Handle();
  const RECT rect{Dest.Left, Dest.Top, Dest.Right, Dest.Bottom};
  RecordedCallScope record(FHandle, "CopyRect", {Source.Left, Source.Top, Source.Right, Source.Bottom}, &rect);
  if (TRecordedCall* call = record.Call()) call->Source = source;
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), source, Source.Left,
             Source.Top, Source.Width(), Source.Height(), FCopyMode);
  Changed();
}

// The drawing methods do not take this lock themselves; threads sharing a canvas must each hold it
// around their calls and release it with Unlock.
void TCanvas::Lock() { FLock.lock(); }
void TCanvas::Unlock() { FLock.unlock(); }
bool TCanvas::TryLock() { return FLock.try_lock(); }
