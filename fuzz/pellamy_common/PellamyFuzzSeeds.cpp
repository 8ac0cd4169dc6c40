// Writes the seeds of a dedicated pellamy fuzz target from the image fixtures.
// Usage: pellamy_fuzz_seeds TARGET FOLDER

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>

#include "fuzz/pellamy_common/PellamyFuzzInputs.h"
#include "pellamy/tests/ImageFixtures.h"

namespace {

using namespace ImageFixtures;
using Seeds = std::map<std::string, Bytes>;

// Builds the seeds of the one target named on the command line and writes each to a file named by
// its key in the Seeds map. The builders take images from the fixtures or make them here, then
// pass them through the Encode functions, whose layout the fuzz targets take apart again. The two
// layout targets parse bare images, so theirs skip the encoding. FileOf throws when a fixture
// lacks the wanted file, which stops the run before any seed is written.
const Bytes& FileOf(const Fixture& fixture, const std::string& name) {
  for (const FixtureFile& file : fixture.files)
    if (file.name == name) return file.bytes;
  throw std::invalid_argument("no file " + name + " in " + fixture.name);
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Widens char by char, which gives correct UTF-16 only for ASCII passwords.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Encodes each fixture with its own password and, where it has one, again with a wrong password,
// so that both outcomes of unlocking have a seed. The images in `more` carry no password of their
// own and all get "secret".
Seeds ProtectedSeeds(const std::vector<std::string>& fixtures,
                     const std::vector<std::pair<std::string, Bytes>>& more) {
  Seeds seeds;
  for (const std::string& name : fixtures) {
    const Fixture fixture = MakeFixture(name);
    const Bytes& image = FileOf(fixture, fixture.openName);
    seeds[name] = PellamyFuzz::EncodeProtected(image, Wide(fixture.password));
    if (!fixture.password.empty())
      seeds[name + "-wrong"] = PellamyFuzz::EncodeProtected(image, u"wrong");
  }
  for (const auto& [name, image] : more)
    seeds[name] = PellamyFuzz::EncodeProtected(image, u"secret");
  return seeds;
}

const std::vector<std::string> kDaaFixtures{"daa", "daa-4096", "daa-131072", "daa-protected", "daa-type1"};

Seeds DaaSeeds() { return ProtectedSeeds(kDaaFixtures, {}); }

// The images as they stand, for the targets that parse them in memory.
Seeds ImageSeeds(const std::vector<std::string>& fixtures,
                 const std::vector<std::pair<std::string, Bytes>>& more) {
  Seeds seeds(more.begin(), more.end());
  for (const std::string& name : fixtures) {
    const Fixture fixture = MakeFixture(name);
    seeds[name] = FileOf(fixture, fixture.openName);
  }
  return seeds;
}

// A trailer whose sector count times sector size passes 64 bits.
Bytes UifSizeBeyond64Bits() {
  Bytes uif = UifFile({{3, 0, {}}});
  // Overwrites bytes 16 to 23 of the last 64, counted from the end so that the place does not
  // depend on the length of the data before it.
  std::fill_n(uif.end() - 64 + 16, 8, 0xFF);
  return uif;
}

const std::vector<std::string> kUifFixtures{"uif", "uif-protected"};

std::vector<std::pair<std::string, Bytes>> UifImages() {
  const std::vector<UifBlockSpec> blocks{
      {3, 16, {}}, {1, 1, Bytes(1000, 0x5A)}, {5, 2, ZlibCompress(Bytes(4096, 0x77))}};
  // The password here must stay the one ProtectedSeeds gives to its extra images, or the protected
  // ones would come with a password that does not open them.
  return {{"uif-blocks", UifFile(blocks)},
          {"uif-size-beyond-64-bits", UifSizeBeyond64Bits()},
          {"uif-blocks-protected", ProtectedUifFile(blocks, "secret")},
          {"uif-kind9-protected", ProtectedUifFile({{3, 1000, {}}}, "secret", 9)}};
}

Seeds UifSeeds() { return ProtectedSeeds(kUifFixtures, UifImages()); }

Seeds SplitSeeds() {
  Seeds seeds;
  for (const char* name :
       {"set-c00", "set-ibq", "set-di", "set-000-search", "set-pdi", "set-b5i", "set-000-raw"}) {
    const Fixture fixture = MakeFixture(name);
    // The extension with its dot, from the first dot on: "image.C00" would give ".C00".
    const std::string first =
        fixture.files.front().name.substr(fixture.files.front().name.find('.'));
    // Finds the set by the first name in its row. The search has no end of its own, so every
    // fixture listed above must start with a file whose extension opens a row of kSets, in the
    // same letter case.
    std::size_t set = 0;
    while (first != PellamyFuzz::kSets[set][0]) ++set;
    // Parts keep the fixture's order, because the fuzz target names part i after column i of the
    // row.
    std::vector<Bytes> parts;
    for (const FixtureFile& file : fixture.files) parts.push_back(file.bytes);
    seeds[std::string(name) + "-first"] = PellamyFuzz::EncodeSplit(set, 0, parts);
    seeds[std::string(name) + "-last"] = PellamyFuzz::EncodeSplit(set, parts.size() - 1, parts);
  }
  return seeds;
}

Seeds SessionSeeds() {
  const Bytes raw = FileOf(MakeFixture("cue"), "image.bin");
  const Bytes plain = FileOf(MakeFixture("icd"), "image.bin");
  // The FILE line must name "image.bin", the name under which the session target writes the last
  // piece of its input.
  const Bytes cue = Text(
      "FILE \"image.bin\" BINARY\r\nREM SESSION 01\r\n  TRACK 01 MODE1/2352\r\nREM SESSION 02\r\n");
  const Bytes icd = Text("<DiscLayout><SessionCount>3</SessionCount></DiscLayout>");
  return {{"cue-two-sessions", PellamyFuzz::EncodeSession(false, cue, icd, raw)},
          {"icd-three-sessions", PellamyFuzz::EncodeSession(true, cue, icd, plain)}};
}

}  // namespace

int main(int argc, char** argv) {
  const std::map<std::string, std::function<Seeds()>> targets{
      {"pellamy_daa_fuzz", DaaSeeds},
      {"pellamy_daa_layout", [] { return ImageSeeds(kDaaFixtures, {}); }},
      {"pellamy_uif_fuzz", UifSeeds},
      {"pellamy_uif_layout", [] { return ImageSeeds(kUifFixtures, UifImages()); }},
      {"pellamy_split_fuzz", SplitSeeds},
      {"pellamy_session_fuzz", SessionSeeds},
  };
  // A wrong argument count is treated like an unknown target, so one check covers both and argv[1]
  // is read only when it exists.
  const auto target = argc == 3 ? targets.find(argv[1]) : targets.end();
  if (target == targets.end()) {
    std::cerr
        << "usage: pellamy_fuzz_seeds TARGET FOLDER (TARGET: pellamy_daa_fuzz, pellamy_daa_layout, "
           "pellamy_uif_fuzz, pellamy_uif_layout, pellamy_split_fuzz, pellamy_session_fuzz)\n";
    return 2;
  }
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  for (const auto& [name, input] : target->second()) WriteBytes(folder / name, input);
  return 0;
}
