#pragma once
// The program as it stands after start-up: the start window as the main form and, after its
// first tick, the task window it made.

#include <memory>

#include "brennor/Manager.h"
#include "brennor/tests/MainTesting.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/FormsTesting.h"

class StartedTest : public MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    // The start window is the program's main form: closing the task window must not end the run.
    Application->CreateForm(frmManager);
    manager_.reset(frmManager);
  }
  void TearDown() override {
    TakeShownDialogs();  // later tests count theirs from none
    if (!letter_.empty()) Drive("fault " + letter_ + " --clear");
    delete frmMainB;
    delete frmDlg;
    frmDlg = nullptr;
    manager_.reset();
    MainTest::TearDown();
  }
  // The start window shown and its first tick run: the task window exists.
  void Start() {
    manager_->Show();
    clock_.Advance(100);
    Application->ProcessMessages();
    ASSERT_NE(frmMainB, nullptr);
    letter_ = LetterOf(frmMainB->writer->DefaultInterface());
  }
  void Click(TaskNumber task) {
    manager_->btnTask[0]->SetTag(task);
    manager_->btnTaskClick(manager_->btnTask[0]);
  }
  std::unique_ptr<TfrmManager> manager_;
};
