#pragma once
// BMP files to and from 32-bit words (blue, green, red, fourth byte), rows top-down. Window-free,
// so the decoder of outside input (skin files carry BMP pictures) is fuzzed on its own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace bmp {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> words;  // width * height, top row first
};

// Reads BI_RGB files of 1, 4, 8, 16, 24 and 32 bits per pixel and BI_BITFIELDS files of 16 and
// 32 bits; anything else, or a file that is cut short or claims impossible sizes, gives nothing.
std::optional<Pixels> Decode(const std::uint8_t* data, std::size_t size);
// A bottom-up BI_RGB file of 32 (fourth byte kept) or 24 bits per pixel; rows top-down, each
// `stride` bytes apart.
std::vector<std::uint8_t> Encode(const std::uint8_t* rows, int width, int height, std::size_t stride,
                                 int bitCount);

}  // namespace bmp
