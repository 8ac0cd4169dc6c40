#pragma once
// The "Add files" window over the task window: a home folder with the XDG user folders made by
// the test, the browser opened as a user opens it, and its list read and selected by caption.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "brennor/ProcessWindows.h"
#include "brennor/tests/CompilationTesting.h"
#include "kyt-media/Spkytfileviewer.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/StdCtrls.h"

// Base: the task window's fixture (CompilationTest or one built on it).
template <class Base>
class BrowserTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    home_ = this->folder_.Path() + "/home";
    for (const char* name : {"", "/Documents", "/Videos", "/Music", "/Pictures", "/Desktop"})
      std::filesystem::create_directories(home_ + name);
    for (const auto& [variable, name] :
         std::vector<std::pair<const char*, const char*>>{{"HOME", ""},
                                                          {"XDG_DOCUMENTS_DIR", "/Documents"},
                                                          {"XDG_VIDEOS_DIR", "/Videos"},
                                                          {"XDG_MUSIC_DIR", "/Music"},
                                                          {"XDG_PICTURES_DIR", "/Pictures"},
                                                          {"XDG_DESKTOP_DIR", "/Desktop"}}) {
      const char* old = getenv(variable);
      saved_.push_back({variable, old ? std::string(old) : std::string(), old != nullptr});
      setenv(variable, (home_ + name).c_str(), 1);
    }
  }
  void TearDown() override {
    Base::TearDown();
    for (const Saved& saved : saved_) {
      if (saved.had)
        setenv(saved.name, saved.value.c_str(), 1);
      else
        unsetenv(saved.name);
    }
  }

  // Opens the task and presses its "Add..." button: the browser shows.
  TfrmSource* Browse(TaskNumber Task) {
    this->Open(Task);
    this->window_->acAdd->Execute();
    this->Tick();
    return frmSource;
  }
  // The browser's list shows Folder.
  void ShowFolder(const String& Folder) {
    frmSource->fvFiles->SetPath(Folder);
    this->Tick();
  }
  std::vector<String> Rows() {
    std::vector<String> rows;
    TListItems* items = frmSource->fvFiles->FileList->Items();
    for (int i = 0; i < items->Count(); ++i) rows.push_back(items->Item(i)->Caption());
    return rows;
  }
  TListItem* Row(const String& Caption) {
    TListItems* items = frmSource->fvFiles->FileList->Items();
    for (int i = 0; i < items->Count(); ++i)
      if (items->Item(i)->Caption() == Caption) return items->Item(i);
    return nullptr;
  }
  // Selects exactly the rows named, as clicks with Ctrl would.
  void Select(std::initializer_list<String> Captions) {
    frmSource->fvFiles->FileList->ClearSelection();
    for (const String& caption : Captions) {
      TListItem* row = Row(caption);
      ASSERT_NE(row, nullptr) << StringToUtf8(caption);
      row->SetSelected(true);
    }
  }
  std::vector<String> SelectedRows() {
    std::vector<String> rows;
    TListItems* items = frmSource->fvFiles->FileList->Items();
    for (int i = 0; i < items->Count(); ++i)
      if (items->Item(i)->Selected()) rows.push_back(items->Item(i)->Caption());
    return rows;
  }
  std::vector<String> FilterEntries() {
    std::vector<String> entries;
    TStrings* items = frmSource->cmbFilter->Items();
    for (int i = 0; i < items->Count(); ++i) entries.push_back(items->Strings(i));
    return entries;
  }

  std::string home_;

 private:
  struct Saved {
    const char* name;
    std::string value;
    bool had;
  };
  std::vector<Saved> saved_;
};

using SourceTest = BrowserTest<CompilationTest>;
