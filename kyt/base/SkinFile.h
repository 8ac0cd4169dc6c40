#pragma once
// The skin file: a 264-byte header ("KytSkinFile", Version, ProductID) and element records of a
// 276-byte record header and a payload (colours, bitmap block and rectangles, link names, data
// words, font entries). Little-endian, no padding. Every read here is checked against the file
// and against its record, so a damaged file refuses an element instead of reading garbage.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TStream;

namespace kytskin {

constexpr int kHeaderSize = 264;
constexpr int kRecordHeaderSize = 276;
constexpr int kShortStringSize = 256;
constexpr int kFontEntrySize = 60;  // the LOGFONTA that follows the font colour
constexpr char kSignature[] = "KytSkinFile";
constexpr std::int32_t kAnyValue = -1;  // a container filter that accepts every Version/ProductID

struct FileHeader {
  std::string signature;
  std::int32_t version = 0;
  std::int32_t productId = 0;
};

struct RecordHeader {
  std::string name;
  std::int32_t recordSize = 0;
  std::int32_t reserved = 0;
  std::uint16_t colorCount = 0;
  std::uint16_t pictureCount = 0;
  std::uint16_t linkCount = 0;
  std::uint16_t dataCount = 0;
  std::uint16_t fontCount = 0;
  std::uint8_t masked = 0;
  std::uint8_t extraFlag = 0;
};

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect&) const = default;
};

// A font entry: the LOGFONTA bytes are kept as they stand (the reader turns them into a font).
struct FontEntry {
  std::int32_t entrySize = kFontEntrySize;
  std::int32_t color = 0;
  std::array<std::uint8_t, kFontEntrySize> logFont{};
  bool operator==(const FontEntry&) const = default;
};

// Width and Height, and the complete BMP file when both are non-zero.
struct BitmapBlock {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> bmp;
  bool operator==(const BitmapBlock&) const = default;
};

struct RecordPayload {
  std::vector<std::int32_t> colors;
  BitmapBlock bitmap;  // only when the record has pictures
  std::vector<Rect> rects;
  std::vector<std::string> links;      // LinkCount / 2 names of linked elements
  std::vector<std::string> fallbacks;  // the next LinkCount / 2 names, position for position
  std::vector<std::int32_t> data;
  std::vector<FontEntry> fonts;
};

// Header acceptance: the signature exactly, Version and ProductID unless the filter is -1.
bool Accepts(const FileHeader& header, std::int32_t version, std::int32_t productId);

// Sequential, checked reading of one open skin stream. A caller may move the stream only to
// where a header is read next (ReadHeader, ReadRecordHeader): the reader counts its position
// itself in between.
class SkinReader {
 public:
  explicit SkinReader(TStream& stream);

  // False for a header shorter than 264 bytes.
  bool ReadHeader(FileHeader& header);
  // False at the end of the file, for a record header cut short, or for a RecordSize that
  // could not hold its own header or runs past the file's end: the scan stops there.
  bool ReadRecordHeader(RecordHeader& header);
  // Reads the payload of the record whose header was just read and moves to the next record.
  // False when a field runs past the record or the file, or the BMP file is not whole.
  bool ReadPayload(const RecordHeader& header, RecordPayload& payload);
  // Moves to the record after the one whose header was just read.
  void SkipRecord();
  // A bitmap block or a font entry at the stream's position (the picture and font readers).
  bool ReadBitmapBlock(BitmapBlock& block);
  bool ReadFontEntry(FontEntry& font);

 private:
  std::int64_t Remaining();
  bool ReadBytes(void* buffer, std::int64_t count);
  bool ReadInt32(std::int32_t& value);
  bool ReadShortString(std::string& text);
  bool ReadInt32s(std::vector<std::int32_t>& values, int count);

  TStream& stream_;
  std::int64_t size_;
  std::int64_t recordEnd_ = 0;  // the end of the current record: payload reads stop there
  // The stream's position, kept here: asking the stream costs a system call on a file.
  std::int64_t position_;
};

}  // namespace kytskin
