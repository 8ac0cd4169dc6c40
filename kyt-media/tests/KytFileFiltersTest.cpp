/*
 * Checks how a filter text such as Images|*.bmp;*.jpg is split into descriptions and extensions,
 * and how file paths are matched against the result. The tables run each row through a fresh
 * TKytFileFilters, so no row depends on the one before. The filter index used for matching counts
 * from 1, while GetFilter counts from 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kyt-media/KytFileFilters.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

namespace {

std::vector<String> ExtensionsOf(TKytFileFilter& filter) {
  std::vector<String> all;
  for (int i = 0; i < filter.Extensions.Count(); ++i) all.push_back(filter.Extensions[i]);
  return all;
}

struct FilterTextCase {
  const char16_t* text;
  std::vector<std::pair<String, std::vector<String>>> filters;
};

TEST(KytFileFilters, TextsGiveTheirFilters) {
  // A last description without masks is dropped, while an empty description before a mask is kept.
  // Only what follows the last dot counts, so *.tar.gz gives .gz.
  const FilterTextCase cases[] = {
      {u"Images|*.bmp;*.JPG|All|*.*", {{u"Images", {u".bmp", u".JPG"}}, {u"All", {u".*"}}}},
      {u"Images|*.bmp", {{u"Images", {u".bmp"}}}},
      {u"Images", {}},
      {u"|*.bmp", {{u"", {u".bmp"}}}},
      {u"Images|*.bmp; *.png", {{u"Images", {u".bmp", u".png"}}}},
      {u"Docs|*.txt;readme", {{u"Docs", {u".txt", u".txt;readme"}}}},
      {u"Archives|*.tar.gz", {{u"Archives", {u".gz"}}}},
      {u"Audio|*.mp3|Video", {{u"Audio", {u".mp3"}}}},
      {u"Audio|", {}},
      {u"*.mp3", {}},
      {u"", {}},
  };
  for (const FilterTextCase& row : cases) {
    TKytFileFilters filters;
    filters.SetText(row.text);
    // A wrong count must stop the test here, because the loop below indexes row.filters with it.
    ASSERT_EQ(filters.GetCount(), static_cast<int>(row.filters.size())) << StringToUtf8(row.text);
    for (int i = 0; i < filters.GetCount(); ++i) {
      EXPECT_EQ(filters.GetFilter(i)->Description, row.filters[i].first);
      EXPECT_EQ(ExtensionsOf(*filters.GetFilter(i)), row.filters[i].second);
    }
  }
}

TEST(KytFileFilters, APartWithoutABarHasNoDescription) {
  TKytspFileFilter filter;
  filter.SetText(u"*.png");
  EXPECT_EQ(filter.Description, u"");
  EXPECT_EQ(ExtensionsOf(filter), std::vector<String>{u".png"});
  EXPECT_TRUE(filter.HasExtension(u".PNG"));
  filter.Clear();
  EXPECT_EQ(filter.Extensions.Count(), 0);
}

struct PassCase {
  const char16_t* filters;
  int index;
  const char16_t* path;
  bool passes;
};

TEST(KytFileFilters, FilesPassTheChosenFilter) {
  // The extension comes from the file name alone, so the dot in the folder a.mp3 does not help
  // noext. With no filters at all the file passes.
  const PassCase cases[] = {
      {u"Images|*.bmp;*.JPG|All|*.*", 1, u"/a/photo.jpg", true},
      {u"Images|*.bmp;*.JPG|All|*.*", 1, u"/a/notes.txt", false},
      {u"Images|*.bmp;*.JPG|All|*.*", 2, u"/a/notes.txt", true},
      {u"Audio|*.mp3;*.wav", 1, u"/a/Song.MP3", true},
      {u"Audio|*.mp3;*.wav", 1, u"/a/noext", false},
      {u"Audio|*.mp3;*.wav", 1, u"/a.mp3/noext", false},
      {u"", 1, u"/a/anything", true},
      {u"Audio|*.mp3", 3, u"/a/Song.mp3", false},  // an index out of range passes nothing
  };
  for (const PassCase& row : cases) {
    TKytFileFilters filters;
    filters.SetText(row.filters);
    EXPECT_EQ(FileFilterPasses(filters, row.index, row.path), row.passes)
        << StringToUtf8(row.filters) << " " << row.index << " " << StringToUtf8(row.path);
  }
}

TEST(KytFileFilters, AShorterFilterTextPutsTheIndexBackToOne) {
  TKytFileFilters filters;
  filters.SetText(u"A|*.a|B|*.b|C|*.c");
  EXPECT_EQ(ClampFilterIndex(filters, 3), 3);
  filters.SetText(u"A|*.a");
  // An index out of range becomes 1, not the nearest valid one.
  EXPECT_EQ(ClampFilterIndex(filters, 3), 1);
  EXPECT_EQ(ClampFilterIndex(filters, 0), 1);
  // Counted from 0, the one filter left is number 0, and 1 is already past the end.
  EXPECT_THROW(filters.GetFilter(1), EListError);
}

}  // namespace
