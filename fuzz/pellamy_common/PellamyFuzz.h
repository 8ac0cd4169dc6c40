#pragma once
// What the pellamy fuzz targets share: a private folder for the image files, the reads an input
// asks for, and the calls a caller makes on an opened image.

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pellamy/Pellamy.h"

namespace PellamyFuzz {

using Bytes = std::vector<std::uint8_t>;

// Four reads, four bytes each: a 24-bit stream position (scaled by 16) and a count byte (x 257).
inline constexpr int kReads = 4;
inline constexpr std::size_t kReadsSize = 4 * kReads;

struct Read {
  std::uint64_t position;
  std::uint32_t count;
};
using Reads = std::array<Read, kReads>;

inline Reads DecodeReads(const std::uint8_t* bytes) {
  Reads reads{};
  for (int i = 0; i < kReads; ++i) {
    const std::uint8_t* op = bytes + 4 * i;
    const std::uint64_t position = op[0] | (op[1] << 8) | (static_cast<std::uint32_t>(op[2]) << 16);
    reads[i] = {position * 16, static_cast<std::uint32_t>(op[3]) * 257};
  }
  return reads;
}

inline void EncodeReads(Bytes& input, const Reads& reads) {
  for (const Read& read : reads) {
    const std::uint64_t position = read.position / 16;
    input.insert(
        input.end(),
        {static_cast<std::uint8_t>(position), static_cast<std::uint8_t>(position >> 8),
         static_cast<std::uint8_t>(position >> 16), static_cast<std::uint8_t>(read.count / 257)});
  }
}

inline void EncodeLength(Bytes& input, std::size_t length) {
  for (int i = 0; i < 4; ++i) input.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
}

inline std::size_t DecodeLength(const std::uint8_t* bytes) {
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::size_t>(bytes[3]) << 24);
}

// Reads that every seed uses: the start, the volume descriptor, a piece across a sector, 1 MiB.
inline constexpr Reads kSeedReads{
    {{0, 2048 * 8}, {32768, 257}, {4096 + 160, 2570}, {1 << 20, 257}}};

inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellamy-fuzz-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
  }();
  return folder;
}

inline std::filesystem::path Write(const std::string& name, const std::uint8_t* data,
                                   std::size_t size) {
  const std::filesystem::path path = Folder() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

inline void ClearFolder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored))
    std::filesystem::remove(entry.path(), ignored);
}

inline ComPtr<CPellamy> Open(const std::filesystem::path& path, HANDLE* handle) {
  ComPtr<CPellamy> pellamy;
  CPellamy::Create(pellamy);
  Bstr name(Utf8ToString(path.string()));
  pellamy->CreateFile(name.Get(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr, handle);
  return pellamy;
}

// The size, then each read after its seek; a count above the request is a fault.
inline void SizeAndReads(CPellamy& pellamy, HANDLE handle, const Reads& reads) {
  DWORD high = 0, low = 0;
  pellamy.GetFileSize(handle, &high, &low);
  std::vector<std::uint8_t> buffer;
  for (const Read& read : reads) {
    LONG moveHigh = static_cast<LONG>(read.position >> 32);
    DWORD result = 0;
    pellamy.SetFilePointer(handle, static_cast<LONG>(read.position), &moveHigh, FILE_BEGIN,
                           &result);
    buffer.assign(read.count, 0);
    DWORD got = 0;
    VARIANT_BOOL ok = VARIANT_FALSE;
    pellamy.ReadFile(handle, buffer.data(), read.count, &got, nullptr, &ok);
    if (got > read.count) std::abort();
  }
}

}  // namespace PellamyFuzz
