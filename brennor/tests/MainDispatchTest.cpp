/*
 * Clicks numbered tasks in the start window and checks which window is left showing and whether
 * the start window can take the next click. A compile task hides the start window and shows the
 * main one, and closing the main window reverses the swap. An exception raised inside a task must
 * end in a message box.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "brennor/tests/StartedTesting.h"
#include "brennor/tests/WriterFake.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

// The writer refusing the boot setting, as a failing engine would.
class ThrowingWriter : public WriterFake<ThrowingWriter> {
 public:
  HRESULT SetAdditionalParam(BSTR name, VARIANT value) override {
    // Every other setting goes on to the real writer, so the failure comes from this one name
    // alone.
    if (String(BstrView(name)) == u"BOOT ENABLED") throw std::runtime_error("boot setting refused");
    return real_->SetAdditionalParam(name, value);
  }
};

using MainDispatchTest = StartedTest;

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
  // Ready is forced off first, so the check after Close proves that closing turns it on again.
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
