// The page control on an offscreen form: hot tracking by the 25 ms poll of the cursor that the
// injector moves, the strip's shapes in its back buffer at computed places, captions as
// recorded text, the colour notice to the pages' children, and the skinned tab groups.

#include <memory>
#include <vector>

#include "kyt/Kytpagecontrol.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

// Counts the colour notices it receives.
class TNoticed : public TWinControl {
 public:
  using TWinControl::TWinControl;
  int notices = 0;

 protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == MSG_REFRESHBKGRND) ++notices;
    TWinControl::Dispatch(Message);
  }
};

// A page control of three pages "One", "Two", "Three" (the first selected) with a child on
// each page, on a form with a test clock; the first owner draw has run.
struct Pages {
  Clocked time;
  ControlForm f;
  TKytPageControl* pc;
  std::vector<TNoticed*> children;

  explicit Pages(bool Draw = true) {
    pc = f.Add<TKytPageControl>(10, 10, 300, 150);
    for (const char16_t* caption : {u"One", u"Two", u"Three"}) {
      auto* page = new TTabSheet(pc);
      page->SetPageControl(pc);
      page->SetCaption(caption);
      auto* child = new TNoticed(page);
      child->SetParent(page);
      child->SetBounds(5, 5, 20, 20);
      children.push_back(child);
    }
    InjectMouseLeave(pc);
    if (Draw) Shot(pc);
  }
  // The middle of a page's tab, by its visible index.
  TPoint Middle(int VisibleTab) {
    const TRect r = pc->TabRect(VisibleTab);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void Hover(int VisibleTab) {
    const TPoint p = Middle(VisibleTab);
    InjectMouse(pc, TestMouse::Move, p.X, p.Y);
    time.Run(30);
  }
  void Leave() {
    InjectMouseLeave(pc);
    time.Run(30);
  }
  TColor Buffer(int X, int Y) { return At(pc->BackBuffer(), X, Y); }
  // The captions drawn while Action runs, in order.
  template <class Action>
  std::vector<TRecordedCall> Captions(Action action) {
    TCanvasRecorder recorder;
    action();
    std::vector<TRecordedCall> texts;
    for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
      if (!call.Text.empty()) texts.push_back(call);
    return texts;
  }
};

}  // namespace

TEST(KytPageControl, TheHotTabFollowsTheCursorWithinOnePollAndClearsWhenItLeaves) {
  Pages p;
  p.time.Run(30);  // the owner draw left the last tab hot; the poll corrects it
  EXPECT_EQ(p.pc->HotPage(), -1);
  const TRect two = p.pc->TabRect(1), three = p.pc->TabRect(2);
  const int selectedTop = p.pc->TabRect(0).Top;  // 0: the selected tab stands 2 px higher
  ASSERT_EQ(selectedTop, 0);
  ASSERT_EQ(two.Top, 2);
  auto raised = [&](const TRect& r) { return p.Buffer((r.Left + r.Right) / 2, selectedTop) == Rgb(clBtnHighlight); };
  EXPECT_FALSE(raised(two));
  EXPECT_FALSE(raised(three));

  p.Hover(1);
  EXPECT_EQ(p.pc->HotPage(), 1);
  EXPECT_TRUE(raised(two));
  EXPECT_EQ(p.Buffer(two.Right, two.Bottom - 3), Rgb(cl3DDkShadow));
  EXPECT_FALSE(raised(three));
  p.Hover(2);
  EXPECT_EQ(p.pc->HotPage(), 2);
  EXPECT_FALSE(raised(two));
  EXPECT_TRUE(raised(three));
  p.Leave();
  EXPECT_EQ(p.pc->HotPage(), -1);
  EXPECT_FALSE(raised(three));
  // Over the selected tab it stays raised, now with the hot outline.
  p.Hover(0);
  EXPECT_EQ(p.pc->HotPage(), 0);
  const TRect one = p.pc->TabRect(0);
  EXPECT_EQ(p.Buffer(one.Right, one.Bottom - 3), Rgb(cl3DDkShadow));
}

TEST(KytPageControl, HiddenTabsAreSkippedPageIndexForTheHotPageVisibleIndexForRectangles) {
  Pages p;
  p.pc->Pages(1)->SetTabVisible(false);  // visible tabs: One, Three
  Shot(p.pc);
  p.Leave();
  p.Hover(1);  // the second visible tab is page 2
  EXPECT_EQ(p.pc->HotPage(), 2);
  const TRect three = p.pc->TabRect(1);
  EXPECT_EQ(p.Buffer((three.Left + three.Right) / 2, 0), Rgb(clBtnHighlight));
  auto captions = p.Captions([&] { p.pc->GenerateBitmap(0, 2); });
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_EQ(captions[1].Text, u"Three");
  const TSize size = TextSize(p.pc->Font(), u"Three");
  EXPECT_EQ(captions[1].Args[0], three.Left + (three.Width() - size.cx) / 2);
  // The hot tab that is not selected lifts its caption by a pixel.
  EXPECT_EQ(captions[1].Args[1], (three.Height() - size.cy) / 2 + 2 - 1);
  const TSize one = TextSize(p.pc->Font(), u"One");
  EXPECT_EQ(captions[0].Args[1], (p.pc->TabRect(0).Height() - one.cy) / 2 + 2);
}

TEST(KytPageControl, ACapturedMouseFreezesTheHotTab) {
  Pages p;
  p.Hover(1);
  SetCapture(p.f.form->Handle());
  p.Hover(2);
  EXPECT_EQ(p.pc->HotPage(), 1);
  ReleaseCapture();
  p.time.Run(30);
  EXPECT_EQ(p.pc->HotPage(), 2);
}

TEST(KytPageControl, AColourChangeReachesEveryChildOfEveryPageAtTheNextOwnerDraw) {
  Pages p;
  p.pc->SetColor(clRed);
  for (TNoticed* child : p.children) EXPECT_EQ(child->notices, 0);
  Shot(p.pc);
  for (TNoticed* child : p.children) EXPECT_EQ(child->notices, 1);
  Shot(p.pc);
  for (TNoticed* child : p.children) EXPECT_EQ(child->notices, 1);
}

TEST(KytPageControl, ACaptionFollowsItsImageOrIsCentred) {
  auto images = SolidImages(16, 16, {clRed});
  Pages p;
  p.pc->SetImages(images.get());
  p.pc->Pages(1)->SetImageIndex(0);
  Shot(p.pc);
  auto captions = p.Captions([&] { p.pc->GenerateBitmap(0, -1); });
  ASSERT_EQ(captions.size(), 3u);
  const TRect one = p.pc->TabRect(0), two = p.pc->TabRect(1);
  EXPECT_EQ(captions[0].Args[0], one.Left + (one.Width() - TextSize(p.pc->Font(), u"One").cx) / 2);
  EXPECT_EQ(captions[1].Args[0], two.Left + 16 + 6);
  // The image at (Left + 3, (tab height - 16) / 2 + 2).
  EXPECT_EQ(p.Buffer(two.Left + 3, (two.Height() - 16) / 2 + 2), Rgb(clRed));
  EXPECT_NE(p.Buffer(two.Left + 2, (two.Height() - 16) / 2 + 2), Rgb(clRed));
}

TEST(KytPageControl, AFlatBorderDrawsEveryStripLineInTheBorderColour) {
  Pages p;
  p.pc->SetBorderStyle(sFlatRect);
  p.pc->SetBorderColor(clRed);
  p.pc->SetColor(static_cast<TColor>(0x00FFEEDD));
  p.pc->GenerateBitmap(0, 1);
  const TRect two = p.pc->TabRect(1), three = p.pc->TabRect(2);
  const int bottom = p.pc->TabRect(0).Bottom;
  EXPECT_EQ(p.Buffer(three.Right - 1, bottom - 4), Rgb(clRed));
  EXPECT_EQ(p.Buffer((two.Left + two.Right) / 2, 0), Rgb(clRed));  // the hot tab's top
  EXPECT_EQ(p.Buffer(two.Right, bottom - 3), Rgb(clRed));
  EXPECT_EQ(p.Buffer(150, bottom - 1), Rgb(clRed));  // the page frame
  // The rows above the captions and the frame's top row.
  for (int y : {0, 1, 2, 3, bottom - 1})
    for (int x = 0; x < 300; ++x) {
      const TColor c = p.Buffer(x, y);
      ASSERT_TRUE(c != Rgb(clBtnHighlight) && c != Rgb(clBtnShadow) && c != Rgb(cl3DDkShadow)) << x << "," << y;
    }
}

TEST(KytPageControl, WithoutASelectedTabsRectangleTheHotTabRisesFromItsOwn) {
  // No page selected.
  {
    Pages p;
    p.pc->SetActivePage(nullptr);
    Shot(p.pc);
    p.pc->GenerateBitmap(-1, 1);
    const TRect two = p.pc->TabRect(1);
    EXPECT_EQ(p.Buffer((two.Left + two.Right) / 2, two.Top), Rgb(clBtnHighlight));
    EXPECT_NE(p.Buffer((two.Left + two.Right) / 2, 0), Rgb(clBtnHighlight));
  }
  // A page added and selected before the next owner draw: its tab is not raised.
  {
    Pages p;
    auto* page = new TTabSheet(p.pc);
    page->SetPageControl(p.pc);
    page->SetCaption(u"Four");
    p.pc->SetActivePage(page);
    p.pc->GenerateBitmap(3, 1);
    const TRect two = p.pc->TabRect(1), four = p.pc->TabRect(3);
    EXPECT_EQ(p.Buffer((two.Left + two.Right) / 2, two.Top), Rgb(clBtnHighlight));
    EXPECT_NE(p.Buffer((four.Left + four.Right) / 2, four.Top + 1), Rgb(clBtnHighlight));
    EXPECT_NE(p.Buffer((two.Left + two.Right) / 2, 0), Rgb(clBtnHighlight));
    p.pc->GenerateBitmap(3, 3);
  }
  // Before the first owner draw nothing is generated and the poll does nothing.
  Pages p(false);
  p.pc->GenerateBitmap(0, 1);
  p.Hover(1);
  EXPECT_EQ(p.pc->HotPage(), -1);
  EXPECT_EQ(p.pc->BackBuffer()->Width(), 0);
}

TEST(KytPageControl, SkinnedTabsTakeTheirGroupAndTextOffsetByState) {
  Pages p;
  kytskin::ElementSpec element = IndicatorElement("TKytPageControl", 7, 24, false);
  element.colors = {0x00EEDDCC, 0x00112233};
  element.data = {1, 2, 3, 4};
  p.f.Skin(element);
  p.pc->SetSkinContainer(p.f.container);
  ASSERT_NE(p.pc->Element(), nullptr);
  EXPECT_EQ(p.pc->Color(), static_cast<TColor>(0x00EEDDCC));
  EXPECT_EQ(p.pc->BorderColor(), static_cast<TColor>(0x00112233));
  Shot(p.pc);
  // Page 0 selected; page 1 hot; page 2 neither. Then page 0 both.
  const struct {
    int selected, hot, page, group, offset;
  } cases[] = {{0, 1, 2, 0, 1}, {0, 1, 0, 6, 2}, {0, 1, 1, 12, 3}, {0, 0, 0, 18, 4}};
  for (const auto& c : cases) {
    auto captions = p.Captions([&] { p.pc->GenerateBitmap(c.selected, c.hot); });
    const TRect r = p.pc->TabRect(c.page);
    // Inside the 8 × 8 top-left corner picture, past its transparent corner.
    EXPECT_EQ(p.Buffer(r.Left + 4, r.Top + 4), static_cast<TColor>(PictureColor(7, c.group))) << c.group;
    // Its top-right corner picture g + 2.
    EXPECT_EQ(p.Buffer(r.Right - 4, r.Top + 4), static_cast<TColor>(PictureColor(7, c.group + 2))) << c.group;
    ASSERT_EQ(captions.size(), 3u);
    const int height = r.Height() - (c.page == c.selected ? 0 : 1);
    const TSize size = TextSize(p.pc->Font(), captions[c.page].Text);
    EXPECT_EQ(captions[c.page].Args[1], (height - size.cy) / 2 + 2 + r.Top + c.offset) << c.group;
  }
  // An element of fewer than 24 pictures counts as none.
  p.f.Skin(IndicatorElement("TKytPageControl", 7, 23, false));
  EXPECT_EQ(p.pc->Element(), nullptr);
}
