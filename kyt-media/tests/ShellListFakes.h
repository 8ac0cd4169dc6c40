#pragma once
// A fake file list for the shell browsers' core: it keeps the count, selection and focus a real
// list would, and logs the calls that change the view.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "kyt-media/Shellbrowsercore.h"

class FakeFileList : public TShellFileListAdapter {
 public:
  void BeginUpdate() override { ++updates; }
  void EndUpdate() override { --updates; }
  void SetItemCount(int value) override {
    count = value;
    selected.clear();
  }
  void AppendRow() override { ++count; }
  void DeleteRow(int row) override {
    --count;
    std::set<int> moved;
    for (int at : selected) {
      if (at != row) moved.insert(at > row ? at - 1 : at);
    }
    selected = moved;
    log.push_back("delete " + std::to_string(row));
  }
  std::vector<int> SelectedRows() const override { return {selected.begin(), selected.end()}; }
  void ClearSelection() override { selected.clear(); }
  void SelectRow(int row) override { selected.insert(row); }
  int FocusedRow() const override { return focused; }
  void SetFocusedRow(int row) override { focused = row; }
  void MakeVisible(int row) override { log.push_back("visible " + std::to_string(row)); }
  bool WhollyVisible(int row) const override { return row < visibleRows; }
  void Relayout() override { log.push_back("relayout"); }
  bool ShowsThumbnails() const override { return thumbnails; }
  int ScreenCursor() const override { return cursor; }
  void SetScreenCursor(int value) override {
    cursor = value;
    cursors.push_back(value);
  }

  int count = 0;
  std::set<int> selected;
  int focused = -1;
  int updates = 0;
  int visibleRows = 100;
  bool thumbnails = false;
  int cursor = 0;
  std::vector<int> cursors;
  std::vector<std::string> log;
};
