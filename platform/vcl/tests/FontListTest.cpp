#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vcl/Gdi.h"

namespace {

struct Seen {
  std::vector<std::pair<std::string, int>> entries;
  size_t stopAfter = 0;  // 0: never stop
};

int Collect(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM lParam) {
  auto* seen = reinterpret_cast<Seen*>(lParam);
  EXPECT_GT(metrics->tmHeight, 0);
  EXPECT_EQ(type, static_cast<DWORD>(TRUETYPE_FONTTYPE));
  seen->entries.emplace_back(font->lfFaceName, font->lfCharSet);
  return seen->entries.size() == seen->stopAfter ? 0 : 1;
}

TEST(FontList, FacesOnceEachAndAFacesCharacterSetsFromItsWritingSystems) {
  Seen faces;
  EnumFontsA(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&faces));
  std::vector<std::string> names;
  for (const auto& entry : faces.entries) names.push_back(entry.first);
  ASSERT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());

  LOGFONTA query{};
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
  EXPECT_EQ(std::find(charsets.begin(), charsets.end(), DEFAULT_CHARSET), charsets.end());

  query.lfCharSet = GREEK_CHARSET;
  Seen greek;
  EnumFontFamiliesExA(nullptr, &query, Collect, reinterpret_cast<LPARAM>(&greek), 0);
  EXPECT_EQ(greek.entries, (std::vector<std::pair<std::string, int>>{{"DejaVu Sans", GREEK_CHARSET}}));

  query.lfCharSet = DEFAULT_CHARSET;
  Seen stopped;
  stopped.stopAfter = 1;
  EXPECT_EQ(EnumFontFamiliesExA(nullptr, &query, Collect, reinterpret_cast<LPARAM>(&stopped), 0), 0);
  EXPECT_EQ(stopped.entries.size(), 1u);
}

}  // namespace
