// Sorting the list view's items: captions in ascending character order, or OnCompare.

#include <utility>

#include "kyt/Kytlistview.h"
#include "platform/vcl/Timer.h"

// Never 0: an item compared with itself is not negative, which stops the scans at the pivot.
int TKytListView::Compare(TKytListItem* Item1, TKytListItem* Item2) {
  if (FSortType == sText || !OnCompare) return Item1->Caption() > Item2->Caption() ? -1 : 1;
  int result = 0;
  OnCompare(this, Item1, Item2, 0, result);
  return result;
}

// Swapping goes through the collection, so the moved items are new objects and ItemIndex
// follows them through the inserted and deleted notices.
void TKytListView::Exchange(int A, int B) {
  if (A > B) std::swap(A, B);
  FItems->InsertItem(FItems->GetItem(B), A);
  FItems->Delete(B + 1);
  FItems->InsertItem(FItems->GetItem(A + 1), B + 1);
  FItems->Delete(A + 1);
}

void TKytListView::QSort(int Lo, int Hi) {
  if (Lo >= Hi) return;
  if (Hi == Lo + 1) {
    if (Compare(FItems->GetItem(Lo), FItems->GetItem(Hi)) < 0) Exchange(Lo, Hi);
    return;
  }
  const int middle = (Lo + Hi) / 2;
  if (middle != Lo) Exchange(middle, Lo);
  int j = Lo + 1, i = Hi;
  for (;;) {
    while (j <= Hi && Compare(FItems->GetItem(j), FItems->GetItem(Lo)) >= 0) ++j;
    while (i > Lo && Compare(FItems->GetItem(i), FItems->GetItem(Lo)) < 0) --i;
    if (j >= i) break;
    Exchange(j, i);
  }
  if (i != Lo) Exchange(Lo, i);
  QSort(Lo, i - 1);
  QSort(i + 1, Hi);
}

void TKytListView::Sort() {
  if (FSortPending || FSortType == sNone || FOwnerData) return;
  FItems->BeginUpdate();
  FSortPending = true;
  if (FItems->Count() >= 2) QSort(0, FItems->Count() - 1);
  FSortPending = false;
  FItems->EndUpdate_NoRefresh();
}

void TKytListView::SetSort() {
  FSortPending = true;
  FSortTimer->SetEnabled(true);
}
