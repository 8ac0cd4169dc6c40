// kytskin: makes a ".skn" skin file from a text manifest, or dumps one as a manifest.
//   kytskin build MANIFEST OUTPUT.skn   pictures are read relative to the manifest's folder
//   kytskin dump INPUT.skn FOLDER       writes FOLDER/skin.txt and the element bitmaps beside it

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "kyt/base/SkinManifest.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/win/WinStrings.h"
#include "tools/ToolUsage.h"

namespace {

constexpr const char kUsage[] =
    "usage: kytskin build MANIFEST OUTPUT.skn\n"
    "       kytskin dump INPUT.skn FOLDER\n"
    "build makes a skin file from a text manifest (pictures relative to its folder); dump writes\n"
    "FOLDER/skin.txt and the element bitmaps beside it.\n";

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened throws, so an empty result is not
// mistaken for a missing file.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw kytskin::ManifestError("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  WriteFileReplacing(Utf8ToString(path.string()), bytes.data(), bytes.size());
}

int Build(const fs::path& manifest, const fs::path& output) {
  const std::vector<std::uint8_t> text = ReadFile(manifest);
  const fs::path folder = manifest.parent_path();
  // The parser asks for each picture through the callback, which looks in the manifest's folder. A
  // manifest without a folder part gives an empty one, and names then count from the working
  // directory.
  const kytskin::SkinSpec skin = kytskin::ParseManifest(
      std::string(text.begin(), text.end()), [&](const std::string& name) { return ReadFile(folder / name); });
  // The skin is complete in memory before the output is touched, so a manifest that fails to parse
  // leaves an existing file alone.
  WriteFile(output, kytskin::WriteSkin(skin));
  return 0;
}

int Dump(const fs::path& input, const fs::path& folder) {
  // Reading and decoding come before the folder is made, so bad input creates nothing.
  const kytskin::DumpedSkin dump = kytskin::DumpSkin(ReadFile(input));
  fs::create_directories(folder);
  WriteFile(folder / "skin.txt", std::vector<std::uint8_t>(dump.manifest.begin(), dump.manifest.end()));
  for (const kytskin::DumpedFile& file : dump.files) WriteFile(folder / file.name, file.bytes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv)) return tools::ShowUsage(kUsage);
  // With any other number of arguments the command stays empty, matches neither word and falls
  // through to the wrong use message; argv[2] and argv[3] are read only when they exist.
  const std::string command = argc == 4 ? argv[1] : "";
  try {
    if (command == "build") return Build(argv[2], argv[3]);
    if (command == "dump") return Dump(argv[2], argv[3]);
  } catch (const std::exception& error) {
    std::cerr << "kytskin: " << error.what() << '\n';
    return 1;
  }
  return tools::WrongUse(kUsage);
}
