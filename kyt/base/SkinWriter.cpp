/*
 * Turns a SkinSpec into the bytes of a skin file and supplies helpers that make its fonts and
 * bitmaps. WriteSkin writes the file header, then for each element a record header and the
 * payload, which is built first because the header before it states its size. Pictures go through
 * PackPictures and then MakeBitmapBlock to become an element's rectangles and bitmap. The order of
 * the writes is the file format, so it must not be changed on this side alone.
 */
#include "kyt/base/SkinWriter.h"

#include <algorithm>
#include <cstring>

namespace kytskin {

namespace {

constexpr int kFaceLength = 31;                      // the 32nd byte ends the face name

// An append-only buffer that splits numbers by shifting, so the output is little-endian whatever
// the byte order of the machine.
class Bytes {
 public:
  void Int32(std::int32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
      out_.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
  }
  void UInt16(std::uint16_t value) {
    out_.push_back(static_cast<std::uint8_t>(value));
    out_.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  void Byte(std::uint8_t value) { out_.push_back(value); }
  void Raw(const std::vector<std::uint8_t>& bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  void Raw(const std::uint8_t* bytes, std::size_t count) { out_.insert(out_.end(), bytes, bytes + count); }
  // Fills exactly 256 bytes: the length, up to 255 characters, then zeros. "abc" gives a 3, the
  // three letters and 252 zeros; longer text is cut.
  void ShortString(const std::string& text) {
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    out_.push_back(static_cast<std::uint8_t>(length));
    out_.insert(out_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    out_.resize(out_.size() + kShortStringSize - 1 - length, 0);
  }
  std::size_t Size() const { return out_.size(); }
  std::vector<std::uint8_t>& Out() { return out_; }

 private:
  std::vector<std::uint8_t> out_;
};

std::vector<std::uint8_t> Payload(const ElementSpec& element) {
  Bytes payload;
  for (std::int32_t color : element.colors) payload.Int32(color);
  // PictureCount is the number of rectangles, so a bitmap without rectangles would be bytes that
  // no count announces.
  if (!element.rects.empty()) {
    payload.Int32(element.bitmap.width);
    payload.Int32(element.bitmap.height);
    // With a side of 0 the block is just its two numbers, and the rectangles follow at once.
    if (element.bitmap.width != 0 && element.bitmap.height != 0) payload.Raw(element.bitmap.bmp);
    for (const Rect& rect : element.rects) {
      payload.Int32(rect.left);
      payload.Int32(rect.top);
      payload.Int32(rect.right);
      payload.Int32(rect.bottom);
    }
  }
  for (const std::string& name : element.linkNames) payload.ShortString(name);
  for (std::int32_t word : element.data) payload.Int32(word);
  for (const FontEntry& font : element.fonts) {
    payload.Int32(font.entrySize);
    // An entry of another size ends after its size field.
    if (font.entrySize == kFontEntrySize) {
      payload.Int32(font.color);
      payload.Raw(font.logFont.data(), font.logFont.size());
    }
  }
  payload.Raw(element.trailing);
  return std::move(payload.Out());
}

void PutInt32(std::uint8_t* at, std::int32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

}  // namespace

// The first half of the list holds the links, the second their fall-backs. Adding C with c to A B
// a b inserts C at index 2 and appends c: A B C a b c. This needs an even count beforehand.
void ElementSpec::AddLink(const std::string& link, const std::string& fallback) {
  const auto half = static_cast<std::ptrdiff_t>(linkNames.size() / 2);
  linkNames.insert(linkNames.begin() + half, link);
  linkNames.push_back(fallback);
}

std::vector<std::uint8_t> WriteSkin(const SkinSpec& skin) {
  Bytes file;
  file.ShortString(skin.signature);
  file.Int32(skin.version);
  file.Int32(skin.productId);
  for (const ElementSpec& element : skin.elements) {
    const std::vector<std::uint8_t> payload = Payload(element);
    file.ShortString(element.name);
    // The size covers the record header too: an element with one colour and nothing else has 276 +
    // 4 = 280. A size set in the spec is written as it stands, even if it does not fit.
    file.Int32(element.recordSize.value_or(static_cast<std::int32_t>(kRecordHeaderSize + payload.size())));
    file.Int32(element.reserved);
    // The counts are 16 bits wide in the file, so a list may hold at most 65535 entries.
    file.UInt16(static_cast<std::uint16_t>(element.colors.size()));
    file.UInt16(static_cast<std::uint16_t>(element.rects.size()));
    file.UInt16(static_cast<std::uint16_t>(element.linkNames.size()));
    file.UInt16(static_cast<std::uint16_t>(element.data.size()));
    file.UInt16(static_cast<std::uint16_t>(element.fonts.size()));
    file.Byte(element.masked);
    file.Byte(element.extraFlag);
    file.Raw(payload);
  }
  return std::move(file.Out());
}

FontEntry MakeFont(std::int32_t color, std::int32_t height, std::int32_t weight, std::uint8_t charset,
                   const std::string& face) {
  FontEntry font;
  font.color = color;
  // Offsets within a LOGFONTA: height at 0, weight at 16, charset at 23, face at 28. The other
  // bytes stay zero.
  PutInt32(&font.logFont[0], height);
  PutInt32(&font.logFont[16], weight);
  font.logFont[23] = charset;
  // At most 31 bytes are copied, so byte 59 keeps its zero and ends the name.
  std::memcpy(&font.logFont[28], face.data(), std::min<std::size_t>(face.size(), kFaceLength));
  return font;
}

std::string FaceName(const FontEntry& font) {
  const char* face = reinterpret_cast<const char*>(&font.logFont[28]);
  // The length is bounded because an entry read from a file need not contain a zero.
  return std::string(face, strnlen(face, kFaceLength));
}

// The width so far is the left edge of the next picture: pictures of 16x10 and 20x12 get left
// edges 0 and 16, and the bitmap becomes 36x12.
PackedPictures PackPictures(const std::vector<bmp::Pixels>& pictures) {
  PackedPictures packed;
  for (const bmp::Pixels& picture : pictures) {
    packed.rects.push_back({packed.bitmap.width, 0, packed.bitmap.width + picture.width, picture.height});
    packed.bitmap.width += picture.width;
    packed.bitmap.height = std::max(packed.bitmap.height, picture.height);
  }
  // The fill shows wherever a picture is lower than the tallest one; in the example, two rows
  // below the first picture.
  packed.bitmap.words.assign(static_cast<std::size_t>(packed.bitmap.width) * packed.bitmap.height, kFuchsiaWord);
  for (std::size_t i = 0; i < pictures.size(); ++i)
    for (int y = 0; y < pictures[i].height; ++y)
      std::copy_n(pictures[i].words.begin() + static_cast<std::ptrdiff_t>(y) * pictures[i].width, pictures[i].width,
                  packed.bitmap.words.begin() + static_cast<std::ptrdiff_t>(y) * packed.bitmap.width + packed.rects[i].left);
  return packed;
}

BitmapBlock MakeBitmapBlock(const bmp::Pixels& pixels) {
  BitmapBlock block{pixels.width, pixels.height, {}};
  // Without pixels the BMP stays empty, which matches the writer's rule that a block with a side
  // of 0 carries no file.
  if (pixels.width != 0 && pixels.height != 0)
    block.bmp = bmp::Encode(reinterpret_cast<const std::uint8_t*>(pixels.words.data()), pixels.width, pixels.height,
                            static_cast<std::size_t>(pixels.width) * 4, 24);
  return block;
}

}  // namespace kytskin
