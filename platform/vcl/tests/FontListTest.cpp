/*
 * Enumerates fonts through the GDI calls and compares the names, character sets and types that the
 * callbacks receive. Each callback gets the address of a record through lParam, appends to it, and
 * decides by its return value whether the enumeration goes on. One test asks about the installed
 * fonts and needs DejaVu Sans among them; the other installs a list of its own and removes it
 * before it asks for an installed font.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vcl/Gdi.h"
#include "platform/vcl/VclTesting.h"

namespace {

// Both vectors grow by one per callback, so equal indexes belong to the same report.
struct Seen {
  std::vector<std::pair<std::string, int>> entries;
  std::vector<DWORD> types;
  size_t stopAfter = 0;  // 0: never stop
};

int CollectWide(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM lParam) {
  auto* seen = reinterpret_cast<Seen*>(lParam);
  seen->types.push_back(type);
  std::string name;
  // Cutting each unit to a char keeps ASCII names intact, which the names compared here are.
  for (const WCHAR* c = font->lfFaceName; *c; ++c) name += static_cast<char>(*c);
  seen->entries.emplace_back(name, font->lfCharSet);
  return 1;
}

int Collect(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM lParam) {
  auto* seen = reinterpret_cast<Seen*>(lParam);
  EXPECT_GT(metrics->tmHeight, 0);
  seen->types.push_back(type);
  seen->entries.emplace_back(font->lfFaceName, font->lfCharSet);
  // Compared after the append, so a stopAfter of 1 stops on the first call, while 0 can never
  // match a size that is at least 1.
  return seen->entries.size() == seen->stopAfter ? 0 : 1;
}

TEST(FontList, FacesOnceEachAndAFacesCharacterSetsFromItsWritingSystems) {
  Seen faces;
  EnumFontsA(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&faces));
  std::vector<std::string> names;
  for (const auto& entry : faces.entries) names.push_back(entry.first);
  ASSERT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());
  EXPECT_EQ(faces.types[0], static_cast<DWORD>(TRUETYPE_FONTTYPE));
  std::sort(names.begin(), names.end());
  // Sorting brings equal names together, so finding no equal neighbours proves that no face came
  // twice.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());

  LOGFONTA query{};
  // The lower-case query must find the face and still report it in its own spelling.
  std::strcpy(query.lfFaceName, "dejavu sans");
  query.lfCharSet = DEFAULT_CHARSET;
  Seen sets;
  EXPECT_EQ(EnumFontFamiliesExA(nullptr, &query, Collect, reinterpret_cast<LPARAM>(&sets), 0), 1);
  std::vector<int> charsets;
  for (const auto& entry : sets.entries) {
    EXPECT_EQ(entry.first, "DejaVu Sans");
    charsets.push_back(entry.second);
  }
  for (int wanted : {ANSI_CHARSET, EASTEUROPE_CHARSET, GREEK_CHARSET, RUSSIAN_CHARSET}) {
    EXPECT_NE(std::find(charsets.begin(), charsets.end(), wanted), charsets.end()) << wanted;
  }
  // DEFAULT_CHARSET in a query asks for every character set; it is not one that a face reports.
  EXPECT_EQ(std::find(charsets.begin(), charsets.end(), DEFAULT_CHARSET), charsets.end());

  query.lfCharSet = GREEK_CHARSET;
  Seen greek;
  EnumFontFamiliesExA(nullptr, &query, Collect, reinterpret_cast<LPARAM>(&greek), 0);
  EXPECT_EQ(greek.entries, (std::vector<std::pair<std::string, int>>{{"DejaVu Sans", GREEK_CHARSET}}));

  query.lfCharSet = DEFAULT_CHARSET;
  Seen stopped;
  stopped.stopAfter = 1;
  // The call returns the callback's last value: 0 here, against the 1 of the full run above.
  EXPECT_EQ(EnumFontFamiliesExA(nullptr, &query, Collect, reinterpret_cast<LPARAM>(&stopped), 0), 0);
  EXPECT_EQ(stopped.entries.size(), 1u);
}

TEST(FontList, ATestListAnswersInsteadOfTheInstalledFonts) {
  // "Alpha Bitmap" names no character set and is expected as ANSI_CHARSET. "Zeta Serif" names two,
  // which tells a listing of faces from a listing of one face's sets.
  const std::vector<TestFontFace> faces = {{u"Zeta Serif", {RUSSIAN_CHARSET, ANSI_CHARSET}, TRUETYPE_FONTTYPE},
                                           {u"Alpha Bitmap", {}, RASTER_FONTTYPE},
                                           {u"Symbolic", {SYMBOL_CHARSET}, TRUETYPE_FONTTYPE}};
  SetTestFontList(&faces);
  Seen once;
  EnumFontsW(nullptr, nullptr, CollectWide, reinterpret_cast<LPARAM>(&once));
  // Each face once, in its first character set.
  EXPECT_EQ(once.entries, (std::vector<std::pair<std::string, int>>{
                              {"Zeta Serif", RUSSIAN_CHARSET}, {"Alpha Bitmap", ANSI_CHARSET}, {"Symbolic", SYMBOL_CHARSET}}));
  EXPECT_EQ(once.types, (std::vector<DWORD>{TRUETYPE_FONTTYPE, RASTER_FONTTYPE, TRUETYPE_FONTTYPE}));
  LOGFONTW query{};
  const std::u16string zeta = u"zeta serif";
  // Copies the letters alone; the terminator comes from query{} having zeroed the array.
  std::copy(zeta.begin(), zeta.end(), query.lfFaceName);
  query.lfCharSet = DEFAULT_CHARSET;
  Seen sets;
  EnumFontFamiliesExW(nullptr, &query, CollectWide, reinterpret_cast<LPARAM>(&sets), 0);
  EXPECT_EQ(sets.entries,
            (std::vector<std::pair<std::string, int>>{{"Zeta Serif", RUSSIAN_CHARSET}, {"Zeta Serif", ANSI_CHARSET}}));
  // Brings the installed fonts back; the test list has no DejaVu Sans for the query below.
  SetTestFontList(nullptr);
  Seen installed;
  EnumFontsW(nullptr, u"DejaVu Sans", CollectWide, reinterpret_cast<LPARAM>(&installed));
  ASSERT_EQ(installed.entries.size(), 1u);
  EXPECT_EQ(installed.entries[0].first, "DejaVu Sans");
}

}  // namespace
