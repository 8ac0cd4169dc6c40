/*
 * Walks a byte buffer as a skin file and puts the pictures of its readable records through the
 * pixel helpers. ReadSkinRecords copies the input into a stream, checks the header, then notes
 * each record's span before trying its payload; a payload with a bitmap goes on to Pictures, which
 * decodes it once, flips it and cuts out each rectangle. The drawn pixels are dropped: what comes
 * back is the list of spans in file order.
 */
#include "fuzz/kyt_skin_file/SkinRecords.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kyt/base/KytPixels.h"
#include "kyt/base/SkinWriter.h"
#include "platform/vcl/rtl/Streams.h"

namespace {

constexpr std::int64_t kMaxPixels = 1 << 22;

// The picture's rectangle clipped to the bitmap, as the element does at load.
kytskin::Rect Clip(const kytskin::Rect& r, int width, int height) {
  // The left and top already clamped are the lower limits for right and bottom, so a reversed
  // rectangle comes out empty: left 8 and right 3 in a width of 10 give 8 and 8.
  const int left = std::clamp(r.left, 0, width), top = std::clamp(r.top, 0, height);
  return {left, top, std::clamp(r.right, left, width), std::clamp(r.bottom, top, height)};
}

void Pictures(const kytskin::RecordPayload& payload, std::uint8_t masked) {
  const auto pixels = bmp::Decode(payload.bitmap.bmp.data(), payload.bitmap.bmp.size());
  if (!pixels || static_cast<std::int64_t>(pixels->width) * pixels->height > kMaxPixels) return;
  // The decoder's rows are top-down; the drawing helpers work bottom-up.
  std::vector<std::uint32_t> bottomUp(pixels->words.size());
  for (int y = 0; y < pixels->height; ++y)
    std::copy_n(pixels->words.begin() + static_cast<std::ptrdiff_t>(y) * pixels->width, pixels->width,
                bottomUp.begin() + static_cast<std::ptrdiff_t>(pixels->height - 1 - y) * pixels->width);
  for (const kytskin::Rect& rect : payload.rects) {
    const kytskin::Rect r = Clip(rect, pixels->width, pixels->height);
    const int width = r.right - r.left, height = r.bottom - r.top;
    std::vector<BYTE> picture(static_cast<std::size_t>(width) * height * 4);
    // Row 0 of the cut is the rectangle's lowest row: with height 10 and bottom 4 it starts at row
    // 6 of bottomUp, which was row 3 from the top.
    for (int y = 0; y < height; ++y)
      std::copy_n(reinterpret_cast<const BYTE*>(&bottomUp[static_cast<std::size_t>(pixels->height - r.bottom + y) * pixels->width + r.left]),
                  static_cast<std::size_t>(width) * 4, picture.begin() + static_cast<std::ptrdiff_t>(y) * width * 4);
    const std::vector<BYTE> mask = picture;
    if (masked)
      BlendGreyOverBitmap(picture.data(), mask.data(), width, height, mask.data());
    else
      BlendOverColor(picture.data(), mask.data(), width, height, clBtnFace);
    // The picture's own rectangle, clipped as the element keeps it.
    KeyColorRuns(bottomUp.data(), pixels->width, pixels->height, 0x00FF00FF, r.left, r.top, width, height);
  }
}

}  // namespace

namespace kytfuzz {

std::vector<RecordSpan> ReadSkinRecords(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 24)) return {};
  TMemoryStream stream;
  if (size) stream.Write(data, static_cast<int>(size));
  kytskin::SkinReader reader(stream);
  kytskin::FileHeader header;
  if (!reader.ReadHeader(header)) return {};
  kytskin::RecordHeader record;
  std::vector<RecordSpan> records;
  // The start is taken before the record header is read, so the span covers the header too. A
  // record with an unreadable payload stays in the list.
  for (std::int64_t start = stream.Position(); reader.ReadRecordHeader(record); start = stream.Position()) {
    records.push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(record.recordSize)});
    kytskin::RecordPayload payload;
    if (!reader.ReadPayload(record, payload)) continue;
    for (const kytskin::FontEntry& font : payload.fonts) kytskin::FaceName(font);
    if (!payload.bitmap.bmp.empty()) Pictures(payload, record.masked);
  }
  return records;
}

}  // namespace kytfuzz
