// spskin: packs a skin folder (skin.ini and the pictures it names) into a stored skin, and
// unpacks a stored skin into a folder.
//   spskin pack FOLDER/skin.ini OUT.zsk
//   spskin unpack IN.zsk FOLDER
// Every file is written through a temporary file and a rename, so a failed run keeps what was
// there.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/skinpack/StoredSkinFormat.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"
#include "tools/ToolUsage.h"

namespace {

constexpr const char kUsage[] =
    "usage: spskin pack FOLDER/skin.ini OUT.zsk\n"
    "       spskin unpack IN.zsk FOLDER\n"
    "Packs a skin folder (skin.ini and the pictures it names) into a stored skin, or unpacks one.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "spskin: %s\n", message.c_str());
  return 1;
}

int Pack(const std::string& ini, const std::string& out) {
  std::vector<storedskin::File> files;
  std::string error;
  if (!storedskin::ReadSkinFolder(Utf8ToString(ini), files, error)) return Fail(error);
  const std::vector<std::uint8_t> bytes = storedskin::Encode(files);
  WriteFileReplacing(Utf8ToString(out), bytes.data(), bytes.size());
  return 0;
}

int Unpack(const std::string& in, const std::string& folder) {
  std::vector<std::uint8_t> bytes;
  if (!storedskin::ReadWholeFile(in, bytes)) return Fail("cannot read " + in);
  std::vector<storedskin::File> files;
  std::string error;
  if (!storedskin::Decode(bytes.data(), bytes.size(), files, error)) return Fail(error);
  for (const storedskin::File& file : files) {
    // Decode let only names inside the folder through.
    const std::filesystem::path path = std::filesystem::path(folder) / file.name;
    std::filesystem::create_directories(path.parent_path());
    WriteFileReplacing(Utf8ToString(path.string()), file.bytes.data(), file.bytes.size());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv)) return tools::ShowUsage(kUsage);
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 3 && args[0] == "pack") return Pack(args[1], args[2]);
    if (args.size() == 3 && args[0] == "unpack") return Unpack(args[1], args[2]);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return tools::WrongUse(kUsage);
}
