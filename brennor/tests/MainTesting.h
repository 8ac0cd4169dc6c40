#pragma once
// The task window under test: real writer and drive over virtual drives, the program's
// resources and data module, and message boxes answered and recorded.

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennor/Common.h"
#include "brennor/Main.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/tests/BrennorTesting.h"
#include "brennor/tests/EngineTesting.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/win/tests/BuildFolders.h"
#include "platform/win/tests/TempFolder.h"

struct ShownBox {
  String text;
  int icon;
};

class MainTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setenv("ZORB_RESOURCE_DIR", (ZorbBinaryFolder() + "/bin/resources").c_str(), 1);
    ::chmod(runtime_.Path().c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    dmCommon = new TdmCommon(nullptr);
    ASSERT_EQ(RegisterAudioCdWriter(), S_OK);
    SetModalFormHandler(u"frmDlg", [this](TCustomForm* form) {
      auto* box = static_cast<TfrmDlg*>(form);
      boxes_.push_back({box->Label1->Caption(), static_cast<int>(box->imgIcon->Tag())});
      int answer = 1;
      if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
      }
      box->SetModalResult(answer);
    });
  }
  void TearDown() override {
    if (window_) Drive("fault " + letter_ + " --clear");
    window_.reset();
    SetModalFormHandler(u"frmDlg", nullptr);
    delete dmCommon;
    dmCommon = nullptr;
    unsetenv("ZORB_RESOURCE_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    EngineTest::TearDown();
  }

  std::string DrivesFolder() const { return folder_.Path() + "/drives"; }

  // The task window, its first drive's letter in letter_.
  TfrmMainB* Window() {
    window_ = std::make_unique<TfrmMainB>(nullptr);
    window_->WaitWriterOperation();
    letter_ = LetterOf(window_->writer->DefaultInterface());
    return window_.get();
  }
  // The window as a user sees it after the first show of a task: drives prepared.
  TfrmMainB* Prepared() {
    TfrmMainB* window = Window();
    window->PrepareDrives();
    return window;
  }
  // Puts a medium in the first drive and lets the window read it.
  void Insert(const std::string& type) {
    ASSERT_EQ(Drive("insert " + letter_ + " --blank " + type), 0);
    window_->writer->DefaultInterface()->Refresh();
    window_->WaitWriterOperation();
  }
  void Eject() {
    ASSERT_EQ(Drive("eject " + letter_), 0);
    window_->writer->DefaultInterface()->Refresh();
    window_->WaitWriterOperation();
  }
  std::vector<ShownBox> TakeBoxes() { return std::exchange(boxes_, {}); }

  std::unique_ptr<TfrmMainB> window_;
  std::string letter_;
  std::vector<ShownBox> boxes_;
  std::deque<int> answers_;
  TempFolder runtime_;
};
