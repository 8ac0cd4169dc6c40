#pragma once
// A decoded picture as the codecs exchange it, and its passage to and from pixel arrays.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/com/SafeArray.h"

namespace picra {

using Bytes = std::vector<std::uint8_t>;

// Outside files may claim any size: larger pictures are refused before anything is allocated.
inline constexpr std::int64_t kMaxSide = 32768;
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;
bool SizeAllowed(std::int64_t width, std::int64_t height);

// Four bytes a pixel (blue, green, red, opacity), rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  Bytes bgra;

  // Sizes the pixels (opaque black), or refuses a size SizeAllowed rejects.
  bool Allocate(std::int64_t w, std::int64_t h);
  std::uint8_t* Row(int y) { return bgra.data() + std::size_t(y) * width * 4; }
  const std::uint8_t* Row(int y) const { return bgra.data() + std::size_t(y) * width * 4; }
  std::uint8_t* At(int x, int y) { return Row(y) + std::size_t(x) * 4; }
};

// A new (4, w, h) VT_UI1 array with the rows bottom-up; null when it cannot be made.
SAFEARRAY* ToArray(const Picture& picture);
// Whether the array is a pixel array: VT_UI1, three dimensions, the first of 4, width and height
// from 1 to the limits above, data there; then its width and height.
bool PixelArraySize(SAFEARRAY* array, int* width, int* height);
// Copies a pixel array's picture; false for anything PixelArraySize refuses.
bool FromArray(SAFEARRAY* array, Picture* picture);

}  // namespace picra
