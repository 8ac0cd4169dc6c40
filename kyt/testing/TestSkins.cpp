/*
 * Builds skins in memory for tests, so that no skin file has to be shipped with them. The base
 * names are walked in a fixed order, plain before masked, with the two link targets last; the
 * place in that walk is the element number from which colours and data words are computed.
 * TestElement makes one element and TestSkin gathers them, while TestSkinBytes hands the result to
 * the skin writer.
 */
#include "kyt/testing/TestSkins.h"

namespace kyttest {

namespace {

constexpr std::uint32_t kFuchsia = 0xFF00FF;

// The order matters: the plain element at position n gets number 2n and its masked twin 2n + 1.
// TKytAppPerfect at position 3 is therefore 6 and 7.
const std::vector<std::string> kBaseNames = {
    "TKytSkinDefines", "TForm", "TKytSkinLinks", "TKytAppPerfect", "TKytMainMenu", "TKytPopupMenu", "TKytButton",
    "TKytCheckBox", "TKytRadioButton", "TKytPanel", "TKytGroupBox", "TKytLabel", "TLabel0", "TShape0",
    "TKytShareImage", "TKytImageList", "TKytPicturePanel", "TKytMaskedImage", "TKytListView", "TKytTreeView",
    "TKytCheckListBox", "TKytHScrollBar", "TKytBoundlessSlider", "TKytComboBox", "TKytPageControl", "TKytEdit",
    "TKytSpin", "TKytSlider_tSlider", "TKytSlider_tProgress", "TKytSlider_tInnerSlider", "TKytSpinButton",
    "TKytVScrollBar", "TKytTabSet_tssTabs", "TKytTabSet_tssPages", "TKytTabControl", "TKytStatusBar",
    "TKytToolPanel", "TKytTrackBar", "TKytPopUpList", "TKytMemo"};
const std::vector<std::string> kLinkTargets = {"KytTestFrame", "KytTestCheck"};

// Pixels are 32-bit words blue, green, red: 0x00RRGGBB, the colour's bytes turned round.
std::uint32_t Word(std::uint32_t color) {
  // Red and blue change places and green stays: 0x00401E43 becomes 0x00431E40.
  return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

}  // namespace

const std::vector<std::string>& TestSkinNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const std::string& name : kBaseNames) {
      all.push_back(name);
      all.push_back(name + "Masked");
    }
    all.insert(all.end(), kLinkTargets.begin(), kLinkTargets.end());
    return all;
  }();
  return names;
}

std::uint32_t PictureColor(int element, int index) {
  // Never fuchsia: red stays below 0xFF.
  return static_cast<std::uint32_t>((index * 4 + 3) & 0xFF) | static_cast<std::uint32_t>(element * 5 & 0xFF) << 8 |
         0x40u << 16;
}

bmp::Pixels SolidPicture(int width, int height, std::uint32_t color, bool fuchsiaCorner) {
  bmp::Pixels pixels{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, Word(color))};
  // The corner is clipped to the picture, so one narrower or lower than two pixels is not written
  // past its end.
  if (fuchsiaCorner)
    for (int y = 0; y < std::min(kCornerSize, height); ++y)
      for (int x = 0; x < std::min(kCornerSize, width); ++x) pixels.words[static_cast<std::size_t>(y) * width + x] = Word(kFuchsia);
  return pixels;
}

bmp::Pixels GreyRamp(int width, int height) {
  bmp::Pixels pixels{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Eight columns give 0, 36, 72, 109, 145, 182, 218, 255. A single column would divide by
      // zero, so it is simply 255.
      const std::uint32_t level = width > 1 ? static_cast<std::uint32_t>(x * 255 / (width - 1)) : 255;
      pixels.words[static_cast<std::size_t>(y) * width + x] = level | level << 8 | level << 16;
    }
  return pixels;
}

kytskin::ElementSpec TestElement(const std::string& name, int element, bool masked) {
  kytskin::ElementSpec spec;
  spec.name = name;
  spec.masked = masked ? 1 : 0;
  for (int i = 0; i < kColorCount; ++i) spec.colors.push_back(static_cast<std::int32_t>(PictureColor(element, 200 + i)));
  std::vector<bmp::Pixels> pictures;
  // With masked set, pictures 0 to 31 are solid and 32 to 63 are ramps.
  for (int i = 0; i < kPictureCount; ++i)
    pictures.push_back(masked && i >= kPictureCount / 2 ? GreyRamp(kPictureSize, kPictureSize)
                                                         : SolidPicture(kPictureSize, kPictureSize, PictureColor(element, i)));
  kytskin::PackedPictures packed = kytskin::PackPictures(pictures);
  spec.bitmap = kytskin::MakeBitmapBlock(packed.bitmap);
  spec.rects = std::move(packed.rects);
  // Element 6 holds 600 to 615, so a data word shows both its element and its index.
  for (int i = 0; i < kDataCount; ++i) spec.data.push_back(element * 100 + i);
  for (int i = 0; i < kFontCount; ++i)
    spec.fonts.push_back(kytskin::MakeFont(static_cast<std::int32_t>(PictureColor(element, 100 + i)), -11 - i,
                                           i ? 700 : 400, 0, "Tahoma"));
  spec.AddLink(kLinkTargets[0], "TKytPanel");
  spec.AddLink(kLinkTargets[1], "TKytCheckBox");
  return spec;
}

kytskin::SkinSpec TestSkin(std::int32_t productId) {
  kytskin::SkinSpec skin;
  skin.version = 1;
  skin.productId = productId;
  int element = 0;
  for (const std::string& name : kBaseNames) {
    skin.elements.push_back(TestElement(name, element++, false));
    skin.elements.push_back(TestElement(name + "Masked", element++, true));
  }
  for (const std::string& name : kLinkTargets) {
    kytskin::ElementSpec target = TestElement(name, element++, false);
    // TestElement links to both targets, so without this a target would carry a link to itself.
    target.linkNames.clear();
    skin.elements.push_back(std::move(target));
  }
  return skin;
}

std::vector<std::uint8_t> TestSkinBytes(std::int32_t productId) { return kytskin::WriteSkin(TestSkin(productId)); }

}  // namespace kyttest
