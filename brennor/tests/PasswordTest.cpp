/*
 * Runs the password dialog modally and answers it with injected keys or by setting its result.
 * Each test gets a new dialog, which Show() opens; a handler acts on it while it is up and then
 * pumps messages until a result appears. Text and layout can be read after ShowModal returns
 * because the fixture still owns the dialog.
 */
#include <gtest/gtest.h>

#include <memory>

#include "brennor/Common.h"
#include "brennor/Password.h"
#include "brennor/tests/BrennorTesting.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTesting.h"

namespace {

class PasswordTest : public BrennorTest {
 protected:
  void SetUp() override {
    BrennorTest::SetUp();
    dialog_ = std::make_unique<TfrmPassword>(nullptr);
  }
  void TearDown() override {
    SetModalFormHandler(u"frmPassword", nullptr);
    dialog_.reset();
    BrennorTest::TearDown();
  }
  // Shows the dialog; Answer types and presses keys as a person would.
  int Show(const std::function<void(TfrmPassword*)>& Answer) {
    // Answer is held by reference, which is enough because ShowModal returns before Show() does.
    SetModalFormHandler(u"frmPassword", [&](TCustomForm* form) {
      Answer(static_cast<TfrmPassword*>(form));
      // Lets messages that follow from the keys be handled. The limit of 20 rounds keeps a dialog
      // that never gets a result from holding the loop for ever.
      for (int i = 0; i < 20 && form->ModalResult() == mrNone; ++i)
        Application->ProcessMessages();
    });
    return dialog_->ShowModal();
  }
  std::unique_ptr<TfrmPassword> dialog_;
};

TEST_F(PasswordTest, EnterConfirmsAsOkAndTheTypedPasswordIsStillThere) {
  EXPECT_EQ(dialog_->ClientWidth(), 394);
  EXPECT_EQ(dialog_->ClientHeight(), 116);
  EXPECT_TRUE(dialog_->edPassword->Masked());
  const int result = Show([](TfrmPassword* form) {
    // The focus must be in the inner edit box from the start, or the injected letters would go
    // elsewhere.
    EXPECT_TRUE(form->edPassword->EditBox()->Focused());
    InjectKey(u'S', {}, u"S");
    InjectKey(u'3', {}, u"3");
    InjectKey(VK_RETURN, {}, u"\r");
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(dialog_->edPassword->Text(), u"S3");
}

TEST_F(PasswordTest, EscapeCancels) {
  EXPECT_EQ(Show([](TfrmPassword*) { InjectKey(VK_ESCAPE); }), mrCancel);
}

TEST_F(PasswordTest, ALongQuestionMakesTheDialogTallerInsteadOfClippingIt) {
  int shortHeight = 0;
  dialog_->lblMessage->SetCaption(u"The file 'a.daa' is password-protected.\n\nPlease enter the password:");
  Show([&](TfrmPassword* form) {
    shortHeight = form->ClientHeight();
    form->SetModalResult(mrCancel);
  });
  EXPECT_EQ(shortHeight, 116);
  // A second dialog starts from the design size. The fixture takes ownership in the next line and
  // destroys the first one; the plain pointer is only for reading the layout later.
  TfrmPassword* tall = new TfrmPassword(nullptr);
  dialog_.reset(tall);
  tall->lblMessage->SetCaption(u"The file '" + String(300, u'n') +
                               u".daa' is password-protected.\n\nPlease enter the password:");
  int tallHeight = 0;
  int messageBottom = 0;
  Show([&](TfrmPassword* form) {
    tallHeight = form->ClientHeight();
    messageBottom = form->lblMessage->Top() + form->lblMessage->Height();
    form->SetModalResult(mrCancel);
  });
  EXPECT_GT(tallHeight, 116);
  // The space around the controls stays fixed as the dialog grows: 4 between message and edit box,
  // 8 below the OK button. At a height of 160 that button would end at 152.
  EXPECT_EQ(messageBottom + 4, tall->edPassword->Top());
  EXPECT_EQ(tall->btnOK->Top() + tall->btnOK->Height() + 8, tallHeight);
}

}  // namespace
