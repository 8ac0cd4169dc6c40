// The folder settings read at start, beside the test program as beside the real one.

#include <gtest/gtest.h>

#include <filesystem>

#include "faltis/General.h"
#include "faltis/LayersDrawing.h"
#include "faltis/tests/program/FaltisTesting.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Modules.h"
#include "platform/win/Registry.h"
#include "shared/Zorbregistry.h"

namespace {

// Writes folder settings to a fresh registry, runs ReadProgramSettings, and checks either the
// globals it fills or the message of the exception it throws. Failure turns both outcomes into a
// string, with the empty string for success. The settings live in globals, so a test has to call
// Failure before it looks at them. The last test carries a failure on to the fatal report, which
// ends the process.
class GeneralSettings : public FaltisTest {
 protected:
  static void Set(const char16_t* name, const String& value) {
    ZorbRegistry(HKEY_CURRENT_USER, ProgramKey).WriteString(name, value);
  }
  // The message of the start's failure; empty when it passed.
  static String Failure() {
    try {
      ReadProgramSettings();
    } catch (const Exception& e) {
      return e.Message();
    }
    return u"";
  }
};

TEST_F(GeneralSettings, TheDefaultsFindTheShippedData) {
  EXPECT_EQ(Failure(), u"");
  String folder = GetProgramFolder();
  // GetProgramFolder ends with a separator and ProgramFolder does not. The subfolders therefore
  // carry their own leading slash and are joined by plain concatenation.
  folder.pop_back();
  EXPECT_EQ(ProgramFolder, folder);
  EXPECT_EQ(PresetFolder, u"/Presets");
  EXPECT_EQ(TxtPresetFile, u"Presets.xml");
  EXPECT_EQ(TexturesFolder, u"/Textures");
  EXPECT_EQ(TemplatesFolder, u"/Templates");
  EXPECT_EQ(StockFileName, u"Stocks.xml");
  EXPECT_EQ(Layers::TexturesFolder(), folder + u"/Textures");
  // No images folder ships: the picture dialogs start in the documents folder.
  EXPECT_EQ(ImageFolderPath(), folder_ / "documents");
  EXPECT_NE(ClearCaseTopCorner, nullptr);
}

TEST_F(GeneralSettings, AMissingPathStopsTheStartWithItsMessage) {
  struct Case {
    const char16_t* name;
    const char16_t* value;
    const char16_t* message;
  };
  // "Presets" without its slash fails too, since it would be glued to the last part of the program
  // folder's name.
  const Case cases[] = {{u"PresetFolder", u"/Nope", u"Invalid path to preset folder"},
                        {u"PresetFolder", u"Presets", u"Invalid path to preset folder"},
                        {u"TxtPresetFile", u"Nope.xml", u"Invalid path to text preset file"},
                        {u"TexturesFolder", u"/Nope", u"Invalid path to textures folder"},
                        {u"TemplatesFolder", u"/Nope", u"Invalid path to templates folder"},
                        {u"StockFile", u"Nope.xml", u"Invalid path to disk layouts file"}};
  for (const Case& c : cases) {
    // Values left from the case before would fail first and hide the one under test, so all of
    // them go back to their defaults.
    for (const Case& other : cases) ZorbRegistry(HKEY_CURRENT_USER, ProgramKey).DeleteValue(other.name);
    Set(c.name, c.value);
    EXPECT_EQ(Failure(), c.message) << StringToUtf8(c.name);
  }
  // The first failure ends the reading: the later setting is not read.
  Set(u"PresetFolder", u"/Nope");
  // Both settings are wrong now, and only the message of the preset folder, which is checked
  // earlier, may appear.
  Set(u"StockFile", u"Nope.xml");
  EXPECT_EQ(Failure(), u"Invalid path to preset folder");
}

TEST_F(GeneralSettings, EmptyAndOtherFolders) {
  // An empty value differs from a missing one: missing gives /Presets, while empty is accepted and
  // stays empty.
  Set(u"PresetFolder", u"");
  Set(u"DefImageFolder", u"/Templates");
  EXPECT_EQ(Failure(), u"");
  EXPECT_EQ(PresetFolder, u"");
  EXPECT_EQ(ImageFolderPath(), ProgramFolder + u"/Templates");
}

TEST_F(GeneralSettings, TheFatalReportMailsTheMessageAndEndsWithOne) {
  Set(u"PresetFolder", u"/Nope");
  ZorbRegistry(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quenta").WriteString(u"ESupport", u"help@quenta.example");
  const auto start = [] {
    // Queued inside the lambda because EXPECT_EXIT runs it in a child process, where the dialog is
    // shown.
    QueueDialogAnswer({});
    try {
      ReadProgramSettings();
    } catch (const Exception& e) {
      ReportFatalError(e.Message());
    }
  };
  EXPECT_EXIT(start(), testing::ExitedWithCode(1), "");
  // The parent shares no memory with the child, so the mail is checked through the file the opener
  // wrote.
  const auto opened = Opened(1);
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(opened[0].size(), 1u);
  const std::string& link = opened[0][0];
  EXPECT_EQ(link.rfind("mailto:", 0), 0u);
  EXPECT_NE(link.find("Subject=error-Quenta-user-ZorbFaltis%201.3.1.96&"), std::string::npos);
  // The 6 skips "&Body=" itself. The decoded notice ends with a blank line, and the error text is
  // what follows it.
  const std::string body = PercentDecode(link.substr(link.find("&Body=") + 6));
  EXPECT_EQ(body.substr(body.find("\n\n") + 2), "Error description:\"Invalid path to preset folder\"");
}

}  // namespace
