/*
 * Enforces the size limits on pictures and copies pixels between the top-down Picture buffer and
 * bottom-up SAFEARRAYs. Allocate, ToArray and PixelArraySize all ask SizeAllowed before they size
 * or accept anything. FromArray depends on PixelArraySize for its checks and then copies row by
 * row, in the reverse order of ToArray.
 */
#include "platform/engines/picra/Picture.h"

#include <cstring>

namespace picra {

bool SizeAllowed(std::int64_t width, std::int64_t height) {
  // The sides are tested before they are multiplied, so the product stays within 2^30 and can't
  // overflow. A square of 32768 passes the side test but fails on pixels.
  return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
         width * height <= kMaxPixels;
}

bool Picture::Allocate(std::int64_t w, std::int64_t h) {
  if (!SizeAllowed(w, h)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  bgra.assign(std::size_t(w) * std::size_t(h) * 4, 0);
  for (std::size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 255;
  return true;
}

SAFEARRAY* ToArray(const Picture& picture) {
  // The fields are public and may disagree; a short buffer would be read past its end below.
  if (!SizeAllowed(picture.width, picture.height) ||
      picture.bgra.size() != std::size_t(picture.width) * picture.height * 4)
    return nullptr;
  // The first dimension varies fastest, so the four bytes of a pixel lie together and a row is
  // width * 4 bytes.
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {ULONG(picture.width), 0}, {ULONG(picture.height), 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_UI1, 3, bounds);
  if (array == nullptr) return nullptr;
  const std::size_t stride = std::size_t(picture.width) * 4;
  auto* data = static_cast<std::uint8_t*>(array->pvData);
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(data + std::size_t(picture.height - 1 - y) * stride, picture.Row(y), stride);
  return array;
}

bool PixelArraySize(SAFEARRAY* array, int* width, int* height) {
  VARTYPE type = VT_EMPTY;
  if (array == nullptr || SafeArrayGetDim(array) != 3 || FAILED(SafeArrayGetVartype(array, &type)) ||
      type != VT_UI1 || array->pvData == nullptr)
    return false;
  LONG bounds[3][2];
  for (UINT dim = 1; dim <= 3; ++dim)
    if (FAILED(SafeArrayGetLBound(array, dim, &bounds[dim - 1][0])) ||
        FAILED(SafeArrayGetUBound(array, dim, &bounds[dim - 1][1])))
      return false;
  // Lower bounds needn't be 0, so each extent is worked out from both bounds, in 64 bits.
  const std::int64_t channels = std::int64_t{bounds[0][1]} - bounds[0][0] + 1;
  const std::int64_t w = std::int64_t{bounds[1][1]} - bounds[1][0] + 1;
  const std::int64_t h = std::int64_t{bounds[2][1]} - bounds[2][0] + 1;
  if (channels != 4 || !SizeAllowed(w, h)) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

bool FromArray(SAFEARRAY* array, Picture* picture) {
  int width = 0, height = 0;
  if (!PixelArraySize(array, &width, &height)) return false;
  // Set before the copy, because Row computes its offset from width. A refused array leaves the
  // picture untouched.
  picture->width = width;
  picture->height = height;
  const std::size_t stride = std::size_t(width) * 4;
  picture->bgra.resize(stride * std::size_t(height));
  const auto* data = static_cast<const std::uint8_t*>(array->pvData);
  for (int y = 0; y < height; ++y)
    std::memcpy(picture->Row(y), data + std::size_t(height - 1 - y) * stride, stride);
  return true;
}

}  // namespace picra
