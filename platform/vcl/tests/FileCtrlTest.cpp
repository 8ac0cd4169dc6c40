/*
 * Checks how MinimizeName shortens a path to a pixel width, putting "..." in place of leading
 * folders and falling back to the bare file name. The limits are measured on the same canvas that
 * is passed in, so they follow its font.
 */
#include "platform/vcl/FileCtrl.h"

#include <gtest/gtest.h>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/VclTesting.h"

namespace {

TEST(MinimizeName, LeadingFoldersGiveWayUntilThePathFits) {
  InitVclTesting();
  TBitmap bitmap;
  bitmap.SetWidth(10);
  bitmap.SetHeight(10);
  TCanvas* canvas = bitmap.Canvas();
  const String path = u"/home/user/music/album/song.mp3";
  const auto width = [&](const String& text) { return canvas->TextWidth(text); };
  const struct {
    int maxLen;
    String expected;
  } rows[] = {
      {width(path), path},
      {width(path) - 1, u".../user/music/album/song.mp3"},
      {width(u".../album/song.mp3"), u".../album/song.mp3"},
      {width(u".../song.mp3"), u".../song.mp3"},
      {width(u".../song.mp3") - 1, u"song.mp3"},
  };
  // A limit equal to a text's width still admits it; one pixel less costs the next folder.
  for (const auto& row : rows) EXPECT_EQ(MinimizeName(path, canvas, row.maxLen), row.expected);
  // A bare name has nothing to give up, so it comes back even when too wide.
  EXPECT_EQ(MinimizeName(u"song.mp3", canvas, 1), u"song.mp3");
}

TEST(MinimizeName, TheWordsBeforeThePathStay) {
  InitVclTesting();
  TBitmap bitmap;
  TCanvas* canvas = bitmap.Canvas();
  const String line = u"Start write /home/user/images/disc.iso";
  const auto width = [&](const String& text) { return canvas->TextWidth(text); };
  const struct {
    int maxLen;
    String expected;
  } rows[] = {
      {width(line) - 1, u"Start write /.../user/images/disc.iso"},
      {width(u"Start write /.../disc.iso"), u"Start write /.../disc.iso"},
      {width(u"Start write /.../disc.iso") - 1, u"disc.iso"},
  };
  // The leading words count towards the width, and they go too once not even one "..." form fits.
  for (const auto& row : rows) EXPECT_EQ(MinimizeName(line, canvas, row.maxLen), row.expected);
  EXPECT_EQ(MinimizeName(u"C:\\Music\\Album\\song.mp3", canvas, width(u"C:\\...\\song.mp3")),
            u"C:\\...\\song.mp3");
}

}  // namespace
