#pragma once
// BMP files to and from 32-bit top-down pixels (blue, green, red, fourth byte). Private to the
// layer: pictures use it through TBitmap.

#include <QImage>
#include <cstdint>
#include <optional>
#include <vector>

namespace bmp {

// Reads BI_RGB files of 1, 4, 8, 16, 24 and 32 bits per pixel and BI_BITFIELDS files of 16 and
// 32 bits; anything else, or a file that is cut short or claims impossible sizes, gives nothing.
std::optional<QImage> Decode(const std::uint8_t* data, std::size_t size);
// A bottom-up BI_RGB file of 32 (fourth byte kept) or 24 bits per pixel.
std::vector<std::uint8_t> Encode(const QImage& image, int bitCount);

}  // namespace bmp
