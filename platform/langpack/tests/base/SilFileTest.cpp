/*
 * Feeds texts to the parser and checks what Find, Keys and Empty report. Most tests go through
 * Read, which loads one text and keeps the outcome; the last two use TSilTranslations directly,
 * because they load into the same object repeatedly. Together they show the line between a skipped
 * entry, where loading still succeeds, and a rejected file, which leaves nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/langpack/base/SilFile.h"

namespace {

// Reads `body` after the header line and returns what German gives for key in [TfrmMainB].
struct Read {
  TSilTranslations sil;
  String error;
  bool ok;
  explicit Read(const std::string& text) { ok = sil.LoadFromText(text, error); }
  const String* German(const char16_t* key) const { return sil.Find(u"TfrmMainB", key, u"German"); }
};

TEST(SilFile, EntriesOfTheNamedSectionAndLanguage) {
  // Mixes a byte-order mark, CRLF and LF ends, a comment and an empty line; none of them may show
  // up in a key or text.
  Read read(
      "\xEF\xBB\xBFZorbSIL 1\r\n"
      "; German texts\r\n"
      "\r\n"
      "[TfrmMainB]\r\n"
      "btnBurn.Caption\tGerman\tBrennen\r\n"
      "btnBurn.Caption\tFrench\tGraver\r\n"
      "[TframeCopyCD]\n"
      "btnBurn.Caption\tGerman\tKopieren\n");
  ASSERT_TRUE(read.ok);
  EXPECT_TRUE(read.error.empty());
  ASSERT_NE(read.German(u"btnBurn.Caption"), nullptr);
  EXPECT_EQ(*read.German(u"btnBurn.Caption"), u"Brennen");
  EXPECT_EQ(*read.sil.Find(u"TfrmMainB", u"btnBurn.Caption", u"French"), u"Graver");
  // The same key and language in another section keeps its own text.
  EXPECT_EQ(*read.sil.Find(u"TframeCopyCD", u"btnBurn.Caption", u"German"), u"Kopieren");
  EXPECT_EQ(read.sil.Find(u"TfrmMainB", u"btnBurn.Caption", u"Italian"), nullptr);
  EXPECT_EQ(read.sil.Find(u"TfrmOther", u"btnBurn.Caption", u"German"), nullptr);
}

TEST(SilFile, EachLineKindGivesItsText) {
  struct Case {
    const char* line;
    const char16_t* text;  // null: the line gives no entry
  } cases[] = {
      {"k\tGerman\tzwei\\tSpalten\\nZeilen\\r\\\\", u"zwei\tSpalten\nZeilen\r\\"},
      {"k\tGerman\t", u""},
      {"k\tGerman\tÄrger über Öl", u"Ärger über Öl"},
      {"k\tGerman", nullptr},
      {"k German Text", nullptr},
      {"k\tGerman\tzu\tviele", nullptr},
      {"\tGerman\tText", nullptr},
      {"k\t\tText", nullptr},
      {"k\tGerman\tunbekannt\\q", nullptr},
      {"k\tGerman\tEnde\\", nullptr},
      {";k\tGerman\tText", nullptr},
  };
  for (const Case& c : cases) {
    // In the cases, \t in the source is a real tab that separates fields, while \\t reaches the
    // parser as a backslash and a letter.
    Read read(std::string("ZorbSIL 1\n[TfrmMainB]\n") + c.line + "\n");
    // Loading succeeds for the malformed lines too, as they are skipped one by one.
    ASSERT_TRUE(read.ok) << c.line;
    const String* text = read.German(u"k");
    if (c.text == nullptr) {
      EXPECT_EQ(text, nullptr) << c.line;
    } else {
      ASSERT_NE(text, nullptr) << c.line;
      EXPECT_EQ(*text, c.text) << c.line;
    }
  }
}

TEST(SilFile, ALaterDuplicateWinsAndKeysKeepTheirFirstOrder) {
  Read read("ZorbSIL 1\n[TfrmMainB]\nb\tGerman\teins\na\tGerman\tA\nb\tGerman\tzwei\n");
  EXPECT_EQ(*read.German(u"b"), u"zwei");
  // The second entry for "b" changes its text but not its place ahead of "a".
  EXPECT_EQ(read.sil.Keys(u"TfrmMainB"), (std::vector<String>{u"b", u"a"}));
}

TEST(SilFile, EntriesOutsideAWellFormedSectionBelongToNoForm) {
  // The three entries stand before any heading, under a heading without its closing bracket, and
  // under one without a name. None creates a section, so the result is empty.
  Read read("ZorbSIL 1\nk\tGerman\tvorher\n[TfrmMainB\nk\tGerman\tkaputt\n[]\nk\tGerman\tleer\n");
  EXPECT_TRUE(read.ok);
  EXPECT_TRUE(read.sil.Empty());
}

TEST(SilFile, TextWithoutTheHeaderIsCorruptAndEmptiesWhatWasRead) {
  TSilTranslations sil;
  String error;
  ASSERT_TRUE(sil.LoadFromText("ZorbSIL 1\n[TfrmMainB]\nk\tGerman\tText\n", error));
  // "ZorbSIL 2" shows that the whole first line is compared, not just its beginning.
  for (const char* bad : {"", "ZorbSIL 2\n[TfrmMainB]\nk\tGerman\tText\n",
                          "[TfrmMainB]\nk\tGerman\tText\n", "\x89PNG\r\n\x1a\n"}) {
    EXPECT_FALSE(sil.LoadFromText(bad, error)) << bad;
    EXPECT_NE(error.find(u"ZorbSIL 1"), String::npos);
    EXPECT_TRUE(sil.Empty());
    // Loads good text again, so that the next bad one has something to clear.
    ASSERT_TRUE(sil.LoadFromText("ZorbSIL 1\n[TfrmMainB]\nk\tGerman\tText\n", error));
  }
}

TEST(SilFile, AMissingFileGivesNothingAndSaysSo) {
  const std::filesystem::path dir = testing::TempDir();
  TSilTranslations sil;
  String error;
  EXPECT_FALSE(sil.LoadFromFile(u"/nonexistent/ZorbBrennor.sil", error));
  EXPECT_FALSE(error.empty());
  const std::filesystem::path file = dir / "SilFileTest.sil";
  std::ofstream(file, std::ios::binary) << "ZorbSIL 1\n[TfrmMainB]\nk\tGerman\tDatei\n";
  // Succeeds on the object whose previous load failed, so a failure does not carry over.
  ASSERT_TRUE(sil.LoadFromFile(file.u16string(), error));
  EXPECT_EQ(*sil.Find(u"TfrmMainB", u"k", u"German"), u"Datei");
  std::filesystem::remove(file);
}

}  // namespace
