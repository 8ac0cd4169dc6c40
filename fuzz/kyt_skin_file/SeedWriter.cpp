// Writes the seeds of kyt_skin_file into the folder given: part of the test skin and small skins.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "kyt/testing/TestSkins.h"

namespace {

void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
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
  return 0;
}
