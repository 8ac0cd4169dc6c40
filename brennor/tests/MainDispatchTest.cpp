#include <gtest/gtest.h>

#include <stdexcept>

#include "brennor/Manager.h"
#include "brennor/tests/MainTesting.h"
#include "brennor/tests/WriterFake.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

// The writer refusing the boot setting, as a failing engine would.
class ThrowingWriter : public WriterFake<ThrowingWriter> {
 public:
  HRESULT SetAdditionalParam(BSTR name, VARIANT value) override {
    if (String(BstrView(name)) == u"BOOT ENABLED") throw std::runtime_error("boot setting refused");
    return real_->SetAdditionalParam(name, value);
  }
};

class MainDispatchTest : public MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    // The start window is the program's main form: closing the task window must not end the run.
    Application->CreateForm(frmManager);
    manager_.reset(frmManager);
  }
  void TearDown() override {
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
  }
  void Click(TaskNumber task) {
    manager_->btnTask[0]->SetTag(task);
    manager_->btnTaskClick(manager_->btnTask[0]);
  }
  std::unique_ptr<TfrmManager> manager_;
};

TEST_F(MainDispatchTest, AClickBeforeTheFirstTickDoesNothing) {
  manager_->Show();
  Click(1);
  EXPECT_EQ(frmMainB, nullptr);
  EXPECT_TRUE(manager_->Visible());
  EXPECT_TRUE(manager_->Ready());
}

TEST_F(MainDispatchTest, ACompileTaskSwapsTheWindowsAndClosingSwapsThemBack) {
  Start();
  Click(18);
  EXPECT_FALSE(frmMainB->Visible());
  EXPECT_TRUE(manager_->Ready());
  Click(2);
  EXPECT_TRUE(frmMainB->Visible());
  EXPECT_EQ(frmMainB->taskNumber, 2);
  EXPECT_EQ(frmMainB->lblBold->Caption(), manager_->TaskNames()->Strings(1));
  EXPECT_EQ(frmMainB->lblCapt->Caption(), manager_->TaskCaptions()->Strings(1));
  EXPECT_FALSE(manager_->Visible());
  manager_->SetReady(false);
  frmMainB->Close();
  EXPECT_FALSE(frmMainB->Visible());
  EXPECT_TRUE(manager_->Visible());
  EXPECT_TRUE(manager_->Ready());
}

TEST_F(MainDispatchTest, AFailingTaskIsToldAndTheStartWindowStaysReady) {
  ScopedWriterFake<ThrowingWriter> fake;
  Start();
  Click(13);
  const std::vector<ShownBox> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Unexpected error: boot setting refused");
  EXPECT_TRUE(manager_->Ready());
}

}  // namespace
