#pragma once
// The layout of a ".daa" image read from its bytes: the checked header, the encryption block of a
// protected one and the table of compressed chunk sizes, all parsed before any chunk is decoded.

#include <cstdint>
#include <span>
#include <vector>

#include "pellamy/PermutationTables.h"

// What CreateFile learned from a ".daa" header and chunk table, and the chunk held decoded.
struct DaaImage {
  std::int64_t tableOffset = 0;
  std::int64_t dataOffset = 0;
  std::int64_t chunkSize = 0;
  std::int64_t imageSize = 0;
  std::uint64_t fileSize = 0;            // what the header says the file holds
  std::vector<std::int64_t> chunkStart;  // file offset of each chunk, then the end of the last
  std::int64_t heldChunk = -1;           // the chunk in the output buffer, -1 before any
  std::int64_t heldStart = 0;            // where the stream position lies in the held chunk
  std::int64_t heldUsed = 0;             // bytes delivered from there on
  std::int64_t heldLength = 0;           // decoded bytes of the held chunk
  bool heldBad = false;                  // the held chunk did not decode: reads fail until a seek
};

inline constexpr std::int64_t kDaaHeaderSize = 76;
// Type 3's encryption block: type, a word, a zero word, the key check and a 128-byte key block.
inline constexpr std::int64_t kDaaKeyBlockSize = 144;
// The largest decoded chunk accepted; real images use 64 KiB.
inline constexpr std::int64_t kMaxDaaChunkSize = 16 << 20;

using DaaHeaderBytes = std::span<const std::uint8_t, kDaaHeaderSize>;

std::uint32_t DaaLe32(const std::uint8_t* bytes);

bool HasDaaSignature(DaaHeaderBytes header);
// The header's fields into `daa`; false when its checksum or a fixed field is wrong.
bool ParseDaaHeader(DaaHeaderBytes header, DaaImage& daa);
// Whether the table lies between the header (and its `room` for an encryption block) and the
// data, the data starts inside the file and the chunk size is one the reader takes.
bool DaaTableFits(const DaaImage& daa, std::int64_t fileSize, std::int64_t room);
// The chunk starts from the table (the bytes from tableOffset to dataOffset); false, with no
// chunks, when they pass the end of the file or cannot hold the image.
bool ParseDaaTable(std::span<const std::uint8_t> table, DaaImage& daa, std::int64_t fileSize);
// Whether type 3's key block, unscrambled with the password's tables, matches its check.
bool DaaKeyMatches(const PermutationTables& tables, std::span<const std::uint8_t, kDaaKeyBlockSize> block);
