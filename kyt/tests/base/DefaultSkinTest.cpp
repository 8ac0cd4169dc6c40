// The default skin the build puts beside the programs: accepted by a container that asks for
// ProductID 2, and holding every element of the skin engine's controls with what they read.

#include <gtest/gtest.h>

#include <map>

#include "BuildPaths.h"
#include "kyt/base/SkinFile.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/win/WinStrings.h"

namespace {

struct Counts {
  int colors, pictures, data, fonts;
};

// Fuchsia pixels of a packed skin bitmap (an uncompressed 24- or 32-bit BMP) inside one rectangle.
int KeyPixels(const kytskin::BitmapBlock& bitmap, const kytskin::Rect& r) {
  auto u32 = [&](std::size_t at) {
    return bitmap.bmp[at] | bitmap.bmp[at + 1] << 8 | bitmap.bmp[at + 2] << 16 | unsigned(bitmap.bmp[at + 3]) << 24;
  };
  const std::size_t offset = u32(10);
  const int height = static_cast<std::int32_t>(u32(22));
  const int bytes = (bitmap.bmp[28] | bitmap.bmp[29] << 8) / 8;
  EXPECT_TRUE(bytes == 3 || bytes == 4);
  const std::size_t stride = (std::size_t(bitmap.width) * bytes + 3) / 4 * 4;
  int keys = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    const std::size_t row = offset + stride * std::size_t(height > 0 ? height - 1 - y : y);
    for (int x = r.left; x < r.right; ++x) {
      const std::uint8_t* p = &bitmap.bmp[row + std::size_t(x) * bytes];
      keys += p[0] == 255 && p[1] == 0 && p[2] == 255;
    }
  }
  return keys;
}

}  // namespace

TEST(DefaultSkin, HoldsTheElementsOfTheSkinEngine) {
  TFileStream stream(Utf8ToString(ZORB_BINARY_DIR "/bin/resources/skins/Default/Default.skn"), fmOpenRead);
  kytskin::SkinReader reader(stream);
  kytskin::FileHeader header;
  ASSERT_TRUE(reader.ReadHeader(header));
  EXPECT_EQ(header.version, 1);
  EXPECT_TRUE(kytskin::Accepts(header, -1, 2));
  EXPECT_TRUE(kytskin::Accepts(header, -1, -1));

  const std::map<std::string, Counts> wanted = {
      {"TKytSkinDefines", {16, 0, 0, 0}}, {"TForm", {1, 0, 0, 1}},         {"TKytSkinLinks", {0, 0, 0, 0}},
      {"TKytAppPerfect", {0, 40, 1, 2}},  {"TKytMainMenu", {5, 0, 1, 1}},  {"TKytPopupMenu", {3, 0, 1, 1}},
      {"TKytButton", {9, 32, 8, 1}},      {"TKytCheckBox", {5, 10, 0, 1}}, {"TKytRadioButton", {5, 8, 0, 1}},
      {"TKytPanel", {2, 0, 3, 1}},        {"TKytGroupBox", {4, 16, 1, 1}}, {"TKytLabel", {0, 0, 0, 1}},
      {"TLabel0", {1, 0, 3, 1}},          {"TShape0", {2, 0, 0, 0}},      {"TKytHScrollBar", {0, 18, 0, 0}},
      {"TKytVScrollBar", {0, 18, 0, 0}},  {"TKytSpinButton", {0, 20, 0, 0}},
      {"KytEditFrame", {2, 16, 0, 0}},    {"TKytEdit", {0, 0, 2, 0}},      {"TKytSpin", {0, 0, 1, 0}},
      {"TKytTreeView", {4, 18, 0, 2}},    {"TKytCheckListBox", {2, 0, 0, 2}},
      {"TKytStatusBar", {0, 6, 0, 1}},
      {"TKytToolPanel", {10, 32, 8, 1}},
      {"TKytTrackBar", {2, 24, 0, 0}},
  };
  std::map<std::string, Counts> found;
  kytskin::RecordHeader record;
  while (reader.ReadRecordHeader(record)) {
    kytskin::RecordPayload payload;
    ASSERT_TRUE(reader.ReadPayload(record, payload)) << record.name;
    EXPECT_EQ(record.masked, 0) << record.name;  // pictures with a fuchsia key, no masks
    for (const kytskin::Rect& r : payload.rects) {
      EXPECT_LE(r.right, payload.bitmap.width) << record.name;
      EXPECT_LE(r.bottom, payload.bitmap.height) << record.name;
    }
    found.emplace(record.name, Counts{record.colorCount, record.pictureCount, record.dataCount, record.fontCount});
    // The group box centres its caption on its top pieces (normal and active): they must be
    // tall enough for an 11-pixel font.
    if (record.name == "TKytGroupBox" && payload.rects.size() > 12) {
      for (std::size_t top : {4u, 12u}) EXPECT_GE(payload.rects[top].bottom - payload.rects[top].top, 18);
    }
    // The form frame copies its sixteen frame pieces whole onto a window whose region is the full
    // rectangle, so a key-coloured pixel there would show as magenta.
    if (record.name == "TKytAppPerfect") {
      ASSERT_GE(payload.rects.size(), 16u);
      for (std::size_t piece = 0; piece < 16; ++piece) EXPECT_EQ(KeyPixels(payload.bitmap, payload.rects[piece]), 0) << piece;
    }
  }
  for (const auto& [name, counts] : wanted) {
    ASSERT_TRUE(found.count(name)) << name;
    const Counts& has = found[name];
    EXPECT_GE(has.colors, counts.colors) << name;
    EXPECT_GE(has.pictures, counts.pictures) << name;
    EXPECT_GE(has.data, counts.data) << name;
    EXPECT_GE(has.fonts, counts.fonts) << name;
  }
}
