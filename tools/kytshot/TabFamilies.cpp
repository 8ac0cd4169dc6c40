// The tab sets in both styles and four directions, with a hot and a selected tab, images at the
// four places, upright letters, the scroll buttons (one held) and the flat look; and tab
// controls with their pages, the strip on the top and on the left.

#include "kyt/Kyttabcontrol.h"
#include "kyt/Kyttabset.h"
#include "platform/vcl/WindowFunctions.h"
#include "tools/kytshot/Gallery.h"

namespace kytshot {

namespace {

// Fills one sheet with tab sets and with tab controls that have pages. A tab set gets its style,
// direction and captions first, then its selection, and a hot tab comes from a mouse move sent to
// the middle of that tab, which is why the captions have to be there before. Scroll positions are
// reached in the same way, by clicks sent to the scroll button. Callers change images, fonts or
// borders on the returned control afterwards.
TKytTabSet* PlaceTabs(Sheet& S, int Left, int Top, int Width, int Height, TKytTabSetStyle Style,
                      TKytTabSetDirection Direction, std::initializer_list<const char16_t*> Captions, int Selected,
                      int Hot) {
  auto* tabs = Place<TKytTabSet>(S.form, Left, Top, Width, Height);
  tabs->SetStyle(Style);
  tabs->SetDirection(Direction);
  tabs->SetSkinContainer(S.container);
  for (const char16_t* caption : Captions) tabs->Tabs()->Add(caption);
  tabs->SetTabIndex(Selected);
  if (Hot >= 0) {
    const TRect r = tabs->ItemRect(Hot);
    tabs->Perform(WM_MOUSEMOVE, 0, PointToLParam((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }
  return tabs;
}

// Three tabs in each direction, at (Left, Top); bottom and top across, left and right standing.
void FourDirections(Sheet& S, int Left, int Top, TKytTabSetStyle Style) {
  const auto captions = {u"General", u"Adjust", u"Effects"};
  // The strip's thickness depends on the style: 22 or 24 pixels for pages and 40 for tabs.
  const int across = Style == tssPages ? 22 : 40, side = Style == tssPages ? 24 : 40;
  PlaceTabs(S, Left, Top, 250, across, Style, tsdBottom, captions, 0, 1);
  PlaceTabs(S, Left, Top + 50, 250, across, Style, tsdTop, captions, 1, 2);
  PlaceTabs(S, Left + 262, Top, side, 190, Style, tsdLeft, captions, 0, 1);
  // The right strip follows the left one after a gap of 10, so its offset depends on the style:
  // 262 + 40 + 10 = 312 for tabs, 262 + 24 + 10 = 296 for pages.
  PlaceTabs(S, Left + 262 + side + 10, Top, side, 190, Style, tsdRight, captions, 2, 0);
}

// The page is owned by the control's owner and joins the control through SetTabControl, by which
// time it has its caption.
TKytPage* AddPage(TKytTabControl* Control, const String& Caption) {
  auto* page = new TKytPage(Control->Owner());
  page->SetCaption(Caption);
  page->SetTabControl(Control);
  Note(page, 10, 10, String(u"Page ") + Caption);
  return page;
}

}  // namespace

void BuildTabs(Sheet& S) {
  S.form->SetBounds(20, 20, 780, 640);
  Note(S.form, 8, 4, u"Tabs: bottom, top, left, right (selected, hot)");
  FourDirections(S, 8, 22, tssTabs);
  Note(S.form, 380, 4, u"Pages: bottom, top, left, right (selected, hot)");
  FourDirections(S, 380, 22, tssPages);

  Note(S.form, 8, 130, u"Scroll buttons: start; forward held; end");
  const auto many = {u"Front", u"Back", u"Inlay", u"Label", u"Booklet", u"Spine"};
  PlaceTabs(S, 8, 148, 200, 40, tssTabs, tsdBottom, many, 0, -1);
  TKytTabSet* held = PlaceTabs(S, 8, 194, 200, 40, tssTabs, tsdBottom, many, 2, -1);
  // One full click scrolls, then a second press without a release leaves the button held. The
  // point is 8 pixels in from the right edge of a strip 200 wide, so x is 192.
  held->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(200 - 8, 9));
  held->Perform(WM_LBUTTONUP, 0, PointToLParam(200 - 8, 9));
  held->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(200 - 8, 9));
  TKytTabSet* end = PlaceTabs(S, 8, 240, 200, 22, tssPages, tsdTop, many, 5, -1);
  // Five full clicks, each with its release, to bring the strip of six tabs to its end with the
  // last one selected.
  for (int i = 0; i < 5; ++i) {
    end->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(200 - 8, 9));
    end->Perform(WM_LBUTTONUP, 0, PointToLParam(200 - 8, 9));
  }

  Note(S.form, 380, 220, u"Images left, above, right, below; upright letters; flat");
  TImageList* images = Glyphs(S, 12, 2, clRed);
  TKytTabSet* pictured = PlaceTabs(S, 380, 238, 390, 48, tssTabs, tsdBottom, {u"Left", u"Above", u"Right", u"Below"}, 0, -1);
  pictured->SetImageList(images);
  const TKytPositionImage places[] = {sLeft, sTop, sRight, sBottom};
  // Tab i takes the image place its caption names, so captions and places have to keep the same
  // order. Images alternate: tabs 0 and 2 use image 0, tabs 1 and 3 use image 1.
  for (int i = 0; i < 4; ++i) pictured->SetImagePos(i, i % 2, places[i]);
  TKytTabSet* paged = PlaceTabs(S, 380, 292, 390, 40, tssPages, tsdBottom, {u"Left", u"Above", u"Right", u"Below"}, 1, -1);
  paged->SetImageList(images);
  for (int i = 0; i < 4; ++i) paged->SetImagePos(i, i % 2, places[i]);
  TKytTabSet* upright = PlaceTabs(S, 220, 148, 40, 190, tssTabs, tsdLeft, {u"Abc", u"Defg"}, 0, -1);
  upright->SetVerText(true);
  TKytTabSet* flat = PlaceTabs(S, 8, 280, 200, 40, tssTabs, tsdBottom, {u"General", u"Adjust", u"Effects"}, 1, 2);
  flat->SetBorderStyle(sFlatRect);
  flat->SetBorderColor(clNavy);
  flat->SetHotTrack(true);
  flat->HotFont()->SetColor(clRed);

  Note(S.form, 8, 340, u"Tab controls: three pages, System active; strip on the left, flat, images");
  auto* colours = Place<TKytTabControl>(S.form, 8, 358, 360, 200);
  colours->SetSkinContainer(S.container);
  AddPage(colours, u"Fixed");
  TKytPage* system = AddPage(colours, u"System");
  AddPage(colours, u"Models");
  // Activated by pointer once the three pages exist, so the middle page is the one shown, not the
  // last one added.
  colours->SetActivePage(system);
  colours->SetColor(clBtnFace);
  colours->SetBorderColor(clBlack);

  auto* side = Place<TKytTabControl>(S.form, 380, 358, 390, 200);
  side->SetSkinContainer(S.container);
  side->SetDirection(tsdLeft);
  side->SetBorderStyle(sFlatRect);
  side->SetImageList(images);
  for (const char16_t* caption : {u"Paper", u"Layout", u"Output"}) AddPage(side, caption)->SetImageIndex(0);
  // Index 1 is Layout, again the middle page, so the strip on the left shows tabs on both sides of
  // the active one.
  side->SetActivePageIndex(1);
}

}  // namespace kytshot
