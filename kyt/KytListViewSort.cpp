// Sorting the list view's items: captions in ascending character order, or OnCompare.


#include "kyt/Kytlistview.h"
#include "platform/vcl/Timer.h"

// Never 0: an item compared with itself is not negative, which stops the scans at the pivot.
int TKytListView::Compare(TKytListItem* Item1, TKytListItem* Item2) {
  if (FSortType == sText || !OnCompare) return Item1->Caption() > Item2->Caption() ? -1 : 1;
  int result = 0;
  OnCompare(this, Item1, Item2, 0, result);
  return result;
}

// The same objects change places with their flags and data; nothing is inserted or deleted.
void TKytListView::Exchange(int A, int B) { FItems->TCollection::Exchange(A, B); }

// Both scans stay inside Lo..Hi. The smaller part recurses and the larger one loops, so that
// many equal captions cannot nest deeply.
void TKytListView::QSort(int Lo, int Hi) {
  while (Lo < Hi) {
    if (Hi == Lo + 1) {
      if (Compare(FItems->GetItem(Lo), FItems->GetItem(Hi)) < 0) Exchange(Lo, Hi);
      return;
    }
    Exchange((Lo + Hi) / 2, Lo);
    int j = Lo + 1, i = Hi;
    for (;;) {
      while (j <= Hi && Compare(FItems->GetItem(j), FItems->GetItem(Lo)) >= 0) ++j;
      while (i > Lo && Compare(FItems->GetItem(i), FItems->GetItem(Lo)) < 0) --i;
      if (j >= i) break;
      Exchange(j, i);
    }
    Exchange(Lo, i);
    if (i - Lo < Hi - i) {
      QSort(Lo, i - 1);
      Lo = i + 1;
    } else {
      QSort(i + 1, Hi);
      Hi = i - 1;
    }
  }
}

void TKytListView::Sort() {
  if (FSortPending || FSortType == sNone || FOwnerData) return;
  const int count = FItems->Count();
  TKytListItem* focused = FItemIndex >= 0 && FItemIndex < count ? FItems->Existing(FItemIndex) : nullptr;
  FItems->BeginUpdate();
  FSortPending = true;
  if (count >= 2) QSort(0, count - 1);
  FSortPending = false;
  FItems->EndUpdate_NoRefresh();
  if (focused) FItemIndex = FItems->IndexOf(focused);  // ItemIndex follows the focused item
}

void TKytListView::SetSort() {
  FSortPending = true;
  FSortTimer->SetEnabled(true);
}
