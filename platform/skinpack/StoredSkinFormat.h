#pragma once
// The stored skin's bytes: "ZSPSKIN1", then per file (the skin INI first) a little-endian u16
// name length, the UTF-8 name relative to the INI, u32 size, u32 compressed size and the zlib
// stream. Window-free: tools/spskin and the fuzzer use it alone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

namespace storedskin {

struct File {
  std::string name;  // "skin.ini", "button.png", "pictures/form.png"
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const File&, const File&) = default;
};

// Names stay inside the skin's folder: relative, "/"-separated, no empty, "." or ".." part.
bool IsSafeName(const std::string& name);

std::vector<std::uint8_t> Encode(const std::vector<File>& files);
// False with a message naming the fault (bad magic, cut short, unsafe or repeated name, a stream
// that does not inflate to its size, more than 64 MiB in one file or 256 MiB in all).
bool Decode(const std::uint8_t* data, std::size_t size, std::vector<File>& files, std::string& error);

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// The skin INI at iniPath, then each picture its "PICTURES" section names, read from its folder.
bool ReadSkinFolder(const String& iniPath, std::vector<File>& files, std::string& error);

}  // namespace storedskin
