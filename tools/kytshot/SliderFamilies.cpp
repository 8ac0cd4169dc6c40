// The sliders of every kind, orientation and style; the boundless slider in its motion states and
// border styles, with the media controls' one; and the page control: live controls (as a paint
// leaves them) and the strip's back buffer in each hot and selected state.

#include "kyt-media/SpKytBoundlessSlider.h"
#include "kyt/Kytboundlessslider.h"
#include "kyt/Kytpagecontrol.h"
#include "kyt/Kytslider.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

// Fills three sheets with sliders and page controls. Moving sliders are brought to a chosen moment
// by calling their timer handler by hand, so the number of ticks and the interval decide what is
// pictured, not elapsed time. Ordinary sliders are set up through a shared helper that returns the
// control for further settings. Page controls appear live as well as in strips copied from their
// back buffer; the controls that serve just as a source for strips are hidden once the strips are
// taken.
TKytBoundlessSlider* PlaceSlider(Sheet& S, int Left, int Top, int Width, int Height, int Ticks, int Interval,
                                 const String& Caption = {}) {
  auto* slider = Place<TKytBoundlessSlider>(S.form, Left, Top, Width, Height);
  slider->SetSkinContainer(S.container);
  slider->SetCaption(Caption);
  slider->SetInterval(Interval);
  for (int i = 0; i < Ticks; ++i) slider->Timer1Timer();
  return slider;
}

// HiddenPage is the index of the page whose tab is not shown, and -1 matches no page, so all four
// tabs appear.
TKytPageControl* PlacePages(Sheet& S, int Left, int Top, int HiddenPage, TCustomImageList* Images = nullptr) {
  auto* pc = Place<TKytPageControl>(S.form, Left, Top, 250, 100);
  pc->SetSkinContainer(S.container);
  pc->SetImages(Images);
  int index = 0;
  for (const char16_t* caption : {u"General", u"Burn", u"Advanced", u"Log"}) {
    auto* page = new TTabSheet(pc->Owner());
    // The sheet is owned by the owner of the page control, and it is this call that makes it one
    // of the pages.
    page->SetPageControl(pc);
    page->SetCaption(caption);
    page->SetTabVisible(index != HiddenPage);
    // Pages alternate between images 0 and 1, so Burn and Log get 1; without an image list the
    // index is -1, for none.
    page->SetImageIndex(Images ? index % 2 : -1);
    Note(page, 8, 8, String(u"Page ") + caption);
    ++index;
  }
  return pc;
}

// The strip as the poll leaves it with page Selected selected and page Hot under the mouse.
void PlaceStrip(Sheet& S, TKytPageControl* Pages, int Left, int Top, int Selected, int Hot) {
  // The page is selected before the paint, so that the paint and the strip generated after it
  // agree on the selection.
  Pages->SetActivePageIndex(Selected);
  Pages->HandleNeeded();
  // A scratch target: its pixels are thrown away, and the paint is done for what it leaves in the
  // control.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(Pages->Width(), Pages->Height());
  Pages->PaintTo(bitmap->Canvas()->Handle(), 0, 0);  // the first owner draw stores the tabs
  Pages->GenerateBitmap(Selected, Hot);
  TBitmap strip;
  // Works on a copy, so cutting the height below leaves the control's own buffer whole for the
  // next strip.
  strip.Assign(Pages->BackBuffer());
  // Keeps the tabs and 4 pixels under them: a first tab ending at 22 gives a strip 26 high. The
  // height comes from tab 0, so that page has to be one with a visible tab.
  strip.SetHeight(Pages->TabRect(0).Bottom + 4);
  PlaceShot(S.form, Left, Top, &strip);
}

}  // namespace

void BuildBoundlessSliders(Sheet& S) {
  S.form->SetBounds(20, 20, 560, 320);
  Note(S.form, 8, 4, u"Gradient: at rest, moving, wrapping, cleared");
  PlaceSlider(S, 8, 22, 260, 20, 0, 2, u"Please wait...");
  // A single tick with a large interval stands in for many small ones, which puts the slider in
  // mid-course at once.
  PlaceSlider(S, 8, 48, 260, 20, 1, 118, u"Please wait...");
  PlaceSlider(S, 8, 74, 260, 20, 1, 275, u"Please wait...");
  // Same settings as the moving slider two rows up, then cleared, so the two can be compared.
  PlaceSlider(S, 8, 100, 260, 20, 1, 118, u"Please wait...")->Clear();
  Note(S.form, 290, 4, u"Thumbs: process, re-entering, auto");
  // With Auto set, length and count are left alone, so the slider works them out; otherwise they
  // are fixed at 8 and 5.
  auto thumbs = [&](int Top, int Height, int Ticks, bool Auto) {
    auto* slider = Place<TKytBoundlessSlider>(S.form, 290, Top, 260, Height);
    slider->SetSkinContainer(S.container);
    slider->SetSliderStyle(bsThumbs);
    slider->SetAutoThumbLength(Auto);
    if (!Auto) {
      slider->SetThumbLength(8);
      slider->SetThumbCount(5);
    }
    slider->SetInterval(3);
    slider->SetBorderStyle(sFlatRect);
    // Ticks come after the settings, so that the whole run is made with the final thumbs, interval
    // and border.
    for (int i = 0; i < Ticks; ++i) slider->Timer1Timer();
  };
  thumbs(22, 12, 30, false);
  thumbs(40, 12, 90, false);  // restarted behind the left edge, entering again
  thumbs(58, 24, 40, true);
  Note(S.form, 8, 130, u"Borders: sunken, flat, round; long caption clipped; spot lengths 3 and 60");
  const TKytBorderStyle styles[] = {sRect3D, sFlatRect, sFlatRoundRect};
  for (int i = 0; i < 3; ++i)
    PlaceSlider(S, 8, 150 + i * 26, 260, 20, 1, 60, u"Copying")->SetBorderStyle(styles[i]);
  PlaceSlider(S, 290, 150, 120, 20, 1, 60, u"A caption much wider than the slider");
  PlaceSlider(S, 290, 176, 260, 20, 1, 60)->SetThumbLength(3);
  // Placed with no ticks so that the length of 60 is set before its one tick.
  auto* wide = PlaceSlider(S, 290, 202, 260, 20, 0, 60);
  wide->SetThumbLength(60);
  wide->Timer1Timer();
  Note(S.form, 8, 232, u"Media slider: process windows, gradient with caption");
  auto* media = Place<TspKytBoundlessSlider>(S.form, 8, 252, 260, 12);
  media->SetSliderStyle(spblsThumbs);
  media->SetAutoThumbLength(false);
  media->SetThumbLength(8);
  media->SetThumbCount(5);
  media->SetInterval(3);
  media->SetBorderStyle(spbsFlatRect);
  // Same thumbs, interval and number of ticks as the first thumb slider above, so the two controls
  // can be compared.
  for (int i = 0; i < 30; ++i) media->Timer1Timer();
  auto* spot = Place<TspKytBoundlessSlider>(S.form, 290, 248, 260, 20);
  spot->SetCaption(u"Erasing...");
  spot->SetInterval(122);
  spot->Timer1Timer();
}

void BuildSliders(Sheet& S) {
  S.form->SetBounds(20, 20, 560, 420);
  // The value is set last, after the type and orientation, and the slider is returned so that a
  // caller can add marks, arrows or a gradient.
  auto place = [&](int Left, int Top, int Width, int Height, TKytSliderType Type, TKytOrientation Orientation,
                   TKytSliderStyle Style, int Value) {
    auto* slider = Place<TKytSlider>(S.form, Left, Top, Width, Height);
    slider->SetType(Type);
    slider->SetOrientation(Orientation);
    slider->SetBorderStyle(Style);
    slider->SetSkinContainer(S.container);
    slider->SetValue(Value);
    return slider;
  };
  Note(S.form, 8, 4, u"Slider: styles, gradient, marks, hot");
  const TKytSliderStyle styles[] = {bsFlatRect, bsRect3DLowered, bsRect3DRaised};
  // The values 250, 500 and 750 put the thumbs at different places, so the three styles are also
  // seen at three positions.
  for (int i = 0; i < 3; ++i) place(8, 22 + i * 24, 200, 20, tSlider, Horizontal, styles[i], 250 + 250 * i);
  auto* gradient = place(8, 94, 200, 20, tSlider, Horizontal, bsFlatRect, 400);
  gradient->SetGradient(true);
  auto* marked = place(8, 118, 200, 20, tSlider, Horizontal, bsFlatRect, 600);
  marked->SetNeedLines(true);
  marked->SetNeedArrows(true);
  Hover(place(8, 142, 200, 20, tSlider, Horizontal, bsRect3DLowered, 800));
  Note(S.form, 220, 4, u"Progress: smooth, blocks, %, caption, 3D");
  // Builds on place with the column, size, type and orientation fixed, so a row names just what
  // varies.
  auto progress = [&](int Top, bool Smooth, TKytSliderStyle Style, int Value) {
    auto* bar = place(220, Top, 200, 18, tProgress, Horizontal, Style, Value);
    bar->SetSmooth(Smooth);
    return bar;
  };
  progress(22, true, bsFlatRect, 300);
  progress(44, false, bsFlatRect, 550);
  progress(66, true, bsFlatRect, 333)->SetNumericValue(true);
  progress(88, true, bsRect3DLowered, 700)->SetCaption(u"Writing");
  auto* graded = progress(110, false, bsRect3DRaised, 900);
  graded->SetGradient(true);
  graded->SetNumericValue(true);
  Note(S.form, 8, 172, u"Inner: flat, lowered, gradient, arrows");
  place(8, 190, 200, 16, tInnerSlider, Horizontal, bsFlatRect, 200);
  place(8, 210, 200, 16, tInnerSlider, Horizontal, bsRect3DLowered, 500);
  auto* inner = place(8, 230, 200, 16, tInnerSlider, Horizontal, bsFlatRect, 1000);
  inner->SetGradient(true);
  inner->SetNeedArrows(true);
  Note(S.form, 220, 172, u"Vertical: slider, lowered, progress, blocks, inner");
  place(230, 190, 20, 150, tSlider, Vertical, bsFlatRect, 300);
  auto* arrows = place(260, 190, 20, 150, tSlider, Vertical, bsRect3DLowered, 700);
  arrows->SetNeedArrows(true);
  place(290, 190, 18, 150, tProgress, Vertical, bsFlatRect, 600);
  place(320, 190, 18, 150, tProgress, Vertical, bsRect3DLowered, 450)->SetSmooth(false);
  place(350, 190, 16, 150, tInnerSlider, Vertical, bsFlatRect, 800);
  auto* disabled = place(8, 260, 200, 20, tSlider, Horizontal, bsFlatRect, 500);
  // The note for this slider stands below it, at 284, as the slider takes up 260 to 280.
  disabled->SetEnabled(false);
  Note(S.form, 8, 284, u"Disabled");
}

void BuildPageControls(Sheet& S) {
  S.form->SetBounds(20, 20, 560, 420);
  TImageList* images = Glyphs(S, 16, 2, clRed);
  Note(S.form, 8, 4, u"As painted (the last tab drawn stands raised until the next poll); with images");
  PlacePages(S, 8, 22, -1);
  PlacePages(S, 290, 22, -1, images);
  Note(S.form, 8, 132, u"Strips: selected; second hot; selected hot");
  // Serves as a source for strips: it is placed low on the sheet, repainted for each state and
  // hidden at the end.
  TKytPageControl* sample = PlacePages(S, 8, 340, -1);
  PlaceStrip(S, sample, 8, 150, 0, -1);  // as the poll leaves it with the mouse away
  PlaceStrip(S, sample, 8, 180, 0, 1);
  PlaceStrip(S, sample, 8, 210, 1, 1);
  Note(S.form, 290, 132, u"Flat; second hidden, last hot; none selected");
  TKytPageControl* flat = PlacePages(S, 290, 340, -1);
  flat->SetBorderStyle(sFlatRect);
  flat->SetBorderColor(clNavy);
  PlaceStrip(S, flat, 290, 150, 0, 2);
  TKytPageControl* hidden = PlacePages(S, 290, 340, 1);
  // Hot index 3 is still Log, as the hidden Burn page keeps its place in the count.
  PlaceStrip(S, hidden, 290, 180, 0, 3);
  hidden->SetVisible(false);
  // A selection of -1 leaves no page active, so this is the last strip taken from the control, and
  // page 0 is selected again afterwards.
  PlaceStrip(S, sample, 290, 210, -1, 2);
  sample->SetActivePageIndex(0);
  // It shares its place at (290, 340) with the control named hidden; both are put out of sight
  // after their strips are copied.
  flat->SetVisible(false);
  sample->SetVisible(false);
}

}  // namespace kytshot
