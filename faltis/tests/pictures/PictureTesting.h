#pragma once
// Pixel arrays of the picture tests: owned arrays and pixels read as the picture is seen.

#include <cstdint>
#include <memory>

#include "faltis/Myutils.h"

namespace picturetest {

struct ArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using Array = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// The pixel (x, y), y counted from the top, as 0xAARRGGBB.
inline std::uint32_t At(SAFEARRAY* image, int x, int y) {
  return Myutils::ImagePixels(image)[std::size_t(Myutils::ImageHeight(image) - 1 - y) * Myutils::ImageWidth(image) + x];
}

inline Array WhiteCanvas(int w, int h) {
  Array image(Myutils::CreateImageArray(w, h));
  Myutils::FillImage(image.get(), kWhite);
  return image;
}

}  // namespace picturetest
