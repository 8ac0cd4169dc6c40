// The list view's keyboard: modifier tracking with the shift anchor, the key table of the
// navigation keys, Space, Tab, F2 and F5, and OnShortCut for every other key.

#include <algorithm>

#include "kyt/Kythscrollbar.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/WinUser.h"

namespace {

TShiftState KeyShift() {
  TShiftState shift;
  // GetKeyState reports a key that is down in its high bit; the low bit is only the toggle state,
  // so it is masked out.
  if (GetKeyState(VK_SHIFT) & 0x8000) shift << ssShift;
  if (GetKeyState(VK_CONTROL) & 0x8000) shift << ssCtrl;
  return shift;
}

}  // namespace

void TKytListView::WMKeyDown(TMessage& Message) {
  WORD key = static_cast<WORD>(Message.WParam);
  if (key == VK_SHIFT) {
    // Auto-repeat sends more key-down messages while Shift stays down. Taking the anchor only on
    // the first one keeps the range's fixed end from following the focus.
    if (!FShiftHeld) FShiftAnchor = FItemIndex;
    FShiftHeld = true;
  } else if (key == VK_CONTROL) {
    FCtrlHeld = true;
  }
  if (OnKeyDown) OnKeyDown(this, key, KeyShift());
  Message.Result = 0;
}

void TKytListView::WMKeyUp(TMessage& Message) {
  WORD key = static_cast<WORD>(Message.WParam);
  if (key == VK_SHIFT) {
    // An anchor of -1 means there is none, and Navigate then selects no range.
    FShiftAnchor = -1;
    FShiftHeld = false;
  } else if (key == VK_CONTROL) {
    FCtrlHeld = false;
  }
  char16_t pressed = static_cast<char16_t>(key & 0xFF);
  if (OnKeyPress) OnKeyPress(this, pressed);
  if (OnKeyUp) OnKeyUp(this, key, KeyShift());
  Message.Result = 0;
}

// Answers the index a key leads to from FItemIndex, or -2 when the key doesn't navigate in this
// view style. In an empty list last is -1, so -1 can come back too.
int TKytListView::NavigationTarget(WORD Key) const {
  const int count = FItems->Count(), last = count - 1, index = FItemIndex;
  const bool icons = FViewStyle == vsIcon || FViewStyle == vsSmallIcon;
  const int perLine = std::max(FItemsPerLine, 1);
  switch (Key) {
    case VK_UP:
      // Lines run across in the icon views, so Up and Down move a whole line: with 4 items a line,
      // Up from 6 gives 2 and Up from 2 is held at 0.
      if (icons) return std::max(index - perLine, 0);
      return index < 0 ? 0 : std::max(index - 1, 0);
    case VK_DOWN: return std::min(index + (icons ? perLine : 1), last);
    case VK_LEFT:
      if (FViewStyle == vsReport) return -2;
      // In vsList a line is a column of FItemsPerLine rows, so here the sideways keys jump and Up
      // and Down step by one.
      return std::max(index - (icons ? 1 : perLine), 0);
    case VK_RIGHT:
      if (FViewStyle == vsReport) return -2;
      return std::min(index + (icons ? 1 : perLine), last);
    case VK_HOME: return 0;
    case VK_END: return last;
    case VK_PRIOR:
    case VK_NEXT: {
      if (FViewStyle == vsList) return -2;
      const int page = FViewStyle == vsReport ? (Height() - FHeaderBandHeight) / FRowHeight
                                              : (Height() / FRowHeight) * perLine;
      return Key == VK_PRIOR ? std::max(index - page, 0) : std::min(index + page, last);
    }
    default: return -2;
  }
}

// Index must be a valid item, because what GetItem returns is used without a test. FItemIndex
// changes after the old focus is cleared, since GetFocusItem has to find the old item.
void TKytListView::Navigate(int Index) {
  if (TKytListItem* previous = GetFocusItem()) previous->SetFocused(false);
  FItemIndex = Index;
  TKytListItem* focused = FItems->GetItem(Index);
  focused->SetFocused(true);
  // The anchor may lie on either side: anchor 5 and Index 2 give the range 2 to 5. Without an
  // anchor, from and to have no meaning and only ranged guards them.
  const bool ranged = FShiftAnchor != -1 && FMultiSelect;
  const int from = std::min(FShiftAnchor, Index), to = std::max(FShiftAnchor, Index);
  // With Ctrl held in a multi-select list the focus moves alone and the selection stays. Otherwise
  // the other items are deselected, except those in a Shift range, which SelectRange covers below.
  if (!(FCtrlHeld && FMultiSelect)) {
    for (int i = 0; i < FItems->Count(); ++i)
      if (i != Index && !(FShiftHeld && ranged && i >= from && i <= to)) Select(FItems->Existing(i), false);
    Select(focused, true);
  }
  if (ranged) SelectRange(from, to);
  ScrollFocusedIntoView();
  FHotItem = -1;
  InheritedInvalidate();
}

void TKytListView::ScrollFocusedIntoView() {
  const int index = FItemIndex;
  switch (FViewStyle) {
    case vsReport: {
      // A hidden bar means that everything fits only while ScrollsVisible is set. With it off, the
      // bars are hidden even when there is something to scroll, so the work goes on.
      if (!FVScroll->Visible() && ScrollsVisible) return;
      int first = FVScroll->Value() / FRowHeight;
      // A row cut off at the top doesn't count as shown: at value 50 with rows of 20, first goes
      // from 2 to 3.
      if (FVScroll->Value() % FRowHeight) ++first;
      const int last = std::max(0, first + (Height() - FHeaderBandHeight - IsHScrollVisible()) / FRowHeight - 1);
      if (index < first)
        FVScroll->SetValue(index * FRowHeight);
      else if (index > last)
        FVScroll->SetValue((index + 1) * FRowHeight + FHeaderBandHeight + IsHScrollVisible() - Height());
      break;
    }
    case vsList: {
      if (!FHScroll->Visible() && ScrollsVisible) return;
      // The last column needs no gap of 10 after it, hence the + 10: 320 pixels hold (320 + 10) /
      // 110 = 3 columns of 100.
      const int columns = std::max(1, (Width() - GetBorderWidth(0) + 10) / (FListColWidth + 10));
      const int first = FHScroll->Value() * FItemsPerLine;
      if (index < first)
        FHScroll->SetValue(index / FItemsPerLine);
      else if (index >= first + columns * FItemsPerLine)
        FHScroll->SetValue(index / FItemsPerLine - columns + 1);
      break;
    }
    default: {
      if (!FVScroll->Visible() && ScrollsVisible) return;
      const int h = Height() - GetBorderHeight(0), row = index / std::max(FItemsPerLine, 1);
      const int firstRow = FVScroll->Value() / FRowHeight;
      // The first row may be partly cut off, so it is aligned as well, not just the rows above it.
      if (row <= firstRow)
        FVScroll->SetValue(row * FRowHeight);
      else if (row >= (FVScroll->Value() + h) / FRowHeight)
        FVScroll->SetValue((row + 1) * FRowHeight - h);
      break;
    }
  }
}

void TKytListView::CNKeyDown(TMessage& Message) {
  const WORD key = static_cast<WORD>(Message.WParam);
  const bool empty = FItems->Count() == 0;
  if (!empty || key == VK_TAB) {
    FEditTimer->SetEnabled(false);
    // The focus index can be past the end when the list has become shorter; the cases below rely
    // on it being in range.
    if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
    switch (key) {
      case VK_TAB: {
        // Forward also with Shift, as the view always did.
        TControl* owner = dynamic_cast<TControl*>(Owner());
        TForm* form = nullptr;
        // Climbs the parents from the owner, or from the view itself when the owner is no control,
        // up to the nearest form.
        for (TControl* c = owner ? owner : this; c && !form; c = c->Parent()) form = dynamic_cast<TForm*>(c);
        if (form) form->Perform(WM_NEXTDLGCTL, 0, 0);
        Message.Result = 0;
        InheritedInvalidate();
        return;
      }
      case VK_SPACE:
        if (TKytListItem* focused = GetFocusItem()) {
          focused->SetChecked(!focused->Checked());
          if (OnItemCheck) OnItemCheck(this, FItemIndex);
          if (FCtrlHeld) focused->SetSelected(!focused->Selected());
          InheritedInvalidate();
        }
        return;
      case VK_F2:
        if (MayOpenEditor()) OpenEditor();
        InheritedInvalidate();
        return;
      case VK_F5: Invalidate(); return;
      default: {
        const int target = NavigationTarget(key);
        // Not a navigation key here: leave the switch and offer it to OnShortCut.
        if (target == -2) break;
        if (target >= 0) Navigate(target);
        return;
      }
    }
    // Left and Right in the report and the page keys in the list have no target, but they are
    // still swallowed and never reach OnShortCut.
    if (NavigationTarget(key) == -2 && (key == VK_LEFT || key == VK_RIGHT || key == VK_PRIOR || key == VK_NEXT)) return;
  }
  // The handler gets a copy with Result 0. Only an answer of 7 there sends the original message on
  // to TKytSkinned::Dispatch.
  TWMKey copy = MessageAs<TWMKey>(Message);
  copy.Result = 0;
  if (OnShortCut) OnShortCut(this, copy);
  if (copy.Result == 7) TKytSkinned::Dispatch(Message);
}
