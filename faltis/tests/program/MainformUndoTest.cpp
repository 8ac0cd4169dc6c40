// Undo and redo from the buttons and the drop-down lists, and views that keep their own
// captions, scroll positions and zoom.

#include <gtest/gtest.h>

#include "faltis/LayersRectContents.h"
#include "faltis/tests/program/MainformDrawing.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytslider.h"
#include "kyt/Kyttabset.h"
#include "kyt/Kytvscrollbar.h"

namespace {

// Draws layers with the main form's tools and checks that the layer list, the caption lists and
// the buttons stay in step through undo and redo. Each drawn shape adds one layer and one caption,
// newest first; undo moves captions to the redo list and redo moves them back. The history belongs
// to the view on show, so switching views swaps the layers, captions, scroll positions and zoom
// together.
class MainformUndoTest : public MainformToolsTest {
 protected:
  // n rectangles, one step each.
  void Rectangles(int n) {
    for (int i = 0; i < n; ++i) {
      Draw(u"Rectangle");
      PressAndRelease(150 + i % 50, 20);
    }
  }
  // A new project already holds one layer, so n rectangles give n + 1.
  int Layers() { return MainFrm->CurrentLayers->GetCount(); }
};

// The rectangles are numbered from 0, so 41 of them end at Rectangle 40. The list holds 40
// captions, and the oldest, Rectangle 0, is the one dropped.
TEST_F(MainformUndoTest, TheUndoListKeepsTheNewestFortyCaptions) {
  Rectangles(41);
  const std::vector<String> captions = UndoCaptions();
  ASSERT_EQ(captions.size(), 40u);
  EXPECT_EQ(captions.front(), u"Layer created (Rectangle 40)");
  EXPECT_EQ(captions.back(), u"Layer created (Rectangle 1)");
}

TEST_F(MainformUndoTest, UndoAndRedoMoveOneStepAndItsCaption) {
  EXPECT_FALSE(MainFrm->UndoBtn->Enabled());
  EXPECT_FALSE(MainFrm->RedoListBtn->Enabled());
  Rectangles(2);
  Click(MainFrm->UndoBtn);
  EXPECT_EQ(Layers(), 2);
  EXPECT_EQ(UndoCaptions(), std::vector<String>{u"Layer created (Rectangle 0)"});
  EXPECT_EQ(RedoCaptions(), std::vector<String>{u"Layer created (Rectangle 1)"});
  EXPECT_TRUE(MainFrm->RedoBtn->Enabled());
  EXPECT_TRUE(MainFrm->RedoListBtn->Enabled());
  Click(MainFrm->RedoBtn);
  EXPECT_EQ(Layers(), 3);
  EXPECT_EQ(UndoCaptions().size(), 2u);
  EXPECT_FALSE(MainFrm->RedoBtn->Enabled());
  // A new step empties the redo list.
  Click(MainFrm->UndoBtn);
  // The undo just before leaves one redo caption, so the empty list below can only come from this
  // new step.
  Rectangles(1);
  EXPECT_TRUE(RedoCaptions().empty());
  EXPECT_FALSE(MainFrm->RedoBtn->Enabled());
  // Undo on an empty history does nothing.
  ASSERT_TRUE(MainFrm->NewProjectFromTemplate(EmptyProjectText(0)));
  // The button is disabled here, so its handler is called directly to reach the empty-history
  // case.
  MainFrm->UndoBtnClick(nullptr);
  EXPECT_EQ(Layers(), 1);
  EXPECT_FALSE(MainFrm->UndoBtn->Enabled());
}

TEST_F(MainformUndoTest, TheDropDownListsReplaySeveralStepsBehindTheProgressPanelFromThree) {
  Rectangles(6);
  // The cases share one history, so their order matters. Index i undoes i + 1 steps: from 7
  // layers, index 0 leaves 6, index 1 leaves 4 and index 2 leaves 1.
  struct Case {
    int index;
    int layers;
    bool panel;
  } cases[] = {{0, 6, false}, {1, 4, false}, {2, 1, true}};
  for (const Case& c : cases) {
    // The panel is hidden again once the handler returns, so a Left moved away from 0 is the trace
    // that it was shown.
    MainFrm->ProgressPan->SetLeft(0);
    MainFrm->UndoListView->OnClick(MainFrm->UndoListView, c.index);
    EXPECT_EQ(Layers(), c.layers);
    EXPECT_EQ(MainFrm->ProgressPan->Left() != 0, c.panel) << c.index;
    EXPECT_FALSE(MainFrm->ProgressPan->Visible());
    EXPECT_EQ(MainFrm->RestProg->Value(), c.index);
  }
  EXPECT_TRUE(UndoCaptions().empty());
  EXPECT_FALSE(MainFrm->UndoListBtn->Enabled());
  // Redo mirrors each.
  MainFrm->RedoListView->OnClick(MainFrm->RedoListView, 2);
  EXPECT_EQ(Layers(), 4);
  MainFrm->RedoListView->OnClick(MainFrm->RedoListView, 0);
  EXPECT_EQ(Layers(), 5);
  EXPECT_EQ(UndoCaptions().front(), u"Layer created (Rectangle 3)");
  EXPECT_EQ(RedoCaptions().size(), 2u);
  EXPECT_EQ(MainFrm->CurrentLayer, Top());
}

TEST_F(MainformUndoTest, EachViewKeepsItsCaptionsScrollAndZoom) {
  Rectangles(2);
  MainFrm->Zoom->SetItemIndex(7);
  MainFrm->ViewHScroll->SetValue(30);
  MainFrm->ViewVScroll->SetValue(70);
  // Kept to prove that coming back shows the same list object, not a rebuilt one.
  TLayerList* disc = MainFrm->CurrentLayers;
  MainFrm->ViewTabs->SetTabIndex(1);
  EXPECT_NE(MainFrm->CurrentLayers, disc);
  EXPECT_EQ(MainFrm->CurrentViewIndex, 1);
  EXPECT_TRUE(UndoCaptions().empty());
  EXPECT_FALSE(MainFrm->UndoBtn->Enabled());
  EXPECT_EQ(MainFrm->Zoom->ItemIndex(), 3);
  EXPECT_TRUE(MainFrm->ViewMenu->Items(MainFrm->ViewMenuBase + 1)->Checked());
  EXPECT_FALSE(MainFrm->ViewMenu->Items(MainFrm->ViewMenuBase)->Checked());
  Draw(u"Ellipse");
  PressAndRelease(10, 10);
  EXPECT_EQ(UndoCaptions(), std::vector<String>{u"Layer created (Ellipse 0)"});
  // Back through the View menu item of the disc view.
  MainFrm->ViewMenu->Items(MainFrm->ViewMenuBase)->Click();
  EXPECT_EQ(MainFrm->ViewTabs->TabIndex(), 0);
  EXPECT_EQ(MainFrm->CurrentLayers, disc);
  EXPECT_EQ(UndoCaptions().size(), 2u);
  EXPECT_EQ(MainFrm->Zoom->ItemIndex(), 7);
  EXPECT_EQ(MainFrm->ZoomPercent, 400);
  EXPECT_EQ(MainFrm->ViewHScroll->Value(), 30);
  EXPECT_EQ(MainFrm->ViewVScroll->Value(), 70);
  // The view control takes the zoom as a factor, so 400 percent arrives as 4.0.
  EXPECT_EQ(LastPut(MainFrm->View, DISPID_Zoom), 4.0);
  MainFrm->ViewTabs->SetTabIndex(1);
  EXPECT_EQ(UndoCaptions(), std::vector<String>{u"Layer created (Ellipse 0)"});
  // Undo acts on the view on show.
  Click(MainFrm->UndoBtn);
  EXPECT_EQ(MainFrm->CurrentLayers->GetCount(), 1);
  // The disc view keeps its first layer and both rectangles, untouched by the undo in the other
  // view.
  EXPECT_EQ(disc->GetCount(), 3);
}

}  // namespace
