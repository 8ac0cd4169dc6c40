/*
 * Checks that the program's windows carry a shadow component set up with the common skin, and that
 * the shadow follows a window on screen. Start brings up the program with its global forms, and
 * the test makes the remaining windows itself. One window is then shown and hidden to see the
 * shadow appear around it and go away.
 */
#include <gtest/gtest.h>

#include <memory>

#include "brennor/Audiooptions.h"
#include "brennor/Burnoptions.h"
#include "brennor/Copycdprocess.h"
#include "brennor/Erase.h"
#include "brennor/Formabout.h"
#include "brennor/Info.h"
#include "brennor/Multisession.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/Password.h"
#include "brennor/Write.h"
#include "brennor/tests/StartedTesting.h"
#include "kyt-media/KytFormShadow.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

using FormShadowsTest = StartedTest;

// Every window of the program casts the common skin's shadow; a shown window has it around it.
TEST_F(FormShadowsTest, EveryWindowCastsTheCommonSkinsShadow) {
  Start();
  auto box = std::make_unique<TfrmDlg>(nullptr);
  auto about = std::make_unique<TFormAbout>(nullptr);
  auto notice = std::make_unique<TfrmMultisession>(nullptr);
  auto password = std::make_unique<TfrmPassword>(nullptr);
  struct Case {
    TForm* form;
    TKytFormShadow* shadow;
  };
  // Holds plain pointers; the unique_ptrs above keep the four windows made here alive until the
  // test ends.
  const Case cases[] = {
      {manager_.get(), manager_->KytFormShadow},
      {box.get(), box->KytFormShadow},
      {about.get(), about->KytFormShadow},
      {frmWrite, frmWrite->KytFormShadow},
      {frmBurnOptions, frmBurnOptions->KytFormShadow},
      {frmAudioOptions, frmAudioOptions->KytFormShadow},
      {frmErase, frmErase->KytFormShadow},
      {frmCopyCDProcess, frmCopyCDProcess->KytFormShadow},
      {frmInfo, frmInfo->KytFormShadow},
      {notice.get(), notice->KytFormShadow},
      {password.get(), password->KytFormShadow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.form->Name()));
    ASSERT_NE(c.shadow, nullptr);
    EXPECT_EQ(c.shadow->Owner(), c.form);
    EXPECT_EQ(c.shadow->Name(), u"KytFormShadow");
    EXPECT_EQ(c.shadow->SkinData(), dmCommon->spSkinData1);
    EXPECT_EQ(c.shadow->SkinDataName(), u"FormShadow");
    EXPECT_EQ(c.shadow->Alpha(), 255);
  }
  // Shown and activated, the window has the shadow around it after the shadow's short delay.
  frmErase->Show();
  SetForegroundWindow(frmErase->Handle());
  // The first pass lets pending messages start the delay, the clock then moves past it, and the
  // second pass delivers the timer that has come due.
  const auto tick = [this] {
    Application->ProcessMessages();
    clock_.Advance(10);
    Application->ProcessMessages();
  };
  tick();
  TForm* shadow = frmErase->KytFormShadow->ShadowWindow();
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(IsWindowVisible(shadow->Handle()));
  const TRect spacing = frmErase->KytFormShadow->Spacing();
  const TRect form = frmErase->BoundsRect();
  // With no spacing at all the comparison below would accept a shadow hidden exactly behind the
  // window.
  EXPECT_GT(spacing.Left + spacing.Right + spacing.Top + spacing.Bottom, 0);
  // Each side is pushed outwards by its own spacing: a left edge at 100 with a left spacing of 10
  // puts the shadow's at 90.
  EXPECT_EQ(shadow->BoundsRect(), TRect(form.Left - spacing.Left, form.Top - spacing.Top,
                                        form.Right + spacing.Right, form.Bottom + spacing.Bottom));
  frmErase->Hide();
  tick();
  EXPECT_FALSE(IsWindowVisible(shadow->Handle()));
}

}  // namespace
