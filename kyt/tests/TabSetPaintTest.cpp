// The tab set's plain look by its pixels at computed places: the strip's colour, the base lines,
// trapezoid tabs and button pages in every direction, and the scroll buttons with their arrows.
// Captions are blanks here, so no text covers the shapes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kyt/Kyttabset.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/VclTesting.h"

using namespace kyttest;

namespace {

// The four colours differ from one another, so a single pixel tells which part painted it. A
// TColor holds blue, green and red from the high byte down, so kBorder is mostly red.
constexpr TColor kBack = 0x604020, kSelected = 0x20A020, kUnselected = 0xE0C0A0, kBorder = 0x2020C0;

// A tab set 200 × 40 (or 40 × 200 on a side) of blank tabs in known colours, tab 0 selected.
struct Painted {
  ControlForm f;
  TKytTabSet* t;

  // Length runs along the strip and 40 across it, so a side direction swaps width and height.
  // Dithering is turned off so that the strip shows kBack itself and not a raised shade of it.
  Painted(TKytTabSetStyle Style, TKytTabSetDirection Direction, int Tabs = 2, int Length = 200) {
    const bool across = Direction == tsdBottom || Direction == tsdTop;
    t = f.Add<TKytTabSet>(10, 10, across ? Length : 40, across ? 40 : Length);
    t->SetStyle(Style);
    t->SetDirection(Direction);
    t->SetDitherBackground(false);
    t->SetBackgroundColor(kBack);
    t->SetSelectedColor(kSelected);
    t->SetUnselectedColor(kUnselected);
    for (int i = 0; i < Tabs; ++i) t->Tabs()->Add(u"        ");
    // The tabs must exist before this call, because the index is clamped to the tabs present. With
    // no tabs the selection is left alone.
    if (Tabs) t->SetTabIndex(0);
  }
  // Takes a new shot on each call, so it sees settings changed since the last one. The temporary
  // shot lives until At has returned. Tests with many probes keep one shot instead.
  TColor Pixel(int X, int Y) { return At(Shot(t).get(), X, Y); }
  TRect R(int Tab) { return t->ItemRect(Tab); }
};

// Integer division: 5 and 18 give 11, a column inside the tab.
int Mid(int A, int B) { return (A + B) / 2; }

}  // namespace

TEST(KytTabSetPaint, TheStripIsFilledInTheBackgroundColourRaisedWhenDithered) {
  Painted p(tssTabs, tsdBottom, 0);
  EXPECT_EQ(p.Pixel(100, 30), kBack);
  // Dithering adds 30 (0x1E) to each channel: 0x60, 0x40 and 0x20 become 0x7E, 0x5E and 0x3E.
  p.t->SetDitherBackground(true);
  EXPECT_EQ(p.Pixel(100, 30), static_cast<TColor>(0x7E5E3E));
  // The channels saturate one by one: 0x10 becomes 0x2E, while 0xF0 + 0x1E and 0xE2 + 0x1E (226 +
  // 30 = 256) stop at 0xFF. Without the limit they would carry into the next channel.
  p.t->SetBackgroundColor(0x10F0E2);  // 226 and more become 255
  EXPECT_EQ(p.Pixel(100, 30), static_cast<TColor>(0x2EFFFF));
  p.t->SetDitherBackground(false);
  // With ParentBackground on, the strip takes the control's Color, and the BackgroundColor set
  // above no longer shows.
  p.t->SetParentBackground(true);
  p.t->SetColor(0x123456);
  EXPECT_EQ(p.Pixel(100, 30), static_cast<TColor>(0x123456));
}

TEST(KytTabSetPaint, WithoutTabsOnlyTheBaseLineIsDrawn) {
  struct Case {
    TKytTabSetStyle style;
    TKytTabSetDirection direction;
    // The order matters: the first entry is the outermost line, which a flat border draws in
    // BorderColor. An entry after it belongs to the 3D look and must show the strip's colour when
    // flat.
    std::vector<std::pair<TPoint, TColor>> lines;  // the base line's pixels, beside the strip's colour
  };
  const std::vector<Case> cases = {
      {tssTabs, tsdBottom, {{{100, 0}, clBtnShadow}, {{100, 1}, cl3DDkShadow}}},
      {tssTabs, tsdTop, {{{100, 39}, clBtnHighlight}, {{100, 38}, clBtnFace}}},
      {tssTabs, tsdLeft, {{{39, 100}, clBtnHighlight}, {{38, 100}, clBtnFace}}},
      {tssTabs, tsdRight, {{{0, 100}, clBtnShadow}, {{1, 100}, cl3DDkShadow}}},
      {tssPages, tsdBottom, {{{100, 0}, clBtnShadow}}},
      {tssPages, tsdTop, {{{100, 39}, clBtnHighlight}}},
      {tssPages, tsdLeft, {{{39, 100}, clBtnHighlight}}},
      {tssPages, tsdRight, {{{0, 100}, clBtnShadow}}},
  };
  for (const Case& c : cases) {
    for (TKytBorderStyle border : {sRect3D, sFlatRect}) {
      Painted p(c.style, c.direction, 0);
      p.t->SetBorderStyle(border);
      p.t->SetBorderColor(kBorder);
      auto shot = Shot(p.t);
      const std::string what = std::to_string(c.style) + "/" + std::to_string(c.direction) + "/" + std::to_string(border);
      // The clBtn names are system colour codes, not pixel values, so they go through Rgb before
      // the comparison. kBorder is a plain colour and is compared directly.
      EXPECT_EQ(At(shot.get(), c.lines[0].first.X, c.lines[0].first.Y), border == sRect3D ? Rgb(c.lines[0].second) : kBorder)
          << what;
      for (std::size_t i = 1; i < c.lines.size(); ++i)
        EXPECT_EQ(At(shot.get(), c.lines[i].first.X, c.lines[i].first.Y), border == sRect3D ? Rgb(c.lines[i].second) : kBack)
            << what;
      EXPECT_EQ(At(shot.get(), 20, 20), kBack) << what;
      // No scroll buttons.
      const bool across = c.direction == tsdBottom || c.direction == tsdTop;
      // On a length of 200 the button boxes would begin at 200 - 26 = 174, so 180 lies inside the
      // first of them and would show a button drawn by mistake.
      EXPECT_EQ(across ? At(shot.get(), 200 - 20, 9) : At(shot.get(), 9, 200 - 20), kBack) << what;
    }
  }
}

TEST(KytTabSetPaint, TrapezoidTabsHangFromTheBaseLineAndTheSelectedOneOpensIntoIt) {
  struct Probe {
    // A function of the tab's rectangle and not a fixed point, because tab lengths depend on the
    // measured width of the caption.
    std::function<TPoint(const TRect&)> at;
    TColor color;
  };
  struct Case {
    TKytTabSetDirection direction;
    std::vector<Probe> unselected, selected;
  };
  // With a tab height of 17, a tsdBottom tab has rows 0 to 16, so its outer line at r.Bottom is
  // row 17, just past the rectangle. On tsdTop the rectangle spans rows 23 to 39: an unselected
  // tab has its dark line on row 23, while the selected one has its highlight there and a second
  // line on row 22, outside the rectangle. The probes at 0 or 39 test the base line, which the
  // selected tab's fill replaces.
  const std::vector<Case> cases = {
      {tsdBottom,
       {{[](const TRect& r) { return TPoint{Mid(r.Left, r.Right), r.Bottom}; }, cl3DDkShadow},
        {[](const TRect& r) { return TPoint{Mid(r.Left, r.Right), r.Bottom - 3}; }, kUnselected},
        {[](const TRect& r) { return TPoint{Mid(r.Left, r.Right), 0}; }, clBtnShadow}},
       {{[](const TRect& r) { return TPoint{Mid(r.Left, r.Right), 0}; }, kSelected},
        {[](const TRect& r) { return TPoint{Mid(r.Left, r.Right), r.Bottom - 1}; }, clBtnShadow},
        {[](const TRect& r) { return TPoint{Mid(r.Left, r.Right), r.Bottom}; }, cl3DDkShadow},
        {[](const TRect& r) { return TPoint{r.Left - 1, r.Top}; }, clBtnShadow}}},
      {tsdTop,
       {{[](const TRect& r) { return TPoint{Mid(r.Left, r.Right), r.Top}; }, cl3DDkShadow},
        {[](const TRect& r) { return TPoint{Mid(r.Left, r.Right), r.Top + 3}; }, kUnselected},
        {[](const TRect& r) { return TPoint{Mid(r.Left, r.Right), 39}; }, clBtnHighlight}},
       {{[](const TRect& r) { return TPoint{Mid(r.Left, r.Right), 39}; }, kSelected},
        {[](const TRect& r) { return TPoint{Mid(r.Left, r.Right), r.Top}; }, clBtnHighlight},
        {[](const TRect& r) { return TPoint{Mid(r.Left, r.Right), r.Top - 1}; }, clBtnFace}}},
      {tsdLeft,
       {{[](const TRect& r) { return TPoint{r.Left, Mid(r.Top, r.Bottom)}; }, cl3DDkShadow},
        {[](const TRect& r) { return TPoint{r.Left + 3, Mid(r.Top, r.Bottom)}; }, kUnselected},
        {[](const TRect& r) { return TPoint{39, Mid(r.Top, r.Bottom)}; }, clBtnHighlight}},
       {{[](const TRect& r) { return TPoint{39, Mid(r.Top, r.Bottom)}; }, kSelected},
        {[](const TRect& r) { return TPoint{r.Left, Mid(r.Top, r.Bottom)}; }, clBtnHighlight},
        {[](const TRect& r) { return TPoint{r.Left - 1, Mid(r.Top, r.Bottom)}; }, clBtnFace}}},
      {tsdRight,
       {{[](const TRect& r) { return TPoint{r.Right, Mid(r.Top, r.Bottom)}; }, cl3DDkShadow},
        {[](const TRect& r) { return TPoint{r.Right - 3, Mid(r.Top, r.Bottom)}; }, kUnselected},
        {[](const TRect& r) { return TPoint{0, Mid(r.Top, r.Bottom)}; }, clBtnShadow}},
       {{[](const TRect& r) { return TPoint{0, Mid(r.Top, r.Bottom)}; }, kSelected},
        {[](const TRect& r) { return TPoint{r.Right - 1, Mid(r.Top, r.Bottom)}; }, clBtnShadow},
        {[](const TRect& r) { return TPoint{r.Right, Mid(r.Top, r.Bottom)}; }, cl3DDkShadow}}},
  };
  for (const Case& c : cases) {
    Painted p(tssTabs, c.direction);
    // One shot serves both probe lists, since nothing changes between them.
    auto shot = Shot(p.t);
    for (const Probe& probe : c.unselected) {
      // Tab 1 stands for the unselected state because the constructor selected tab 0.
      const TPoint at = probe.at(p.R(1));
      EXPECT_EQ(At(shot.get(), at.X, at.Y), Rgb(probe.color)) << c.direction << " unselected " << at.X << "," << at.Y;
    }
    for (const Probe& probe : c.selected) {
      const TPoint at = probe.at(p.R(0));
      EXPECT_EQ(At(shot.get(), at.X, at.Y), Rgb(probe.color)) << c.direction << " selected " << at.X << "," << at.Y;
    }
  }
}

TEST(KytTabSetPaint, FlatTabsAreOutlinedInTheBorderColour) {
  Painted p(tssTabs, tsdBottom);
  p.t->SetBorderStyle(sFlatRect);
  p.t->SetBorderColor(kBorder);
  auto shot = Shot(p.t);
  const TRect r = p.R(1);
  // The outline and the base line share BorderColor here, where the 3D look uses cl3DDkShadow and
  // clBtnShadow.
  EXPECT_EQ(At(shot.get(), Mid(r.Left, r.Right), r.Bottom), kBorder);
  EXPECT_EQ(At(shot.get(), Mid(r.Left, r.Right), 0), kBorder);
  // No 3D shading under the selected tab's edge.
  const TRect s = p.R(0);
  // In the 3D look this same pixel is clBtnShadow; flat, the fill reaches right up to the outline.
  EXPECT_EQ(At(shot.get(), Mid(s.Left, s.Right), s.Bottom - 1), kSelected);
}

TEST(KytTabSetPaint, TransparentTabsShowTheParentInsideTheirOutlineButTheSelectedIsFilled) {
  Painted p(tssTabs, tsdBottom);
  p.t->SetTransparent(true);
  auto shot = Shot(p.t);
  const TRect r = p.R(1), s = p.R(0);
  // Four rows above the tab's end is inside the outline, so the form's colour proves that the
  // unselected tab was not filled. The same row in the selected tab must be kSelected.
  EXPECT_EQ(At(shot.get(), Mid(r.Left, r.Right), r.Bottom - 4), kFormColor);
  EXPECT_EQ(At(shot.get(), Mid(r.Left, r.Right), r.Bottom), Rgb(cl3DDkShadow));
  EXPECT_EQ(At(shot.get(), Mid(s.Left, s.Right), s.Bottom - 4), kSelected);
  // Row 30 lies below the tabs, so this checks that the strip itself lets the form through as
  // well.
  EXPECT_EQ(At(shot.get(), 150, 30), kFormColor);
}

TEST(KytTabSetPaint, PagesAreRaisedTheSelectedOneTouchesTheBaseAndTheHotOneHasCutCorners) {
  Painted p(tssPages, tsdBottom, 3);
  const TRect sel = p.R(0), normal = p.R(1), hot = p.R(2);
  // The hover comes before the shot, so one picture holds the three states: tab 0 selected, tab 1
  // normal, tab 2 hot. The assertion stops the test if the hover failed, as the probes of the hot
  // page would then mean nothing.
  InjectMouse(p.t, TestMouse::Move, Mid(hot.Left, hot.Right), 10);
  ASSERT_EQ(p.t->HotIndex(), 2);
  auto shot = Shot(p.t);
  const auto at = [&](int X, int Y) { return At(shot.get(), X, Y); };
  const int y = 10;
  // Selected: a raised frame to the bottom, its top edge open.
  EXPECT_EQ(at(sel.Left, y), Rgb(clBtnHighlight));
  // Pages adjoin, so sel.Right is the same column as normal.Left and belongs to the selected
  // page's frame. That is why the normal page is probed from Left + 1.
  EXPECT_EQ(at(sel.Right, y), Rgb(clBtnShadow));
  EXPECT_EQ(at(Mid(sel.Left, sel.Right), sel.Bottom - 1), Rgb(clBtnShadow));
  EXPECT_EQ(at(Mid(sel.Left, sel.Right), 0), kSelected);
  EXPECT_EQ(at(Mid(sel.Left, sel.Right), y), kSelected);
  // Normal: a raised frame two pixels short of the free edge.
  EXPECT_EQ(at(normal.Left + 1, y), kUnselected);
  EXPECT_EQ(at(normal.Right - 1, y), Rgb(clBtnShadow));
  // On a control 40 high, normal.Bottom is 40: the frame ends on row 37 and row 38 is strip again,
  // whereas the selected page's frame reaches row 39.
  EXPECT_EQ(at(Mid(normal.Left, normal.Right), normal.Bottom - 3), Rgb(clBtnShadow));
  EXPECT_EQ(at(Mid(normal.Left, normal.Right), normal.Bottom - 2), kBack);
  EXPECT_EQ(at(normal.Left + 1, normal.Bottom - 2), kBack);
  // Hot: the corner is cut by a slanted line, and the right edge is shaded twice.
  EXPECT_EQ(at(hot.Left, y), Rgb(clBtnHighlight));
  EXPECT_EQ(at(hot.Left + 1, hot.Bottom - 2), Rgb(clBtnShadow));
  EXPECT_EQ(at(Mid(hot.Left, hot.Right), hot.Bottom - 1), Rgb(clBtnShadow));
  EXPECT_EQ(at(hot.Right - 1, y), Rgb(cl3DDkShadow));
  // The second shade falls one column past the rectangle. Tab 2 is the last, so no neighbour
  // covers it.
  EXPECT_EQ(at(hot.Right, y), Rgb(clBtnShadow));
  EXPECT_EQ(at(Mid(hot.Left, hot.Right), y), kUnselected);
}

TEST(KytTabSetPaint, HoveringTheSelectedPageKeepsItsRaisedFrame) {
  Painted p(tssPages, tsdTop, 2);
  const TRect sel = p.R(0);
  const TColor before = p.Pixel(sel.Left, 20);
  InjectMouse(p.t, TestMouse::Move, Mid(sel.Left, sel.Right), 20);
  ASSERT_EQ(p.t->HotIndex(), 0);
  // Pixel takes a fresh shot here, so this compares the frame before and after the hover. The next
  // check makes sure that the value was the raised highlight to begin with.
  EXPECT_EQ(p.Pixel(sel.Left, 20), before);
  EXPECT_EQ(before, Rgb(clBtnHighlight));
}

TEST(KytTabSetPaint, ScrollButtonsShowDisabledAndEnabledArrowsAndAHeldOneMoves) {
  Painted p(tssTabs, tsdBottom, 6, 150);
  p.t->SetBorderColor(kBorder);
  // How many tabs fit depends on the font, and the buttons appear just when some do not. Without
  // them the pixel checks below would have no object.
  ASSERT_LT(p.t->VisibleCount(), 6);
  // This gives 124. The two boxes are 11 wide and share their middle line, so the vertical lines
  // stand at 124, 135 and 146.
  const int x0 = 150 - 26;
  const TColor dark = p.t->DarkBorderColor();
  // BorderColor 0x2020C0 loses 0x1E per channel: 0x20 becomes 0x02 and 0xC0 becomes 0xA2.
  EXPECT_EQ(dark, static_cast<TColor>(0x0202A2));  // 30 less in each channel
  auto shot = Shot(p.t);
  // The boxes share one column; inside each a raised frame.
  EXPECT_EQ(At(shot.get(), x0, 9), kBorder);
  EXPECT_EQ(At(shot.get(), x0 + 11, 9), kBorder);
  EXPECT_EQ(At(shot.get(), x0 + 22, 9), kBorder);
  EXPECT_EQ(At(shot.get(), x0 + 1, 9), Rgb(clBtnHighlight));
  EXPECT_EQ(At(shot.get(), x0 + 10, 9), Rgb(clBtnShadow));
  // Left arrow at (x0, 3), disabled: its widest column a + 5 in BorderColor.
  EXPECT_EQ(At(shot.get(), x0 + 1 + 5, 4 + 2), kBorder);
  EXPECT_EQ(At(shot.get(), x0 + 1 + 5, 4 + 8), kBorder);
  EXPECT_EQ(At(shot.get(), x0 + 1 + 2, 4 + 4), kBack);
  // Right arrow at (x0 + 11, 3), enabled: its widest column a + 4 darkened.
  EXPECT_EQ(At(shot.get(), x0 + 12 + 4, 4 + 2), dark);
  // The tip at (143, 9), on the middle row between 6 and 12.
  EXPECT_EQ(At(shot.get(), x0 + 12 + 7, 4 + 5), dark);
  // Held, the enabled forward arrow moves one pixel right and down and its frame sinks.
  InjectMouse(p.t, TestMouse::Down, x0 + 17, 9);
  // The old shot is a picture of the state before the press, so a new one is needed.
  shot = Shot(p.t);
  // The tip has moved from (143, 9) to (144, 10). The corner at (140, 6) is empty again, which
  // shows that the arrow was moved and not drawn twice.
  EXPECT_EQ(At(shot.get(), x0 + 13 + 7, 5 + 5), dark);
  EXPECT_EQ(At(shot.get(), x0 + 12 + 4, 4 + 2), kBack);
  EXPECT_EQ(At(shot.get(), x0 + 12, 9), Rgb(clBtnShadow));
  // The release over the button does the scrolling. The first tab is then hidden, so there is
  // something to go back to and the back arrow turns from BorderColor to the darker shade.
  InjectMouse(p.t, TestMouse::Up, x0 + 17, 9);
  // Now the back arrow is enabled.
  EXPECT_EQ(p.Pixel(x0 + 1 + 5, 4 + 2), dark);
}

TEST(KytTabSetPaint, SideScrollButtonsStandAtTheFarEnd) {
  Painted p(tssTabs, tsdLeft, 6, 150);
  p.t->SetBorderColor(kBorder);
  ASSERT_LT(p.t->VisibleCount(), 6);
  // The same layout as on a horizontal strip with the axes exchanged: the boxes are stacked from
  // row 124, with their outer lines on rows 124 and 146, and column 9 runs through both.
  const int y0 = 150 - 26;
  auto shot = Shot(p.t);
  EXPECT_EQ(At(shot.get(), 9, y0), kBorder);
  EXPECT_EQ(At(shot.get(), 9, y0 + 22), kBorder);
  // Up arrow at (3, y0), disabled: its widest row b + 5.
  EXPECT_EQ(At(shot.get(), 4 + 2, y0 + 1 + 5), kBorder);
  // Down arrow at (3, y0 + 11), enabled: its widest row b + 4.
  EXPECT_EQ(At(shot.get(), 4 + 8, y0 + 12 + 4), p.t->DarkBorderColor());
}
