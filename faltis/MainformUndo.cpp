// Undo steps: each editing command brackets its change, and the undo list shows the captions,
// newest first.

#include "faltis/Mainform.h"
#include "faltis/Undoredo.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytpopuplist.h"
#include "kyt/Kytslider.h"
#include "platform/vcl/rtl/StringList.h"

// Must run before the edit itself, since the history begins its backup here. A call while a step
// is already open returns at once, so a command that runs inside another adds no caption and the
// outer one stands.
void TMainFrm::BeginUndoStep(int Action, TLayer* Layer, const String& Caption) {
  if (UndoStepOpen || !CurrentHistory) return;
  TStrings* captions = UndoListView->GetItems();
  // The oldest caption is last, so a full list loses that one before the new caption goes in at
  // the top.
  if (captions->Count() >= TUndoRedoList::MaxRecords) captions->Delete(captions->Count() - 1);
  captions->Insert(0, Caption);
  CurrentHistory->BeginBackup(Action, Layer);
  RedoListView->GetItems()->Clear();
  UndoStepOpen = true;
}

void TMainFrm::EndUndoStep() {
  if (!UndoStepOpen) return;
  CurrentHistory->EndBackup();
  UndoStepOpen = false;
  Unchanged = false;
  UpdateUndoButtons();
}

void TMainFrm::UpdateUndoButtons() {
  const bool undo = UndoListView->GetItems()->Count() > 0, redo = RedoListView->GetItems()->Count() > 0;
  UndoBtn->SetEnabled(undo);
  UndoListBtn->SetEnabled(undo);
  RedoBtn->SetEnabled(redo);
  RedoListBtn->SetEnabled(redo);
}

// The history makes the change first; then the layer rows, the captions and the canvas are brought
// into line with the step it returns.
void TMainFrm::ReplayStep(bool Redo) {
  if (!CurrentHistory) return;
  const UndoStep step = Redo ? CurrentHistory->Redo() : CurrentHistory->Undo();
  if (!step.Layer && step.Action != TUndoRedoList::AllLayers) return;
  // The rows follow the change.
  TKytListItems* rows = LayersView->Items();
  // Looked up after the change, so a layer that is no longer in the list gives -1.
  const int at = step.Layer ? CurrentLayers->IndexOf(step.Layer) : -1;
  switch (step.Action) {
    case TUndoRedoList::AllLayers:
    case TUndoRedoList::LayerMoved: FillLayerItems(CurrentViewIndex); break;
    case TUndoRedoList::LayerEnabled:
      Updating = true;
      if (at >= 0 && at < rows->Count()) rows->GetItem(at)->SetChecked(step.Layer->IsEnabled());
      Updating = false;
      if (step.Layer == CurrentLayer && !step.Layer->IsEnabled()) CurrentLayers->ClearCurrent();
      break;
    case TUndoRedoList::LayerAdded:
    case TUndoRedoList::LayerRemoved:
      // An addition undone and a removal redone take the layer out; the others put it back.
      if ((step.Action == TUndoRedoList::LayerAdded) != Redo) {
        // With the layer gone from CurrentLayers, its row is found by the index kept in the step.
        // Undoing an addition compares true != false and lands here; undoing a removal compares
        // false != false and goes to the other branch.
        Updating = true;
        if (step.Index >= 0 && step.Index < rows->Count()) rows->Delete(step.Index);
        Updating = false;
      } else if (at >= 0) {
        AddLayerRow(step.Layer, at);
      }
      break;
    case TUndoRedoList::LayerRenamed:
      if (at >= 0 && at < rows->Count()) rows->GetItem(at)->SetCaption(step.Layer->GetName());
      break;
    default: break;
  }
  TStrings* from = (Redo ? RedoListView : UndoListView)->GetItems();
  TStrings* to = (Redo ? UndoListView : RedoListView)->GetItems();
  // The top caption of one list becomes the top of the other, so both keep the order in which
  // steps can be replayed.
  if (from->Count() > 0) {
    to->Insert(0, from->Strings(0));
    from->Delete(0);
  }
  // Within a run of steps the redrawing waits: ReplaySteps clears Replaying just ahead of its last
  // step.
  if (Replaying) return;
  UpdateUndoButtons();
  ResetTextPresetChoice();
  SyncCurrentLayer(true, true, true);
  RefreshCanvas();
}

void TMainFrm::UndoBtnClick(TObject*) { ReplayStep(false); }

void TMainFrm::RedoBtnClick(TObject*) { ReplayStep(true); }

void TMainFrm::DropDown(TKytButton* Button, TKytPopUpList* List) {
  if (List->GetItems()->Count() == 0) return;
  const TPoint at = ClientToScreen(TPoint(Button->Left(), Button->Top() + Button->Height() + 1));
  List->PopUp(at.X, at.Y, 250);
}

void TMainFrm::UndoListBtnClick(TObject*) { DropDown(UndoListBtn, UndoListView); }

void TMainFrm::RedoListBtnClick(TObject*) { DropDown(RedoListBtn, RedoListView); }

// Index is the clicked row counted from 0, and that row is replayed too: row 2 takes three steps,
// i = 0, 1 and 2, with the bar's maximum at 2.
void TMainFrm::ReplaySteps(bool Redo, int Index) {
  if (Index > 1) {
    ProgressPan->SetLeft(Width() / 2 - ProgressPan->Width() / 2);
    ProgressPan->SetTop(Height() / 2 - ProgressPan->Height() / 2);
    ProgressPan->SetVisible(true);
  }
  RestLbl->Repaint();
  RestProg->SetMaxValue(Index);
  RestProg->SetValue(0);
  RestProg->Repaint();
  Replaying = true;
  for (int i = 0; i <= Index; ++i) {
    RestProg->SetValue(i);
    RestProg->Repaint();
    if (i == Index) Replaying = false;
    ReplayStep(Redo);
  }
  // Matters when Index is negative: the loop body is then skipped, and nothing else clears the
  // flag.
  Replaying = false;
  ProgressPan->SetVisible(false);
}

void TMainFrm::UndoListViewClick(TObject*, int Index) { ReplaySteps(false, Index); }

void TMainFrm::RedoListViewClick(TObject*, int Index) { ReplaySteps(true, Index); }
