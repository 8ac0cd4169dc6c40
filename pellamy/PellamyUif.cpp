// Block-compressed images (".uif"): a trailer at the end of the file points to a zlib-compressed
// list of blocks, each stored, zero or compressed. Every offset, length and product from the file
// is checked before it is used.

#include <algorithm>
#include <array>
#include <cstring>

#include "pellamy/ImageFile.h"
#include "pellamy/Pellamy.h"

namespace {

constexpr std::int64_t kTrailerSize = 64;
constexpr std::int64_t kEntrySize = 24;
// Caps on what a file may ask for: blocks in the list, and decoded bytes of one block.
constexpr std::int64_t kMaxUifBlocks = 1 << 22;
constexpr std::int64_t kMaxUifBlockBytes = 64 << 20;

std::uint64_t Le(const std::uint8_t* bytes, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

bool CPellamy::OpenUif(HANDLE file) {
  SeekFile(file, 0);
  if (!zlibCodec_.Init()) return false;
  const std::int64_t fileSize = FileSize64(file);
  std::array<std::uint8_t, kTrailerSize> trailer{};
  if (fileSize < kTrailerSize ||
      ReadAt(file, fileSize - kTrailerSize, trailer.data(), trailer.size()) != trailer.size() ||
      std::memcmp(trailer.data(), "bbis", 4) != 0)
    return false;
  const std::int64_t sectorCount = Le(&trailer[16], 4), sectorSize = Le(&trailer[20], 4);
  const std::uint64_t listOffset = Le(&trailer[28], 8);
  if (sectorSize == 0 || listOffset > static_cast<std::uint64_t>(fileSize - 16)) return false;
  UifImage uif;
  uif.imageSize = sectorCount * sectorSize;

  std::array<std::uint8_t, 16> header{};
  if (ReadAt(file, static_cast<std::int64_t>(listOffset), header.data(), header.size()) != header.size())
    return false;
  if (std::memcmp(header.data(), "bsdr", 4) == 0) {
    encrypted_ = true;
    uif_ = std::move(uif);
    return true;
  }
  if (std::memcmp(header.data(), "blhr", 4) == 0) {
    const std::int64_t packedLength = static_cast<std::int64_t>(Le(&header[4], 4)) - 8;
    const std::int64_t count = Le(&header[12], 4);
    const std::int64_t listStart = static_cast<std::int64_t>(listOffset) + 16;
    if (packedLength <= 0 || listStart + packedLength > fileSize || count > kMaxUifBlocks) return false;
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(packedLength));
    std::vector<std::uint8_t> list(static_cast<std::size_t>(count * kEntrySize));
    if (ReadAt(file, listStart, packed.data(), static_cast<DWORD>(packed.size())) != packed.size() ||
        zlibCodec_.Inflate(packed, list) != static_cast<std::int64_t>(list.size()))
      return false;
    std::int64_t position = 0;
    for (std::int64_t i = 0; i < count; ++i) {
      const std::uint8_t* entry = &list[i * kEntrySize];
      UifBlock block{static_cast<std::int64_t>(std::min<std::uint64_t>(Le(entry, 8), INT64_MAX)),
                     static_cast<std::int64_t>(Le(entry + 8, 4)), position,
                     static_cast<std::int64_t>(Le(entry + 16, 4)) * sectorSize,
                     static_cast<std::uint32_t>(Le(entry + 20, 4))};
      const bool storedInFile = block.storedLength == 0 || (block.fileOffset <= fileSize &&
                                                             block.storedLength <= fileSize - block.fileOffset);
      if (!storedInFile || block.decodedLength > kMaxUifBlockBytes ||
          (block.type == 1 && block.storedLength > block.decodedLength))
        return false;
      position += block.decodedLength;
      uif.blocks.push_back(block);
    }
    if (Le(&trailer[10], 2) == 9) {
      imageSessions_ = 2;
      lastError_ = 104;
    }
  }
  uif_ = std::move(uif);
  return true;
}

// Decodes block `index` into the output buffer; a block that does not inflate, or of a type
// this reader does not know, is a read error (the image is damaged), never stale bytes.
bool CPellamy::DecodeUifBlock(HANDLE file, std::int64_t index) {
  const UifBlock& block = uif_.blocks[index];
  uif_.heldBlock = index;
  uif_.heldStart = uif_.heldUsed = 0;
  daaIn_.resize(static_cast<std::size_t>(block.storedLength));
  daaOut_.assign(static_cast<std::size_t>(block.decodedLength), 0);
  if (block.storedLength > 0 &&
      ReadAt(file, block.fileOffset, daaIn_.data(), static_cast<DWORD>(block.storedLength)) != block.storedLength) {
    damaged_ = true;
    return false;
  }
  switch (block.type) {
    case 1: std::copy(daaIn_.begin(), daaIn_.end(), daaOut_.begin()); return true;
    case 3: return true;
    case 5: {
      const std::int64_t decoded = zlibCodec_.Inflate(daaIn_, daaOut_);
      log_.Number(u"Read bytes in inflate = ", decoded);
      log_.Text(u"\n\n");
      if (decoded >= 0) return true;
      log_.Text(u"XXX\n\n");
      log_.Number(u"Bad return value = ", decoded);
      log_.Text(u"\n\n");
      log_.Text(u"case 5:\n\n");
      break;
    }
    default: break;
  }
  daaOut_.assign(daaOut_.size(), 0);
  damaged_ = true;
  return false;
}

HRESULT CPellamy::SeekUif(HANDLE file, std::uint64_t position) {
  if (position != 0 && !OpenUif(file)) return S_FALSE;
  const auto found = std::upper_bound(uif_.blocks.begin(), uif_.blocks.end(), position,
                                      [](std::uint64_t p, const UifBlock& b) { return p < static_cast<std::uint64_t>(b.decodedStart); });
  const std::int64_t index = (found - uif_.blocks.begin()) - 1;
  if (index < 0 || position >= static_cast<std::uint64_t>(uif_.blocks[index].decodedStart +
                                                          uif_.blocks[index].decodedLength)) {
    log_.Text(u"End cashing of crypted image\n\n");
    uif_.heldBlock = static_cast<std::int64_t>(uif_.blocks.size());
    return S_FALSE;
  }
  if (!DecodeUifBlock(file, index)) return S_FALSE;
  uif_.heldStart = static_cast<std::int64_t>(position) - uif_.blocks[index].decodedStart;
  return S_OK;
}

HRESULT CPellamy::ReadUif(HANDLE file, void* buffer, DWORD n, DWORD* delivered) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  const auto count = static_cast<std::int64_t>(uif_.blocks.size());
  *delivered = 0;
  if (uif_.heldBlock < 0 && count > 0 && !DecodeUifBlock(file, 0)) return S_FALSE;
  if (uif_.heldBlock < 0 || uif_.heldBlock >= count) {
    log_.Text(u"End cashing of crypted image\n\n");
    return S_FALSE;
  }
  for (;;) {
    const std::int64_t left = static_cast<std::int64_t>(daaOut_.size()) - uif_.heldStart - uif_.heldUsed;
    const std::int64_t piece = std::min<std::int64_t>(left, n - *delivered);
    if (piece > 0) std::memcpy(out + *delivered, daaOut_.data() + uif_.heldStart + uif_.heldUsed, piece);
    *delivered += static_cast<DWORD>(piece);
    uif_.heldUsed += piece;
    if (piece < left) return S_OK;
    if (uif_.heldBlock + 1 >= count) {
      uif_.heldBlock = count;
      log_.Text(u"End cashing of crypted image\n\n");
      return S_FALSE;
    }
    if (!DecodeUifBlock(file, uif_.heldBlock + 1)) return S_FALSE;
    if (*delivered == n) return S_OK;
  }
}
