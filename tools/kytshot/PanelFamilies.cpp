// The container families: group boxes, panels with labels, picture panel and masked image.

#include "kyt/Kytbutton.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytgroupbox.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytmaskedimage.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytpicturepanel.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

// A picture of horizontal colour bands, for the picture controls.
void Bands(TPicture* Picture, int Width, int Height) {
  // Draws straight into the picture's own bitmap, so the caller has nothing to assign afterwards.
  TBitmap* bitmap = Picture->Bitmap();
  bitmap->SetSize(Width, Height);
  for (int y = 0; y < Height; ++y) {
    // The remainders keep the channels within a byte: red stays in 60 to 248 and blue in 51 to
    // 200. Row 79 of an 80-pixel picture gets red 60 + 158 = 218 and blue 200 - 79 = 121.
    bitmap->Canvas()->Pen()->SetColor(static_cast<TColor>(RGB(60 + y * 2 % 190, 120, 200 - y % 150)));
    bitmap->Canvas()->MoveTo(0, y);
    // LineTo leaves out its end point, so ending at Width still colours the last column, Width -
    // 1.
    bitmap->Canvas()->LineTo(Width, y);
  }
}

}  // namespace

void BuildGroupBoxes(Sheet& S) {
  S.form->SetBounds(20, 20, 560, 260);
  const struct {
    const char16_t* caption;
    int state;  // 0 normal, 1 active (mouse over), 2 disabled
  } boxes[] = {{u"Normal", 0}, {u"Active", 1}, {u"Disabled", 2}};
  for (int i = 0; i < 3; ++i) {
    // A step of 180 for boxes 170 wide leaves gaps of 10: they start at 8, 188 and 368, and the
    // last ends at 538.
    auto* box = Place<TKytGroupBox>(S.form, 8 + i * 180, 8, 170, 110);
    box->SetCaption(boxes[i].caption);
    box->SetSkinContainer(S.container);
    auto* button = Place<TKytButton>(box, 12, 30, 80, 24);
    button->SetCaption(u"Inside");
    button->SetSkinContainer(S.container);
    auto* check = Place<TKytCheckBox>(box, 12, 64, 120, 20);
    check->GetText()->SetText(u"Check inside");
    check->SetSkinContainer(S.container);
    // The state is applied last, when the box already has its skin container and its two children.
    if (boxes[i].state == 1) Hover(box);
    if (boxes[i].state == 2) box->SetEnabled(false);
  }
  Note(S.form, 8, 128, u"Plain styles 3D, flat, flat round; caption left, centre, right; gradient head");
  const TKytBorderStyle styles[] = {sRect3D, sFlatRect, sFlatRoundRect};
  const TKytPositionCaption places[] = {pLeft, pCenter, pRight};
  for (int i = 0; i < 3; ++i) {
    auto* box = Place<TKytGroupBox>(S.form, 8 + i * 180, 148, 170, 70);
    box->SetCaption(u"Caption");
    // One index picks both style and caption place, so the sheet shows three pairs, not all nine
    // combinations: 3D with left, flat with centre, round with right.
    box->SetStyle(styles[i]);
    box->SetPositionCaption(places[i]);
    // Just the third box, the round one, has the gradient head, though the end colour below is set
    // on all three.
    box->SetGradient(i == 2);
    box->SetEndHeadColor(clSilver);
    box->SetSkinContainer(S.container);
  }
}

void BuildPanels(Sheet& S) {
  S.form->SetBounds(20, 20, 560, 300);
  const TKytBorderStyle styles[] = {sRect3D, sFlatRect, sFlatRoundRect};
  const char16_t* names[] = {u"3D panel", u"Flat panel", u"Round panel"};
  for (int i = 0; i < 3; ++i) {
    auto* panel = Place<TKytPanel>(S.form, 8 + i * 180, 8, 170, 70);
    panel->SetStyle(styles[i]);
    panel->SetCaption(names[i]);
    panel->SetSkinContainer(S.container);
  }
  Note(S.form, 8, 88, u"Labels: plain, transparent on a picture panel, disabled, centred, word wrap");
  auto* label = Place<TKytLabel>(S.form, 8, 108, 120, 20);
  label->SetCaption(u"A label");
  label->SetSkinContainer(S.container);
  auto* pictures = Place<TKytPicturePanel>(S.form, 136, 104, 160, 80);
  Bands(pictures->Picture(), 160, 80);
  // The label's parent is the picture panel, not the form, so the bands lie behind it and can show
  // through.
  auto* over = Place<TKytLabel>(pictures, 8, 8, 140, 20);
  over->SetTransparent(true);
  over->SetCaption(u"Transparent label");
  over->SetSkinContainer(S.container);
  auto* disabled = Place<TKytLabel>(S.form, 8, 136, 120, 20);
  disabled->SetCaption(u"Disabled label");
  disabled->SetEnabled(false);
  disabled->SetSkinContainer(S.container);
  auto* centred = Place<TKytLabel>(S.form, 304, 108, 120, 20);
  centred->SetAlignment(taCenter);
  centred->SetCaption(u"Centred");
  centred->SetSkinContainer(S.container);
  auto* wrapped = Place<TKytLabel>(S.form, 304, 136, 120, 40);
  wrapped->SetWordWrap(true);
  wrapped->SetCaption(u"A longer caption that wraps");
  wrapped->SetSkinContainer(S.container);
  Note(S.form, 8, 196, u"Masked image: stretched, centred over a picture panel");
  auto* back = Place<TKytPicturePanel>(S.form, 8, 214, 200, 60);
  Bands(back->Picture(), 200, 60);
  // A height of 48 at top 6 leaves 6 pixels above and 6 below in the 60-pixel panel, so bands stay
  // visible around the image.
  auto* masked = Place<TKytMaskedImage>(back, 70, 6, 48, 48);
  TPicture picture, mask;
  Bands(&picture, 48, 48);
  TBitmap* m = mask.Bitmap();
  m->SetSize(48, 48);
  // The mask is a black disc on white. The white fill has to come first, as it would cover the
  // disc, and the ellipse touches the edges of the square, so just the corners stay white.
  m->Canvas()->Brush()->SetColor(clWhite);
  m->Canvas()->FillRect(Rect(0, 0, 48, 48));
  m->Canvas()->Brush()->SetColor(clBlack);
  m->Canvas()->Ellipse(0, 0, 48, 48);
  masked->SetPicture(&picture);
  masked->SetMaskPicture(&mask);
  masked->SetTransparent(true);
}

}  // namespace kytshot
