/*
 * Writes small PNG files into a temporary folder and reads them back through TPicture. The fixture
 * points ZORB_RESOURCE_DIR at that folder while a test runs, so the first test can go the whole
 * way from resource name to file path to decoded pixels, while the second loads a cut-off file by
 * its path.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/tests/TempFolder.h"

namespace {

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitVclTesting();
    setenv("ZORB_RESOURCE_DIR", folder_.Path().c_str(), 1);
  }
  // The variable belongs to the whole process, so it is removed before folder_ goes.
  void TearDown() override { unsetenv("ZORB_RESOURCE_DIR"); }
  TempFolder folder_;
};

// A 2 x 1 PNG: an opaque red pixel and a see-through one.
const unsigned char kTwoPixels[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
    0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x44, 0x0c, 0x0c, 0x00, 0x0c, 0xfc,
    0x01, 0xff, 0xe5, 0x86, 0xa8, 0xd2, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST_F(PictureTest, APngResourceInASubFolderLoadsWithItsAlpha) {
  std::filesystem::create_directories(folder_.Native("box"));
  std::ofstream(folder_.Native("box/Red.PNG"), std::ios::binary).write(reinterpret_cast<const char*>(kTwoPixels), sizeof kTwoPixels);
  // The name asked for differs from box/Red.PNG in case, in the base name as well as the
  // extension.
  const String file = ResourceFile(u"box/red", u"png");
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(ResourceFile(u"red", u"png").empty());  // not at the top
  TPicture picture;
  picture.LoadFromFile(file);
  auto* png = dynamic_cast<TPngImage*>(picture.Graphic());
  ASSERT_NE(png, nullptr);
  ASSERT_EQ(png->Width(), 2);
  const auto* row = static_cast<const std::uint32_t*>(png->ScanLine(0));
  // A pixel is one 32-bit word with alpha in the top byte, then red, green and blue. Only the
  // alpha of the see-through pixel is checked.
  EXPECT_EQ(row[0], 0xFFFF0000u);
  EXPECT_EQ(row[1] >> 24, 0u);
}

TEST_F(PictureTest, ADamagedPngRaises) {
  const std::string file = folder_.Native("bad.png");
  // The first 40 bytes keep the start of the PNG and drop its end.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(kTwoPixels), 40);
  TPicture picture;
  EXPECT_THROW(picture.LoadFromFile(Utf8ToString(file)), EInvalidGraphic);
  EXPECT_EQ(picture.Graphic(), nullptr);
}

}  // namespace
