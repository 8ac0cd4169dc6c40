// TTooltipWnd over the layer's tooltip class: when its window exists, its tools by id, their
// texts and rectangles, copying and swapping tools, and the shown tip following a new text.

#include <memory>
#include <string>

#include "kyt/Kyttooltip.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/WindowHandles.h"

using namespace kyttest;

namespace {

struct Tips {
  ControlForm f;
  TCustomControl* control;
  TCustomControl* another;
  Tips() {
    f.form->Show();
    control = f.Add<TCustomControl>(10, 10, 120, 60);
    another = f.Add<TCustomControl>(150, 10, 60, 60);
  }
};

// The text the shown tip draws.
String Shown(HWND Tip) {
  TCanvasRecorder recorder;
  FindControl(Tip)->Repaint();
  const auto texts = recorder.Named("DrawTextW");
  return texts.empty() ? String() : texts.back().Text;
}

}  // namespace

TEST(KytTooltip, AWindowComesWithAParentAndToolsBeforeItAreRefused) {
  Tips t;
  TTooltipWnd tip;
  EXPECT_FALSE(tip.GetVisible());
  const TRect r = Rect(0, 0, 10, 10);
  EXPECT_EQ(tip.AddTool(1, &r, "one"), 0);
  EXPECT_EQ(tip.GetToolText(1), u"");
  EXPECT_EQ(tip.GetToolRect(1), TRect());
  tip.SetParent(t.control);
  EXPECT_TRUE(tip.GetVisible());  // the window, whether or not a tip shows
  EXPECT_FALSE(IsWindowVisible(tip.Handle()));
  EXPECT_NE(tip.AddTool(1, &r, "one"), 0);
  EXPECT_EQ(tip.GetToolText(1), u"one");

  // The same parent keeps the window and its tools; another one makes a new window without them.
  const HWND window = tip.Handle();
  tip.SetParent(t.control);
  EXPECT_EQ(tip.Handle(), window);
  EXPECT_EQ(tip.GetToolText(1), u"one");
  tip.SetParent(t.another);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(tip.GetToolText(1), u"");
  EXPECT_EQ(SendMessageW(tip.Handle(), TTM_GETTOOLCOUNT, 0, 0), 0);
  // So does a new style.
  tip.AddTool(1, &r, "one");
  tip.SetStyleToolTip(1);
  EXPECT_TRUE(tip.GetVisible());
  EXPECT_EQ(SendMessageW(tip.Handle(), TTM_GETTOOLCOUNT, 0, 0), 0);
}

TEST(KytTooltip, TheWholeWindowToolShowsItsLastTextAtOnce) {
  Tips t;
  TTooltipWnd tip(0, t.control, nullptr, "first");
  EXPECT_EQ(tip.GetToolText(0), u"first");
  InjectMouse(t.control, TestMouse::Move, 20, 20);
  ASSERT_TRUE(IsWindowVisible(tip.Handle()));
  EXPECT_EQ(Shown(tip.Handle()), u"first");
  tip.SetToolText(0, "second");
  EXPECT_EQ(Shown(tip.Handle()), u"second");
  EXPECT_EQ(tip.GetToolText(0), u"second");
  tip.SetToolText(0, nullptr);
  EXPECT_EQ(tip.GetToolText(0), u"");
  // The whole-window tool keeps covering the window whatever rectangle it is given.
  tip.SetToolRect(0, Rect(0, 0, 5, 5));
  InjectMouseLeave(t.control);
  InjectMouse(t.control, TestMouse::Move, 100, 50);
  EXPECT_TRUE(IsWindowVisible(tip.Handle()));
  tip.SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(tip.Handle()));
}

TEST(KytTooltip, RectangleToolsAreReadCopiedSwappedAndCleared) {
  Tips t;
  TTooltipWnd tip(0, t.control);
  const TRect a = Rect(0, 0, 40, 30), b = Rect(50, 0, 100, 30);
  tip.AddTool(1, &a, "left");
  tip.AddTool(2, &b, "right");
  tip.AddTool(3, nullptr, nullptr);
  EXPECT_EQ(tip.GetToolRect(1), a);
  EXPECT_EQ(tip.GetToolRect(3), TRect());
  tip.SetToolRect(1, Rect(0, 0, 45, 35));
  EXPECT_EQ(tip.GetToolRect(1), Rect(0, 0, 45, 35));
  // An id above the tool count reads nothing.
  EXPECT_EQ(tip.GetToolText(4), u"");

  tip.Swap(1, 2);
  EXPECT_EQ(tip.GetToolText(1), u"right");
  EXPECT_EQ(tip.GetToolRect(1), b);
  EXPECT_EQ(tip.GetToolText(2), u"left");
  EXPECT_EQ(tip.GetToolRect(2), Rect(0, 0, 45, 35));
  // The swapped tool shows its new text over its new rectangle.
  InjectMouse(t.control, TestMouse::Move, 60, 10);
  ASSERT_TRUE(IsWindowVisible(tip.Handle()));
  EXPECT_EQ(Shown(tip.Handle()), u"right");

  tip.CopyTool(3, 1);
  EXPECT_EQ(tip.GetToolText(3), u"right");
  EXPECT_EQ(tip.GetToolRect(3), b);
  tip.DelTool(3);
  EXPECT_EQ(SendMessageW(tip.Handle(), TTM_GETTOOLCOUNT, 0, 0), 2);
  tip.Clear();  // by the numbers 0 to count - 1: tool 1 goes, tool 2 stays
  EXPECT_EQ(SendMessageW(tip.Handle(), TTM_GETTOOLCOUNT, 0, 0), 1);
  EXPECT_EQ(tip.GetToolText(1), u"");
}
