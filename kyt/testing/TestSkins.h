#pragma once
// Skins made at test time: one element for every name the Kyt controls ask for, each with more
// colours, pictures, data words, fonts and links than any control reads, and a variant of each
// under the postfix "Masked". Pictures are distinct solid colours with a clFuchsia top-left
// corner; in a masked variant the second half of the pictures are grey ramps (masks).

#include <string>
#include <vector>

#include "kyt/base/SkinWriter.h"

namespace kyttest {

constexpr int kPictureSize = 8;      // each picture is 8 × 8
constexpr int kCornerSize = 2;       // with a 2 × 2 clFuchsia corner
constexpr int kPictureCount = 64;
constexpr int kColorCount = 16;
constexpr int kDataCount = 16;
constexpr int kFontCount = 3;

// Every element name of the test skin, plain and "Masked" variants and link targets.
const std::vector<std::string>& TestSkinNames();
// The colour of picture `index` of element number `element` (0x00BBGGRR), distinct per picture.
std::uint32_t PictureColor(int element, int index);
// A picture of one colour (0x00BBGGRR) with an optional clFuchsia top-left corner.
bmp::Pixels SolidPicture(int width, int height, std::uint32_t color, bool fuchsiaCorner = true);
// A mask whose blue channel rises from 0 at the left to 255 at the right.
bmp::Pixels GreyRamp(int width, int height);
// An element of kPictureCount pictures (masks in the second half when masked), as above.
kytskin::ElementSpec TestElement(const std::string& name, int element, bool masked);
kytskin::SkinSpec TestSkin(std::int32_t productId = 2);
std::vector<std::uint8_t> TestSkinBytes(std::int32_t productId = 2);

}  // namespace kyttest
