#pragma once
// The layout of a ".uif" image read from its bytes: the trailer at the end of the file, the header
// of the block list it points to, and the list's entries once inflated.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// What CreateFile learned from a ".uif" trailer and block list, and the block held decoded.
struct UifBlock {
  std::int64_t fileOffset = 0;
  std::int64_t storedLength = 0;
  std::int64_t decodedStart = 0;  // stream position of the block's first byte
  std::int64_t decodedLength = 0;
  std::uint32_t type = 0;         // 1 stored, 3 zeros, 5 zlib-compressed
};

struct UifImage {
  std::int64_t imageSize = 0;
  std::int64_t protectedOffset = 0;  // a protected image's "bsdr" block and its length field
  std::uint32_t protectedLength = 0;
  std::uint16_t kind = 0;  // of a protected image's trailer copy
  std::vector<UifBlock> blocks;
  std::int64_t heldBlock = -1;
  std::int64_t heldStart = 0;
  std::int64_t heldUsed = 0;
  bool heldBad = false;  // the held block did not decode: reads fail until a seek
};

inline constexpr std::int64_t kUifTrailerSize = 64;
inline constexpr std::int64_t kUifListHeaderSize = 16;
inline constexpr std::int64_t kUifEntrySize = 24;

// The trailer fields this reader uses.
struct UifTrailer {
  std::uint16_t kind;
  std::int64_t sectorCount;
  std::int64_t sectorSize;
  std::uint64_t listOffset;
};

// Where a block list's compressed entries lie, and how many there are.
struct UifListPlace {
  std::int64_t start;
  std::int64_t packedLength;
  std::int64_t count;
};

std::uint64_t UifLe(const std::uint8_t* bytes, int size);
// The fields of a trailer that starts with "bbis", or nothing.
std::optional<UifTrailer> ParseUifTrailer(std::span<const std::uint8_t, kUifTrailerSize> trailer);
// The stream size of `count` sectors of `size` bytes; nothing when it cannot be represented.
std::optional<std::int64_t> UifImageBytes(std::int64_t count, std::int64_t size);
bool IsUifBlockList(std::span<const std::uint8_t, kUifListHeaderSize> header);
// The entries of the block list whose header lies at `listOffset`; nothing when their length or
// count is out of bounds.
std::optional<UifListPlace> ParseUifListHeader(std::span<const std::uint8_t, kUifListHeaderSize> header,
                                               std::uint64_t listOffset, std::int64_t fileSize);
// The blocks of an inflated list into `uif`; false when a block lies outside the file, decodes to
// more than the reader takes, or stores more than it decodes to.
bool ParseUifBlocks(std::span<const std::uint8_t> list, std::int64_t sectorSize, std::int64_t fileSize,
                    UifImage& uif);
