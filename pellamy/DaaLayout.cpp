/*
 * Turns the raw bytes of a ".daa" header and chunk table into offsets that can be used for
 * reading, without touching the file itself. ParseDaaHeader fills the DaaImage, DaaTableFits
 * checks those fields, and ParseDaaTable relies on them to build the chunk starts, so they run in
 * that order. The key check stands apart and needs permutation tables that are already built.
 */
#include "pellamy/DaaLayout.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <openssl/crypto.h>
#include <zlib.h>

namespace {

std::uint64_t Le64(const std::uint8_t* bytes) {
  return DaaLe32(bytes) | (static_cast<std::uint64_t>(DaaLe32(bytes + 4)) << 32);
}

}  // namespace

std::uint32_t DaaLe32(const std::uint8_t* bytes) {
  // The top byte is widened to unsigned first, since shifting it as an int could reach the sign
  // bit.
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

bool HasDaaSignature(DaaHeaderBytes header) {
  static constexpr std::uint8_t kSignature[16] = {'D', 'A', 'A'};
  return std::memcmp(header.data(), kSignature, sizeof kSignature) == 0;
}

bool ParseDaaHeader(DaaHeaderBytes header, DaaImage& daa) {
  if (crc32(0, header.data(), 72) != DaaLe32(&header[72]) || DaaLe32(&header[20]) != 256 ||
      DaaLe32(&header[28]) != 1)
    return false;
  daa.tableOffset = DaaLe32(&header[16]);
  daa.dataOffset = DaaLe32(&header[24]);
  daa.chunkSize = DaaLe32(&header[36]);
  // Clamped before the cast, so a huge stored size cannot turn negative and slip through later
  // comparisons.
  daa.imageSize = static_cast<std::int64_t>(std::min<std::uint64_t>(Le64(&header[40]), INT64_MAX));
  daa.fileSize = Le64(&header[48]);
  return true;
}

bool DaaTableFits(const DaaImage& daa, std::int64_t fileSize, std::int64_t room) {
  // With a 144-byte encryption block as `room`, the table may start at 76 + 144 = 220 at the
  // earliest.
  return daa.tableOffset >= kDaaHeaderSize + room && daa.tableOffset <= daa.dataOffset &&
         daa.dataOffset <= fileSize && daa.chunkSize > 0 && daa.chunkSize <= kMaxDaaChunkSize;
}

bool ParseDaaTable(std::span<const std::uint8_t> table, DaaImage& daa, std::int64_t fileSize) {
  const std::size_t count = table.size() / 3;
  daa.chunkStart.assign(1, daa.dataOffset);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = &table[3 * i];
    // The bytes are stored high, low, middle: 01 34 02 means 0x10234.
    const std::int64_t size = (entry[0] << 16) + entry[1] + (entry[2] << 8);
    daa.chunkStart.push_back(daa.chunkStart.back() + size);
  }
  // The last start is the end of the final chunk, so this one comparison bounds them all.
  if (daa.chunkStart.back() <= fileSize && daa.imageSize <= static_cast<std::int64_t>(count) * daa.chunkSize)
    return true;
  daa.chunkStart.clear();
  return false;
}

bool DaaKeyMatches(const PermutationTables& tables, std::span<const std::uint8_t, kDaaKeyBlockSize> block) {
  if (!tables.IsBuilt()) return false;
  std::array<std::uint8_t, 128> key{};
  tables.UnscrambleBlock(block.subspan<16>(), key.data());
  const bool right = crc32(0, key.data(), key.size()) == DaaLe32(&block[12]);
  OPENSSL_cleanse(key.data(), key.size());
  return right;
}
