// Writes the seeds of pellamy_open_fuzz: every image fixture, under its own rule.

#include <filesystem>
#include <iostream>

#include "fuzz/pellamy_open_fuzz/OpenFuzzInput.h"
#include "pellamy/tests/ImageFixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pellamy_open_fuzz_seeds FOLDER\n";
    return 2;
  }
  using namespace OpenFuzzInput;
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::array<Read, kReads> reads{{{0, 2048 * 8}, {32768, 257}, {4096 + 160, 2570}, {1 << 20, 257}}};
  for (const std::string& name : ImageFixtures::FixtureNames()) {
    const ImageFixtures::Fixture fixture = ImageFixtures::MakeFixture(name);
    const auto extensionOf = [](const std::string& file) { return file.substr(file.find('.')); };
    const std::string opened = extensionOf(fixture.openName);
    std::string companion;
    ImageFixtures::Bytes image, companionBytes;
    for (const auto& file : fixture.files) {
      if (file.name == fixture.openName) {
        image = file.bytes;
      } else {
        companion = extensionOf(file.name);
        companionBytes = file.bytes;
      }
    }
    for (std::size_t rule = 0; rule < kRules.size(); ++rule) {
      if (opened != kRules[rule].extension || companion != kRules[rule].companion) continue;
      ImageFixtures::WriteBytes(folder / name, Encode(rule, companionBytes, image, reads));
    }
  }
  return 0;
}
