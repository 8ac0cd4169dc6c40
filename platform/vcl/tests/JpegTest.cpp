/*
 * Sends a bitmap through JPEG compression, a stream and back, and loads a JPEG file through
 * TPicture. Size must survive exactly, colour only nearly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "BuildPaths.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/win/WinStrings.h"

namespace {

TEST(Jpeg, BitmapToJpegAndBackKeepsSizeAndColour) {
  InitVclTesting();
  TBitmap source;
  source.SetSize(64, 48);
  // The low byte is red, so this is red 0x80, green 0x40 and blue 0x20.
  source.Canvas()->Brush()->SetColor(static_cast<TColor>(0x00204080));
  source.Canvas()->FillRect(TRect{0, 0, 64, 48});
  TJPEGImage jpeg;
  jpeg.Assign(&source);
  jpeg.SetCompressionQuality(85);
  jpeg.Compress();
  TMemoryStream stream;
  jpeg.SaveToStream(&stream);

  // Saving left the position at the end; reading has to start from the beginning.
  stream.SetPosition(0);
  TJPEGImage loaded;
  loaded.LoadFromStream(&stream);
  TBitmap back;
  back.Assign(&loaded);
  ASSERT_EQ(back.Width(), 64);
  ASSERT_EQ(back.Height(), 48);
  COLORREF pixel = static_cast<COLORREF>(back.Canvas()->Pixels(32, 24));
  // JPEG is lossy, hence the tolerance of 4 steps.
  EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0x80, 4);
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 0x20, 4);
}

TEST(Jpeg, PictureLoadsJpegFilesByExtension) {
  InitVclTesting();
  TPicture picture;
  picture.LoadFromFile(Utf8ToString(
      (std::filesystem::path(ZORB_SOURCE_DIR) / "platform/vcl/rtl/tests/data/progressive-16x8.jpg").string()));
  ASSERT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 16);
  TMemoryStream notJpeg;
  // A GIF signature must be refused with EJPEG rather than give an empty image.
  notJpeg.WriteBuffer("GIF89a", 6);
  notJpeg.SetPosition(0);
  TJPEGImage jpeg;
  EXPECT_THROW(jpeg.LoadFromStream(&notJpeg), EJPEG);
}

}  // namespace
