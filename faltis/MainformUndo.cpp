// Undo steps: each editing command brackets its change, and the undo list shows the captions,
// newest first.

#include "faltis/Mainform.h"
#include "faltis/Undoredo.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytpopuplist.h"
#include "platform/vcl/rtl/StringList.h"

void TMainFrm::BeginUndoStep(int Action, TLayer* Layer, const String& Caption) {
  if (UndoStepOpen || !CurrentHistory) return;
  TStrings* captions = UndoListView->GetItems();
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
