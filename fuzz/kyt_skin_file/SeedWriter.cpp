// Writes the seeds of kyt_skin_file into the folder given: part of the test skin and small skins.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "kyt/testing/TestSkins.h"

namespace {

void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// An element with every part the skinned controls read (40 pictures, the frame's count), kept
// small (4 × 4 pictures) so that the fuzzer's runs over it are quick.
kytskin::ElementSpec SmallElement(const std::string& name, bool masked) {
  kytskin::ElementSpec element;
  element.name = name;
  element.masked = masked ? 1 : 0;
  std::vector<bmp::Pixels> pictures;
  for (int i = 0; i < 40; ++i)
    pictures.push_back(masked && i % 2 ? kyttest::GreyRamp(4, 4) : kyttest::SolidPicture(4, 4, kyttest::PictureColor(7, i)));
  kytskin::PackedPictures packed = kytskin::PackPictures(pictures);
  element.bitmap = kytskin::MakeBitmapBlock(packed.bitmap);
  element.rects = std::move(packed.rects);
  for (int i = 0; i < 16; ++i) element.colors.push_back(static_cast<std::int32_t>(kyttest::PictureColor(8, i)));
  element.data = {2, 1, 3, 0, 1, 2, 4, 1};
  element.fonts = {kytskin::MakeFont(0x0000FF, -11, 400, 0, "Tahoma"), kytskin::MakeFont(0x808080, -12, 700, 0, "Tahoma")};
  element.AddLink(masked ? "Plain" : "Masked", "TKytButton");
  return element;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kyt_skin_file_seeds FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  // A few elements of the test skin: the whole skin makes every run slow.
  kytskin::SkinSpec some = kyttest::TestSkin();
  some.elements.resize(6);
  Write(folder / "test-skin-part.skn", kytskin::WriteSkin(some));
  kytskin::SkinSpec small;
  small.elements = {kyttest::TestElement("TKytButton", 1, false), kyttest::TestElement("TKytButtonMasked", 2, true)};
  small.elements[0].rects.resize(4);
  Write(folder / "two-elements.skn", kytskin::WriteSkin(small));
  kytskin::SkinSpec odd;
  kytskin::ElementSpec element;
  element.name = "Odd";
  element.linkNames = {"A", "B", "C"};
  element.bitmap = {0, 3, {}};
  element.rects = {{0, 0, 1, 1}};
  element.fonts = {kytskin::FontEntry{12, 0, {}}};
  odd.elements = {element};
  Write(folder / "odd.skn", kytskin::WriteSkin(odd));
  kytskin::SkinSpec quick;
  quick.elements = {SmallElement("Plain", false), SmallElement("Masked", true)};
  Write(folder / "small.skn", kytskin::WriteSkin(quick));
  // Data words and font sizes at the ends of their range: positions and sizes worked out from
  // them must not overflow.
  kytskin::SkinSpec extreme = quick;
  for (kytskin::ElementSpec& e : extreme.elements) {
    e.data = {INT32_MAX, INT32_MIN, -1, INT32_MAX, INT32_MIN + 1, 1 << 30, -(1 << 30), INT32_MAX};
    e.fonts = {kytskin::MakeFont(-1, INT32_MIN, INT32_MAX, 255, "Tahoma"), kytskin::MakeFont(0, INT32_MAX, -5, 0, "")};
  }
  Write(folder / "extreme.skn", kytskin::WriteSkin(extreme));
  return 0;
}
