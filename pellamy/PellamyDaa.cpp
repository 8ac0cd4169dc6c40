// Chunk-compressed images (".daa"): a checked header, a table of compressed chunk sizes, and
// chunks that each inflate on their own. Every size in the header and table is checked against
// the file before it is used.

#include <algorithm>
#include <array>
#include <cstring>

#include "pellamy/DaaLayout.h"
#include "pellamy/ImageFile.h"
#include "pellamy/Pellamy.h"

bool CPellamy::OpenDaa(HANDLE file) {
  SeekFile(file, 0);
  if (!rawCodec_.Init()) {
    log_.Text(u"Initialization ERROR");
    log_.Text(u"\n\n");
    return false;
  }
  std::array<std::uint8_t, kDaaHeaderSize> header{};
  if (ReadAt(file, 0, header.data(), header.size()) != header.size() || !HasDaaSignature(header)) return false;
  DaaImage daa;
  if (!ParseDaaHeader(header, daa)) {
    log_.Text(u"Wrong image!!!");
    log_.Text(u"\n\n");
    return false;
  }

  if (daa.tableOffset > kDaaHeaderSize) {
    log_.Text(u"Protected image. Need password");
    log_.Text(u"\n\n");
    encrypted_ = true;
    protectionScheme_ = 2;
    daa_ = std::move(daa);
    return true;
  }
  log_.Text(u"UnProtected image");
  log_.Text(u"\n\n");
  const std::int64_t fileSize = FileSize64(file);
  if (fileSize < 0 || static_cast<std::uint64_t>(fileSize) != daa.fileSize) {
    log_.Text(u"WARNING!!! CRASH!!! Unzip ERROR!!!");
    log_.Text(u"\n\n");
    return false;
  }
  if (!ReadDaaTable(file, daa, fileSize, 0)) return false;
  daa_ = std::move(daa);
  SeekFile(file, daa_.dataOffset);
  return true;
}

// The table must lie between the header (and its `room` for an encryption block) and the data,
// its chunks inside the file, and the chunks must be able to hold the image.
bool CPellamy::ReadDaaTable(HANDLE file, DaaImage& daa, std::int64_t fileSize, std::int64_t room) {
  daa.chunkStart.clear();
  if (!DaaTableFits(daa, fileSize, room)) return false;
  std::vector<std::uint8_t> table(static_cast<std::size_t>(daa.dataOffset - daa.tableOffset));
  if (ReadAt(file, daa.tableOffset, table.data(), static_cast<DWORD>(table.size())) != table.size()) return false;
  return ParseDaaTable(table, daa, fileSize);
}

// Inflates chunk `index` into the output buffer; false (the image is damaged) when it does not.
bool CPellamy::DecodeDaaChunk(HANDLE file, std::int64_t index) {
  const std::int64_t size = daa_.chunkStart[index + 1] - daa_.chunkStart[index];
  daaIn_.resize(static_cast<std::size_t>(size));
  daaOut_.resize(static_cast<std::size_t>(daa_.chunkSize));
  std::int64_t decoded = -3;
  if (ReadAt(file, daa_.chunkStart[index], daaIn_.data(), static_cast<DWORD>(size)) == size) {
    if (daaEncryptionType_ == 3 && daaTables_.IsBuilt()) daaTables_.DescrambleBuffer(daaIn_);
    decoded = rawCodec_.Inflate(daaIn_, daaOut_);
  }
  log_.Number(u"Read bytes in inflate = ", decoded);
  log_.Text(u"\n\n");
  daa_.heldChunk = index;
  daa_.heldStart = daa_.heldUsed = 0;
  daa_.heldLength = std::max<std::int64_t>(decoded, 0);
  daa_.heldBad = decoded < 0;
  if (decoded >= 0) return true;
  log_.Text(u"Error!\n\n");
  log_.Number(u"Bad return value = ", decoded);
  log_.Text(u"\n\n");
  damaged_ = true;
  lastError_ = 104;
  return false;
}

std::int64_t CPellamy::DaaChunkCount() const {
  return daa_.chunkStart.empty() ? 0 : static_cast<std::int64_t>(daa_.chunkStart.size()) - 1;
}

HRESULT CPellamy::SeekDaa(HANDLE file, std::uint64_t position) {
  const std::uint64_t chunk = daa_.chunkSize > 0 ? position / daa_.chunkSize : UINT64_MAX;
  const std::int64_t offset = daa_.chunkSize > 0 ? static_cast<std::int64_t>(position % daa_.chunkSize) : 0;
  if (chunk >= static_cast<std::uint64_t>(DaaChunkCount())) {
    log_.Text(u"End cashing of crypted image\n\n");
    daa_.heldChunk = DaaChunkCount();  // reads after it find the end, not the old position
    return S_FALSE;
  }
  // Every seek checks the header again, as the image may have changed, and the key of a protected
  // one with the tables its password gave.
  if (!OpenDaa(file)) return S_FALSE;
  if (encrypted_) {
    VARIANT_BOOL protectedImage = VARIANT_FALSE;
    IsEncrypted(&protectedImage);
    if (UnlockDaa(file, nullptr, nullptr) != S_OK) return S_FALSE;
  }
  if (chunk >= static_cast<std::uint64_t>(DaaChunkCount())) {  // the file changed meanwhile
    log_.Text(u"End cashing of crypted image\n\n");
    daa_.heldChunk = DaaChunkCount();
    return S_FALSE;
  }
  if (!DecodeDaaChunk(file, static_cast<std::int64_t>(chunk)) || daa_.heldLength < offset) return S_FALSE;
  daa_.heldStart = offset;
  return S_OK;
}

HRESULT CPellamy::ReadDaa(HANDLE file, void* buffer, DWORD n, DWORD* delivered) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  *delivered = 0;
  // A read before any seek starts at position 0.
  if (daa_.heldChunk < 0 && DaaChunkCount() > 0 && !DecodeDaaChunk(file, 0)) return S_FALSE;
  if (daa_.heldChunk < 0 || daa_.heldChunk >= DaaChunkCount()) {
    log_.Text(u"End cashing of crypted image\n\n");
    return S_FALSE;
  }
  if (daa_.heldBad) return S_FALSE;
  for (;;) {
    const std::int64_t left = daa_.heldLength - daa_.heldStart - daa_.heldUsed;
    const std::int64_t piece = std::min<std::int64_t>(left, n - *delivered);
    if (piece > 0) std::memcpy(out + *delivered, daaOut_.data() + daa_.heldStart + daa_.heldUsed, piece);
    *delivered += static_cast<DWORD>(piece);
    daa_.heldUsed += piece;
    if (piece < left) return S_OK;
    // The held chunk is used up: the next one is decoded at once, also when nothing more is wanted.
    if (daa_.heldChunk + 1 >= DaaChunkCount()) {
      daa_.heldChunk = DaaChunkCount();
      log_.Text(u"End cashing of crypted image\n\n");
      return S_FALSE;
    }
    if (!DecodeDaaChunk(file, daa_.heldChunk + 1)) return S_FALSE;
    if (*delivered == n) return S_OK;
  }
}

// Reads the whole stream from position 0, as a caller would, then puts back the position and the
// chunk held before. Damaged when a part of the image cannot be opened or a chunk does not decode.
bool CPellamy::DamagedByReadTest(bool& openFailed) {
  const DaaImage savedDaa = daa_;
  const UifImage savedUif = uif_;
  const std::vector<std::uint8_t> savedOut = daaOut_;
  const bool damagedBefore = damaged_;
  const std::int32_t errorBefore = lastError_;
  damaged_ = openFailed = false;
  {
    ImageLog::Muted quiet(log_);
    if (imageType_ == 8)
      SeekDaa(packedHandle_, 0);
    else
      SeekUif(packedHandle_, 0);
  }
  std::vector<std::uint8_t> buffer(1 << 20);
  for (;;) {
    std::fill(buffer.begin(), buffer.end(), 0);
    DWORD got = 0;
    ReadFile(packedHandle_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr, nullptr);
    LONG error = 0;
    get_lastError(&error);
    openFailed = error == 105;
    if (openFailed || got == 0) break;
  }
  const bool damaged = openFailed || damaged_;
  daa_ = savedDaa;
  uif_ = savedUif;
  daaOut_ = savedOut;
  damaged_ = damagedBefore || damaged;
  // The test's own read errors are no read of the caller's.
  if (!openFailed) lastError_ = errorBefore;
  return damaged;
}

// Checks the encryption block behind the header of a protected image and builds the chunk table.
// With a password, type 3 builds the permutation tables from it; without one (a seek), the tables
// kept from the last accepted password check the key block again.
HRESULT CPellamy::UnlockDaa(HANDLE file, const ImagePassword* password, VARIANT_BOOL* result) {
  std::array<std::uint8_t, kDaaKeyBlockSize> block{};
  if (ReadAt(file, kDaaHeaderSize, block.data(), 8) != 8) return S_FALSE;
  daaEncryptionType_ = DaaLe32(&block[0]);
  std::int64_t room = 8;
  if (daaEncryptionType_ == 3) {
    room = block.size();
    if (ReadAt(file, kDaaHeaderSize + 8, &block[8], block.size() - 8) != block.size() - 8 || DaaLe32(&block[8]) != 0)
      return S_FALSE;
    if (password) daaTables_.BuildPermutationTables(*password);
    if (!DaaKeyMatches(daaTables_, block)) {
      daaTables_.Clear();
      if (result) *result = VARIANT_FALSE;
      lastError_ = 106;
      return S_FALSE;
    }
    if (result) *result = VARIANT_TRUE;
  } else {
    daaTables_.Clear();  // chunks of other types are stored as they are
  }
  const std::int64_t fileSize = FileSize64(file);
  if (fileSize < 0 || static_cast<std::uint64_t>(fileSize) != daa_.fileSize ||
      !ReadDaaTable(file, daa_, fileSize, room)) {
    lastError_ = 104;
    return S_FALSE;
  }
  SeekFile(file, daa_.dataOffset);
  return S_OK;
}
