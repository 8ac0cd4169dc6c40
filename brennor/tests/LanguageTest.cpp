/*
 * Checks that translations come from a language file next to the test program and that message
 * boxes use them. The fixture deletes the file before the base class creates dmCommon and then
 * stores a language number in the registry, so a test that wants German writes the file and builds
 * a new TdmCommon afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "brennor/Common.h"
#include "brennor/Mymessagedlg.h"
#include "brennor/tests/BrennorTesting.h"
#include "platform/langpack/siComp.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/win/Modules.h"
#include "shared/Zorbheader.h"
#include "shared/Zorbregistry.h"

namespace {

constexpr int kEnglish = 1, kGerman = 3;

// The translation file lies beside this test program, named after it.
std::filesystem::path LanguageFile() {
  return std::filesystem::path(StringToUtf8(GetProgramFolder())) / "zorb_brennor_language_tests.sil";
}

class LanguageTest : public BrennorTest {
 protected:
  void SetUp() override {
    std::filesystem::remove(LanguageFile());
    BrennorTest::SetUp();  // dmCommon without the file
    // The stored number is one lower than the dispatcher's: CurLang 2 is expected to come out as
    // ActiveLanguage 3, kGerman.
    ZorbRegistry(HKEY_CURRENT_USER, u"SOFTWARE\\Quenta\\Brennor").WriteInteger(u"CurLang", 2);
  }
  void TearDown() override {
    SetModalFormHandler(u"frmDlg", nullptr);
    std::filesystem::remove(LanguageFile());
    BrennorTest::TearDown();
  }
  static void WriteLanguageFile() {
    std::ofstream(LanguageFile(), std::ios::binary) << "ZorbSIL 1\n"
                                                       "[TfrmDlg]\n"
                                                       "msgInfoYes\tGerman\tJa\n"
                                                       "msgInfoNo\tGerman\tNein\n"
                                                       "msgEmpty\tGerman\t\n";
  }
};

TEST_F(LanguageTest, TheStoredLanguageNeedsTheTranslationFile) {
  EXPECT_EQ(dmCommon->siLangDispatcher1->ActiveLanguage(), kEnglish);
  WriteLanguageFile();
  TdmCommon common(nullptr);
  EXPECT_EQ(common.siLangDispatcher1->ActiveLanguage(), kGerman);
  TfrmDlg box(nullptr);
  box.siLang1->SetLangDispatcher(common.siLangDispatcher1);
  EXPECT_EQ(LoadLangText(box.siLang1, u"msgInfoYes", u"Yes"), u"Ja");
  EXPECT_EQ(LoadLangText(box.siLang1, u"msgMissing", u"Missing"), u"Missing");
  // An empty translation counts as none and gives the default text, just as a missing key does.
  EXPECT_EQ(LoadLangText(box.siLang1, u"msgEmpty", u"Empty"), u"Empty");
}

TEST_F(LanguageTest, TheMessageBoxSpeaksTheActiveLanguage) {
  WriteLanguageFile();
  // The global has to be replaced, because the one from SetUp was created before the language file
  // existed.
  delete dmCommon;
  dmCommon = new TdmCommon(nullptr);
  std::vector<String> captions;
  SetModalFormHandler(u"frmDlg", [&](TCustomForm* form) {
    auto* box = static_cast<TfrmDlg*>(form);
    for (TspSkinButton* button : {box->MyButton1, box->MyButton2, box->MyButton3}) captions.push_back(button->Caption());
    box->MyButton1->Click();
  });
  EXPECT_EQ(ShowMessageBox(u"Zorb Brennor", u"Text", 3, 3, 0, u""), 6);  // "Ja" still means Yes
  // The language file has no text for the third button, so its English default shows beside the
  // German captions.
  EXPECT_EQ(captions, (std::vector<String>{u"Ja", u"Nein", u"Cancel"}));
}

}  // namespace
