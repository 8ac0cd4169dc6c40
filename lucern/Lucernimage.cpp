/*
 * Turns a caller's three-dimensional byte arrays into owned picture and mask bytes. Both setters
 * go through the same array check and then copy, so nothing stored points into the caller's
 * memory. A picture may be shrunk to an aspect ratio on the way in, and the mask is matched
 * against that stored size, so the picture has to be set first. The coordinate conversions scale
 * between the two sizes.
 */
#include "lucern/Lucernimage.h"

#include <cmath>
#include <cstring>

bool ReadPixelArray(SAFEARRAY** location, PixelArray& array) {
  if (location == nullptr || *location == nullptr) return false;
  SAFEARRAY* source = *location;
  VARTYPE type = VT_EMPTY;
  if (SafeArrayGetDim(source) != 3 || FAILED(SafeArrayGetVartype(source, &type)) ||
      type != VT_UI1 || SafeArrayGetElemsize(source) != 1 || source->pvData == nullptr)
    return false;
  std::int64_t extents[3];
  std::uint64_t held = 1;  // the bytes the array's own bounds allocate
  for (UINT dim = 1; dim <= 3; ++dim) {
    LONG lower = 0, upper = 0;
    if (FAILED(SafeArrayGetLBound(source, dim, &lower)) ||
        FAILED(SafeArrayGetUBound(source, dim, &upper)))
      return false;
    // Widened first, because bounds at the two ends of LONG span more than 32 bits hold.
    extents[dim - 1] = std::int64_t{upper} - lower + 1;
    if (extents[dim - 1] <= 0) return false;
    // The descriptor stores its bounds in reverse, so dimension 1 is rgsabound[2].
    held *= source->rgsabound[3 - dim].cElements;
    if (held > kSafeArrayMaxBytes) return false;
  }
  const std::uint64_t needed = static_cast<std::uint64_t>(extents[0]) * extents[1] * extents[2];
  if (needed > kSafeArrayMaxBytes || needed > held) return false;
  // The data pointer is borrowed and lasts no longer than the caller's array data.
  array = {extents[0], extents[1], extents[2], static_cast<const BYTE*>(source->pvData)};
  return true;
}

void AspectSize(std::int64_t width, std::int64_t height, double aspect, std::int64_t& newWidth,
                std::int64_t& newHeight) {
  // At ratio 1, 200 x 100 gives d = 100 and e = 2, so 100 x 100; 100 x 200 gives e = 0.5 and also
  // ends as 100 x 100.
  const double d = aspect * static_cast<double>(height);
  const double e = static_cast<double>(width) / d;
  const auto whole = [](double value) -> std::int64_t {
    return std::isfinite(value) && value > 0 ? static_cast<std::int64_t>(value) : 0;
  };
  if (e < 1) {  // narrower than the ratio: the width stays
    newWidth = width;
    newHeight = whole(static_cast<double>(height) * e);
  } else {
    newWidth = whole(d);
    newHeight = height;
  }
}

bool LucernImage::SetImage(SAFEARRAY** image, double aspect) {
  pixels.clear();
  mask.clear();
  width = height = 1;
  PixelArray source;
  if (!ReadPixelArray(image, source) || source.width <= 1 || source.height <= 1 ||
      source.channels != 4) {
    // clear() keeps the capacity; swapping with an empty vector gives the memory back.
    LucernBytes().swap(pixels);
    LucernBytes().swap(mask);
    return false;
  }
  const std::int64_t w0 = source.width, h0 = source.height;
  std::int64_t w = w0, h = h0;
  if (!(aspect >= kAspectOff)) aspect = 0;  // NaN too
  if (aspect >= kAspectOff) AspectSize(w0, h0, aspect, w, h);
  width = static_cast<LONG>(w);
  height = static_cast<LONG>(h);
  sourceWidth = static_cast<LONG>(w0);
  sourceHeight = static_cast<LONG>(h0);
  // A small ratio can truncate a side to 0: 100 x 50 at 0.01 has d = 0.5, hence width 0.
  if (w == 0 || h == 0) return true;  // a picture without pixels
  pixels.resize(static_cast<std::size_t>(w * h * 4));
  if (aspect < kAspectOff) {
    std::memcpy(pixels.data(), source.data, pixels.size());
    return true;
  }
  // Nearest neighbour; a size of 1 takes the first source row or column. The fourth byte of a
  // pixel is never read, so whole pixels are copied.
  std::vector<std::int64_t> columns(static_cast<std::size_t>(w));
  // Byte offsets that map first to first and last to last: 5 columns shrunk to 3 take columns 0, 2
  // and 4, at offsets 0, 8 and 16.
  for (std::int64_t k = 0; k < w; ++k) columns[k] = w > 1 ? k * (w0 - 1) / (w - 1) * 4 : 0;
  BYTE* out = pixels.data();
  for (std::int64_t i = 0; i < h; ++i) {
    const std::int64_t row = h > 1 ? i * (h0 - 1) / (h - 1) : 0;
    const BYTE* in = source.data + row * w0 * 4;
    for (std::int64_t k = 0; k < w; ++k, out += 4) std::memcpy(out, in + columns[k], 4);
  }
  return true;
}

bool LucernImage::SetMask(SAFEARRAY** image) {
  if (!HasPixels() || width == 0 || height == 0) return false;
  mask.clear();
  PixelArray source;
  // The size compared is the stored one, so a mask for a resampled picture must have the resampled
  // size.
  if (!ReadPixelArray(image, source) || source.width != width || source.height != height ||
      source.channels != 1)
    return false;
  mask.assign(source.data, source.data + static_cast<std::size_t>(source.width * source.height));
  return true;
}

void LucernImage::PictureToCaller(double aspect, double& x, double& y) const {
  if (!(aspect >= kAspectOff)) return;
  x = x * sourceWidth / width;
  y = y * sourceHeight / height;
}

void LucernImage::CallerToPicture(double aspect, double& x, double& y) const {
  if (!(aspect > kAspectOff)) return;
  x = x * width / sourceWidth;
  y = y * height / sourceHeight;
}
