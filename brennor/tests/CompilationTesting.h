/*
 * A test prepares sources on disk, drops their paths on a window control, lets the clock and the
 * message queue run, then compares what the window lists with what the writer holds. Open comes
 * before any helper that reads the window or the writer, because those use window_ unchecked. The
 * writer is read through one movable cursor, so the static walkers shift it and WriterNames
 * restores it. Sources get one fixed time and the process runs in UTC, which keeps displayed dates
 * the same on every machine.
 */
#pragma once
// The task window with a data task open and a folder of sources made by the test: files of
// chosen sizes and times, dropped as the file manager drops them.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brennor/tests/MainTesting.h"
#include "brennor/tests/WriterFake.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

// Items whose file is named "old..." read as an imported session's.
class SessionWriter : public WriterFake<SessionWriter> {
 public:
  // The real writer answers first, and its text is copied before the BSTR is freed, since the
  // caller owns whatever is left in value. A null source counts as an empty string and stays as it
  // is. The search looks at the whole path, so "/src/old1/a.txt" matches as well.
  HRESULT get_itemSource(BSTR* value) override {
    const HRESULT result = real_->get_itemSource(value);
    const String source = *value ? String(*value) : String();
    if (source.find(u"/old") != String::npos) {
      SysFreeString(*value);
      *value = SysAllocString(u"My Disc");
    }
    return result;
  }
};

// Takes its list by value, so the caller's order is kept.
inline std::vector<String> Sorted(std::vector<String> Names) {
  std::sort(Names.begin(), Names.end());
  return Names;
}

class CompilationTest : public MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    // Dates are written in local time: the tests read them in UTC.
    if (const char* zone = getenv("TZ")) oldZone_ = zone, hadZone_ = true;
    setenv("TZ", "UTC", 1);
    // The C library rereads TZ here; setenv alone need not affect later local-time conversions.
    tzset();
  }
  void TearDown() override {
    MainTest::TearDown();
    // An unset TZ differs from an empty one, so the flag decides between restoring and removing
    // it.
    if (hadZone_)
      setenv("TZ", oldZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  // The clock moves first, so the message pass already sees the later time.
  void Tick() {
    clock_.Advance(200);
    Application->ProcessMessages();
  }
  // Repeated calls reuse the one window and open another task in it; window_ keeps ownership of
  // the returned pointer.
  TfrmMainB* Open(TaskNumber Task) {
    if (!window_) Prepared();
    window_->OpenTask(Task, u"Task", u"");
    Tick();
    TakeBoxes();  // a notice about the medium
    return window_.get();
  }

  // A file of Size bytes below the sources' folder, written at 5 March 2024 14:07 UTC.
  String Make(const std::string& Relative, std::size_t Size = 10) {
    const std::filesystem::path path = Source(Relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(Size, 'x');
    // The temporary stream is closed at the end of its statement, so no late flush can overwrite
    // this time.
    Stamp(path);
    return Utf8ToString(path.string());
  }
  // Making a file inside the folder later changes the folder's time again, so fill it first where
  // that time matters.
  String MakeFolder(const std::string& Relative) {
    const std::filesystem::path path = Source(Relative);
    std::filesystem::create_directories(path);
    Stamp(path);
    return Utf8ToString(path.string());
  }
  std::filesystem::path Source(const std::string& Relative) const {
    return std::filesystem::path(folder_.Path()) / "src" / Relative;
  }
  static void Stamp(const std::filesystem::path& Path) {
    const std::chrono::sys_seconds when = std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} +
                                          std::chrono::hours{14} + std::chrono::minutes{7};
    // The file clock may count from another epoch than the system clock, hence the conversion.
    std::filesystem::last_write_time(Path, std::chrono::file_clock::from_sys(when));
  }

  void Drop(TWinControl* Target, const std::vector<String>& Paths) {
    InjectFileDrop(Target, Paths, POINT{10, 10});
    Tick();
  }

  // The names of the writer's items in the folder Path ("" the root), in the writer's order.
  // The writer's cursor is left where it was.
  std::vector<String> WriterNames(const String& Path = u"") {
    IDataWriter3* dw = window_->writer->DefaultInterface();
    LONG id = 0;
    dw->get_itemID(&id);
    std::vector<String> names = NamesIn(dw, Path);
    dw->ItemMoveToID(id);
    return names;
  }
  // Descends one path part per pass: "a/b" enters "a" with "b" left over, then "b" with nothing
  // left. A part that is not found gives a single "(missing b)" entry, which shows up readably in
  // a failed comparison.
  static std::vector<String> NamesIn(IDataWriter3* dw, const String& Path) {
    dw->ItemMoveToRoot();
    std::vector<String> names;
    String folder = Path;
    while (!folder.empty()) {
      const auto slash = folder.find(u'/');
      const String part = folder.substr(0, slash);
      folder = slash == String::npos ? String() : folder.substr(slash + 1);
      if (!MoveToChild(dw, part)) return {u"(missing " + part + u")"};
    }
    dw->ItemMoveToChild();
    // The writer reports the end of a folder through its last error, so the code is fetched after
    // each move and before the name is read. Values other than 0 and 3840 stop the walk.
    for (LONG error = 0; dw->get_operationLastError(&error), error == 0 || error == 3840;
         dw->ItemMoveToNext())
      names.push_back(NameOf(dw));
    return names;
  }
  // The name comes from the item's destination, not from the source file it was made from.
  static String NameOf(IDataWriter3* dw) {
    Bstr destination;
    Bstr name;
    dw->get_itemDestination(destination.ReleaseAndGetAddressOf());
    dw->ExtractFileName(destination.Get(), name.ReleaseAndGetAddressOf());
    return name.ToString();
  }
  // On success the cursor stays on the match, and the next descent starts from there.
  static bool MoveToChild(IDataWriter3* dw, const String& Name) {
    dw->ItemMoveToChild();
    for (LONG error = 0; dw->get_operationLastError(&error), error == 0 || error == 3840;
         dw->ItemMoveToNext())
      if (NameOf(dw) == Name) return true;
    return false;
  }

  std::vector<String> ListCaptions() {
    std::vector<String> captions;
    for (int i = 0; i < window_->lvFolders->Items()->Count(); ++i)
      captions.push_back(window_->lvFolders->Items()->Item(i)->Caption());
    return captions;
  }
  std::vector<String> TreeTexts() {
    std::vector<String> texts;
    for (TTreeNode* node = window_->tvFolders->Items()->GetFirstNode(); node;
         node = node->GetNext())
      texts.push_back(node->Text());
    return texts;
  }
  // With equal names at several levels the first in tree order wins; null when there is none.
  TTreeNode* NodeNamed(const String& Text) {
    for (TTreeNode* node = window_->tvFolders->Items()->GetFirstNode(); node;
         node = node->GetNext())
      if (node->Text() == Text) return node;
    return nullptr;
  }
  TListItem* EntryNamed(const String& Caption) {
    for (int i = 0; i < window_->lvFolders->Items()->Count(); ++i)
      if (window_->lvFolders->Items()->Item(i)->Caption() == Caption)
        return window_->lvFolders->Items()->Item(i);
    return nullptr;
  }
  // Taking the boxes empties the record, so each call reports those shown since the last one.
  std::vector<String> BoxTexts() {
    std::vector<String> texts;
    for (const ShownBox& box : TakeBoxes()) texts.push_back(box.text);
    return texts;
  }

 private:
  std::string oldZone_;
  bool hadZone_ = false;
};
