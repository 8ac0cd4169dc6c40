/*
 * Supplies the frame of edit-like controls, either from skin pictures or drawn plainly.
 * HasEditFrame has to succeed first, because the functions that read the skin follow link 0
 * without testing it. Generate then composes both states over the parent's background once, and
 * Draw copies the half that fits the state. DrawPlainFrame and ApplyFrameRegion depend on the
 * border style instead of on an element.
 */
#include "kyt/KytEditFrame.h"

#include <algorithm>

#include "kyt/Kytdrawing.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/WindowFunctions.h"

// The mask flag doubles the requirement: 20 pictures are enough for a plain frame but not for a
// masked one.
bool HasEditFrame(const TKytSkinElement& Element) {
  const TKytSkinElement* frame = Element.GetLink(0);
  return frame && frame->GetPicturesCount() >= (frame->Masked ? 32 : 16);
}

// Index must not be negative. In an element with 3 words, index 3 gives 0.
int ElementData(TKytSkinElement* Element, int Index) {
  const auto& data = Element->Data();
  return Index < static_cast<int>(data.size()) ? data[static_cast<size_t>(Index)] : 0;
}

TKytFrameInsets FrameInsets(TKytSkinElement* Element) {
  const TKytSkinElement* frame = Element->GetLink(0);
  return {std::max(frame->GetPicture(0)->Width(), 0), std::max(frame->GetPicture(0)->Height(), 0),
          std::max(frame->GetPicture(1)->Width(), 0), std::max(frame->GetPicture(2)->Height(), 0)};
}

// The colours come from the linked frame, the font from Element itself. What is lacking keeps the
// caller's value, so defaults must be set beforehand.
void TakeSkinLook(TKytSkinElement* Element, TColor& FaceColor, TColor& ActiveFaceColor, TFont* Font) {
  auto* frame = Element->GetLink(0);
  const size_t colours = frame->Colors().size();
  if (colours > 0) FaceColor = frame->GetColor(0);
  if (colours > 1) ActiveFaceColor = frame->GetColor(1);
  if (TFont* font = Element->GetFont(0)) Font->Assign(font);
}

void TKytFramePictures::Generate(TControl* Control, TKytSkinElement* Element) {
  // Dropped first, so an early return leaves the object empty instead of holding pictures of an
  // old size.
  FStrip.reset();
  const int w = Control->Width(), h = Control->Height();
  if (!Element || w <= 0 || h <= 0) return;
  TKytSkinElement* frame = Element->GetLink(0);
  TBitmap background;
  background.SetSize(w, h);
  // The background is frozen into the pictures here; after a move, a resize or a change of the
  // parent, Generate must run again.
  DrawParentBackground(Control, background.Canvas());
  TImageList images(w, h);
  BuildEditSkinPictures(frame->GetPictures(), frame->Masked != 0, &images, &background, frame->GetColor(0),
                        frame->GetColor(1));
  FStrip = std::make_unique<TBitmap>();
  // Normal on the left, active on the right: a control 100 wide gets a strip of 200, with the
  // active picture starting at 100.
  FStrip->SetSize(2 * w, h);
  images.Draw(FStrip->Canvas(), 0, 0, 0, true);
  images.Draw(FStrip->Canvas(), w, 0, 1, true);
  FWidth = w;
  FHeight = h;
}

void TKytFramePictures::Draw(TCanvas* Canvas, bool Active) const {
  if (!FStrip) return;
  const int left = Active ? FWidth : 0;
  Canvas->CopyRect(Rect(0, 0, FWidth, FHeight), FStrip->Canvas(), Rect(left, 0, left + FWidth, FHeight));
}

void DrawPlainFrame(TCanvas* Canvas, int Width, int Height, TKytBorderStyle Style, bool Active, TColor Face,
                    TColor Border) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Face);
  Canvas->Pen()->SetColor(Style == sRect3D ? clBtnHighlight : Border);
  if (Style == sFlatRoundRect)
    Canvas->RoundRect(0, 0, Width, Height, 5, 5);
  else
    Canvas->Rectangle(0, 0, Width, Height);
  if (Style != sRect3D) return;
  const int w = Width, h = Height;
  auto fill = [Canvas](TColor Color, int Left, int Top, int Right, int Bottom) {
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(Rect(Left, Top, Right, Bottom));
  };
  // The strips stop one pixel short in places so that the top right and bottom left corners keep
  // the highlight colour.
  fill(clBtnHighlight, 0, h - 1, w - 1, h);
  fill(clBtnHighlight, w - 1, 0, w, h);
  fill(clBtnShadow, 0, 0, w - 1, 1);
  fill(clBtnShadow, 0, 0, 1, h - 1);
  if (Active) {
    fill(cl3DDkShadow, 1, 1, w - 1, 2);
    fill(cl3DDkShadow, 1, 1, 2, h - 1);
  }
  // Comes after the dark lines and overwrites their far ends at (w - 2, 1) and (1, h - 2).
  fill(clBtnFace, 1, h - 2, w - 1, h - 1);
  fill(clBtnFace, w - 2, 1, w - 1, h - 1);
  // fill has changed the brush; this leaves Face selected, as for the other styles.
  Canvas->Brush()->SetColor(Face);
}

// The system owns the region once it is set, so it is not deleted here. The far edges of a region
// are exclusive, hence the + 1, and the final false means no repaint is triggered.
void ApplyFrameRegion(TWinControl* Control, TKytBorderStyle Style) {
  SetWindowRgn(Control->Handle(),
               Style == sFlatRoundRect ? CreateRoundRectRgn(0, 0, Control->Width() + 1, Control->Height() + 1, 5, 5)
                                       : nullptr,
               false);
}
