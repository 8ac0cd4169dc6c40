// The list view's focus and selection operations. Walks over all items skip owner-data slots
// that were never read: selection state exists only on items that were.

#include "kyt/Kytlistview.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"

// Accepts -1 for no focus up to the last index and ignores the rest. With single selection the
// selection moves along with the focus, and OnSelectItem is called for the new item only.
void TKytListView::SetFocusedItem(long Index) {
  if (!FItems || Index < -1 || Index >= FItems->Count()) return;
  if (IsEditing()) {  // the edit is discarded
    if (TKytListItem* focused = GetFocusItem()) {
      // Both editors are reloaded from the focused item, which must happen while FItemIndex still
      // names the item being edited.
      FEdit->SetText(EditedText(focused));
      FMemo->SetText(focused->Caption());
    }
    HideEditors();
  }
  // The old flags are cleared before FItemIndex changes, since GetFocusItem finds the item through
  // it.
  if (TKytListItem* previous = GetFocusItem()) {
    previous->SetFocused(false);
    if (!FMultiSelect) previous->SetSelected(false);
  }
  FItemIndex = Index;
  if (Index == -1) {
    Invalidate();
    return;
  }
  TKytListItem* item = FItems->GetItem(Index);
  item->SetFocused(true);
  if (!FMultiSelect) {
    item->SetSelected(true);
    if (OnSelectItem) OnSelectItem(this, item, true);
  }
}

void TKytListView::SetFocusItem(TKytListItem* Item) {
  const int index = FItems->IndexOf(Item);
  if (index >= 0) SetFocusedItem(index);
}

// The range is tested at each call, so an index left over from a longer list gives null instead of
// a bad access.
TKytListItem* TKytListView::GetFocusItem() {
  return FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->GetItem(FItemIndex) : nullptr;
}

// An item of the list is selected, null clears the selection, and an item from elsewhere changes
// nothing but still causes a repaint.
void TKytListView::SetSelected(TKytListItem* Item) {
  const int index = Item ? FItems->IndexOf(Item) : -1;
  if (index >= 0) {
    Item->SetSelected(true);
    if (!FMultiSelect) {
      SetFocusedItem(index);
      // SetFocusedItem deselects only the item that had the focus before, so any other selected
      // item is cleared here.
      for (int i = 0; i < FItems->Count(); ++i) {
        TKytListItem* other = FItems->Existing(i);
        if (other && other != Item && other->Selected()) {
          other->SetSelected(false);
          if (OnSelectItem) OnSelectItem(this, other, false);
        }
      }
    }
    if (OnSelectItem) OnSelectItem(this, Item, true);
  } else if (!Item) {
    for (int i = 0; i < FItems->Count(); ++i) {
      TKytListItem* other = FItems->Existing(i);
      if (other && other->Selected()) {
        other->SetSelected(false);
        if (OnSelectItem) OnSelectItem(this, other, false);
      }
    }
    // With single selection the focused item is selected again at once, so clearing cannot leave
    // it focused but unselected.
    if (!FMultiSelect) {
      if (TKytListItem* focused = GetFocusItem()) {
        focused->SetSelected(true);
        if (OnSelectItem) OnSelectItem(this, focused, true);
      }
    }
  }
  InheritedInvalidate();
}

// The selected item with the lowest index, or null; with multiple selection the others have to be
// found through GetNextItem.
TKytListItem* TKytListView::GetSelected() {
  for (int i = 0; i < FItems->Count(); ++i)
    if (TKytListItem* item = FItems->Existing(i); item && item->Selected()) return item;
  return nullptr;
}

// No count is stored, so each call scans the whole list.
int TKytListView::GetSelCount() {
  int count = 0;
  for (int i = 0; i < FItems->Count(); ++i)
    if (TKytListItem* item = FItems->Existing(i); item && item->Selected()) ++count;
  return count;
}

// Does nothing with single selection. ExistingOnly passes over owner-data slots not read yet,
// while without it GetItem is called for every index. Items already selected are not reported
// again.
void TKytListView::SelectAll(bool ExistingOnly) {
  if (!FMultiSelect) return;
  for (int i = 0; i < FItems->Count(); ++i) {
    TKytListItem* item = ExistingOnly ? FItems->Existing(i) : FItems->GetItem(i);
    if (item && !item->Selected()) {
      item->SetSelected(true);
      if (OnSelectItem) OnSelectItem(this, item, true);
    }
  }
  InheritedInvalidate();
}

// StartItem itself is never tested, and the search does not wrap round. A start item outside the
// list gives null.
TKytListItem* TKytListView::GetNextItem(TKytListItem* StartItem, TSearchDirection Direction, TItemStates States) {
  const int start = FItems->IndexOf(StartItem);
  if (start < 0) return nullptr;
  int step = 1;
  // List view fills columns, so left and right jump a whole line there; the icon views fill rows,
  // so above and below do. In vsIcon with 4 items per line, sdBelow from item 5 tests 9, 13 and so
  // on.
  switch (Direction) {
    case sdLeft: step = FViewStyle == vsList ? -FItemsPerLine : -1; break;
    case sdRight: step = FViewStyle == vsList ? FItemsPerLine : 1; break;
    case sdAbove: step = FViewStyle == vsIcon || FViewStyle == vsSmallIcon ? -FItemsPerLine : -1; break;
    case sdBelow: step = FViewStyle == vsIcon || FViewStyle == vsSmallIcon ? FItemsPerLine : 1; break;
    case sdAll: step = 1; break;
  }
  const bool none = States.Contains(isNone);
  const bool wantFocused = States.Contains(isFocused), wantSelected = States.Contains(isSelected);
  auto matches = [&](int Index) -> TKytListItem* {
    TKytListItem* item = FItems->Existing(Index);
    // An unread slot can be neither focused nor selected, so it matches isNone alone and only then
    // is fetched.
    if (!item) return none ? FItems->GetItem(Index) : nullptr;
    if (none && !item->Focused() && !item->Selected()) return item;
    // Without isNone, every state asked for must be present, and an empty set matches nothing.
    if (!wantFocused && !wantSelected) return nullptr;
    if (wantFocused && !item->Focused()) return nullptr;
    if (wantSelected && !item->Selected()) return nullptr;
    return item;
  };
  auto walk = [&](int Step) -> TKytListItem* {
    // The test for a zero Step prevents an endless loop while FItemsPerLine is 0.
    for (int i = start + Step; Step != 0 && i >= 0 && i < FItems->Count(); i += Step)
      if (TKytListItem* item = matches(i)) return item;
    return nullptr;
  };
  if (TKytListItem* found = walk(step)) return found;
  // sdAll first runs to the end, then from the start item backwards, so the nearest earlier match
  // is returned.
  return Direction == sdAll ? walk(-step) : nullptr;
}

void TKytListView::ClearShiftFlags() {
  // -1 stands for no index, both here and in the anchor.
  FPendingSelect = -1;
  FButtonDown = FShiftHeld = FCtrlHeld = false;
  FShiftAnchor = -1;
  FEditTimer->SetEnabled(false);
}

// Also with ReadOnly set.
void TKytListView::EditCaption(TKytListItem* Item) {
  const int index = FItems->IndexOf(Item);
  if (index < 0) return;
  // SetFocusedItem leaves other selected items alone with multiple selection, so all flags are
  // cleared here first.
  for (int i = 0; i < FItems->Count(); ++i) {
    if (TKytListItem* other = FItems->Existing(i)) {
      other->SetSelected(false);
      other->SetFocused(false);
    }
  }
  Item->SetSelected(true);
  Item->SetFocused(true);
  // Also closes an edit still open, and so must come before OpenEditor.
  SetFocusedItem(index);
  OpenEditor();
}

void TKytListView::FinishEditing() {
  HideEditors();
  InheritedInvalidate();
}
