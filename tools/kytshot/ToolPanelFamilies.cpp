// Tool panels in their header states and looks, scroll boxes with bars and with buttons, and
// status bars with panels, a simple panel and the size grip.

#include "kyt/Kytbutton.h"
#include "kyt/Kytscrollbox.h"
#include "kyt/Kytstatusbar.h"
#include "kyt/Kyttoolpanel.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

// The header size comes first: the body follows it only at a size change.
TKytToolPanel* PlaceToolPanel(Sheet& S, int Left, int Top, const String& Caption, TImageList* Images,
                              int HeaderSize = 26) {
  // Made by hand because Place takes the bounds at once, and here the header size has to be set
  // before them.
  auto* panel = new TKytToolPanel(S.form);
  panel->SetParent(S.form);
  panel->SetHeaderSize(HeaderSize);
  panel->SetBounds(Left, Top, 120, 84);
  panel->SetCaption(Caption);
  panel->SetImageList(Images);
  panel->SetImageIndex(0);
  panel->SetSizeSeparator(4);
  panel->SetSkinContainer(S.container);
  return panel;
}

// A scroll box holding a grid of buttons larger than itself.
TKytScrollBox* PlaceScrollBox(Sheet& S, int Left, int Top, TKytScrollBoxStyle Style) {
  auto* box = Place<TKytScrollBox>(S.form, Left, Top, 150, 110);
  box->SetStyle(Style);
  box->SetSkinContainer(S.container);
  // Six rows reach down to 180 in a box 110 high. Three columns reach 238 across and two reach
  // 158, both past the width of 150, so there is something to scroll either way.
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < (Style == sbsScrolls ? 3 : 2); ++column) {
      auto* button = Place<TKytButton>(box, 6 + column * 80, 6 + row * 30, 72, 24);
      // The number counts three to a row in both styles, so a box with two columns shows 1, 2, 4,
      // 5, 7 and so on.
      button->SetCaption(u"Item " + IntToStr(row * 3 + column + 1));
      button->SetSkinContainer(S.container);
    }
  // Comes after the buttons are in, so that the box measures itself with its full content.
  box->ReSize();
  return box;
}

TKytStatusBar* PlaceStatusBar(Sheet& S, int Top, bool Sizeable) {
  auto* bar = Place<TKytStatusBar>(S.form, 8, Top, 500, 19);
  bar->SetAlign(alNone);
  // The bounds are set a second time because an aligned bar takes its place from its parent; only
  // after alNone does the given position hold.
  bar->SetBounds(8, Top, 500, 19);
  bar->SetSizeable(Sizeable);
  bar->SetSkinContainer(S.container);
  return bar;
}

}  // namespace

// Builds three bands under their notes: tool panels, scroll boxes and status bars. States that
// have no setter are reached by sending the control the mouse messages a user would cause.
void BuildToolPanels(Sheet& S) {
  S.form->SetBounds(20, 20, 540, 440);
  TImageList* images = Glyphs(S, 16, 1, clTeal);
  Note(S.form, 8, 4, u"Tool panels: normal, hot, pressed, disabled; focused, flat gradient, image on top");
  const char16_t* states[] = {u"Normal", u"Hot", u"Pressed", u"Disabled"};
  for (int i = 0; i < 4; ++i) {
    TKytToolPanel* panel = PlaceToolPanel(S, 8 + i * 128, 22, states[i], images);
    // The point 5, 5 lies inside the 26 pixel header, which is the part that reacts.
    if (i == 1) panel->Perform(WM_MOUSEMOVE, 0, PointToLParam(5, 5));
    if (i == 2) {
      panel->Perform(WM_MOUSEMOVE, 0, PointToLParam(5, 5));
      // No button release follows, so the panel is still pressed when the picture is taken.
      panel->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(5, 5));
    }
    if (i == 3) panel->SetEnabled(false);
  }
  Focus(PlaceToolPanel(S, 8, 112, u"Focused", images));
  TKytToolPanel* flat = PlaceToolPanel(S, 136, 112, u"Gradient", images);
  flat->SetStyle(fsFlatRect);
  flat->SetGradient(true);
  flat->SetEndFaceColor(clSilver);
  // The header is 44 high instead of 26 to make room for the 16 pixel picture above the caption.
  PlaceToolPanel(S, 264, 112, u"Image on top", images, 44)->SetPositionImage(ppiTop);
  Note(S.form, 8, 202, u"Scroll boxes: bars scrolled; buttons scrolled");
  PlaceScrollBox(S, 8, 220, sbsScrolls)->SetScrollYPos(40);
  TKytScrollBox* buttons = PlaceScrollBox(S, 168, 220, sbsButtons);
  // Press and release together make one full click, so the box scrolls but the button is not left
  // held down.
  buttons->TopButton()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(3, 3));
  buttons->TopButton()->Perform(WM_LBUTTONUP, 0, PointToLParam(3, 3));
  Note(S.form, 8, 336, u"Status bars: three panels with the grip; a simple panel, flat");
  TKytStatusBar* bar = PlaceStatusBar(S, 354, true);
  // The widths 200, 250 and 50 add up to the bar's 500, and the last panel stays empty beside the
  // grip.
  for (auto [width, text] : {std::pair{200, u"Tool:Select"}, {250, u"Object: None"}, {50, u""}}) {
    TKytStatusPanel* panel = bar->Panels()->Add();
    panel->SetWidth(width);
    panel->SetText(text);
  }
  TKytStatusBar* simple = PlaceStatusBar(S, 380, false);
  simple->SetBorderStyle(sFlatRect);
  simple->SetSimpleText(u"Ready");
}

}  // namespace kytshot
