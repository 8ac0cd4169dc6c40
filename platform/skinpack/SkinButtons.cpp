/*
 * Implements a push button and a speed button that adds a glyph and a flat look. Mouse handlers
 * and property setters only change fields and invalidate; painting then asks State() for a number
 * from 0 to 3 that selects the skin rectangle, font colour and plain look. PaintFace draws the
 * background and face and leaves the font selected, and each Paint puts its content on top, so it
 * has to come first. Click() joins the grouping, the form's modal result and the base class's
 * click handling, and is also called for the default and cancel keys.
 */
#include "platform/skinpack/SkinButtons.h"

#include "platform/skinpack/PngImageList.h"
#include "platform/skinpack/SkinDraw.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/ImgList.h"

namespace {

// A flat button at rest gets no face at all. States 2 and 3 add the pushed and inactive looks,
// while 1, under the mouse, looks like 0 unless the button is flat.
void PlainFace(TCanvas* canvas, const TRect& r, int state, bool flat) {
  if (flat && state == 0) return;
  RECT face{r.Left, r.Top, r.Right, r.Bottom};
  UINT look = DFCS_BUTTONPUSH;
  if (state == 2) look |= DFCS_PUSHED;
  if (state == 3) look |= DFCS_INACTIVE;
  if (flat) look |= DFCS_FLAT;
  DrawFrameControl(canvas->Handle(), &face, DFC_BUTTON, look);
}

}  // namespace

TspSkinButton::TspSkinButton(TComponent* AOwner) : TspSkinCustomControl(AOwner) {
  SetSkinDataName(u"button");
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

void TspSkinButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  // Pressing one button releases its siblings with the same group number under the same parent;
  // group 0 means no group. The calls below pass false and so skip this block, which keeps them
  // from recursing.
  if (Value && FGroupIndex != 0 && Parent()) {
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TspSkinButton*>(Parent()->Controls(i));
          other && other != this && other->FGroupIndex == FGroupIndex)
        other->SetDown(false);
  }
  Invalidate();
}

// Returns 0 for normal, 1 under the mouse, 2 down and 3 disabled. PaintFace uses the number as an
// array index, so its arrays must keep this order.
int TspSkinButton::State() const {
  if (!Enabled()) return 3;
  // A held button looks down only while the mouse is over it, but FDown holds the look wherever
  // the mouse is.
  if (FDown || (FPressed && MouseInControl())) return 2;
  return MouseInControl() ? 1 : 0;
}

void TspSkinButton::Click() {
  // A click on a grouped button only ever presses it; it comes up when another in the group goes
  // down or code calls SetDown(false).
  if (FGroupIndex != 0) SetDown(true);
  // The result is set on the form before the base class's Click runs. Without an enclosing form
  // this step is skipped.
  if (FModalResult != 0)
    if (auto* form = dynamic_cast<TCustomForm*>(GetParentForm(this))) form->SetModalResult(FModalResult);
  TspSkinCustomControl::Click();
}

void TspSkinButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled()) {
    FPressed = true;
    Invalidate();
  }
  TspSkinCustomControl::MouseDown(Button, Shift, X, Y);
}

void TspSkinButton::MouseMove(TShiftState Shift, int X, int Y) {
  // Dragging off a held button or back onto it changes State(), so the face must be redrawn.
  if (FPressed) Invalidate();
  TspSkinCustomControl::MouseMove(Shift, X, Y);
}

void TspSkinButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    // Cleared without checking Enabled(), so a button disabled while held does not stay pressed.
    FPressed = false;
    Invalidate();
  }
  TspSkinCustomControl::MouseUp(Button, Shift, X, Y);
}

void TspSkinButton::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY && Enabled() && Showing() &&
      ((FDefault && Message.WParam == VK_RETURN) || (FCancel && Message.WParam == VK_ESCAPE))) {
    Click();
    // A result of 1 marks the key as handled, and returning keeps the base class from seeing it.
    Message.Result = 1;
    return;
  }
  TspSkinCustomControl::WndProc(Message);
}

void TspSkinButton::PaintFace(const TspDataSkinButtonLook* Data, bool Flat) {
  TCanvas* canvas = Canvas();
  const TRect all = ClientRect();
  const int state = State();
  TBitmap* picture = Picture(Data);
  if (Data && picture) {
    PaintParentBackground(canvas);
    TRect rect = Data->SkinRect;
    const TRect* states[] = {&Data->SkinRect, &Data->ActiveSkinRect, &Data->DownSkinRect, &Data->DisabledSkinRect};
    // A state with no rectangle of its own in the skin falls back to the normal picture, though
    // its font colour is still taken from that state.
    if (!states[state]->IsEmpty()) rect = *states[state];
    DrawNineSlice(canvas, all, picture, NineSliceOf(Data, rect), MaskPicture(Data));
    const TColor colors[] = {Data->Font.Color, Data->ActiveFontColor, Data->DownFontColor, Data->DisabledFontColor};
    SelectFont(canvas, &Data->Font, colors[state]);
  } else {
    PaintParentBackground(canvas);
    PlainFace(canvas, all, state, Flat);
    SelectFont(canvas, nullptr, 0);
    if (state == 3) canvas->Font()->SetColor(clGrayText);
  }
  // The focus rectangle belongs to the plain look and is left out whenever there is skin data.
  if (Focused() && !Data) {
    const TRect focus{all.Left + 3, all.Top + 3, all.Right - 3, all.Bottom - 3};
    canvas->DrawFocusRect(focus);
  }
}

void TspSkinButton::Paint() {
  const auto* data = SkinDataAs<TspDataSkinButtonLook>();
  PaintFace(data, false);
  // Moves the caption one pixel right and down while the button is down.
  const int shift = State() == 2 ? 1 : 0;
  DrawSkinText(Canvas(), Caption(), {shift, shift, Width() + shift, Height() + shift}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

TspSkinSpeedButton::TspSkinSpeedButton(TComponent* AOwner) : TspSkinButton(AOwner) {
  SetSkinDataName(u"speedbutton");
  SetBounds(0, 0, 25, 25);
  // Undoes the tab stop that the base constructor turned on.
  SetTabStop(false);
}

void TspSkinSpeedButton::SetFlat(bool Value) {
  FFlat = Value;
  Invalidate();
}

void TspSkinSpeedButton::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TspSkinSpeedButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  Invalidate();
}

void TspSkinSpeedButton::SetLayout(TspButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TspSkinSpeedButton::SetSpacing(int Value) {
  FSpacing = Value;
  Invalidate();
}

void TspSkinSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
  TspSkinButton::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TspSkinSpeedButton::Paint() {
  const auto* data = SkinDataAs<TspDataSkinButtonLook>();
  const int state = State();
  // A flat button shows its face only under the mouse or when down.
  if (!FFlat || state == 1 || state == 2) {
    PaintFace(data, FFlat);
  } else {
    TCanvas* canvas = Canvas();
    PaintParentBackground(canvas);
    // The font must be selected here as well, since the caption is measured and drawn with it
    // below.
    SelectFont(canvas, data ? &data->Font : nullptr, data ? (state == 3 ? data->DisabledFontColor : data->Font.Color) : 0);
    if (!data && state == 3) canvas->Font()->SetColor(clGrayText);
  }
  TCanvas* canvas = Canvas();
  const String caption = Caption();
  // An index outside the list counts as no glyph, so the layout falls back to the caption alone.
  const bool glyph = FImages && FImageIndex >= 0 && FImageIndex < FImages->Count();
  const TSize text = caption.empty() ? TSize{} : canvas->TextExtent(caption);
  const int gw = glyph ? FImages->Width() : 0, gh = glyph ? FImages->Height() : 0;
  // Spacing applies only between a glyph and a caption, so either one alone is centred exactly.
  const int gap = glyph && !caption.empty() ? FSpacing : 0;
  const bool vertical = FLayout == blGlyphTop || FLayout == blGlyphBottom;
  const int totalW = vertical ? std::max(gw, text.cx) : gw + gap + text.cx;
  const int totalH = vertical ? gh + gap + text.cy : std::max(gh, text.cy);
  // Centres glyph and caption as one block. With the glyph on the left, a 16 by 16 glyph, a 40 by
  // 13 caption and a spacing of 4 make 60 by 16. In a 100 by 25 button that puts the glyph at (20,
  // 4) and the text at (40, 5).
  int x = (Width() - totalW) / 2, y = (Height() - totalH) / 2;
  if (state == 2) ++x, ++y;
  TPoint glyphAt, textAt;
  switch (FLayout) {
    case blGlyphLeft: glyphAt = {x, y + (totalH - gh) / 2}, textAt = {x + gw + gap, y + (totalH - text.cy) / 2}; break;
    case blGlyphRight: textAt = {x, y + (totalH - text.cy) / 2}, glyphAt = {x + text.cx + gap, y + (totalH - gh) / 2}; break;
    case blGlyphTop: glyphAt = {x + (totalW - gw) / 2, y}, textAt = {x + (totalW - text.cx) / 2, y + gh + gap}; break;
    case blGlyphBottom: textAt = {x + (totalW - text.cx) / 2, y}, glyphAt = {x + (totalW - gw) / 2, y + text.cy + gap}; break;
  }
  if (glyph) {
    if (auto* png = dynamic_cast<TspPNGImageList*>(FImages)) png->DrawAlpha(canvas, glyphAt.X, glyphAt.Y, FImageIndex, state != 3);
    else FImages->Draw(canvas, glyphAt.X, glyphAt.Y, FImageIndex, state != 3);
  }
  // The position is already worked out, so the text is drawn from the top left; centring flags
  // would shift it again.
  if (!caption.empty()) DrawSkinText(canvas, caption, {textAt.X, textAt.Y, Width(), Height()}, DT_LEFT | DT_TOP | DT_SINGLELINE);
}
