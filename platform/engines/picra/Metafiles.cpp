// WMF and EMF: read by drawing their bitmap records into the frame the file declares (vector
// records are skipped; a file without a bitmap fails); written as one 32-bit bitmap.

#include <algorithm>
#include <cstring>

#include "platform/engines/picra/Codecs.h"
#include "platform/engines/picra/Endian.h"
#include "platform/vcl/rtl/BmpCodec.h"

namespace picra {

namespace {

// Sizes may be negative, which means mirrored. The fields are 64-bit so that sums and differences
// of 32-bit record values don't overflow.
struct Rect {
  std::int64_t x, y, width, height;
};

// Draws the part `source` of a bitmap stretched into `target` of the frame (frame pixels,
// a negative size mirrors); whatever falls outside the frame is dropped.
void Blit(Picture& frame, const Picture& bitmap, Rect source, Rect target) {
  // The scaling below divides by the target size, so empty rectangles must leave here.
  if (source.width == 0 || source.height == 0 || target.width == 0 || target.height == 0) return;
  // Two negative sizes cancel out, so only differing signs mirror. This has to be worked out
  // before normalise removes the signs.
  const bool mirrorX = (source.width < 0) != (target.width < 0), mirrorY = (source.height < 0) != (target.height < 0);
  auto normalise = [](Rect& r) {
    // Keeps the same area with a positive size: x 10 and width -4 become x 6 and width 4.
    if (r.width < 0) r.x += r.width, r.width = -r.width;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
  };
  normalise(source);
  normalise(target);
  // Clips to the frame before looping, so a huge target costs no more than the frame's own pixels.
  const std::int64_t x0 = std::max<std::int64_t>(target.x, 0), x1 = std::min<std::int64_t>(target.x + target.width, frame.width);
  const std::int64_t y0 = std::max<std::int64_t>(target.y, 0), y1 = std::min<std::int64_t>(target.y + target.height, frame.height);
  for (std::int64_t y = y0; y < y1; ++y) {
    std::int64_t dy = y - target.y;
    if (mirrorY) dy = target.height - 1 - dy;
    // Picks the nearest source row by integer division: 2 rows stretched to 4 give 0, 0, 1, 1.
    // Mirrored, dy runs from 3 down to 0 and gives 1, 1, 0, 0.
    const std::int64_t sy = source.y + dy * source.height / target.height;
    // Where the source rectangle reaches beyond the bitmap, the frame keeps what it had.
    if (sy < 0 || sy >= bitmap.height) continue;
    for (std::int64_t x = x0; x < x1; ++x) {
      std::int64_t dx = x - target.x;
      if (mirrorX) dx = target.width - 1 - dx;
      const std::int64_t sx = source.x + dx * source.width / target.width;
      if (sx < 0 || sx >= bitmap.width) continue;
      // Copies all four bytes, opacity included; nothing is blended with what lies below.
      std::memcpy(frame.At(int(x), int(y)), bitmap.Row(int(sy)) + sx * 4, 4);
    }
  }
}

// The DIB whose header and bits lie at the given offsets of a record, or nothing.
std::optional<Picture> DibAt(const std::uint8_t* record, std::size_t recordSize, std::uint32_t infoOffset,
                             std::uint32_t infoSize, std::uint32_t bitsOffset, std::uint32_t bitsSize) {
  // An infoSize of 0 means that the record carries no bitmap. Both ranges must lie inside the
  // record before anything is copied.
  if (infoSize == 0 || std::size_t(infoOffset) + infoSize > recordSize || std::size_t(bitsOffset) + bitsSize > recordSize)
    return std::nullopt;
  // Header and bits may lie apart in the record; DecodeDib expects them back to back.
  Bytes dib(record + infoOffset, record + infoOffset + infoSize);
  dib.insert(dib.end(), record + bitsOffset, record + bitsOffset + bitsSize);
  return DecodeDib(dib.data(), dib.size());
}

}  // namespace

// Puts a 14-byte BMP file header in front of the DIB and lets bmp::Decode do the work. The one
// value to be derived for it is the offset of the pixels, which depends on header size, colour
// masks and palette.
std::optional<Picture> DecodeDib(const std::uint8_t* data, std::size_t size) {
  if (size < 40) return std::nullopt;
  const std::uint32_t headerSize = Le32(data);
  const int bits = Le16(data + 14);
  const std::uint32_t compression = Le32(data + 16);
  std::uint32_t colors = Le32(data + 32);
  if (headerSize < 40 || headerSize > size) return std::nullopt;
  // A count of 0 stands for the full palette: 16 entries at 4 bits, 256 at 8.
  if (bits <= 8 && colors == 0) colors = 1u << bits;
  // Compression 3 keeps three 4-byte colour masks behind a 40-byte header; longer headers hold
  // them inside headerSize.
  const std::size_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
  // With 8 bits and a full palette this is 14 + 40 + 1024 = 1078; with 24 bits, 54; with 32 bits
  // and masks, 66.
  const std::size_t offBits = 14 + std::size_t(headerSize) + masks + (bits <= 8 ? std::size_t(std::min(colors, 256u)) * 4 : 0);
  Bytes file{'B', 'M'};
  PutLe32(file, std::uint32_t(14 + size));
  PutLe32(file, 0);
  PutLe32(file, std::uint32_t(offBits));
  file.insert(file.end(), data, data + size);
  const auto decoded = bmp::Decode(file.data(), file.size());
  Picture picture;
  if (!decoded || !picture.Allocate(decoded->width, decoded->height)) return std::nullopt;
  // One pixel with a nonzero fourth byte is enough to keep the opacity of the whole bitmap as
  // read.
  bool anyOpacity = false;
  for (std::size_t i = 0; i < decoded->words.size(); ++i) {
    const std::uint32_t w = decoded->words[i];
    std::uint8_t* p = picture.bgra.data() + i * 4;
    p[0] = std::uint8_t(w), p[1] = std::uint8_t(w >> 8), p[2] = std::uint8_t(w >> 16), p[3] = std::uint8_t(w >> 24);
    anyOpacity |= p[3] != 0;
  }
  // Most bitmaps leave the fourth byte 0: then it holds no opacity.
  if (!anyOpacity)
    for (std::size_t i = 3; i < picture.bgra.size(); i += 4) picture.bgra[i] = 255;
  return picture;
}

// Writes a 40-byte header and 32-bit pixels without a file header, the form both metafile writers
// embed. The positive height marks the rows as bottom-up, and rows of 4-byte pixels need no
// padding.
Bytes EncodeDib(const Picture& picture) {
  Bytes out;
  const std::size_t stride = std::size_t(picture.width) * 4;
  out.reserve(40 + stride * std::size_t(picture.height));
  PutLe32(out, 40);
  PutLe32(out, std::uint32_t(picture.width));
  PutLe32(out, std::uint32_t(picture.height));
  PutLe16(out, 1);
  PutLe16(out, 32);
  PutLe32(out, 0);
  PutLe32(out, std::uint32_t(stride * std::size_t(picture.height)));
  // Resolution and palette counts, all left unspecified.
  for (int i = 0; i < 4; ++i) PutLe32(out, 0);
  for (int y = picture.height - 1; y >= 0; --y) out.insert(out.end(), picture.Row(y), picture.Row(y) + stride);
  return out;
}

// ---- EMF ----

namespace {

constexpr std::uint32_t kEmrHeader = 1, kEmrEof = 14, kEmrBitBlt = 76, kEmrStretchBlt = 77,
                        kEmrSetDiBitsToDevice = 80, kEmrStretchDiBits = 81;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;

}  // namespace

// Walks the records once and draws each bitmap as it comes, so later ones cover earlier ones. Each
// branch checks that the record is long enough for the fields it reads. A bitmap that can't be
// decoded is skipped, but a broken record length fails the whole file.
std::optional<Picture> DecodeEmf(const std::uint8_t* data, std::size_t size) {
  if (size < 88 || Le32(data) != kEmrHeader) return std::nullopt;
  const std::int64_t left = LeS32(data + 8), top = LeS32(data + 12);
  Picture frame;
  // The bounds are inclusive: left 0 and right 99 make 100 pixels. The arithmetic is 64-bit, so
  // extreme bounds reach the size check unwrapped.
  if (!frame.Allocate(std::int64_t{LeS32(data + 16)} - left + 1, std::int64_t{LeS32(data + 20)} - top + 1))
    return std::nullopt;
  // Opaque white is the background wherever no bitmap is drawn.
  std::fill(frame.bgra.begin(), frame.bgra.end(), 255);
  bool drawn = false;
  // Starts at the header record itself, which matches no bitmap type and is passed over by its
  // length.
  for (std::size_t at = 0; at + 8 <= size;) {
    const std::uint8_t* r = data + at;
    const std::uint32_t type = Le32(r), length = Le32(r + 4);
    // The minimum of 8 makes sure that the loop moves on; the upper limit keeps the record inside
    // the file.
    if (length < 8 || length % 4 != 0 || length > size - at) return std::nullopt;
    std::optional<Picture> bitmap;
    Rect source{}, target{};
    if (type == kEmrStretchDiBits && length >= 80) {
      bitmap = DibAt(r, length, Le32(r + 48), Le32(r + 52), Le32(r + 56), Le32(r + 60));
      target = {LeS32(r + 24), LeS32(r + 28), LeS32(r + 72), LeS32(r + 76)};
      source = {LeS32(r + 32), LeS32(r + 36), LeS32(r + 40), LeS32(r + 44)};
    } else if (type == kEmrSetDiBitsToDevice && length >= 76) {
      bitmap = DibAt(r, length, Le32(r + 48), Le32(r + 52), Le32(r + 56), Le32(r + 60));
      // This record has no separate target size, so the source size at 40 and 44 serves for both
      // and nothing is stretched.
      target = {LeS32(r + 24), LeS32(r + 28), LeS32(r + 40), LeS32(r + 44)};
      source = {LeS32(r + 32), LeS32(r + 36), LeS32(r + 40), LeS32(r + 44)};
    } else if ((type == kEmrBitBlt && length >= 100) || (type == kEmrStretchBlt && length >= 108)) {
      bitmap = DibAt(r, length, Le32(r + 84), Le32(r + 88), Le32(r + 92), Le32(r + 96));
      target = {LeS32(r + 24), LeS32(r + 28), LeS32(r + 32), LeS32(r + 36)};
      // BitBlt copies at the same scale and takes the target's size; StretchBlt has its own source
      // size behind the common fields, hence its longer minimum of 108.
      source = {LeS32(r + 44), LeS32(r + 48), target.width, target.height};
      if (type == kEmrStretchBlt) source.width = LeS32(r + 100), source.height = LeS32(r + 104);
    }
    if (bitmap) {
      // Record coordinates count from the same origin as the bounds, whose top left corner is the
      // frame's pixel 0, 0.
      target.x -= left;
      target.y -= top;
      Blit(frame, *bitmap, source, target);
      drawn = true;
    }
    if (type == kEmrEof) break;
    at += length;
  }
  if (!drawn) return std::nullopt;
  return frame;
}

// Writes three records: header (88 bytes), StretchDIBits (80 plus the DIB) and end (20). For 10 by
// 10 pixels the DIB has 440 bytes, the second record 520 and the file 628. The picture must not be
// empty, as w - 1 and h - 1 would wrap.
std::optional<Bytes> EncodeEmf(const Picture& picture) {
  const Bytes dib = EncodeDib(picture);
  const std::uint32_t infoSize = 40, bitsSize = std::uint32_t(dib.size() - infoSize);
  const std::uint32_t stretchSize = 80 + std::uint32_t(dib.size());
  const std::uint32_t total = 88 + stretchSize + 20;
  // The header's rectangles are inclusive, hence each - 1. The + 48 rounds the conversion to
  // hundredths of a millimetre: 96 pixels give 2540 - 1 = 2539.
  const std::uint32_t w = std::uint32_t(picture.width), h = std::uint32_t(picture.height);
  Bytes out;
  out.reserve(total);
  // Header: bounds in pixels, frame in hundredths of a millimetre at 96 pixels an inch.
  for (std::uint32_t v : {kEmrHeader, 88u, 0u, 0u, w - 1, h - 1, 0u, 0u, (w * 2540 + 48) / 96 - 1,
                          (h * 2540 + 48) / 96 - 1, 0x464D4520u, 0x10000u, total, 3u, 1u, 0u, 0u, 0u,
                          1920u, 1080u, 508u, 286u})
    PutLe32(out, v);
  // Offsets count from the start of this record: the DIB header follows the 80 fixed bytes, and
  // the pixels begin at 120.
  for (std::uint32_t v : {kEmrStretchDiBits, stretchSize, 0u, 0u, w - 1, h - 1, 0u, 0u, 0u, 0u, w, h, 80u,
                          infoSize, 80u + infoSize, bitsSize, 0u, kSrcCopy, w, h})
    PutLe32(out, v);
  out.insert(out.end(), dib.begin(), dib.end());
  // No palette entries; the record's size is repeated as its last field.
  for (std::uint32_t v : {kEmrEof, 20u, 0u, 16u, 20u}) PutLe32(out, v);
  return out;
}

// ---- WMF ----

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint16_t kMetaEof = 0x0000, kMetaSetWindowOrg = 0x020B, kMetaSetWindowExt = 0x020C,
                        kMetaDibBitBlt = 0x0940, kMetaDibStretchBlt = 0x0B41, kMetaSetDibToDev = 0x0D33,
                        kMetaStretchDib = 0x0F43;

}  // namespace

// Collects the bitmaps first and draws them afterwards, because the frame's size may depend on
// window records or on the first bitmap.
std::optional<Picture> DecodeWmf(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  bool placed = false;
  std::int64_t left = 0, top = 0, width = 0, height = 0, inch = 96;
  // The optional placeable header gives the bounding box and the units per inch. Once it is seen,
  // placed makes the loop ignore the window records.
  if (size >= 22 && Le32(data) == kPlaceableKey) {
    left = LeS16(data + 6), top = LeS16(data + 8);
    width = std::int64_t{LeS16(data + 10)} - left, height = std::int64_t{LeS16(data + 12)} - top;
    inch = Le16(data + 14) != 0 ? Le16(data + 14) : 96;
    placed = true;
    at = 22;
  }
  if (size < at + 18 || Le16(data + at + 2) != 9) return std::nullopt;
  at += 18;
  struct Placement {
    Picture bitmap;
    Rect source, target;
  };
  std::vector<Placement> placements;
  while (at + 6 <= size) {
    const std::uint8_t* r = data + at;
    // Record sizes count 16-bit words; 64 bits keep the doubling from overflowing.
    const std::uint64_t length = std::uint64_t{Le32(r)} * 2;
    const std::uint16_t function = Le16(r + 4);
    if (length < 6 || length > size - at) return std::nullopt;
    const std::size_t n = std::size_t(length);
    // Parameter i after the 6 bytes of size and function. It checks no bounds: each branch's
    // minimum for n must cover the highest index used, as 28 does for word(10), which ends at byte
    // 28.
    auto word = [r](int i) { return std::int64_t{LeS16(r + 6 + 2 * i)}; };
    std::optional<Picture> bitmap;
    Rect source{}, target{};
    if (function == kMetaSetWindowOrg && n >= 10 && !placed) {
      // Parameters are stored last to first, so y comes before x and height before width, here and
      // in the bitmap records.
      top = word(0), left = word(1);
    } else if (function == kMetaSetWindowExt && n >= 10 && !placed) {
      height = word(0), width = word(1);
    } else if (function == kMetaStretchDib && n > 28) {
      bitmap = DecodeDib(r + 28, n - 28);
      source = {word(6), word(5), word(4), word(3)};
      target = {word(10), word(9), word(8), word(7)};
    } else if (function == kMetaDibStretchBlt && n > 26) {
      bitmap = DecodeDib(r + 26, n - 26);
      source = {word(5), word(4), word(3), word(2)};
      target = {word(9), word(8), word(7), word(6)};
    } else if (function == kMetaDibBitBlt && n > 22) {
      bitmap = DecodeDib(r + 22, n - 22);
      // This record has one size, used for source and target alike.
      source = {word(3), word(2), word(5), word(4)};
      target = {word(7), word(6), word(5), word(4)};
    } else if (function == kMetaSetDibToDev && n > 24) {
      bitmap = DecodeDib(r + 24, n - 24);
      source = {word(4), word(3), word(6), word(5)};
      target = {word(8), word(7), word(6), word(5)};
    } else if (function == kMetaEof) {
      break;
    }
    if (bitmap) placements.push_back({std::move(*bitmap), source, target});
    at += n;
  }
  if (placements.empty()) return std::nullopt;
  // Without a usable window the first bitmap's target becomes the frame.
  if (width == 0 || height == 0) {
    const Rect& first = placements.front().target;
    left = first.x, top = first.y, width = first.width, height = first.height;
  }
  // Logical units to pixels at 96 an inch.
  auto pixels = [inch](std::int64_t v) { return v * 96 / inch; };
  Picture frame;
  // Extents may be negative, but the frame needs a positive size.
  if (!frame.Allocate(pixels(std::abs(width)), pixels(std::abs(height)))) return std::nullopt;
  std::fill(frame.bgra.begin(), frame.bgra.end(), 255);
  for (const Placement& p : placements)
    Blit(frame, p.bitmap, p.source,
         {pixels(p.target.x - left), pixels(p.target.y - top), pixels(p.target.width), pixels(p.target.height)});
  return frame;
}

std::optional<Bytes> EncodeWmf(const Picture& picture) {
  // Coordinates are 16-bit: wider or taller pictures do not fit a metafile.
  if (picture.width > 0x7FFF || picture.height > 0x7FFF) return std::nullopt;
  // At 2 by 2 pixels the DIB has 56 bytes, so the bitmap record takes (28 + 56 + 1) / 2 = 42 words
  // and the file, without its placeable header, 9 + 5 + 5 + 42 + 3 = 64.
  const Bytes dib = EncodeDib(picture);
  const std::uint16_t w = std::uint16_t(picture.width), h = std::uint16_t(picture.height);
  Bytes out;
  PutLe32(out, kPlaceableKey);
  // The box is w by h at 96 units an inch, so one unit is one pixel and DecodeWmf gets the same
  // size back.
  for (std::uint16_t v : {std::uint16_t(0), std::uint16_t(0), std::uint16_t(0), w, h, std::uint16_t(96)}) PutLe16(out, v);
  PutLe32(out, 0);
  std::uint16_t checksum = 0;
  // XOR of the ten words written so far, so it must run before anything else is appended.
  for (std::size_t i = 0; i < 20; i += 2) checksum ^= Le16(out.data() + i);
  PutLe16(out, checksum);

  const std::uint32_t stretchWords = std::uint32_t((28 + dib.size() + 1) / 2);
  const std::uint32_t totalWords = 9 + 5 + 5 + stretchWords + 3;
  for (std::uint16_t v : {std::uint16_t(1), std::uint16_t(9), std::uint16_t(0x0300)}) PutLe16(out, v);
  PutLe32(out, totalWords);
  PutLe16(out, 0);
  // The header also names its largest record, which is the bitmap's even for a single pixel.
  PutLe32(out, stretchWords);
  PutLe16(out, 0);
  auto record = [&out](std::uint32_t words, std::uint16_t function) {
    PutLe32(out, words);
    PutLe16(out, function);
  };
  record(5, kMetaSetWindowOrg);
  PutLe16(out, 0), PutLe16(out, 0);
  record(5, kMetaSetWindowExt);
  PutLe16(out, h), PutLe16(out, w);
  record(stretchWords, kMetaStretchDib);
  PutLe32(out, kSrcCopy);
  // Usage, then source height, width, y and x, then the same four for the target: words 2 to 10 as
  // DecodeWmf reads them, after the two of the raster operation.
  for (std::uint16_t v : {std::uint16_t(0), h, w, std::uint16_t(0), std::uint16_t(0), h, w, std::uint16_t(0),
                          std::uint16_t(0)})
    PutLe16(out, v);
  out.insert(out.end(), dib.begin(), dib.end());
  if (dib.size() % 2) out.push_back(0);
  record(3, kMetaEof);
  return out;
}

}  // namespace picra
