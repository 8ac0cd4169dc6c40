// The scroll box on an offscreen form: children moved into the content panel, the bars placed by
// the content and ScrollsSet, the scroll buttons with their accelerating repeat on a test clock,
// anchors kept across a resize, the background answer and the colour messages to the children.

#include <string>
#include <vector>

#include "kyt/Kytbutton.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytscrollbox.h"
#include "kyt/Kytvscrollbar.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/ExtCtrls.h"

using namespace kyttest;

namespace {

// One metric stands for the thickness of both bars. It is read from the system, so the expected
// positions below are written in terms of it.
const int kBar = GetSystemMetrics(SM_CYVSCROLL);

struct Box {
  ControlForm f;
  TKytScrollBox* box;
  int scrolls = 0;

  explicit Box(int Width = 200, int Height = 150) {
    box = f.Add<TKytScrollBox>(10, 10, Width, Height);
    // Creates the window now, so that later size changes arrive as WM_SIZE, on which the layout
    // depends.
    box->HandleNeeded();
    // The handler points at this Box, so a Box must not be copied. Layout can raise it too; tests
    // that count set scrolls to 0 just before the part they measure.
    box->OnScroll = [this](TObject*) { ++scrolls; };
  }
  // A child placed on the box and moved into the content panel by a re-layout.
  TControl* Child(int Left, int Top, int Width, int Height, TAnchors Anchors = {akLeft, akTop}) {
    // The form is the owner and frees the panel; the parent is the box at first and changes when
    // the layout runs.
    auto* child = new TPanel(f.form);
    child->SetParent(box);
    child->SetBounds(Left, Top, Width, Height);
    child->SetAnchors(Anchors);
    box->ReSize();
    return child;
  }
  TControl* Vertical() const { return box->VertScrollBar(); }
  TControl* Horizontal() const { return box->HorzScrollBar(); }
  void Click(TKytButton* Button) {
    Press(Button, mbLeft, 3, 3);
    Release(Button, mbLeft, 3, 3);
  }
};

TRect BoundsOf(TControl* Control) { return Control->BoundsRect(); }

}  // namespace

TEST(KytScrollBox, ChildrenMoveIntoTheContentPanelAtTheNextLayout) {
  Box b;
  auto* child = new TPanel(b.f.form);
  child->SetParent(b.box);
  child->SetBounds(10, 10, 50, 30);
  // Setting the parent moves nothing yet: until a layout runs, the child sits directly on the box.
  EXPECT_EQ(child->Parent(), b.box);
  b.box->SetWidth(210);  // WM_SIZE lays out
  EXPECT_EQ(child->Parent(), b.box->ContentPanel());
  // The coordinates survive the move, since the content panel starts at the box's own corner.
  EXPECT_EQ(BoundsOf(child), Rect(10, 10, 60, 40));
  EXPECT_EQ(b.box->ViewPanel()->Parent(), b.box);
  EXPECT_EQ(b.box->ContentPanel()->Parent(), b.box->ViewPanel());
}

TEST(KytScrollBox, BarsFollowTheContentAndScrollsSet) {
  const int W = 200, H = 150;
  const struct Case {
    const char* name;
    TKytScrollsSet set;
    int width, height;  // of the one child at (0, 0)
    bool vertical, horizontal;
    // Compared just for a bar that shows; the zeros of a hidden bar are fillers.
    int verticalLeft, horizontalLeft;
    TRect view;
  } cases[] = {
      {"fits", sbsBottomRight, 100, 100, false, false, 0, 0, Rect(0, 0, W, H)},
      {"wide and tall, right", sbsRight, 300, 400, true, false, W - kBar, 0, Rect(0, 0, W - kBar, H)},
      {"wide and tall, left", sbsLeft, 300, 400, true, false, 0, 0, Rect(kBar, 0, W, H)},
      // As tall as the box but wider: the bottom bar takes room, so the vertical bar comes too.
      {"exactly tall, wider", sbsBottomRight, 300, H, true, true, W - kBar, 0, Rect(0, 0, W - kBar, H - kBar)},
      {"exactly tall, wider, left", sbsBottomLeft, 300, H, true, true, 0, kBar, Rect(kBar, 0, W, H - kBar)},
      {"only wider", sbsBottomRight, 300, 100, false, true, 0, 0, Rect(0, 0, W, H - kBar)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Box b(W, H);
    // Set before the child arrives, so the layout made by Child already works with it. With the
    // set at right or left, content that is too wide still gets no horizontal bar.
    b.box->SetScrollsSet(c.set);
    b.Child(0, 0, c.width, c.height);
    EXPECT_EQ(b.Vertical()->Visible(), c.vertical);
    EXPECT_EQ(b.Horizontal()->Visible(), c.horizontal);
    EXPECT_EQ(BoundsOf(b.box->ViewPanel()), c.view);
    if (c.vertical) {
      EXPECT_EQ(b.Vertical()->Left(), c.verticalLeft);
      EXPECT_EQ(b.Vertical()->Height(), c.horizontal ? H - kBar : H);
      // The content counts as at least as tall as the box. For the child exactly as tall, 150 -
      // (150 - kBar) leaves a range of kBar, the strip covered by the bottom bar.
      EXPECT_EQ(b.box->VertScrollBar()->Max(), std::max(c.height, H) - c.view.Height());
    }
    if (c.horizontal) {
      EXPECT_EQ(b.Horizontal()->Left(), c.horizontalLeft);
      EXPECT_EQ(b.Horizontal()->Top(), H - kBar);
      EXPECT_EQ(b.Horizontal()->Width(), c.vertical ? W - kBar : W);
      // The range counts the vertical bar's room whether or not that bar shows.
      EXPECT_EQ(b.box->HorzScrollBar()->Max(), c.width - (W - kBar));
    }
    // These limits are positions of the content panel, so they are zero or negative: a child 300
    // wide in a view of 200 gives -100, and content that fits gives 0.
    EXPECT_EQ(b.box->GetMaxScrollXPos(), c.view.Width() - std::max(c.width, W));
    EXPECT_EQ(b.box->GetMaxScrollYPos(), c.view.Height() - std::max(c.height, H));
  }
}

TEST(KytScrollBox, ScrollNoneSwitchesTheBarsOffForGood) {
  Box b;
  b.Child(0, 0, 400, 400);
  ASSERT_TRUE(b.Vertical()->Visible());
  b.box->SetScrollsSet(sbsScrollNone);
  // Choosing no bars also clears this separate switch, which is why picking another set afterwards
  // does not bring them back.
  EXPECT_FALSE(b.box->ScrollsVisible());
  EXPECT_FALSE(b.Vertical()->Visible());
  EXPECT_FALSE(b.Horizontal()->Visible());
  EXPECT_EQ(BoundsOf(b.box->ViewPanel()), Rect(0, 0, 200, 150));
  b.box->SetScrollsSet(sbsBottomRight);
  EXPECT_FALSE(b.box->ScrollsVisible());
  EXPECT_FALSE(b.Vertical()->Visible());
  // The switch itself restores the bars, at the side chosen while they were off.
  b.box->SetScrollsVisible(true);
  EXPECT_TRUE(b.Vertical()->Visible());
}

TEST(KytScrollBox, BarsScrollTheContentAndReportEachChange) {
  Box b;
  b.Child(0, 0, 400, 400);
  b.scrolls = 0;
  b.box->VertScrollBar()->SetValue(10);
  EXPECT_EQ(b.scrolls, 1);
  // A bar's value is the distance scrolled, so the panel moves the opposite way: value 10 puts its
  // top at -10.
  EXPECT_EQ(b.box->ContentPanel()->Top(), -10);
  // Goes through the horizontal bar, so it raises OnScroll once and leaves the vertical position
  // at 10.
  b.box->SetScrollXPos(25);
  EXPECT_EQ(b.scrolls, 2);
  EXPECT_EQ(b.box->GetScrollXPos(), 25);
  EXPECT_EQ(b.box->GetScrollYPos(), 10);
  b.box->SetScrollYPos(100000);  // the bar clamps
  EXPECT_EQ(b.box->GetScrollYPos(), b.box->VertScrollBar()->Max());

  Box fits;
  fits.Child(0, 0, 50, 50);
  fits.box->SetScrollYPos(20);  // hidden bar: ignored
  EXPECT_EQ(fits.box->GetScrollYPos(), 0);
}

TEST(KytScrollBox, ButtonsStyleWithShortContentDisablesBothButtons) {
  Box b;
  b.box->SetStyle(sbsButtons);
  b.Child(0, 0, 100, 50);
  EXPECT_TRUE(b.box->TopButton()->Visible());
  EXPECT_FALSE(b.Vertical()->Visible());
  EXPECT_EQ(BoundsOf(b.box->TopButton()), Rect(0, 0, 200, 16));
  EXPECT_EQ(BoundsOf(b.box->BottomButton()), Rect(0, 134, 200, 150));
  // Two buttons of 16 leave 150 - 32 = 118 pixels of view, more than the child's 50, so there is
  // nowhere to scroll and both are disabled.
  EXPECT_EQ(BoundsOf(b.box->ViewPanel()), Rect(0, 16, 200, 134));
  EXPECT_FALSE(b.box->TopButton()->Enabled());
  EXPECT_FALSE(b.box->BottomButton()->Enabled());
  EXPECT_EQ(b.box->ContentPanel()->Top(), 0);
}

TEST(KytScrollBox, ButtonClicksStepToTheEndAndAlignAnOvershoot) {
  Box b;
  b.box->SetStyle(sbsButtons);
  b.Child(0, 0, 100, 200);  // 82 pixels below the 118-pixel view
  TKytButton* top = b.box->TopButton();
  TKytButton* bottom = b.box->BottomButton();
  // The top button is the one that moves the content up, so at the start it is enabled and the
  // bottom one is not.
  EXPECT_TRUE(top->Enabled());
  EXPECT_FALSE(bottom->Enabled());
  b.scrolls = 0;
  b.Click(top);
  EXPECT_EQ(b.box->ContentPanel()->Top(), -3);
  EXPECT_EQ(b.scrolls, 1);
  EXPECT_TRUE(bottom->Enabled());
  // With the first click these make 28 steps of 3, or 84; the last is cut to 82 so that the
  // content ends level with the view.
  for (int i = 0; i < 27; ++i) b.Click(top);  // the last step would reach -84
  EXPECT_EQ(b.box->ContentPanel()->Top(), -82);
  EXPECT_FALSE(top->Enabled());
  b.Click(top);  // at the end: nothing moves
  EXPECT_EQ(b.box->ContentPanel()->Top(), -82);
  b.Click(bottom);
  EXPECT_EQ(b.box->ContentPanel()->Top(), -79);
  // 28 steps up and one back. The click at the end moved nothing and raised no event.
  EXPECT_EQ(b.scrolls, 29);
}

TEST(KytScrollBox, HeldButtonRepeatsFasterAndFaster) {
  // Made before the box and destroyed after it, so the box's timer runs on the test clock
  // throughout.
  Clocked clocked;
  Box b;
  b.box->SetStyle(sbsButtons);
  b.Child(0, 0, 100, 5000);
  TKytButton* top = b.box->TopButton();
  std::vector<std::pair<int, int>> ticks;  // (milliseconds since the press, pixels moved)
  int last = 0, elapsed = 0;
  // Replaces the counting handler. It reads elapsed by reference, so each entry carries the
  // millisecond the loop has reached.
  b.box->OnScroll = [&](TObject*) {
    const int now = b.box->ContentPanel()->Top();
    ticks.emplace_back(elapsed, last - now);
    last = now;
  };
  // The press alone scrolls nothing; the first step comes with the first repeat after 500 ms.
  Press(top, mbLeft, 3, 3);
  // The sums of the falling intervals: 500 + 2585 + 1085 + 60 = 4230 ms. The 90 steps cover 56 * 3
  // + 34 * 6 = 372 pixels, far from the end of the 5000-pixel child.
  const int total = 500 + (74 + 20) * 55 / 2 + (50 + 20) * 31 / 2 + 3 * 20;
  // Advances by single milliseconds and handles messages after each, so a tick is recorded at its
  // exact time and none are merged.
  for (elapsed = 1; elapsed <= total; ++elapsed) {
    clocked.clock.Advance(1);
    Application->ProcessMessages();
  }
  std::vector<std::pair<int, int>> expected;
  int at = 500;
  expected.emplace_back(at, 3);
  // The interval shrinks by 1 ms a tick from 74 to 20; then the step doubles to 6 and the interval
  // starts again at 50.
  for (int interval = 74; interval >= 20; --interval) expected.emplace_back(at += interval, 3);
  for (int interval = 50; interval >= 20; --interval) expected.emplace_back(at += interval, 6);
  // At 20 ms with 6 pixels the speed no longer rises.
  for (int i = 0; i < 3; ++i) expected.emplace_back(at += 20, 6);
  EXPECT_EQ(ticks, expected);

  ticks.clear();
  Release(top, mbLeft, 3, 3);  // the release's own click steps once more
  ASSERT_EQ(ticks.size(), 1u);
  // The click still uses the step reached by the repeat, 6 and not 3.
  EXPECT_EQ(ticks[0].second, 6);
  EXPECT_FALSE(b.box->RepeatTimer()->Enabled());
  clocked.clock.Advance(500);
  Application->ProcessMessages();
  EXPECT_EQ(ticks.size(), 1u);
}

TEST(KytScrollBox, StyleSwitchHidesTheOtherStylesParts) {
  Box b;
  b.Child(0, 0, 100, 400);
  // Scrolled away from the start, so that the reset made by the style switch can be seen.
  b.box->SetScrollYPos(30);
  b.box->SetStyle(sbsButtons);
  EXPECT_FALSE(b.Vertical()->Visible());
  EXPECT_EQ(b.box->VertScrollBar()->Value(), 0);
  EXPECT_EQ(b.box->ViewPanel()->Top(), 16);
  b.box->SetStyle(sbsScrolls);
  EXPECT_FALSE(b.box->TopButton()->Visible());
  EXPECT_FALSE(b.box->BottomButton()->Visible());
  EXPECT_EQ(b.box->ViewPanel()->Top(), 0);
  EXPECT_TRUE(b.Vertical()->Visible());
}

TEST(KytScrollBox, ResizeKeepsRightAndBottomAnchoredChildrenAtTheirDistance) {
  Box b;
  TControl* right = b.Child(150, 10, 30, 20, {akTop, akRight});
  TControl* bottom = b.Child(10, 100, 30, 20, {akLeft, akBottom});
  TControl* fixed = b.Child(60, 60, 30, 20);
  b.box->SetBounds(10, 10, 260, 190);
  // The child ended 20 short of the right edge (200 - 180), so its new left is 260 - 20 - 30 =
  // 210. The bottom one keeps its 30: 190 - 30 - 20 = 140.
  EXPECT_EQ(right->Left(), 210);
  EXPECT_EQ(bottom->Top(), 140);
  EXPECT_EQ(BoundsOf(fixed), Rect(60, 60, 90, 80));
  EXPECT_EQ(right->Anchors(), (TAnchors{akTop, akRight}));
  // Going back to the old size must give the old places exactly, without drift from the two moves.
  b.box->SetBounds(10, 10, 200, 150);
  EXPECT_EQ(right->Left(), 150);
  EXPECT_EQ(bottom->Top(), 100);
}

TEST(KytScrollBox, BackgroundMessagePaintsTheGivenCanvasInColor) {
  Box b(40, 30);
  b.box->SetColor(0x00123456);
  auto bitmap = Filled(60, 50, clWhite);
  // The canvas to paint on travels in WParam. The box fills its own 40 by 30 area from the canvas
  // origin, although it stands at (10, 10) on the form.
  b.box->Perform(WM_GETBKGRND, reinterpret_cast<WPARAM>(bitmap->Canvas()), 0);
  EXPECT_EQ(At(bitmap.get(), 0, 0), 0x00123456);
  EXPECT_EQ(At(bitmap.get(), 39, 29), 0x00123456);
  EXPECT_EQ(At(bitmap.get(), 40, 29), clWhite);
  EXPECT_EQ(At(bitmap.get(), 39, 30), clWhite);
  b.box->Perform(WM_GETBKGRND, 0, 0);  // no canvas: nothing
}

TEST(KytScrollBox, ColorChangeTellsEveryChildLastToFirst) {
  Box b;
  TControl* first = b.Child(0, 0, 20, 20);
  TControl* second = b.Child(30, 0, 20, 20);
  std::vector<std::pair<TControl*, UINT>> heard, expected;
  std::vector<TControl*> children;  // the box's, then the content panel's, each last to first
  for (TWinControl* parent : {static_cast<TWinControl*>(b.box), static_cast<TWinControl*>(b.box->ContentPanel())})
    for (int i = parent->ControlCount() - 1; i >= 0; --i) children.push_back(parent->Controls(i));
  // The colour message goes first and in ascending order to the box's direct children; the refresh
  // message follows in a second round, last to first, and also reaches the content panel's
  // children.
  for (int i = 0; i < b.box->ControlCount(); ++i) expected.emplace_back(b.box->Controls(i), CM_PARENTCOLORCHANGED);
  for (TControl* child : children) expected.emplace_back(child, MSG_REFRESHBKGRND);
  for (TControl* child : children) {
    // The old procedure is kept by value and called after logging, so the child still reacts, and
    // messages it causes are logged behind the one that caused them.
    TWndMethod old = child->WindowProc;
    child->WindowProc = [&heard, child, old](TMessage& Message) {
      if (Message.Msg == CM_PARENTCOLORCHANGED || Message.Msg == MSG_REFRESHBKGRND) heard.emplace_back(child, Message.Msg);
      old(Message);
    };
  }
  b.box->SetColor(clTeal);
  EXPECT_EQ(heard, expected);
  // Confirms that both children sat in the content panel, so the second parent in the loop above
  // really contributed them.
  EXPECT_TRUE(first->Parent() == b.box->ContentPanel() && second->Parent() == b.box->ContentPanel());
}
