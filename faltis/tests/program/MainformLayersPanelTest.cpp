// The layers panel: rows in layer order through every command, selection, check boxes, the
// stacking commands, dragging rows, renaming, keys and the status of the current layer.

#include <gtest/gtest.h>

#include "faltis/tests/program/MainformLayers.h"
#include "platform/vcl/Clipboard.h"

namespace {

using MainformLayersPanelTest = MainformLayersTest;

// Index 0 is the bottom of the stack and the first row. Sending C from 3 to the back shifts the
// other three up by one, while sending B backward from 2 only swaps it with A. Each case starts
// from a new project, so no order or undo step carries over from the case before.
TEST_F(MainformLayersPanelTest, TheStackingCommandsMoveLayerAndRowAsOneUndoStep) {
  struct Case {
    int current;
    TMenuItem* TMainFrm::*command;
    std::vector<String> order;
  } cases[] = {
      {3, &TMainFrm::MiSendToBack, {u"C", u"Back", u"A", u"B"}},
      {2, &TMainFrm::MiSendBackward, {u"Back", u"B", u"A", u"C"}},
      {1, &TMainFrm::MiBringToFront, {u"Back", u"B", u"C", u"A"}},
      {1, &TMainFrm::MiSendForward, {u"Back", u"B", u"A", u"C"}},
  };
  for (const Case& c : cases) {
    MakeABC();
    Select(c.current);
    // The name is kept before the command runs, because afterwards the same index holds another
    // layer.
    const String moved = Stack()[c.current];
    // Set by hand, so that the check for false below proves the command itself marked the project
    // as edited.
    MainFrm->Unchanged = true;
    (MainFrm->*c.command)->Click();
    EXPECT_EQ(Stack(), c.order) << StringToUtf8(moved);
    EXPECT_EQ(Rows(), c.order);
    // The selection has to travel with the layer: after C is sent to the back the selected row is
    // 0, no longer 3.
    EXPECT_EQ(Rows()[MainFrm->LayersView->ItemIndex()], moved);
    EXPECT_EQ(MainFrm->CurrentLayer->GetName(), moved);
    EXPECT_EQ(UndoCaptions().front(), u"Layers order changed");
    EXPECT_FALSE(MainFrm->Unchanged);
    // A single undo must restore both the stack and the rows, or the two would disagree about
    // which layer a row means.
    Click(MainFrm->UndoBtn);
    EXPECT_EQ(Stack(), (std::vector<String>{u"Back", u"A", u"B", u"C"}));
    EXPECT_EQ(Rows(), Stack());
  }
}

// Back at 0 has nothing below it and C at 3 nothing above it, so one pair of commands is off for
// each; B at 2 has neighbours on both sides and keeps all four.
TEST_F(MainformLayersPanelTest, AtTheEndsOfTheStackTheCommandsAreOffAndDoNothing) {
  MakeABC();
  struct Case {
    int current;
    bool back, front;
  } cases[] = {{0, false, true}, {3, true, false}, {2, true, true}};
  for (const Case& c : cases) {
    Select(c.current);
    // The items get their enabled state when the popup menu opens, so the popup handler has to run
    // after each selection and before the checks.
    MainFrm->PmLayersPopup(MainFrm->PmLayers);
    EXPECT_EQ(MainFrm->MiSendToBack->Enabled(), c.back);
    EXPECT_EQ(MainFrm->MiSendBackward->Enabled(), c.back);
    EXPECT_EQ(MainFrm->MiBringToFront->Enabled(), c.front);
    EXPECT_EQ(MainFrm->MiSendForward->Enabled(), c.front);
  }
  const std::size_t steps = UndoCaptions().size();
  Select(3);
  // The handlers are called directly, so a disabled item does not stand in the way: they must
  // themselves leave the stack and the undo list alone at either end.
  MainFrm->MiBringToFrontClick(nullptr);
  MainFrm->MiSendForwardClick(nullptr);
  Select(0);
  MainFrm->MiSendToBackClick(nullptr);
  MainFrm->MiSendBackwardClick(nullptr);
  EXPECT_EQ(UndoCaptions().size(), steps);
  EXPECT_EQ(Stack(), (std::vector<String>{u"Back", u"A", u"B", u"C"}));
}

// A goes from row 1 to row 3, and B and C each move down one index to fill the gap. Pressing the
// button already makes A current, before anything is dragged.
TEST_F(MainformLayersPanelTest, DraggingARowRestacksItsLayerAndUndoPutsItBack) {
  // The drop target is found on the screen: the whole window on it.
  MainFrm->SetBounds(0, 0, 760, 587);
  MakeABC();
  const TRect from = MainFrm->LayersView->GetItemRect(1), to = MainFrm->LayersView->GetItemRect(3);
  InjectMouse(MainFrm->LayersView, TestMouse::Down, 60, from.Top + 10);
  EXPECT_EQ(MainFrm->CurrentLayer->GetName(), u"A");
  // ssLeft marks the button as held during the move; the pointer first travels 10 pixels and then
  // goes on to the target row.
  InjectMouse(MainFrm->LayersView, TestMouse::Move, 60, from.Top + 20, {ssLeft});
  InjectMouse(MainFrm->LayersView, TestMouse::Move, 60, to.Top + 10, {ssLeft});
  InjectMouse(MainFrm->LayersView, TestMouse::Up, 60, to.Top + 10);
  EXPECT_EQ(Rows(), (std::vector<String>{u"Back", u"B", u"C", u"A"}));
  EXPECT_EQ(Stack(), Rows());
  EXPECT_EQ(UndoCaptions().front(), u"Layers order changed");
  Click(MainFrm->UndoBtn);
  EXPECT_EQ(Stack(), (std::vector<String>{u"Back", u"A", u"B", u"C"}));
  EXPECT_EQ(Rows(), Stack());
  Click(MainFrm->RedoBtn);
  EXPECT_EQ(Rows(), (std::vector<String>{u"Back", u"B", u"C", u"A"}));
}

// Switching off the current layer leaves none current and no row selected. Switching a layer on
// makes it current only if no other layer is, which the two halves of the test show with C.
TEST_F(MainformLayersPanelTest, CheckBoxesEnableLayersAndADisabledOneIsNeverCurrent) {
  MakeABC();
  Select(3);
  ClickCheckBox(3);
  EXPECT_FALSE(MainFrm->CurrentLayers->GetByIndex(3)->IsEnabled());
  EXPECT_EQ(MainFrm->CurrentLayer, nullptr);
  EXPECT_EQ(MainFrm->LayersView->ItemIndex(), -1);
  EXPECT_EQ(UndoCaptions().front(), u"Layer disabled (C)");
  // A click on the disabled row does not select it.
  ClickRow(3);
  EXPECT_EQ(MainFrm->CurrentLayer, nullptr);
  ClickCheckBox(3);
  EXPECT_EQ(MainFrm->CurrentLayer->GetName(), u"C");
  EXPECT_EQ(UndoCaptions().front(), u"Layer enabled (C)");
  // Undo disables it again: no layer stays current, the box is clear.
  Click(MainFrm->UndoBtn);
  EXPECT_EQ(MainFrm->CurrentLayer, nullptr);
  EXPECT_FALSE(MainFrm->LayersView->Items()->GetItem(3)->Checked());
  // Ticking a layer while another is current leaves that one current.
  ClickRow(1);
  // The undo above left C disabled, so this click ticks its box rather than clearing it.
  ClickCheckBox(3);
  EXPECT_EQ(MainFrm->CurrentLayer->GetName(), u"A");
}

// The order of clicks matters: disabling B while it is current leaves no current layer, so A is
// clicked before C is switched off, and the last click then has a current layer to keep.
TEST_F(MainformLayersPanelTest, ArrowKeysAfterARefusedClickSkipDisabledLayers) {
  MakeABC();
  Select(2);
  ClickCheckBox(2);  // B off, none current
  ClickRow(1);
  ClickCheckBox(3);  // C off
  ClickRow(3);       // refused: A stays current
  EXPECT_FALSE(MainFrm->DefaultRowKeys);
  EXPECT_EQ(MainFrm->CurrentLayer->GetName(), u"A");
  MainFrm->LayersView->SetFocus();
  InjectKey(VK_DOWN);
  // B and C are off: nothing enabled above A.
  EXPECT_EQ(MainFrm->CurrentLayer->GetName(), u"A");
  // Up goes to the lower index, from A at 1 to Back at 0, which is still enabled.
  InjectKey(VK_UP);
  EXPECT_EQ(MainFrm->CurrentLayer->GetName(), u"Back");
}

// Names need not be unique: A becomes a second C, with no digit added as pasting does. Rename()
// sets the caption and calls OnEdited itself, so no edit box is opened.
TEST_F(MainformLayersPanelTest, ANameEditedInPlaceIsTakenAsTyped) {
  MakeABC();
  ClickRow(1);
  Rename(u"C");
  EXPECT_EQ(Stack(), (std::vector<String>{u"Back", u"C", u"B", u"C"}));
  EXPECT_EQ(UndoCaptions().front(), u"Layer name changed");
  Click(MainFrm->UndoBtn);
  EXPECT_EQ(Rows()[1], u"A");
}

TEST_F(MainformLayersPanelTest, OnlyCtrlWithALetterRunsACommandFromThePanel) {
  MakeABC();
  ClickRow(2);
  // The clipboard outlives a test, so it is emptied first; otherwise an earlier copy could pass
  // for the result of the keys below.
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  MainFrm->LayersView->SetFocus();
  InjectKey('C');
  EXPECT_FALSE(IsClipboardFormatAvailable(MainFrm->ClipboardFormat));
  InjectKey('C', {ssCtrl});
  EXPECT_TRUE(IsClipboardFormatAvailable(MainFrm->ClipboardFormat));
  InjectKey('X', {ssCtrl});
  EXPECT_EQ(Stack(), (std::vector<String>{u"Back", u"A", u"C"}));
  InjectKey('Z', {ssCtrl});
  EXPECT_EQ(Stack(), (std::vector<String>{u"Back", u"A", u"B", u"C"}));
  InjectKey('V', {ssCtrl});
  // Cut put B on the clipboard and undo does not take it off again, so paste adds it on top under
  // the new name B0. The copy is then current, which is why Delete removes it and not the restored
  // B.
  EXPECT_EQ(Stack(), (std::vector<String>{u"Back", u"A", u"B", u"C", u"B0"}));
  InjectKey(VK_DELETE);
  EXPECT_EQ(Stack(), (std::vector<String>{u"Back", u"A", u"B", u"C"}));
  EXPECT_EQ(Rows(), Stack());
}

TEST_F(MainformLayersPanelTest, TheStatusNamesTheCurrentLayerAndItsKind) {
  Draw(u"Pie");
  PressAndRelease(100, 100);
  Rename(u"P");
  // Selecting the same layer again runs the sync that writes the status, so that it shows the new
  // name.
  Select(MainFrm->CurrentLayers->GetCurrentIndex());
  EXPECT_EQ(MainFrm->StatusBar->Panels()->Items(1)->Text(), u"Current object: P ( Pie )");
  TLayer* empty = new TLayer;
  empty->SetName(u"E");
  // Adding makes the new layer current. It has no content and so no kind, and the status shows the
  // name without brackets.
  MainFrm->CurrentLayers->Add(empty);
  empty->Release();
  MainFrm->SyncCurrentLayer(true, true, true);
  EXPECT_EQ(MainFrm->StatusBar->Panels()->Items(1)->Text(), u"Current object: E");
  MainFrm->CurrentLayers->ClearCurrent();
  MainFrm->SyncCurrentLayer(true, true, true);
  EXPECT_EQ(MainFrm->StatusBar->Panels()->Items(1)->Text(), u"Current object: ");
}

// MakeABC() fills the first view only, so the second is compared with its own row count from
// before the drawing.
TEST_F(MainformLayersPanelTest, EachViewKeepsItsRowsAndUndoAndRedoFollowTheStack) {
  MakeABC();
  MainFrm->ViewTabs->SetTabIndex(1);
  EXPECT_EQ(Rows(), Stack());
  const std::vector<String> other = Rows();
  Draw(u"Rectangle");
  PressAndRelease(40, 40);
  EXPECT_EQ(Rows().size(), other.size() + 1);
  MainFrm->ViewTabs->SetTabIndex(0);
  EXPECT_EQ(Rows(), (std::vector<String>{u"Back", u"A", u"B", u"C"}));
  ClickRow(2);
  MainFrm->DeleteCurrentLayer();
  EXPECT_EQ(Rows(), (std::vector<String>{u"Back", u"A", u"C"}));
  Click(MainFrm->UndoBtn);
  EXPECT_EQ(Rows(), (std::vector<String>{u"Back", u"A", u"B", u"C"}));
  EXPECT_EQ(MainFrm->LayersView->ItemIndex(), 2);
  Click(MainFrm->RedoBtn);
  EXPECT_EQ(Rows(), (std::vector<String>{u"Back", u"A", u"C"}));
  // The first undo brings B back. The second finds no further step in this view: the rectangle
  // drawn in the other one stays, as the last check shows.
  for (int i = 0; i < 2; ++i) Click(MainFrm->UndoBtn);
  EXPECT_EQ(Rows(), (std::vector<String>{u"Back", u"A", u"B", u"C"}));
  EXPECT_EQ(Rows(), Stack());
  MainFrm->ViewTabs->SetTabIndex(1);
  EXPECT_EQ(Rows().size(), other.size() + 1);
}

}  // namespace
