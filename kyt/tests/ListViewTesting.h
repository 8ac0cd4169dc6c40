#pragma once
// What the list view tests share: a 400 × 300 view on a shown offscreen form, filled with
// report columns and items, a log of its selection events, and a test clock for its timers.

#include <memory>
#include <string>
#include <vector>

#include "kyt/Kytlistview.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/win/Clock.h"

namespace kyttest {

// Counts the view's paints.
class CountingListView : public TKytListView {
 public:
  using TKytListView::TKytListView;
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    TKytListView::Paint();
  }
};

struct ListFixture {
  explicit ListFixture(bool WithThemeManager = false);
  ~ListFixture();
  // Columns "Name" 100, "Size" 80 and "Date" 90.
  void AddColumns();
  // Count items "item 0" ... with the sub-items "<i> KB" and "day <i>".
  void AddItems(int Count);
  // Runs the clock and the message queue for Milliseconds in steps of 10.
  void Run(int Milliseconds);
  // The text width in the view's font.
  int TextWidth(const String& Text);
  // Whether each item is selected, as "01100".
  std::string Selection();

  TestClock clock{1000};
  ControlForm f;
  CountingListView* list;
  std::vector<std::string> events;  // "select <i> <0|1>"
};

}  // namespace kyttest
