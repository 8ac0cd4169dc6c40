/*
 * Builds the form and view that the list view tests work on, fills them, and drives their time.
 * The test clock is in place from before the form exists until after it is gone. Selection events
 * go to a log that tests clear and compare.
 */
#include "kyt/tests/ListViewTesting.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace kyttest {

// The comma expression installs the clock before ControlForm is built; clock is declared ahead of
// f, so it already exists.
ListFixture::ListFixture(bool WithThemeManager) : f((SetClock(&clock), WithThemeManager)) {
  f.form->SetBounds(0, 0, 440, 340);
  list = f.Add<CountingListView>(10, 10, 400, 300);
  list->OnSelectItem = [this](TObject*, TKytListItem* Item, bool Selected) {
    events.push_back("select " + std::to_string(Item->GetIndex()) + (Selected ? " 1" : " 0"));
  };
}

ListFixture::~ListFixture() {
  // Deleting the form also frees the view. The clock is uninstalled last, before the member itself
  // dies.
  delete f.form;
  f.form = nullptr;
  SetClock(nullptr);
}

void ListFixture::AddColumns() {
  const std::pair<const char16_t*, int> columns[] = {{u"Name", 100}, {u"Size", 80}, {u"Date", 90}};
  for (auto [caption, width] : columns) {
    TKytListColumn* column = list->Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(width);
  }
}

void ListFixture::AddItems(int Count) {
  list->Items()->BeginUpdate();
  // Numbering restarts at 0 on each call.
  for (int i = 0; i < Count; ++i) {
    TKytListItem* item = list->Items()->Add();
    item->SetCaption(u"item " + IntToStr(i));
    item->SubItems()->Add(IntToStr(i) + u" KB");
    item->SubItems()->Add(u"day " + IntToStr(i));
  }
  list->Items()->EndUpdate();
}

void ListFixture::Run(int Milliseconds) {
  // Time is rounded up to whole steps: 15 runs 20.
  for (int t = 0; t < Milliseconds; t += 10) {
    clock.Advance(10);
    Application->ProcessMessages();
  }
}

int ListFixture::TextWidth(const String& Text) { return TextSize(list->Font(), Text).cx; }

std::string ListFixture::Selection() {
  std::string result;
  for (int i = 0; i < list->Items()->Count(); ++i) {
    TKytListItem* item = list->Items()->Existing(i);
    // A null item, one not yet read, counts as '0'.
    result += item && item->Selected() ? '1' : '0';
  }
  return result;
}

}  // namespace kyttest
