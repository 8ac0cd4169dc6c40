/*
 * Paints a captioned container in one of three ways, chosen in Paint: from skin pieces if there is
 * an element, else by the visual style if themed, else with plain lines and an optional gradient
 * head. WndProc turns mouse, focus and Enter messages into FHot, FFocused and FKeyPressed, which
 * Active combines to pick the normal or the active look. A skin change runs ApplyElement for
 * minimum size, colour and font, then ReSize, which enforces that minimum and rebuilds the pieces.
 * They are built over the parent's background, so a move rebuilds them too.
 */
#include "kyt/Kytgroupbox.h"

#include <algorithm>
#include <cstdint>

#include "kyt/Kytdrawing.h"
#include "kyt/Zorbthememanager.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

const String kButton = u"BUTTON", kWindow = u"WINDOW";

// A picture the skin lacks counts as 0, so the sums in ApplyElement also work for an incomplete
// skin.
int PictureWidth(TKytSkinElement* Element, int Index) {
  TKytShareResBmp* picture = Element->GetPicture(static_cast<WORD>(Index));
  return picture ? picture->Width() : 0;
}

int PictureHeight(TKytSkinElement* Element, int Index) {
  TKytShareResBmp* picture = Element->GetPicture(static_cast<WORD>(Index));
  return picture ? picture->Height() : 0;
}

// A skin's caption offset: from the left when positive, centred at 0, from the right when
// negative; a missing word places it far outside. Worked out in 64 bits and kept within 2^28
// pixels (far outside the box anyway), so the text's own arithmetic cannot overflow either.
int SkinCaptionX(int Offset, int Width, int TextWidth) {
  constexpr std::int64_t kFarOff = 1 << 28;
  // With a width of 200 and a text 50 wide, an offset of 10 gives 10, 0 gives 75 and -10 gives
  // 140.
  std::int64_t x = Offset;
  if (Offset == 0) x = (Width - TextWidth) / 2;
  if (Offset < 0) x = std::int64_t{Width} + Offset - TextWidth;
  return static_cast<int>(std::clamp(x, -kFarOff, kFarOff));
}

void Line(TCanvas* Canvas, const TRect& Rect) {
  FillSolidRect(Canvas, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
}

}  // namespace

TKytGroupBox::TKytGroupBox(TComponent* AOwner)
    : TKytSkinned(AOwner, u"TKytGroupBox", {kButton, kWindow}),
      FTextColor(Font()->Color()),
      FActiveTextColor(Font()->Color()) {
  SetControlStyle(
      {csAcceptsControls, csCaptureMouse, csSetCaption, csDoubleClicks, csReplicatable});
  // Called on the base, so no repaint is requested during construction.
  TControl::SetCaption(u"KytGroupBox");
  // Children with ParentColor take the face, also before any container is bound.
  SetColor(FFaceColor);
}

// Enabled is tested here because a flag set earlier may still be set when the box is disabled.
bool TKytGroupBox::Active() const { return Enabled() && (FHot || FKeyPressed || FFocused); }

void TKytGroupBox::SetCaption(const String& Value) {
  TControl::SetCaption(Value);
  Invalidate();
}

void TKytGroupBox::SetStyle(TKytBorderStyle Value) {
  FStyle = Value;
  SetRegion();
  Invalidate();
}

void TKytGroupBox::SetFaceColor(TColor Value) {
  FFaceColor = Value;
  SetColor(Value);
  Invalidate();
}

void TKytGroupBox::SetEnabled(bool Value) {
  TCustomControl::SetEnabled(Value);
  Invalidate();
}

void TKytGroupBox::SkinChanged() {
  // Order matters: ReSize uses the minimum size found here, and the children are told only when
  // the box's own colour and pieces are ready. WM_MOVE makes Kyt controls such as the edit and
  // this box regenerate their pictures.
  ApplyElement();
  ReSize();
  // The children take their background again, last first.
  for (int i = ControlCount() - 1; i >= 0; --i) Controls(i)->Perform(WM_MOVE, 0, 0);
  Invalidate();
}

void TKytGroupBox::ApplyElement() {
  TKytSkinElement* element = Element();
  if (!element) {
    FMinWidth = FMinHeight = 0;
    SetColor(FFaceColor);
    return;
  }
  auto w = [element](int k) { return PictureWidth(element, k); };
  auto h = [element](int k) { return PictureHeight(element, k); };
  // Each sum is a pair of pieces that face each other across the box; below the largest sum they
  // would overlap. With widths 10 + 12, 4 + 4 and 9 + 9 the minimum is 22.
  FMinWidth = std::max({w(0) + w(1), w(6) + w(7), w(2) + w(3)});
  FMinHeight = std::max({h(0) + h(2), h(1) + h(3), h(4) + h(5)});
  SetColor(element->GetColor(0));
  if (TFont* font = element->GetFont(0)) Font()->Assign(font);
}

void TKytGroupBox::SetRegion() {
  if (!HandleAllocated()) return;
  // The system owns the region after this call, so it must not be deleted here; a null region
  // makes the window rectangular again. The extra 1 makes up for the right and bottom edges that
  // CreateRoundRectRgn leaves out. FALSE asks for no redraw, which matters because PaintPlain
  // calls this in the middle of painting.
  SetWindowRgn(Handle(),
               FStyle == sFlatRoundRect ? CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 5, 5)
                                        : nullptr,
               FALSE);
}

void TKytGroupBox::ReSize() {
  if (Element()) {
    // If the new size comes back as WM_SIZE, the nested pass finds the minimum met and stops
    // there. The region and pieces follow, since both are made from the final size.
    if (Width() < FMinWidth) SetWidth(FMinWidth);
    if (Height() < FMinHeight) SetHeight(FMinHeight);
  }
  SetRegion();
  GenerateSkinPictures();
  Invalidate();
}

void TKytGroupBox::GenerateSkinPictures() {
  // Old pieces go first, so a box that has lost its skin keeps none.
  for (auto& piece : FPieces) piece.reset();
  if (!Element()) return;
  TBitmap background;
  background.SetSize(Width(), Height());
  DrawParentBackground(this, background.Canvas());
  TBitmap* parts[16];
  for (int i = 0; i < 16; ++i) {
    FPieces[i] = std::make_unique<TBitmap>();
    parts[i] = FPieces[i].get();
  }
  TKytSkinElement* element = Element();
  // Fills all sixteen at once, 0 to 7 for the normal look and 8 to 15 for the active one.
  BuildFrameSkinPictures(element->GetPictures(), 0, element->Masked != 0, parts, &background);
}

void TKytGroupBox::DrawGradient(TCanvas* Canvas, TColor Start, TColor End, int Left, int Top,
                                int Right, int Rows) {
  if (Rows <= 0) return;
  DrawVerticalGradient(Canvas, Start, End, Rect(Left, Top, Right, Top + Rows));
}

// With a width of 200, a text of 50 and a margin of 4, right gives 146, centre 75 and left 4.
int TKytGroupBox::CaptionX(int Width, int TextWidth, int Margin) const {
  switch (FPositionCaption) {
    case pRight:
      return Width - TextWidth - Margin;
    case pCenter:
      return (Width - TextWidth) / 2;
    default:
      return Margin;
  }
}

void TKytGroupBox::Paint() {
  if (!Parent()) return;
  TBitmap bitmap;
  if (Element())
    PaintSkinned(&bitmap);
  else if (Themed())
    PaintThemed(&bitmap);
  else
    PaintPlain(&bitmap);
  // The finished bitmap is copied in one go, which avoids flicker. It covers the whole box, so the
  // children are refreshed after it.
  Canvas()->Draw(0, 0, &bitmap);
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Refresh();
}

void TKytGroupBox::PaintSkinned(TBitmap* Bitmap) {
  const int width = Width(), height = Height();
  const bool active = Active();
  // An active box uses colours 2 and 3 and the pieces from 8 on, an inactive one colours 0 and 1
  // and the pieces from 0 on.
  const int k = active ? 2 : 0, s = active ? 8 : 0;
  TKytSkinElement* element = Element();
  TCanvas* canvas = Bitmap->Canvas();
  // The font is set before its colour, because taking over a whole font would replace the colour.
  canvas->SetFont(Font());
  canvas->Brush()->SetColor(element->GetColor(static_cast<WORD>(k)));
  canvas->Font()->SetColor(element->GetColor(static_cast<WORD>(k + 1)));
  Bitmap->SetSize(width, height);
  canvas->FillRect(Rect(0, 0, width, height));
  if (FPieces[0]) DrawFrameSkinPieces(canvas, &FPieces[s], width, height);
  const String caption = Caption();
  const TSize text = canvas->TextExtent(caption);
  const int top = FPieces[s + 4] ? FPieces[s + 4]->Height() : 0;
  canvas->Brush()->SetStyle(bsClear);
  // Centres the caption in the top piece: a piece 24 high and a text 16 high give y = 4.
  canvas->TextOut(SkinCaptionX(element->GetData(0), width, text.cx), (top - text.cy) / 2, caption);
}

void TKytGroupBox::PaintThemed(TBitmap* Bitmap) {
  const int width = Width(), height = Height();
  Bitmap->SetSize(width, height);
  TCanvas* canvas = Bitmap->Canvas();
  const String caption = Caption();
  const TSize text = canvas->TextExtent(caption);
  TZorbThemeManager* manager = SkinContainer()->ThemeManager();
  HDC dc = canvas->Handle();
  HWND parent = Parent()->Handle();
  // State 1 is active, 2 inactive and 3 disabled. The head and its caption share it, so the two
  // match.
  const int head = Enabled() ? (Active() ? 1 : 2) : 3;
  // Drawn from back to front: the window body, the box, the head over its top, then the caption.
  manager->DrawThemeRect(dc, Rect(0, 0, width, height), kWindow, 29, 0, parent);
  manager->DrawThemeRect(dc, Rect(0, 0, width, height), kButton, 4, Enabled() ? 1 : 2, parent);
  manager->DrawThemeRect(dc, Rect(0, 0, width, text.cy + 4), kWindow, 1, head, parent);
  manager->DrawThemeText(dc, Rect(CaptionX(width, text.cx, 4), 2, width, text.cy + 4), kWindow, 1,
                         head, caption, 0);
}

void TKytGroupBox::PaintPlain(TBitmap* Bitmap) {
  const int w = Width(), h = Height();
  const bool active = Active();
  const TColor border = active ? FActiveBorderColor : FBorderColor;
  const TColor head = active ? FActiveHeadColor : FHeadColor;
  const TColor headEnd = active ? FEndActiveHeadColor : FEndHeadColor;
  const TColor text = active ? FActiveTextColor : FTextColor;
  TCanvas* canvas = Bitmap->Canvas();
  canvas->Brush()->SetColor(FFaceColor);
  Bitmap->SetSize(w, h);
  canvas->FillRect(Rect(0, 0, w, h));
  SetRegion();
  canvas->SetFont(Font());
  const String caption = Caption();
  const TSize extent = canvas->TextExtent(caption);
  const int th = extent.cy;
  HDC dc = canvas->Handle();
  // The lines below are drawn by changing the device context's background colour, so the old one
  // is kept and put back before the caption.
  const COLORREF saved = SetBkColor(dc, ColorToRGB(clBtnShadow));
  if (FGradient) {
    // Both branches leave the same head. With text 13 high the gradient fills rows 0 to 16, and
    // the rectangle's lower border is on row 17, where the styles below draw their dividing line.
    DrawGradient(canvas, head, headEnd, 0, 0, w, th + 4);
  } else {
    canvas->Brush()->SetColor(head);
    canvas->Pen()->SetColor(border);
    canvas->Rectangle(0, 0, w, th + 5);
  }
  auto in = [&](TColor Color, std::initializer_list<TRect> Lines) {
    SetBkColor(dc, ColorToRGB(Color));
    for (const TRect& line : Lines) Line(canvas, line);
  };
  switch (FStyle) {
    case sRect3D:
      // The highlight lines lie one pixel right of and below the shadow lines, which gives an
      // etched edge. The shadow is drawn second and wins where they cross.
      in(clBtnHighlight, {Rect(1, 1, w - 1, 2), Rect(w - 1, 1, w, h - 1), Rect(1, h - 1, w, h),
                          Rect(1, 0, 2, h), Rect(2, th + 5, w - 2, th + 6)});
      in(clBtnShadow,
         {Rect(0, 0, w - 2, 1), Rect(w - 2, 0, w - 1, h - 2), Rect(0, h - 2, w - 1, h - 1),
          Rect(0, 0, 1, h - 1), Rect(1, th + 4, w - 2, th + 5)});
      break;
    case sFlatRect:
      in(border, {Rect(0, 0, w, 1), Rect(w - 1, 1, w, h - 1), Rect(0, h - 1, w, h),
                  Rect(0, 0, 1, h), Rect(0, th + 4, w - 1, th + 5)});
      break;
    case sFlatRoundRect:
      // The sides stop two pixels short of each corner, and four single-pixel rectangles close the
      // gaps diagonally, to go with the rounded region from SetRegion.
      in(border, {Rect(2, 0, w - 2, 1), Rect(w - 1, 2, w, h - 2), Rect(2, h - 1, w - 2, h),
                  Rect(0, 2, 1, h - 2), Rect(1, 1, 2, 2), Rect(w - 2, 1, w - 1, 2),
                  Rect(w - 2, h - 2, w - 1, h - 1), Rect(1, h - 2, 2, h - 1),
                  Rect(0, th + 4, w - 1, th + 5)});
      break;
  }
  SetBkColor(dc, saved);
  canvas->Font()->SetColor(text);
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(CaptionX(w, extent.cx, 4), 2, caption);
}

void TKytGroupBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Enabled()) TCustomControl::MouseDown(Button, Shift, X, Y);
  // Remembers that the press began here; MouseUp clicks only if this is set.
  FMousePressed = Enabled();
  if (FMousePressed && TabStop()) SetFocus();
  Invalidate();
}

void TKytGroupBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FMousePressed) {
    // Cleared before Click, so a handler already finds the press finished.
    FMousePressed = false;
    Invalidate();
    // Releasing outside cancels the click: in a box 200 wide, X counts from 0 to 199.
    if (X >= 0 && Y >= 0 && X < Width() && Y < Height() && Enabled()) Click();
  } else {
    Invalidate();
  }
  if (Enabled()) TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TKytGroupBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      ReSize();
      return;
    case WM_MOVE:
    case MSG_REFRESHBKGRND:
      GenerateSkinPictures();
      Invalidate();
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_KEYDOWN:
      if (Message.WParam == VK_RETURN) {
        FKeyPressed = true;
        // Enter acts as a left press in the middle of the box, so the release on WM_KEYUP falls
        // inside and clicks. Holding the key repeats the press, but the single key-up gives one
        // click.
        MouseDown(mbLeft, {}, Width() / 2, Height() / 2);
      }
      return;
    case WM_KEYUP:
      if (Message.WParam == VK_RETURN) {
        FKeyPressed = false;
        MouseUp(mbLeft, {}, Width() / 2, Height() / 2);
      }
      return;
    case WM_GETBKGRND: {
      // The sender passes a TCanvas pointer in WParam and gets this box's area filled with the
      // face colour.
      TCanvas* canvas = reinterpret_cast<TCanvas*>(Message.WParam);
      canvas->Brush()->SetColor(FFaceColor);
      canvas->FillRect(Rect(0, 0, Width(), Height()));
      return;
    }
    case CM_MOUSEENTER:
      // A disabled box does not turn hot, yet OnMouseEnter is still raised.
      FHot = Enabled();
      Invalidate();
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      FHot = false;
      Invalidate();
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    case CM_ENTER:
      // Without a tab stop the box does not take the focused look, even when the focus enters one
      // of its children.
      FFocused = Enabled() && TabStop();
      Invalidate();
      return;
    case CM_EXIT:
      FFocused = false;
      Invalidate();
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}
