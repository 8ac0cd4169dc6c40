/*
 * Turns the raw bytes of a trailer, a block-list header and an inflated block list into checked
 * values. The caller reads the trailer first, uses its offset to find the list header, and
 * inflates the list before ParseUifBlocks sees it. Failure is reported by an empty optional or
 * false, and nothing here touches the file itself.
 */
#include "pellamy/UifLayout.h"

#include <algorithm>
#include <cstring>

namespace {

// Caps on what a file may ask for: blocks in the list, and decoded bytes of one block.
constexpr std::int64_t kMaxUifBlocks = 1 << 22;
// A zero block can store no bytes and still ask for output, so the file size alone does not bound
// what decoding allocates.
constexpr std::int64_t kMaxUifBlockBytes = 64 << 20;

}  // namespace

std::uint64_t UifLe(const std::uint8_t* bytes, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

std::optional<UifTrailer> ParseUifTrailer(std::span<const std::uint8_t, kUifTrailerSize> trailer) {
  // For a decrypted trailer copy this mark is also the test of the key: ReadProtectedUifList
  // reports a wrong key when it is absent.
  if (std::memcmp(trailer.data(), "bbis", 4) != 0) return std::nullopt;
  return UifTrailer{static_cast<std::uint16_t>(UifLe(&trailer[10], 2)), static_cast<std::int64_t>(UifLe(&trailer[16], 4)),
                    static_cast<std::int64_t>(UifLe(&trailer[20], 4)), UifLe(&trailer[28], 8)};
}

std::optional<std::int64_t> UifImageBytes(std::int64_t count, std::int64_t size) {
  std::int64_t bytes = 0;
  // Two 32-bit fields can multiply to almost 2^64, which a signed 64-bit size cannot hold.
  if (__builtin_mul_overflow(count, size, &bytes)) return std::nullopt;
  return bytes;
}

bool IsUifBlockList(std::span<const std::uint8_t, kUifListHeaderSize> header) {
  return std::memcmp(header.data(), "blhr", 4) == 0;
}

std::optional<UifListPlace> ParseUifListHeader(std::span<const std::uint8_t, kUifListHeaderSize> header,
                                               std::uint64_t listOffset, std::int64_t fileSize) {
  // The length field also counts the last 8 header bytes: a value of 108 means 100 packed bytes,
  // starting 16 after `listOffset`. The caller has already checked that offset against the file
  // size.
  const UifListPlace place{static_cast<std::int64_t>(listOffset) + kUifListHeaderSize,
                           static_cast<std::int64_t>(UifLe(&header[4], 4)) - 8,
                           static_cast<std::int64_t>(UifLe(&header[12], 4))};
  if (place.packedLength <= 0 || place.start + place.packedLength > fileSize || place.count > kMaxUifBlocks)
    return std::nullopt;
  return place;
}

bool ParseUifBlocks(std::span<const std::uint8_t> list, std::int64_t sectorSize, std::int64_t fileSize,
                    UifImage& uif) {
  const auto count = static_cast<std::int64_t>(list.size()) / kUifEntrySize;
  std::int64_t position = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = &list[i * kUifEntrySize];
    const auto decodedLength = UifImageBytes(static_cast<std::int64_t>(UifLe(entry + 16, 4)), sectorSize);
    if (!decodedLength) return false;
    // An offset of 2^63 or more would turn negative and pass the range check below, so it is
    // capped instead.
    UifBlock block{static_cast<std::int64_t>(std::min<std::uint64_t>(UifLe(entry, 8), INT64_MAX)),
                   static_cast<std::int64_t>(UifLe(entry + 8, 4)), position, *decodedLength,
                   static_cast<std::uint32_t>(UifLe(entry + 20, 4))};
    // Subtracting avoids an overflowing sum: in a file of 1000 bytes, offset 900 allows 100 stored
    // bytes but not 101. An empty block may have any offset, since nothing is read for it.
    const bool storedInFile = block.storedLength == 0 || (block.fileOffset <= fileSize &&
                                                           block.storedLength <= fileSize - block.fileOffset);
    // A stored block is copied whole into a buffer of its decoded length, so it must fit. Unknown
    // types pass here and fail when decoded.
    if (!storedInFile || block.decodedLength > kMaxUifBlockBytes ||
        (block.type == 1 && block.storedLength > block.decodedLength))
      return false;
    // Starts are running totals, so they never decrease, as the binary search in SeekUif needs.
    // With 2048-byte sectors, blocks of 16 and 32 sectors start at 0 and 32768.
    position += block.decodedLength;
    uif.blocks.push_back(block);
  }
  return true;
}
