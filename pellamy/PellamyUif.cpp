// Block-compressed images (".uif"): a trailer at the end of the file points to a zlib-compressed
// list of blocks, each stored, zero or compressed. Every offset, length and product from the file
// is checked before it is used.

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "pellamy/ImageFile.h"
#include "pellamy/Pellamy.h"
#include "pellamy/UifLayout.h"

bool CPellamy::OpenUif(HANDLE file) {
  SeekFile(file, 0);
  if (!zlibCodec_.Init()) return false;
  const std::int64_t fileSize = FileSize64(file);
  std::array<std::uint8_t, kUifTrailerSize> trailer{};
  if (fileSize < kUifTrailerSize ||
      ReadAt(file, fileSize - kUifTrailerSize, trailer.data(), trailer.size()) != trailer.size())
    return false;
  const auto fields = ParseUifTrailer(trailer);
  if (!fields) return false;
  const std::uint64_t listOffset = fields->listOffset;
  const auto imageSize = UifImageBytes(fields->sectorCount, fields->sectorSize);
  if (fields->sectorSize == 0 || !imageSize || listOffset > static_cast<std::uint64_t>(fileSize - 16))
    return false;
  UifImage uif;
  uif.imageSize = *imageSize;

  std::array<std::uint8_t, 8> head{};
  if (ReadAt(file, static_cast<std::int64_t>(listOffset), head.data(), head.size()) != head.size())
    return false;
  if (std::memcmp(head.data(), "bsdr", 4) == 0) {
    encrypted_ = true;
    protectionScheme_ = 1;
    uif.protectedOffset = static_cast<std::int64_t>(listOffset);
    uif.protectedLength = static_cast<std::uint32_t>(UifLe(&head[4], 4));
    uif_ = std::move(uif);
    // Reopened with a key: the list lies behind the encrypted trailer copy.
    return !desKey_.IsSet() || ReadProtectedUifList(file) == UifUnlock::Unlocked;
  }
  if (!ReadUifBlockList(file, uif, listOffset, fileSize, fields->sectorSize)) return false;
  if (std::memcmp(head.data(), "blhr", 4) == 0 && fields->kind == 9) {
    imageSessions_ = 2;
    lastError_ = 104;
  }
  uif_ = std::move(uif);
  return true;
}

// Reads the block-list header at `listOffset` and, for a "blhr" header, the list after it: zlib
// data, decrypted first when a key is set. Any other header leaves the image without blocks.
bool CPellamy::ReadUifBlockList(HANDLE file, UifImage& uif, std::uint64_t listOffset,
                                std::int64_t fileSize, std::int64_t sectorSize) {
  std::array<std::uint8_t, kUifListHeaderSize> header{};
  if (listOffset > static_cast<std::uint64_t>(fileSize) ||
      ReadAt(file, static_cast<std::int64_t>(listOffset), header.data(), header.size()) != header.size())
    return false;
  if (!IsUifBlockList(header)) return true;
  const auto place = ParseUifListHeader(header, listOffset, fileSize);
  if (!place) return false;
  std::vector<std::uint8_t> packed(static_cast<std::size_t>(place->packedLength));
  std::vector<std::uint8_t> list(static_cast<std::size_t>(place->count * kUifEntrySize));
  if (ReadAt(file, place->start, packed.data(), static_cast<DWORD>(packed.size())) != packed.size()) return false;
  desKey_.DesDecryptBlocks(packed);
  if (zlibCodec_.Inflate(packed, list) != static_cast<std::int64_t>(list.size())) return false;
  return ParseUifBlocks(list, sectorSize, fileSize, uif);
}

// Decodes block `index` into the output buffer; a block that does not inflate, or of a type
// this reader does not know, is a read error (the image is damaged), never stale bytes.
bool CPellamy::DecodeUifBlock(HANDLE file, std::int64_t index) {
  const UifBlock& block = uif_.blocks[index];
  uif_.heldBlock = index;
  uif_.heldStart = uif_.heldUsed = 0;
  uif_.heldBad = false;
  daaIn_.resize(static_cast<std::size_t>(block.storedLength));
  daaOut_.assign(static_cast<std::size_t>(block.decodedLength), 0);
  if (block.storedLength > 0 &&
      ReadAt(file, block.fileOffset, daaIn_.data(), static_cast<DWORD>(block.storedLength)) != block.storedLength)
    return BadUifBlock();
  desKey_.DesDecryptBlocks(daaIn_);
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
  return BadUifBlock();
}

// Holds nothing of a block that did not decode: reads fail until a seek.
bool CPellamy::BadUifBlock() {
  daaOut_.clear();
  uif_.heldBad = true;
  damaged_ = true;
  lastError_ = 104;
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
  if (uif_.heldBad) return S_FALSE;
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

// With the key set: decrypts the trailer copy in the "bsdr" block and reads the block list that
// follows the block, with the copy's sizes.
CPellamy::UifUnlock CPellamy::ReadProtectedUifList(HANDLE file) {
  std::array<std::uint8_t, kUifTrailerSize> trailer{};
  if (uif_.protectedLength != kUifTrailerSize ||
      ReadAt(file, uif_.protectedOffset + 8, trailer.data(), trailer.size()) != trailer.size())
    return UifUnlock::UnknownLayout;
  desKey_.DesDecryptBlocks(trailer);
  const auto fields = ParseUifTrailer(trailer);
  if (!fields) return UifUnlock::WrongKey;
  const auto imageSize = UifImageBytes(fields->sectorCount, fields->sectorSize);
  if (!imageSize) return UifUnlock::Unreadable;
  UifImage uif;
  uif.imageSize = *imageSize;
  uif.protectedOffset = uif_.protectedOffset;
  uif.protectedLength = uif_.protectedLength;
  const std::uint64_t listOffset = fields->listOffset + 8 + kUifTrailerSize;
  if (fields->sectorSize == 0 || fields->listOffset > INT64_MAX ||
      !ReadUifBlockList(file, uif, listOffset, FileSize64(file), fields->sectorSize))
    return UifUnlock::Unreadable;
  uif.kind = fields->kind;
  uif_ = std::move(uif);
  return UifUnlock::Unlocked;
}

HRESULT CPellamy::UnlockUif(HANDLE file, const ImagePassword& password, VARIANT_BOOL* result) {
  if (!desKey_.Set(DesKey::MakeDesKey(password))) return S_FALSE;
  const UifUnlock unlock = ReadProtectedUifList(file);
  if (unlock != UifUnlock::Unlocked) desKey_.Clear();
  switch (unlock) {
    case UifUnlock::UnknownLayout: return S_FALSE;
    case UifUnlock::WrongKey:
      if (result) *result = VARIANT_FALSE;
      lastError_ = 106;
      return S_FALSE;
    case UifUnlock::Unreadable:
      if (result) *result = VARIANT_TRUE;
      lastError_ = 104;
      return S_FALSE;
    case UifUnlock::Unlocked: break;
  }
  if (result) *result = VARIANT_TRUE;
  if (uif_.kind != 9) return S_OK;
  imageSessions_ = 2;
  lastError_ = 104;
  return S_FALSE;
}
