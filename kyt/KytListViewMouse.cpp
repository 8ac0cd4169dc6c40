// The list view's mouse input: selection by press and release, the column header (clicks,
// resizing, fitting on a double click), check boxes, hot tracking, the rubber band with its
// auto-scroll, automatic drag, the wheel and the context menu.

#include <algorithm>
#include <cstdlib>

#include "kyt/Kythscrollbar.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/WinUser.h"

// Turns presses, moves and releases into selection, column resizing, check marks, a rubber band,
// caption editing or a drag. MouseDown passes the press to the Press method of the view style,
// MouseMove carries on the gesture found there, and MouseUp completes it and resets the shared
// state. Press points are kept in content coordinates, with the scroll offset added, so they stay
// on their item while the view scrolls; the list style's bar counts columns, each FListColWidth +
// 10 pixels wide. A press point of {-1, -1} bars an automatic drag.
TPoint TKytListView::ContentPoint(int X, int Y) const {
  switch (FViewStyle) {
    case vsReport: return {X + FHScroll->Value(), Y + FVScroll->Value()};
    case vsList: return {X + FHScroll->Value() * (FListColWidth + 10), Y};
    default: return {X, Y + FVScroll->Value()};
  }
}

// Does nothing for a null item or an unchanged state, so OnSelectItem fires only for a real
// change, with the item already in its new state.
void TKytListView::Select(TKytListItem* Item, bool Value) {
  if (!Item || Item->Selected() == Value) return;
  Item->SetSelected(Value);
  if (OnSelectItem) OnSelectItem(this, Item, Value);
}

// An Except of -1 matches no index and so spares no item. Existing can give null, and such an
// entry is skipped, while SelectRange goes through GetItem.
void TKytListView::DeselectOthers(int Except, bool Unfocus) {
  for (int i = 0; i < FItems->Count(); ++i) {
    TKytListItem* item = FItems->Existing(i);
    if (!item || i == Except) continue;
    Select(item, false);
    if (Unfocus) item->SetFocused(false);
  }
}

// Reads every item of the range.
void TKytListView::SelectRange(int From, int To) {
  // The ends may come in either order and lie outside the list: 5 and -1 select items 0 to 5.
  if (From > To) std::swap(From, To);
  for (int i = std::max(From, 0); i <= To && i < FItems->Count(); ++i) Select(FItems->GetItem(i), true);
}

void TKytListView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The capture brings moves and the release here even from outside the window, which the band's
  // auto-scroll and column resizing depend on. MouseUp gives it back.
  SetMouseCapture(true);
  // Read before the flag is set, so that SelectOnPress can tell a click that merely brings the
  // focus from one that may lead to editing.
  const bool hadFocus = FFocusedFlag;
  FFocusedFlag = Enabled();
  FPressShift = Shift;
  if (Enabled()) {
    if (TabStop() && CanFocus()) SetFocus();
    if (Button != mbLeft && !(Button == mbRight && FRightButtonSelects)) return;
    FEditTimer->SetEnabled(false);
    if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
    FButtonDown = true;
    FEditArmed = true;
    bool go = false;
    switch (FViewStyle) {
      case vsReport: go = PressReport(Button, hadFocus, X, Y); break;
      case vsList: go = PressList(Button, hadFocus, X, Y); break;
      default: go = PressIcons(Button, hadFocus, X, Y); break;
    }
    // False means that the press needs no more work here: OnMouseDown is skipped, and so is the
    // full redraw that FRepaintAfterPress forces in GenerateBitmap.
    if (!go) return;
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  }
  FRepaintAfterPress = true;
  InheritedInvalidate();
}

// Tries the targets in a fixed order: column edge, header cell, empty space, check box, then the
// item itself. The edge must come before the cell, because its grab zone lies inside the cells on
// both sides.
bool TKytListView::PressReport(TMouseButton Button, bool HadFocus, int X, int Y) {
  const int index = GetItemIndexAt(X, Y);
  FPressedItem = index;
  FPressPoint = ContentPoint(X, Y);
  const int left = GetBorderWidth(-1), top = GetBorderHeight(-1);
  const bool inHeader = Y >= top && Y < top + FHeaderBandHeight;
  if (ColumnSizable && inHeader) {
    int sum = 0;
    for (int i = 0; i < FColumns->Count(); ++i) {
      sum += static_cast<int>(FColumns->GetItem(i)->Width());
      // With a left border of 2 and a first column of 100 the edge is at 102, so content X from 99
      // to 105 grabs it. FResizingColumn then directs the moves to ResizeColumn until the release.
      if (std::abs(left + sum - FPressPoint.X) <= 3) {
        FResizingColumn = i;
        FWidthAtPress = static_cast<int>(FColumns->GetItem(i)->Width());
        FEditArmed = false;
        return false;
      }
    }
  }
  if (FColumnClick && inHeader) {
    int from = left;
    for (int i = 0; i < FColumns->Count(); ++i) {
      const int to = from + static_cast<int>(FColumns->GetItem(i)->Width());
      // Both ends count, so the pixel shared by two columns goes to the left one, which is tested
      // first.
      if (FPressPoint.X >= from && FPressPoint.X <= to) {
        FPressedColumn = i;
        FEditArmed = false;
        // Cleared before the event is fired, so that moving on from a header click can't start an
        // automatic drag of the focused item.
        FPressPoint = {-1, -1};
        if (OnColumnClick) OnColumnClick(this, FColumns->GetItem(i));
        InheritedInvalidate();
        return false;
      }
      from = to;
    }
    return false;  // right of the last column
  }
  if (index < 0) {
    if (FMultiSelect && !ShiftDown() && !CtrlDown()) {
      DeselectOthers(-1, true);
      InheritedInvalidate();
    }
    // FPressPoint stays as the band's fixed corner. With single selection there is no band, and
    // the point is cleared so that no drag starts from empty space.
    if (Button == mbLeft && FMultiSelect && FItems->Count() > 0) FBandActive = true;
    if (!FMultiSelect) FPressPoint = {-1, -1};
    return false;
  }
  if (FCheckBoxes && FPressPoint.X >= left + 4 && FPressPoint.X <= left + FCheckBoxSize + 4) {
    const int y = FPressPoint.Y - top - FHeaderBandHeight;
    // The scroll offset is already in FPressPoint. With rows of 20 and a box of 12, y 47 gives row
    // 2 and inRow 7, which is within 4 to 16 and so hits the box.
    const int k = y / FRowHeight, inRow = y - k * FRowHeight;
    if (k < FItems->Count() && inRow >= (FRowHeight - FCheckBoxSize) / 2 && inRow <= (FRowHeight + FCheckBoxSize) / 2) {
      TKytListItem* item = FItems->GetItem(k);
      item->SetChecked(!item->Checked());
      if (OnItemCheck) OnItemCheck(this, k);
      FEditArmed = false;
      InheritedInvalidate();
      return false;
    }
  }
  bool deselected = false;
  return SelectOnPress(index, HadFocus, deselected);
}

bool TKytListView::PressList(TMouseButton Button, bool HadFocus, int X, int Y) {
  const int index = GetItemIndexAt(X, Y);
  FPressedItem = index;
  FPressPoint = ContentPoint(X, Y);
  const int left = GetBorderWidth(-1), top = GetBorderHeight(-1), pitch = FListColWidth + 10;
  // Uses the window's X, because the scroll value counts columns and is added to the column number
  // j further down.
  if (FCheckBoxes && X >= left + 4 && Y >= top) {
    const int j = (X - left - 4) / pitch, inBox = X - left - 4 - j * pitch;
    const int k = (Y - top) / FRowHeight, inRow = Y - top - k * FRowHeight;
    // Items run down each column. With 10 items per line and a scroll value of 2, row 3 of visible
    // column 1 is item 3 + (1 + 2) * 10 = 33.
    const int item = k + (j + FHScroll->Value()) * FItemsPerLine;
    const int columns = (Width() - GetBorderWidth(0) + 10) / pitch;
    if (j <= columns && inBox <= FCheckBoxSize && k < FItemsPerLine && item < FItems->Count() &&
        inRow >= (FRowHeight - FCheckBoxSize) / 2 && inRow <= (FRowHeight + FCheckBoxSize) / 2) {
      TKytListItem* checked = FItems->GetItem(item);
      checked->SetChecked(!checked->Checked());
      if (OnItemCheck) OnItemCheck(this, item);
      FEditArmed = false;
      InheritedInvalidate();
      return false;
    }
  }
  bool deselected = false;
  if (!SelectOnPress(index, HadFocus, deselected)) return false;
  // A press on empty space has made DeselectOthers clear the Focused flag while FItemIndex stayed,
  // so the flag is given back and the band starts. After a press on an item SelectOnPress has just
  // set that flag, and no band starts.
  if (deselected && FMultiSelect && FItems->Count() > 0 && Button == mbLeft) {
    if (FItemIndex == -1) {
      FBandActive = true;
    } else if (TKytListItem* focused = FItems->Existing(FItemIndex); focused && !focused->Focused()) {
      focused->SetFocused(true);
      FBandActive = true;
    }
  }
  return true;
}

bool TKytListView::PressIcons(TMouseButton Button, bool HadFocus, int X, int Y) {
  const int index = GetItemIndexAt(X, Y);
  FPressedItem = index;
  FPressPoint = ContentPoint(X, Y);
  bool deselected = false;
  if (!SelectOnPress(index, HadFocus, deselected)) return false;
  // DeselectOthers also unfocuses the item at FItemIndex when empty space is pressed; the index
  // itself is kept, so its flag is restored here.
  if (FItemIndex >= 0 && FItemIndex < FItems->Count())
    if (TKytListItem* focused = FItems->Existing(FItemIndex); focused && !focused->Focused()) focused->SetFocused(true);
  if (FMultiSelect && FItems->Count() > 0 && index < 0 && Button == mbLeft) FBandActive = true;
  return true;
}

// Ctrl with Shift adds the range from the focused item, Ctrl alone toggles, Shift alone selects
// the range from FShiftAnchor, and a plain press selects one item. The result is false only for
// Shift without an anchor. DeselectedOthers is set on the plain path alone, so the caller must
// initialise it.
bool TKytListView::SelectOnPress(int Index, bool HadFocus, bool& DeselectedOthers) {
  if (Index < 0 && !FMultiSelect) FPressPoint = {-1, -1};
  // Editing takes a second click: the view must have had the focus and the item must have been the
  // focused one already. This has to be worked out before FItemIndex changes below.
  FEditArmed = HadFocus && FItemIndex != -1 && Index == FItemIndex;
  const bool shift = ShiftDown(), ctrl = CtrlDown();
  TKytListItem* focused = FItemIndex >= 0 ? FItems->Existing(FItemIndex) : nullptr;
  if (FMultiSelect && Index >= 0 && (ctrl || shift)) {
    TKytListItem* item = FItems->GetItem(Index);
    if (focused) focused->SetFocused(false);
    if (ctrl && shift) {
      SelectRange(FItemIndex, Index);
    } else if (ctrl) {
      Select(item, !item->Selected());
    } else {
      const bool anchored = FShiftAnchor != -1;
      const int from = std::min(FShiftAnchor, Index), to = std::max(FShiftAnchor, Index);
      // With the anchor at 3 and a press on 7, items outside 3 to 7 are deselected here and the
      // range is selected afterwards. Items already selected inside it are left alone and cause no
      // events.
      for (int i = 0; i < FItems->Count(); ++i)
        if (TKytListItem* other = FItems->Existing(i); other && (!anchored || i < from || i > to)) Select(other, false);
      FItemIndex = Index;
      item->SetFocused(true);
      if (!anchored) {  // no Shift key-down was seen: no range
        InheritedInvalidate();
        return false;
      }
      SelectRange(from, to);
    }
    FItemIndex = Index;
    item->SetFocused(true);
    return true;
  }
  // Dropping the other selected items already at the press would make it impossible to drag a
  // group by one of its members.
  if (Index >= 0 && FItems->GetItem(Index)->Selected()) {
    FPendingSelect = Index;  // applied at the release, unless a drag starts
    return true;
  }
  // Empty space pressed in a single-selection list or icon view passes this test by and leaves the
  // selection as it is.
  if (FViewStyle == vsReport || FMultiSelect || Index >= 0) {
    DeselectOthers(Index, true);
    DeselectedOthers = true;
  }
  if (Index >= 0) {
    TKytListItem* item = FItems->GetItem(Index);
    // An item can be focused without being selected, as after LimitItemIndexOnEnter. This click
    // selects it and must not open the editor as well.
    if (Index == FItemIndex && !item->Selected()) FEditArmed = false;
    FItemIndex = Index;
    Select(item, true);
    item->SetFocused(true);
  }
  return true;
}

void TKytListView::MouseMove(TShiftState Shift, int X, int Y) {
  FHot = Enabled();
  // Windows also sends moves without a change of position, and these must not count as movement.
  if (TPoint(X, Y) == FLastMouse) return;
  FPreviousMouse = FLastMouse;
  FLastMouse = {X, Y};
  if (IsEditing() || !Enabled()) return;
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
  if (FBandActive) {
    FScrollTimer->SetEnabled(false);
    const bool horizontal = FViewStyle == vsList;
    const int along = horizontal ? X : Y, size = horizontal ? Width() : Height();
    // The farther out the pointer, the shorter the interval: 10 pixels before the edge gives 2500
    // / 40 = 62 milliseconds, 100 pixels gives 2500 / 310 = 8.
    if (along < 0) FScrollTimer->SetInterval(2500 / (10 - 3 * along));
    if (along > size) FScrollTimer->SetInterval(2500 / (3 * (along - size) + 10));
    if (along >= 0 && along <= size) {
      const std::vector<int> changed = UpdateBand(FPressPoint, ContentPoint(X, Y));
      FDirtyItems.insert(FDirtyItems.end(), changed.begin(), changed.end());
      FPartialPending = true;
      // With no item to redraw, Paint takes its short path and only moves the band's outline on
      // the window.
      FBandOnly = FDirtyItems.empty();
      InheritedInvalidate();
    } else {
      // One step is taken at once; the timer is there to repeat it, since a pointer resting
      // outside sends no more moves.
      TimerExec();
      if (FButtonDown) FScrollTimer->SetEnabled(true);
    }
    return;
  }
  if (FViewStyle == vsReport && FResizingColumn >= 0) {
    ResizeColumn(X);
    return;
  }
  bool onEdge = false;
  if (FViewStyle == vsReport && ColumnSizable && Y >= GetBorderHeight(-1) && Y < GetBorderHeight(-1) + FHeaderBandHeight) {
    int sum = 0;
    const int x = X + FHScroll->Value();
    for (int i = 0; i < FColumns->Count() && !onEdge; ++i) {
      sum += static_cast<int>(FColumns->GetItem(i)->Width());
      onEdge = std::abs(GetBorderWidth(-1) + sum - x) <= 3;
    }
  }
  if (onEdge)
    TKytSkinned::SetCursor(crHSplit);
  else
    TrackHotItem(X, Y);
  // Automatic drag once the press has moved far enough.
  if (Shift.Contains(ssLeft) && FDragMode == dmAutomatic && !FBandActive && FResizingColumn == -1 && FItemIndex >= 0 &&
      FItemIndex < FItems->Count() && FPressPoint != TPoint(-1, -1)) {
    const TPoint at = ContentPoint(X, Y);
    if (std::abs(at.X - FPressPoint.X) > 2 || std::abs(at.Y - FPressPoint.Y) >= 3) {
      // The press now belongs to the drag. Left set, FPendingSelect would let the release cut the
      // selection down to one item, and FEditArmed could open the editor.
      FPendingSelect = -1;
      FEditArmed = false;
      BeginDrag(true);
    }
  }
}

void TKytListView::TrackHotItem(int X, int Y) {
  const int hot = GetItemIndexAt(X, Y);
  // In report view a move to another column of the same row also renews the tool tip, though the
  // hot item stays the same.
  if (hot != FHotItem || (FViewStyle == vsReport && FHitColumn != FTipColumn)) {
    FTipColumn = FHitColumn;
    if (hot >= 0)
      CreateToolTip(hot);
    else
      DestroyToolTip();
  }
  if (hot != FHotItem) {
    if (FHotTrack) {
      // The old hot item has to lose its highlight and the new one gain it; FPartialPending lets
      // GenerateBitmap redraw just the listed items.
      if (FHotItem >= 0) FDirtyItems.push_back(FHotItem);
      if (hot >= 0) FDirtyItems.push_back(hot);
      FPartialPending = true;
    }
    FHotItem = hot;
    if (FHotTrack) InheritedInvalidate();
  } else {
    FPartialPending = false;
  }
  if (FHotTrack) TKytSkinned::SetCursor(hot >= 0 ? HotCursor : FNormalCursor);
  // The focused item is drawn last, over the one below it that may overlap its long caption.
  if (FViewStyle == vsIcon || FViewStyle == vsSmallIcon) {
    const auto below = std::find(FDirtyItems.begin(), FDirtyItems.end(), FItemIndex + FItemsPerLine);
    if (FItemIndex >= 0 && below != FDirtyItems.end()) {
      // Earlier entries go first, so the item is listed once and at the end. With 5 items per line
      // and 7 focused, the one below is 12, and the list 4, 7, 12 becomes 4, 12, 7.
      FDirtyItems.erase(std::remove(FDirtyItems.begin(), FDirtyItems.end(), static_cast<int>(FItemIndex)), FDirtyItems.end());
      FDirtyItems.push_back(FItemIndex);
    }
  }
}

void TKytListView::ResizeColumn(int X) {
  TKytListColumn* column = FColumns->GetItem(FResizingColumn);
  int left = GetBorderWidth(-1);
  for (int i = 0; i < FResizingColumn; ++i) left += static_cast<int>(FColumns->GetItem(i)->Width());
  // The width is the distance from the column's left edge to the pointer. With a border of 2,
  // earlier columns of 100 and 80, a scroll value of 30 and X at 240 it is 240 + 30 - 182 = 88.
  long width = X + FHScroll->Value() - left;
  int minimum = 18;
  if (FResizingColumn == 0 && FCheckBoxes) minimum += FCheckBoxSize + 4;
  if (FSmallImages) minimum += FSmallImages->Width() + 4;
  // At or below the minimum the column keeps its last width. In the first column a check box of 13
  // and pictures of 16 raise the minimum to 18 + 17 + 20 = 55.
  if (width <= minimum) return;
  bool full = false;
  // The handler can alter the width, refuse it with -1, or ask for a complete redraw through full.
  if (OnColumnSizing) OnColumnSizing(this, column, width, full);
  if (width != -1) column->SetWidth(static_cast<TWidth>(width));
  CalculateHeaderMetrics(MeasureCanvas());
  ReSize(true);
  // A plain view redraws the dragged column and moves the rest; other looks rebuild.
  if (!full && !Element() && !Themed() && !FShareImage && !FSortPending)
    ResColPaint();
  else
    InheritedInvalidate();
}

void TKytListView::TimerExec() {
  if (!FButtonDown || !FBandActive) return;
  if (FViewStyle == vsList) {
    if (FLastMouse.X < 0 && FHScroll->Value() > 0)
      FHScroll->SetValue(FHScroll->Value() - 1);
    else if (FLastMouse.X > Width() && FHScroll->Value() < FHScroll->Max())
      FHScroll->SetValue(FHScroll->Value() + 1);
  } else {
    if (FLastMouse.Y < 0 && FVScroll->Value() > 0)
      FVScroll->SetValue(FVScroll->Value() - FRowHeight);
    else if (FLastMouse.Y > Height() && FVScroll->Value() < FVScroll->Max())
      FVScroll->SetValue(FVScroll->Value() + FRowHeight);
  }
  // The pointer rests but the content moves under it, so the far corner is worked out again after
  // the step: Y at -5 with the bar going from 40 to 20 moves the corner from 35 to 15.
  UpdateBand(FPressPoint, ContentPoint(FLastMouse.X, FLastMouse.Y));
}

void TKytListView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  SetMouseCapture(false);
  FPressedColumn = -1;
  FResizingColumn = -1;
  FButtonDown = false;
  FScrollTimer->SetEnabled(false);
  CalculateHeaderMetrics(MeasureCanvas());
  FBandItems.clear();
  FPressShift = Shift;
  // A release that belongs to a drag must change neither the selection nor start editing.
  if (PrepareToDrag) {
    FPendingSelect = -1;
  } else {
    // A right release in a multiple selection leaves the whole group selected for the context
    // menu.
    if (FPendingSelect >= 0 && FPendingSelect < FItems->Count() && !(FMultiSelect && Button == mbRight)) {
      TKytListItem* item = FItems->GetItem(FPendingSelect);
      if (FPendingSelect == FItemIndex && !item->Selected()) FEditArmed = false;
      if (FViewStyle == vsReport || FMultiSelect) DeselectOthers(FPendingSelect, true);
      FItemIndex = FPendingSelect;
      Select(item, true);
      item->SetFocused(true);
    }
    FPendingSelect = -1;
    if (FBandActive) {
      const TPoint corner = FViewStyle == vsIcon || FViewStyle == vsSmallIcon ? ContentPoint(FLastMouse.X, FLastMouse.Y)
                                                                              : ContentPoint(X, Y);
      for (int index : BandItems(FPressPoint, corner)) {
        TKytListItem* item = FItems->GetItem(index);
        // With Ctrl the band inverts each item it covers, otherwise it selects them. FPressPoint
        // is the band's other corner, so it may be cleared only after this loop.
        Select(item, CtrlDown() ? !item->Selected() : true);
      }
    }
    FPressPoint = {-1, -1};
    InheritedInvalidate();
    if (Button != mbRight && FEditArmed && FItemIndex != -1 && !FReadOnly && !ShiftDown() && !CtrlDown() && FHotItem != -255) {
      // The timer is started instead of the editor being opened at once, so that a second click
      // can still make it a double click, which stops the timer.
      if (GetItemIndexAt(X, Y) == FItemIndex && FHitPart == 2) FEditTimer->SetEnabled(true);
    } else if (FHotItem == -255) {
      FHotItem = -1;
    }
  }
  FBandActive = false;
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
  const TRect content(GetBorderWidth(-1), GetBorderHeight(-1), Width() - GetBorderWidth(0), Height() - GetBorderHeight(0));
  if (content.Contains({X, Y})) {
    // The release must be on the pressed item. Pressing one item and releasing on another brings
    // only OnClick.
    if (OnItemClick && FPressedItem >= 0 && GetItemIndexAt(X, Y) == FPressedItem) OnItemClick(this, FPressedItem);
    if (OnClick) OnClick(this);
  }
  FPressedItem = -1;
}

void TKytListView::MouseWheelHandler(TMessage& Message) {
  TKytSkinned::MouseWheelHandler(Message);
  FEditTimer->SetEnabled(false);
  // Windows reports 120 for each notch, signed: 240 gives 2 and -120 gives -1. A smaller part of a
  // notch, such as 60, gives 0 and doesn't scroll.
  const int n = static_cast<SHORT>(Message.WParamHi()) / 120;
  switch (FViewStyle) {
    case vsReport:
      if (FVScroll->Visible())
        FVScroll->SetValue(FVScroll->Value() - n * FRowHeight);
      else
        FHScroll->SetValue(FHScroll->Value() - n * 5);
      break;
    case vsList: FHScroll->SetValue(FHScroll->Value() - n); break;
    // Multiplying before dividing keeps the third of a row exact to the pixel: one notch with rows
    // of 100 scrolls 33.
    default: FVScroll->SetValue(FVScroll->Value() - n * FRowHeight / 3); break;
  }
}

void TKytListView::DragDrop(TObject* Source, int X, int Y) {
  // The item is remembered by pointer, because the handler may move items about and so change its
  // index.
  TKytListItem* focused = GetFocusItem();
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
  if (focused) FItemIndex = FItems->IndexOf(focused);  // -1 when the handler removed it
}

void TKytListView::DoEndDrag(TObject* Target, int X, int Y) {
  if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TKytListView::WMLButtonDblClk(TMessage& Message) {
  if (!Enabled()) return;
  // The first click of the pair may have started the timer, and FEditArmed must not start it again
  // at the second release.
  FEditTimer->SetEnabled(false);
  FEditArmed = false;
  const int x = static_cast<SHORT>(Message.LParamLo()), y = static_cast<SHORT>(Message.LParamHi());
  const int top = GetBorderHeight(-1);
  if (FViewStyle == vsReport && FShowColumnHeaders && ColumnSizable && y >= top && y < top + FHeaderBandHeight) {
    int sum = 0;
    for (int i = 0; i < FColumns->Count(); ++i) {
      sum += static_cast<int>(FColumns->GetItem(i)->Width());
      if (std::abs(FHScroll->Value() + x - sum) <= 3) {
        FitColumn(FColumns->GetItem(i));
        break;
      }
    }
  }
  if (OnDblClick) OnDblClick(this);
}

void TKytListView::WMContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  const int sx = static_cast<SHORT>(Message.LParamLo()), sy = static_cast<SHORT>(Message.LParamHi());
  // The casts keep the sign, as screen coordinates are negative on a monitor left of or above the
  // main one. The pair -1, -1 marks a request from the keyboard and isn't converted, so the test
  // below turns it away.
  const TPoint client = sx == -1 && sy == -1 ? TPoint(-1, -1) : ScreenToClient({sx, sy});
  if (!TRect(0, 0, Width(), Height()).Contains(client)) return;  // the keyboard's request opens nothing
  MouseUp(mbRight, {}, sx, sy);
  bool handled = false;
  if (OnContextPopup) OnContextPopup(this, client, handled);
  Message.Result = handled ? 1 : 0;
  if (!handled && FPopupMenu && FPopupMenu->AutoPopup()) {
    // Set before the menu opens, so that its handlers can find out which control it was opened
    // for.
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->Popup(sx, sy);
    Message.Result = 1;
  }
}
