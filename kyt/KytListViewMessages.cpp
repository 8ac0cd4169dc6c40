// The list view's own handling of its window, control and item messages, and the item
// collection's hooks.

#include "kyt/Kytlistview.h"
#include "kyt/Kytskincontainer.h"
#include "platform/vcl/CommCtrl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/WinUser.h"

// Routes window, control and item messages to handlers that keep the focused index, the hot and
// focus flags and the picture in step; other messages go on to TKytSkinned. An item notice carries
// an index, an item or a record in LParam, so its code in WParam decides how LParam is read.
// Moving and sizing set FRelayoutBeforePaint, which makes the next Paint lay out again. The size,
// mouse and focus handlers fire the user's event last, when their own state is settled.
void TKytListView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE:
    case MSG_REFRESHBKGRND: return WMMove();
    case WM_SIZE: return WMSize(Message);
    // Result 1 tells Windows that the background is done, so nothing is erased before Paint copies
    // its buffer and the view doesn't flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_APP:
      GenerateHeaderMaskedPictures();
      if (HandleAllocated()) InheritedInvalidate();
      return;
    case MSG_LISTITEM: return ItemNotice(Message);
    case MSG_SHAREIMAGE:
      if (FShareImage && reinterpret_cast<TKytShareImage*>(Message.WParam) == FShareImage) InheritedInvalidate();
      return;
    case CM_MOUSEENTER: return CMMouseEnter();
    case CM_MOUSELEAVE: return CMMouseLeave();
    case CM_ENTER: return CMEnter();
    case CM_EXIT: return CMExit();
    case WM_CONTEXTMENU: return WMContextMenu(Message);
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
      if (header && header->code == TTN_SHOW && FToolTipWindow && header->hwndFrom == FToolTipWindow)
        return ShowToolTip(Message);
      return TKytSkinned::Dispatch(Message);
    }
    case WM_KEYDOWN: return WMKeyDown(Message);
    case WM_KEYUP: return WMKeyUp(Message);
    case WM_CHAR: return;  // OnKeyPress fires at the key's release instead
    case WM_LBUTTONDBLCLK: return WMLButtonDblClk(Message);
    case CN_KEYDOWN: return CNKeyDown(Message);
    default: TKytSkinned::Dispatch(Message);
  }
}

void TKytListView::WMMove() {
  if (!HandleAllocated()) return;
  GenerateSkinPictures();
  FRelayoutBeforePaint = true;
  InheritedInvalidate();
}

void TKytListView::WMSize(TMessage&) {
  if (!HandleAllocated()) return;
  ReSize(true);
  FEditTimer->SetEnabled(false);
  if (IsEditing()) HideEditors();
  if (!FSortPending) ResizingPaint();
  GenerateSkinPictures();
  FRelayoutBeforePaint = true;
  InheritedInvalidate();
  if (OnResize) OnResize(this);
}

void TKytListView::ItemNotice(TMessage& Message) {
  const long index = static_cast<long>(Message.LParam);
  switch (Message.WParam) {
    case liInserted:
      // An insertion at or before the focused item pushes it down: with 3 focused, inserting at 3
      // makes it 4, inserting at 4 changes nothing.
      if (index <= FItemIndex) ++FItemIndex;
      break;
    case liCleared: FItemIndex = -1; break;
    case liDeleted:
      if (index < FItemIndex) {
        --FItemIndex;
      } else if (index == FItemIndex) {
        FItemIndex = -1;
        // The same index takes the focus if it is still in range, otherwise the one before it;
        // index 0 in an emptied list gives -1.
        SetFocusedItem(index < FItems->Count() ? index : index - 1);
      }
      break;
    case liEditCaption: EditCaption(reinterpret_cast<TKytListItem*>(Message.LParam)); break;
    case liGetRect: {
      // The record belongs to the sender, who puts Index in and reads the answer from it, so it
      // must live until the notice returns.
      auto* record = reinterpret_cast<TKytItemRectRecord*>(Message.LParam);
      record->Rect = GetItemRect(record->Index);
      break;
    }
    case liGetVisible: {
      auto* record = reinterpret_cast<TKytItemVisibleRecord*>(Message.LParam);
      record->Result = IsItemVisible(record->Index);
      break;
    }
    default: break;  // an unknown code is ignored
  }
}

// With 5 items, -1 becomes 0 and 7 becomes 4. In an empty list the result is -1 in either case.
void TKytListView::LimitItemIndexOnEnter() {
  const int count = FItems->Count();
  if (FItemIndex < 0 && count > 0)
    FItemIndex = 0;  // focused for the keys, neither selected nor flagged
  else if (FItemIndex >= count)
    FItemIndex = count - 1;
}

void TKytListView::CMMouseEnter() {
  FHot = Enabled();
  LimitItemIndexOnEnter();
  if (Element()) InheritedInvalidate();
  if (!IsEditing() && !FBandActive) {
    FDirtyItems.clear();
    InheritedInvalidate();
  }
  if (OnMouseEnter) OnMouseEnter(this);
}

void TKytListView::CMMouseLeave() {
  DestroyToolTip();
  FHot = false;
  FHotItem = -1;
  if (Element()) InheritedInvalidate();
  if (!IsEditing() && !FBandActive) {
    FDirtyItems.clear();
    InheritedInvalidate();
  }
  if (OnMouseLeave) OnMouseLeave(this);
}

void TKytListView::CMEnter() {
  FFocusedFlag = Enabled() && TabStop();
  LimitItemIndexOnEnter();
  InheritedInvalidate();
  if (OnEnter) OnEnter(this);
}

void TKytListView::CMExit() {
  DestroyToolTip();
  FFocusedFlag = false;
  FHotItem = -1;
  // Key releases after the focus has gone reach another window, so held keys would stay set.
  // Clearing FButtonDown also stops the steps of TimerExec.
  FButtonDown = FShiftHeld = FCtrlHeld = false;
  FEditTimer->SetEnabled(false);
  InheritedInvalidate();
  if (OnExit) OnExit(this);
}

void TKytListView::DeleteItem(TKytListItem* Item) {
  if (Item->Selected() && OnSelectItem) OnSelectItem(this, Item, false);
  FInvalidateTimer->SetEnabled(true);  // one re-layout after several deletions
}
