/*
 * Checks the ini classes by writing values, reading them back and comparing the bytes of the files
 * they leave. TIniFile is used where changes must reach the disk as they are made, and TMemIniFile
 * where the content is held in memory until UpdateFile. Section and key names match without regard
 * to case throughout, while the order of the lines is kept.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "BuildPaths.h"
#include "platform/vcl/rtl/IniFiles.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/WinStrings.h"

namespace {

// Binary mode keeps the carriage returns, so a comparison sees the exact line ends. A file that
// cannot be opened reads as an empty string.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::vector<String> Lines(TStrings& list) {
  std::vector<String> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

class IniFiles : public ::testing::Test {
 protected:
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ini-" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
  String PathOf(const char* name) { return Utf8ToString((folder / name).string()); }
};

TEST_F(IniFiles, KeysKeepWriteOrderInTheFile) {
  String path = PathOf("order.ini");
  {
    // The inner scope ends the writer before the file is read back through another object.
    TIniFile ini(path);
    ini.WriteString(u"First", u"x", u"1");
    ini.WriteString(u"New", u"c", u"3");
    ini.WriteString(u"New", u"a", u"1");
    ini.WriteString(u"new", u"B", u"2");
    // The key matches c despite the case. It keeps the first place in the section but takes the
    // new spelling as well as the new value, hence C=30 ahead of a and B.
    ini.WriteString(u"NEW", u"C", u"30");  // replaces c in place
  }
  TMemIniFile reread(path);
  TStringList keys;
  reread.ReadSection(u"New", &keys);
  EXPECT_EQ(Lines(keys), (std::vector<String>{u"C", u"a", u"B"}));
  EXPECT_EQ(reread.ReadString(u"new", u"c", u"?"), u"30");
  EXPECT_EQ(ReadBytes(folder / "order.ini"), "[First]\r\nx=1\r\n\r\n[New]\r\nC=30\r\na=1\r\nB=2\r\n\r\n");
}

TEST_F(IniFiles, EraseSectionAndDeleteKeyLeaveTheRest) {
  String path = PathOf("erase.ini");
  TIniFile ini(path);
  ini.WriteInteger(u"A", u"k", 1);
  ini.WriteInteger(u"B", u"k", 2);
  ini.WriteInteger(u"C", u"k", 3);
  ini.WriteBool(u"C", u"flag", true);
  ini.EraseSection(u"b");
  ini.DeleteKey(u"C", u"K");
  TStringList sections;
  ini.ReadSections(&sections);
  EXPECT_EQ(Lines(sections), (std::vector<String>{u"A", u"C"}));
  EXPECT_FALSE(ini.ValueExists(u"C", u"k"));
  EXPECT_TRUE(ini.ReadBool(u"C", u"flag", false));
  // A second object reads the file while the first is still alive, which shows that the writes are
  // on disk without a call to UpdateFile.
  EXPECT_EQ(TMemIniFile(path).ReadInteger(u"A", u"k", 0), 1);
}

TEST_F(IniFiles, SkinDataRoundTripsByteForByte) {
  std::filesystem::path golden = std::filesystem::path(ZORB_SOURCE_DIR) / "platform/vcl/rtl/tests/data/skin-data.ini";
  std::filesystem::copy_file(golden, folder / "skin.ini");
  TMemIniFile ini(PathOf("skin.ini"));
  EXPECT_EQ(ini.ReadInteger(u"Timeline", u"CursorColor", 0), -16777201);
  EXPECT_EQ(ini.ReadString(u"FormShadow", u"skinrect", u""), u"0,0,120,40");
  EXPECT_EQ(ini.ReadInteger(u"SKINCONTROLS", u"missing", 7), 7);
  // With false the loaded content stays and only the target name changes, so UpdateFile writes the
  // skin data to the new file and leaves the source alone.
  ini.Rename(PathOf("written.ini"), false);
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes(folder / "written.ini"), ReadBytes(golden));
}

TEST(IniValues, IntegersAndTextsAsTheFileHasThem) {
  const std::vector<std::pair<String, int>> cases = {
      {u"-16777201", -16777201}, {u"0x1F", 31}, {u"$FF000000", -16777216},
      {u" 42 ", 42},            {u"12abc", -1}, {u"99999999999", -1}, {u"", -1},
  };
  TMemIniFile ini(u"");
  // Hexadecimal texts fill all 32 bits, so $FF000000 comes back as -16777216. Text with trailing
  // letters, a number too large for an int and an empty value all fall back to the default of -1.
  for (const auto& [text, expected] : cases) {
    ini.WriteString(u"S", u"v", text);
    EXPECT_EQ(ini.ReadInteger(u"S", u"v", -1), expected) << StringToUtf8(text);
  }
  TStringList lines;
  // The second header differs only in case, so its lines join the first section. Blanks around
  // names and values are trimmed, those inside a value stay, and a line without an equals sign is
  // still listed.
  lines.SetText(u"; comment\r\nloose=before any section\r\n[ S ]\r\n  key = value with blanks  \r\nbare\r\n[s]\r\nmore=1\r\n");
  ini.SetStrings(&lines);
  EXPECT_EQ(ini.ReadString(u"S", u"KEY", u""), u"value with blanks");
  TStringList values;
  ini.ReadSectionValues(u"S", &values);
  EXPECT_EQ(Lines(values), (std::vector<String>{u"key=value with blanks", u"bare", u"more=1"}));
  EXPECT_FALSE(ini.SectionExists(u"other"));
}

}  // namespace
