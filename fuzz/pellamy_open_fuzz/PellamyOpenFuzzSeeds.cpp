// Writes the seeds of pellamy_open_fuzz: every image fixture under each rule whose image (and
// companion) it holds, so split sets come in through a later part with the first beside it.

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
  for (const std::string& name : ImageFixtures::FixtureNames()) {
    const ImageFixtures::Fixture fixture = ImageFixtures::MakeFixture(name);
    const auto bytesOf = [&fixture](const std::string& extension) -> const ImageFixtures::Bytes* {
      for (const auto& file : fixture.files)
        if (file.name == "image" + extension) return &file.bytes;
      return nullptr;
    };
    for (std::size_t rule = 0; rule < kRules.size(); ++rule) {
      const ImageFixtures::Bytes* image = bytesOf(kRules[rule].extension);
      const bool alone = *kRules[rule].companion == '\0';
      const ImageFixtures::Bytes* companion = alone ? nullptr : bytesOf(kRules[rule].companion);
      if (image == nullptr || (!alone && companion == nullptr)) continue;
      ImageFixtures::WriteBytes(folder / (name + kRules[rule].extension),
                                Encode(rule, companion ? *companion : ImageFixtures::Bytes(),
                                       *image, PellamyFuzz::kSeedReads));
    }
  }
  return 0;
}
