// Bytes as a ".daa" image, parsed in memory as the reader parses the file: the header (its file
// size and checksum made to match the input, so that mutations get past them), a protected
// image's encryption block, the chunk table, then the first chunks descrambled and inflated.
// Thousands of inputs a second, where the end-to-end target builds a password's tables and reads
// the whole image through files for each.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <zlib.h>

#include "pellamy/DaaLayout.h"
#include "pellamy/ImageCodec.h"
#include "pellamy/tests/ImageFixtures.h"

namespace {

constexpr std::size_t kChunksDecoded = 4;

// Built once, from the protected fixture's password, so that its seed unlocks.
PermutationTables& Tables() {
  static PermutationTables tables;
  return tables;
}

void PutLe(std::uint8_t* at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The encryption block's room behind the header, or -1 when a protected image does not unlock.
std::int64_t Unlock(const std::uint8_t* data, std::size_t size, const DaaImage& daa, bool& scrambled) {
  if (daa.tableOffset <= kDaaHeaderSize) return 0;
  if (size < kDaaHeaderSize + 8) return -1;
  if (DaaLe32(data + kDaaHeaderSize) != 3) return 8;
  if (size < kDaaHeaderSize + kDaaKeyBlockSize || DaaLe32(data + kDaaHeaderSize + 8) != 0 ||
      !DaaKeyMatches(Tables(), std::span<const std::uint8_t, kDaaKeyBlockSize>(data + kDaaHeaderSize, kDaaKeyBlockSize)))
    return -1;
  scrambled = true;
  return kDaaKeyBlockSize;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string password = ImageFixtures::MakeFixture("daa-protected").password;
  Tables().BuildPermutationTables(ImagePassword(std::u16string(password.begin(), password.end())));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kDaaHeaderSize) return 0;
  std::array<std::uint8_t, kDaaHeaderSize> header;
  std::copy_n(data, header.size(), header.begin());
  PutLe(&header[48], size, 8);
  PutLe(&header[72], crc32(0, header.data(), 72), 4);
  DaaImage daa;
  if (!HasDaaSignature(header) || !ParseDaaHeader(header, daa)) return 0;
  const auto fileSize = static_cast<std::int64_t>(size);
  bool scrambled = false;
  const std::int64_t room = Unlock(data, size, daa, scrambled);
  if (room < 0 || !DaaTableFits(daa, fileSize, room) ||
      !ParseDaaTable({data + daa.tableOffset, data + daa.dataOffset}, daa, fileSize))
    return 0;
  static ImageCodec codec(-15);
  static std::vector<std::uint8_t> in, out;
  if (!codec.Init()) std::abort();
  out.resize(std::max(out.size(), static_cast<std::size_t>(daa.chunkSize)));
  for (std::size_t i = 0; i + 1 < daa.chunkStart.size() && i < kChunksDecoded; ++i) {
    in.assign(data + daa.chunkStart[i], data + daa.chunkStart[i + 1]);
    if (scrambled) Tables().DescrambleBuffer(in);
    if (codec.Inflate(in, std::span(out).first(static_cast<std::size_t>(daa.chunkSize))) > daa.chunkSize)
      std::abort();
  }
  return 0;
}
