#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <vector>

#include "platform/skinpack/PngImageList.h"
#include "platform/vcl/Bitmap.h"

namespace {

// A 4 x 4 PNG of one colour at half alpha.
std::vector<std::uint8_t> HalfAlphaPng(QRgb Colour) {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(qRgba(qRed(Colour), qGreen(Colour), qBlue(Colour), 128));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

// The colour image Index blends onto white: half way between white and its own colour only when
// its alpha picture went along with it.
TColor OnWhite(TspPNGImageList& List, int Index) {
  TBitmap target;
  target.SetSize(4, 4);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(Rect(0, 0, 4, 4));
  List.DrawAlpha(target.Canvas(), 0, 0, Index);
  return target.Canvas()->Pixels(2, 2);
}

TEST(PngImageList, AlphaPicturesFollowCopiesMovesDeletesAndClear) {
  TspPNGImageList bookmarks(nullptr), entries(nullptr);
  bookmarks.SetSize(4, 4);
  entries.SetSize(4, 4);
  const QRgb colours[] = {qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 0, 0)};
  for (const QRgb colour : colours) ASSERT_GE(bookmarks.AddPng(HalfAlphaPng(colour)), 0);
  const TColor blue = OnWhite(bookmarks, 0), green = OnWhite(bookmarks, 1), red = OnWhite(bookmarks, 2);
  EXPECT_EQ(GetRValue(blue), GetGValue(blue));  // white half covered by blue
  EXPECT_GT(GetRValue(blue), 100);
  EXPECT_LT(GetRValue(blue), 160);

  // Entries: blue, red, green, then green moved to the front: green, blue, red.
  EXPECT_EQ(entries.AddImage(&bookmarks, 0), 0);
  EXPECT_EQ(entries.AddImage(&bookmarks, 2), 1);
  EXPECT_EQ(entries.AddImage(&bookmarks, 1), 2);
  entries.Move(2, 0);
  EXPECT_EQ(OnWhite(entries, 0), green);
  EXPECT_EQ(OnWhite(entries, 1), blue);
  EXPECT_EQ(OnWhite(entries, 2), red);
  entries.Move(0, 2);  // and back to the end: blue, red, green
  EXPECT_EQ(OnWhite(entries, 0), blue);
  EXPECT_EQ(OnWhite(entries, 2), green);
  entries.Delete(0);
  ASSERT_EQ(entries.Count(), 2);
  EXPECT_EQ(OnWhite(entries, 0), red);
  EXPECT_EQ(OnWhite(entries, 1), green);
  entries.Clear();
  EXPECT_EQ(entries.Count(), 0);
  EXPECT_EQ(entries.AddImage(&bookmarks, 1), 0);
  EXPECT_EQ(OnWhite(entries, 0), green);
}

}  // namespace
