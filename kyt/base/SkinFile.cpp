/*
 * Reads a skin file from a stream: a file header, then records that each have a fixed header and a
 * variable payload. Calls go in that order, with ReadPayload or SkipRecord after each successful
 * ReadRecordHeader. Stream reads pass through ReadBytes, which keeps its own position and refuses
 * to go beyond the open record or, with none open, the end of the file. Failures are reported as
 * false, and output objects may then be partly filled.
 */
#include "kyt/base/SkinFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/vcl/rtl/Streams.h"

namespace kytskin {

namespace {

constexpr int kBmpFileHeaderSize = 14;
constexpr int kBmpInfoHeaderMinimum = 12;  // the smallest DIB header (BITMAPCOREHEADER)

// Integers are stored lowest byte first whatever the host's order: 2A 01 00 00 is 298. The
// unsigned casts keep the shift by 24 from overflowing a signed int.
std::int32_t Int32At(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                   static_cast<std::uint32_t>(bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}

std::uint16_t UInt16At(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// The first byte is the length and the text follows. It can be up to 255, so the caller must
// supply 256 readable bytes; what lies beyond the length is ignored.
std::string ShortStringAt(const std::uint8_t* bytes) {
  return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
}

}  // namespace

// The signature must match in every case; kAnyValue waives only the version or product test it is
// passed for.
bool Accepts(const FileHeader& header, std::int32_t version, std::int32_t productId) {
  return header.signature == kSignature && (version == kAnyValue || version == header.version) &&
         (productId == kAnyValue || productId == header.productId);
}

SkinReader::SkinReader(TStream& stream)
    : stream_(stream), size_(stream.Size()), position_(stream.Position()) {}

std::int64_t SkinReader::Remaining() {
  // A recordEnd_ of 0 means that no record is open, and the file size is then the limit.
  return (recordEnd_ > 0 ? recordEnd_ : size_) - position_;
}

bool SkinReader::ReadBytes(void* buffer, std::int64_t count) {
  // Tested before reading, so a request that is too long consumes nothing.
  if (count < 0 || count > Remaining()) return false;
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    // The stream takes an int count and may deliver less than asked, so the loop goes on until all
    // bytes have arrived or a read yields none.
    const int chunk = static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
    const int read = stream_.Read(out, chunk);
    if (read <= 0) return false;
    position_ += read;
    out += read;
    count -= read;
  }
  return true;
}

bool SkinReader::ReadInt32(std::int32_t& value) {
  std::uint8_t bytes[4];
  if (!ReadBytes(bytes, 4)) return false;
  value = Int32At(bytes);
  return true;
}

bool SkinReader::ReadShortString(std::string& text) {
  std::uint8_t bytes[kShortStringSize];
  if (!ReadBytes(bytes, kShortStringSize)) return false;
  text = ShortStringAt(bytes);
  return true;
}

bool SkinReader::ReadInt32s(std::vector<std::int32_t>& values, int count) {
  // Checked before the buffer is allocated, so a false count in the file cannot demand more memory
  // than the remaining bytes justify.
  if (static_cast<std::int64_t>(count) * 4 > Remaining()) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 4);
  if (!ReadBytes(bytes.data(), static_cast<std::int64_t>(bytes.size()))) return false;
  values.resize(count);
  for (int i = 0; i < count; ++i) values[i] = Int32At(&bytes[static_cast<std::size_t>(i) * 4]);
  return true;
}

bool SkinReader::ReadHeader(FileHeader& header) {
  // Closes any open record first; otherwise its end would limit this read from the start of the
  // file.
  recordEnd_ = 0;
  stream_.SetPosition(0);
  position_ = 0;
  std::uint8_t bytes[kHeaderSize];
  if (!ReadBytes(bytes, kHeaderSize)) return false;
  header.signature = ShortStringAt(bytes);
  header.version = Int32At(bytes + 256);
  header.productId = Int32At(bytes + 260);
  return true;
}

bool SkinReader::ReadRecordHeader(RecordHeader& header) {
  recordEnd_ = 0;
  // A record is where a caller may have moved the stream to.
  const std::int64_t start = position_ = stream_.Position();
  std::uint8_t bytes[kRecordHeaderSize];
  if (!ReadBytes(bytes, kRecordHeaderSize)) return false;
  header.name = ShortStringAt(bytes);
  header.recordSize = Int32At(bytes + 256);
  header.reserved = Int32At(bytes + 260);
  // The five counts are unsigned 16-bit values, so none can be negative.
  header.colorCount = UInt16At(bytes + 264);
  header.pictureCount = UInt16At(bytes + 266);
  header.linkCount = UInt16At(bytes + 268);
  header.dataCount = UInt16At(bytes + 270);
  header.fontCount = UInt16At(bytes + 272);
  header.masked = bytes[274];
  header.extraFlag = bytes[275];
  // recordSize includes this header. The lower limit makes skipping a record move forward, and the
  // upper one keeps its end inside the file.
  if (header.recordSize < kRecordHeaderSize || header.recordSize > size_ - start) return false;
  recordEnd_ = start + header.recordSize;
  return true;
}

// Needs a record opened by ReadRecordHeader: with recordEnd_ at 0 it would send the stream back to
// the start.
void SkinReader::SkipRecord() {
  stream_.SetPosition(recordEnd_);
  position_ = recordEnd_;
  recordEnd_ = 0;
}

bool SkinReader::ReadBitmapBlock(BitmapBlock& block) {
  if (!ReadInt32(block.width) || !ReadInt32(block.height)) return false;
  block.bmp.clear();
  // An empty picture consists of the two sizes alone, with no BMP data behind them.
  if (block.width == 0 || block.height == 0) return true;
  // The BMP file's own header gives its length.
  std::uint8_t fileHeader[kBmpFileHeaderSize];
  if (!ReadBytes(fileHeader, kBmpFileHeaderSize)) return false;
  // Passing through an unsigned type keeps a length with its top bit set large and positive, so
  // the check against Remaining rejects it when the record is shorter.
  const std::int64_t length = static_cast<std::uint32_t>(Int32At(fileHeader + 2));
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M' ||
      length < kBmpFileHeaderSize + kBmpInfoHeaderMinimum || length - kBmpFileHeaderSize > Remaining())
    return false;
  block.bmp.resize(static_cast<std::size_t>(length));
  std::memcpy(block.bmp.data(), fileHeader, kBmpFileHeaderSize);
  return ReadBytes(block.bmp.data() + kBmpFileHeaderSize, length - kBmpFileHeaderSize);
}

bool SkinReader::ReadFontEntry(FontEntry& font) {
  if (!ReadInt32(font.entrySize)) return false;
  // An entry of any other size counts as read after its size field alone; colour and logFont are
  // then not taken from the stream.
  return font.entrySize != kFontEntrySize || (ReadInt32(font.color) && ReadBytes(font.logFont.data(), kFontEntrySize));
}

// The parts are read in the order they are stored, and after the first failure the rest are left
// out.
bool SkinReader::ReadPayload(const RecordHeader& header, RecordPayload& payload) {
  payload = {};
  bool ok = ReadInt32s(payload.colors, header.colorCount);
  if (ok && header.pictureCount > 0) {
    std::vector<std::int32_t> corners;
    ok = ReadBitmapBlock(payload.bitmap) && ReadInt32s(corners, header.pictureCount * 4);
    for (std::size_t i = 0; ok && i < header.pictureCount; ++i)
      payload.rects.push_back({corners[i * 4], corners[i * 4 + 1], corners[i * 4 + 2], corners[i * 4 + 3]});
  }
  // linkCount covers both lists: 6 means three links followed by their three fallbacks.
  const int pairs = header.linkCount / 2;
  for (int i = 0; ok && i < pairs; ++i) ok = ReadShortString(payload.links.emplace_back());
  for (int i = 0; ok && i < pairs; ++i) ok = ReadShortString(payload.fallbacks.emplace_back());
  ok = ok && ReadInt32s(payload.data, header.dataCount);
  for (int i = 0; ok && i < header.fontCount; ++i) ok = ReadFontEntry(payload.fonts.emplace_back());
  // Runs after failure too, so the stream stands at the next record and a caller can carry on past
  // a damaged one.
  SkipRecord();
  return ok;
}

}  // namespace kytskin
