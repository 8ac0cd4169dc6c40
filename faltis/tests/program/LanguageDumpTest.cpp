// The shipped "Language.xml" is the dump of a built-in English run: start-up with the command
// dialogs, one message box, the update dialog, exit. The run here writes a fresh dump in a
// temporary folder and compares it with the shipped file, so a form or key added later is not
// forgotten. After such a change, regenerate it from the source folder with
//   ZORB_FALTIS_LANGUAGE_DUMP=faltis/data/Language.xml build/default/tests/zorb_faltis_tests
//   --gtest_filter=LanguageDump.*

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BuildPaths.h"
#include "faltis/Updatezorb.h"
#include "faltis/tests/program/MainformTesting.h"
#include "faltis/tests/program/MessageBoxTesting.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "shared/Zorbregistry.h"

namespace {

using LanguageDump = MainformTest;

TEST_F(LanguageDump, TheShippedFileIsTheDumpOfABuiltInEnglishRun) {
  // The run writes its file beside the program: here a folder of this test alone.
  const String programFolder = ProgramFolder;
  ProgramFolder = Utf8ToString(folder_.Path());
  ZorbRegistry(HKEY_CURRENT_USER, ProgramKey).WriteInteger(u"CurLang", 0x8000);
  CreateAsTheProgramDoes();
  CreateFaltisDialogs();
  Start({});
  {
    MessageBoxAnswers boxes;
    ShowMessageDlg(u"Save changes?", mtConfirmation, mbYesNoCancel, MainFrm->MainContainer);
  }
  SetModalFormHandler(u"frmUpdate", [](TCustomForm* Form) { Form->SetModalResult(7); });
  ShowUpdateDialog(u"ZorbFaltis", {ProgramKey, ProgramKey, u"", u""});
  SetModalFormHandler(u"frmUpdate", nullptr);
  DeleteForms();
  ProgramFolder = programFolder;

  const std::string dump = ReadAll(folder_.Native("Language.xml"));
  ASSERT_NE(dump.find("<RootElement>"), std::string::npos);
  if (const char* target = std::getenv("ZORB_FALTIS_LANGUAGE_DUMP")) {
    std::ofstream(target, std::ios::binary) << dump;
    GTEST_SKIP() << "written to " << target;
  }
  EXPECT_TRUE(dump == ReadAll(ZORB_SOURCE_DIR "/faltis/data/Language.xml"))
      << "the forms or keys changed: regenerate faltis/data/Language.xml (see the top of this file)";
}

}  // namespace
