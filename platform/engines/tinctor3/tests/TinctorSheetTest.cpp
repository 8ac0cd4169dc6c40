// The painter's shapes, gradients and hatches against a picture a person reviewed
// (tests/data/shapes.png; ZORB_UPDATE_GOLDENS=1 writes it anew). Antialiasing may differ a
// little between Qt versions: a few pixels may stray by more than a small step.

#include <gtest/gtest.h>

#include <cstdlib>

#include "BuildPaths.h"
#include "platform/engines/picra/ImageFile.h"
#include "platform/engines/tinctor3/testing/TinctorSheet.h"

namespace {

TEST(TinctorGolden, ShapesMatchTheReviewedPicture) {
  const picra::Picture sheet = tinctor3::DrawTinctorSheet(false);
  const std::string golden = std::string(ZORB_SOURCE_DIR) + "/platform/engines/tinctor3/tests/data/shapes.png";
  if (std::getenv("ZORB_UPDATE_GOLDENS") != nullptr) {
    ASSERT_TRUE(picra::SavePictureFile(sheet, golden, picra::EncodePng));
  }
  const auto expected = picra::LoadPictureFile(golden);
  ASSERT_TRUE(expected);
  ASSERT_EQ(expected->width, sheet.width);
  ASSERT_EQ(expected->height, sheet.height);
  std::size_t strays = 0;
  for (std::size_t i = 0; i < sheet.bgra.size(); i += 4)
    for (std::size_t c = 0; c < 4; ++c)
      if (std::abs(int(sheet.bgra[i + c]) - int(expected->bgra[i + c])) > 24) {
        ++strays;
        break;
      }
  EXPECT_LE(strays, sheet.bgra.size() / 4 / 500) << "pixels that differ from the golden picture";
}

}  // namespace
