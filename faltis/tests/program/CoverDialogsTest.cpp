// The preset name dialog and the About box as a user runs them.

#include <gtest/gtest.h>

#include <fstream>

#include "BuildPaths.h"
#include "faltis/tests/program/MainformTesting.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytedit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "shared/Zorbregistry.h"

namespace {

class CoverDialogsTest : public MainformTest {
 protected:
  void TearDown() override {
    SetModalFormHandler(u"PresetNameDlg", nullptr);
    SetModalFormHandler(u"frmAbout", nullptr);
    MainformTest::TearDown();
  }
  // Runs the dialog modally and returns its answer. The steps have to close it themselves with a
  // button or a key. They are captured by value because the handler stays registered after this
  // method returns.
  bool Name(std::function<void(TPresetNameDlg*)> steps) {
    SetModalFormHandler(u"PresetNameDlg",
                        [steps](TCustomForm* form) { steps(static_cast<TPresetNameDlg*>(form)); });
    return PresetNameDlg->Execute();
  }
  // The About box shown; Steps run while it is up.
  void About(std::function<void(TfrmAbout*)> steps) {
    SetModalFormHandler(u"frmAbout", [steps](TCustomForm* form) {
      steps(static_cast<TfrmAbout*>(form));
      // The box is closed here after the steps, so unlike those given to Name they must not close
      // it.
      InjectClick(static_cast<TfrmAbout*>(form)->btnOK, 10, 10);
    });
    MainFrm->About1Click(nullptr);
  }
};

TEST_F(CoverDialogsTest, TheForbiddenCharactersNeverReachThePresetName) {
  EXPECT_TRUE(Name([](TPresetNameDlg* dlg) {
    dlg->fPresetName->SetFocus();
    // Each character is sent as a key press of its own, so the dialog's key filter sees it. Of the
    // whole string only a, b, c, the quotation mark and d get through.
    for (const char16_t c : String(u"a\\/b:*?c<>|\"d")) InjectKey(0, {}, String(1, c));
    InjectClick(dlg->OKBtn, 10, 10);
  }));
  EXPECT_EQ(PresetNameDlg->GetPresetName(), u"abc\"d");
  // Pasted text is not filtered; the caller makes it safe.
  EXPECT_TRUE(Name([](TPresetNameDlg* dlg) {
    EXPECT_EQ(dlg->fPresetName->Text(), u"");
    // Setting the text directly involves no key press, so the asterisk stays.
    dlg->fPresetName->SetText(u"x*y");
    InjectClick(dlg->OKBtn, 10, 10);
  }));
  EXPECT_EQ(PresetNameDlg->GetPresetName(), u"x*y");
}

TEST_F(CoverDialogsTest, EachRunStartsEmptyAndEnterOkAndCancelAnswerIt) {
  const struct {
    const char* how;
    bool accepted;
  } cases[] = {{"ok", true}, {"enter", true}, {"cancel", false}, {"escape", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string how = c.how;
    EXPECT_EQ(Name([how](TPresetNameDlg* dlg) {
                EXPECT_EQ(dlg->fPresetName->Text(), u"");
                dlg->fPresetName->SetFocus();
                if (how == "ok") InjectClick(dlg->OKBtn, 10, 10);
                if (how == "enter") InjectKey(VK_RETURN);
                if (how == "cancel") InjectClick(dlg->CancelBtn, 10, 10);
                if (how == "escape") InjectKey(VK_ESCAPE);
              }),
              c.accepted);
    // Nothing is typed in any of the runs, so the name is empty whether the dialog was accepted or
    // cancelled; only the answer of Execute tells the cases apart. OK and Enter accept even an
    // empty name.
    EXPECT_EQ(PresetNameDlg->GetPresetName(), u"");
  }
}

TEST_F(CoverDialogsTest, F1InThePresetNameOpensThePresetsTopic) {
  UseShippedHelp();
  Name([](TPresetNameDlg* dlg) {
    dlg->fPresetName->SetFocus();
    InjectKey(VK_F1);
    // Closes the dialog so that Execute can return; its answer does not matter here.
    InjectClick(dlg->CancelBtn, 10, 10);
  });
  EXPECT_EQ(OpenedPage(), ZORB_SOURCE_DIR "/resources/help/Faltis/ProgramInterface/presets.htm");
}

TEST_F(CoverDialogsTest, TheAboutBoxShowsTheVersionAndItsLinksOpenTheAddresses) {
  About([](TfrmAbout* dlg) {
    EXPECT_TRUE(dlg->LblVersion->Visible());
    EXPECT_EQ(dlg->LblVersion->Caption(), u"ver. 1.3.1");
    EXPECT_TRUE(dlg->lblEmail->Visible());
    EXPECT_TRUE(dlg->lblWeb->Visible());
    InjectClick(dlg->lblWeb, 5, 5);
  });
  // Opened addresses add up over both showings of the box. The web link is clicked first and the
  // mail link second, which fixes the order of the entries checked below.
  ASSERT_EQ(Opened(1).size(), 1u);
  About([](TfrmAbout* dlg) { InjectClick(dlg->lblEmail, 5, 5); });
  const auto opened = Opened(2);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], std::vector<std::string>{"https://maker.example/faltis?a=1&b=2"});
  EXPECT_EQ(opened[1], std::vector<std::string>{
                           StringToUtf8(BuildSupportMailTo(2, u"*Enter your question here*"))});
  EXPECT_NE(opened[1][0].find("question-Quenta"), std::string::npos);
}

TEST_F(CoverDialogsTest, WithoutAVersionRecordOrSupportAddressTheirLinesAreHidden) {
  std::ofstream(folder_.Native("plain")) << "no record";
  // The form already exists, so this file and the registry value below must be picked up when the
  // box is shown, not when it is created. Both are therefore set before About runs.
  frmAbout->VersionFile = folder_ / "plain";
  ZorbRegistry(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quenta\\").WriteString(u"ESupport", u"");
  About([](TfrmAbout* dlg) {
    EXPECT_FALSE(dlg->LblVersion->Visible());
    EXPECT_FALSE(dlg->lblEmail->Visible());
  });
}

}  // namespace
