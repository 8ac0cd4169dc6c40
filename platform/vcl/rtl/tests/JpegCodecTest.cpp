/*
 * Checks JpegCodec by compressing a generated picture and decoding it again, by loading fixture
 * files, and by feeding it data that cannot be decoded. Pixels go in and come out as four bytes
 * each, in the order blue, green, red and an unused byte. Since JPEG is lossy, the colours are
 * compared by average error or by loose limits, not for equality.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "BuildPaths.h"
#include "platform/vcl/rtl/JpegCodec.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

namespace {

String Fixture(const char* name) {
  return Utf8ToString((std::filesystem::path(ZORB_SOURCE_DIR) / "platform/vcl/rtl/tests/data" / name).string());
}

// Blue rises from 0 at the left edge to 255 at the right, and green does the same from top to
// bottom. Both sizes must be at least 2, because the divisors are width - 1 and height - 1. The
// fourth byte keeps the zero the vector starts with.
std::vector<BYTE> Gradient(int width, int height) {
  std::vector<BYTE> pixels(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<BYTE>(x * 255 / (width - 1));
      p[1] = static_cast<BYTE>(y * 255 / (height - 1));
      p[2] = static_cast<BYTE>(128);
    }
  return pixels;
}

TEST(JpegCodec, GradientRoundTripsWithSmallError) {
  std::vector<BYTE> source = Gradient(64, 48);
  JpegCodec image;
  image.SetPixels(64, 48, source.data(), 64 * 4);
  image.SetCompressionQuality(85);
  image.Compress();
  TMemoryStream stream;
  image.SaveToStream(&stream);
  ASSERT_GT(stream.Size(), 2);
  EXPECT_EQ(static_cast<BYTE*>(stream.Memory())[0], 0xFF);

  // Saving leaves the position behind the data, so it goes back to the start before decoding.
  stream.SetPosition(0);
  JpegCodec decoded;
  decoded.LoadFromStream(&stream);
  ASSERT_EQ(decoded.Width(), 64);
  ASSERT_EQ(decoded.Height(), 48);
  double error = 0;
  // Only the three colour bytes count, which is why the sum is divided by 64 * 48 * 3, or 9216
  // samples.
  for (size_t i = 0; i < source.size(); ++i)
    if (i % 4 != 3) error += std::abs(int(source[i]) - int(decoded.Pixels()[i]));
  EXPECT_LT(error / (64 * 48 * 3), 3.0);
  int opaque = 0;
  for (size_t i = 3; i < decoded.Pixels().size(); i += 4) opaque += decoded.Pixels()[i] != 0;
  EXPECT_EQ(opaque, 0);  // the fourth byte of every pixel
}

TEST(JpegCodec, FilesOfAnotherEncoderLoad) {
  JpegCodec progressive;
  progressive.LoadFromFile(Fixture("progressive-16x8.jpg"));
  EXPECT_EQ(progressive.Width(), 16);
  EXPECT_EQ(progressive.Height(), 8);
  const BYTE* left = &progressive.Pixels()[0];  // red fading to blue, top to bottom
  EXPECT_GT(left[2], 200);
  EXPECT_LT(left[0], 60);

  JpegCodec gray;
  gray.LoadFromFile(Fixture("gray-16x8.jpg"));
  // Column 3 of row 4, at byte (4 * 16 + 3) * 4 = 268. A gray picture is widened to three equal
  // colour bytes.
  const BYTE* p = &gray.Pixels()[(4 * 16 + 3) * 4];
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[1], p[2]);
}

TEST(JpegCodec, DataThatIsNotJpegRaisesTheDecoderError) {
  JpegCodec image;
  // A good picture is loaded first, so that each failed load can be seen to leave it in place.
  image.LoadFromFile(Fixture("gray-16x8.jpg"));
  const std::vector<std::string> inputs = {"", "BM not a jpeg at all", std::string("\xFF\xD8\xFF\xE0", 4)};
  for (const std::string& bytes : inputs) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    try {
      image.LoadFromStream(&stream);
      ADD_FAILURE() << "no error for " << bytes.size() << " bytes";
    } catch (const EJPEG& error) {
      EXPECT_FALSE(error.Message().empty());
    }
    EXPECT_EQ(image.Width(), 16);  // unchanged
  }
}

TEST(JpegCodec, AssignCopiesAndOtherClassesRefuse) {
  JpegCodec source;
  source.LoadFromFile(Fixture("gray-16x8.jpg"));
  JpegCodec copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.Width(), 16);
  EXPECT_EQ(copy.Data(), source.Data());
  EXPECT_THROW(copy.Assign(nullptr), EConvertError);
}

}  // namespace
