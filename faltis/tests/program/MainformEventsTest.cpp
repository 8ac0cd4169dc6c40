// Keys and the wheel on the canvas through the application's message path, and an exception
// that reaches the application.

#include <gtest/gtest.h>

#include "faltis/LayersRectContents.h"
#include "faltis/tests/program/MainformDrawing.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Clock.h"

namespace {

// Sends keys, wheel messages and clicks through the application to the main window and checks what
// becomes of the layers, the undo list, the zoom box and the painted canvas. Rectangle() draws
// with the tool and canvas events of a real drawing, then gives the view the focus, because
// InjectKey names no control and relies on it. Its shape is the layer that the key and timer tests
// move, recolour or delete.
class MainformEventsTest : public MainformToolsTest {
 protected:
  TRectContent* Rectangle() {
    Draw(u"Rectangle");
    Press(150, 10);
    DragRectangle(150, 10, 200, 50);
    Release(200, 50);
    MainFrm->View->SetFocus();
    return dynamic_cast<TRectContent*>(Top()->GetContent());
  }
};

// Ten key downs without a key up stand for one held key. They move the layer by 10 without Shift
// and by 50 with it, so 1 or 5 a press, and add one undo step. Left goes from 150 to 160, then to
// 210.
TEST_F(MainformEventsTest, HeldArrowKeysMoveTheLayerInOneStep) {
  TRectContent* rect = Rectangle();
  ASSERT_NE(rect, nullptr);
  struct Case {
    TShiftState shift;
    double moved;
  } cases[] = {{{}, 10}, {TShiftState{ssShift}, 50}};
  for (const Case& c : cases) {
    const double left = rect->Left;
    const std::size_t steps = UndoCaptions().size();
    if (c.shift.Contains(ssShift)) InjectKeyDown(VK_SHIFT, c.shift);
    for (int i = 0; i < 10; ++i) InjectKeyDown(VK_RIGHT, c.shift);
    // Saved while the key is still down: the moved state, and the step's end asks again.
    EXPECT_EQ(UndoCaptions().size(), steps + 1);
    // Save asks for a file only while the project has no path, so the answer is queued in the
    // first round alone.
    if (!MainFrm->HasProjectPath) QueueDialogAnswer({1, {folder_ / "nudged.cov"}, 1});
    MainFrm->SaveBtnClick(nullptr);
    EXPECT_TRUE(MainFrm->Unchanged);
    InjectKeyUp(VK_RIGHT, c.shift);
    if (c.shift.Contains(ssShift)) InjectKeyUp(VK_SHIFT);
    EXPECT_FALSE(MainFrm->Unchanged);
    EXPECT_EQ(rect->Left, left + c.moved);
    EXPECT_EQ(UndoCaptions().size(), steps + 1);
    EXPECT_EQ(UndoCaptions().front(), u"Layer moved (Rectangle 0)");
    EXPECT_FALSE(MainFrm->Nudging);
  }
  // The handles went along.
  EXPECT_EQ(Arg(Calls(DISPID_BeginTrackRectangle).back(), 0), rect->Left);
  MainFrm->CurrentHistory->Undo();
  // Undo takes back the Shift round only: 210 returns to 160, not to 150. The content is fetched
  // from the layer again, so the check does not depend on rect still belonging to it.
  EXPECT_EQ(dynamic_cast<TRectContent*>(Top()->GetContent())->Left, 160);
}

// The new colour stays unseen until the timer fires: still grey after 50 ms, red after 110. The
// test clock is set before the timer is enabled, so the wait is measured on it.
TEST_F(MainformEventsTest, TheDelayedRefreshRunsOnceAfterATenthOfASecond) {
  TestClock clock(1000);
  SetClock(&clock);
  TRectContent* rect = Rectangle();
  rect->SetBrushPriColor(0x0000FF);
  MainFrm->Timer2->SetEnabled(true);
  clock.Advance(50);
  Application->ProcessMessages();
  EXPECT_EQ(PixelOf(Shown(MainFrm->View), 180, 40), RGB(0x90, 0x90, 0x90));
  clock.Advance(60);
  Application->ProcessMessages();
  EXPECT_EQ(PixelOf(Shown(MainFrm->View), 180, 40), RGB(0xFF, 0, 0));
  EXPECT_FALSE(MainFrm->Timer2->Enabled());
  // The clock is a local of this test, so it must be unhooked before it goes out of scope.
  SetClock(nullptr);
}

TEST_F(MainformEventsTest, DeleteRemovesAndArrowsWithoutALayerDoNothing) {
  Rectangle();
  InjectKey(VK_DELETE);
  EXPECT_EQ(MainFrm->CurrentLayers->GetCount(), 1);
  EXPECT_EQ(UndoCaptions().front(), u"Layer removed (Rectangle 0)");
  MainFrm->CurrentLayers->ClearCurrent();
  MainFrm->SyncCurrentLayer(true, true, true);
  InjectKey(VK_RIGHT);
  // The two steps are the drawing and the removal; the arrow key added none.
  EXPECT_EQ(UndoCaptions().size(), 2u);
  EXPECT_FALSE(MainFrm->Nudging);
}

TEST_F(MainformEventsTest, EachWheelMessageZoomsOneItem) {
  InjectWheel(MainFrm->View, 10, 10, 120);
  EXPECT_EQ(MainFrm->Zoom->ItemIndex(), 4);
  InjectWheel(MainFrm->View, 10, 10, -120);
  // One notch up gave item 4, so two notches down must end at 2.
  InjectWheel(MainFrm->View, 10, 10, -120);
  EXPECT_EQ(MainFrm->Zoom->ItemIndex(), 2);
}

TEST_F(MainformEventsTest, AnExceptionInAHandlerEndsThroughTheFatalReport) {
  // The death test runs this in a child process, so the throwing handler and the queued answer do
  // not stay behind in the test's own process.
  const auto run = [this] {
    QueueDialogAnswer({});
    MainFrm->SaveBtn->OnClick = [](TObject*) { throw Exception(u"broken"); };
    InjectClick(MainFrm->SaveBtn, 4, 4);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(1), "");
  const auto opened = Opened(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(PercentDecode(opened[0][0]).find("Error description:\"broken\""), std::string::npos);
}

}  // namespace
