#pragma once
// The picture and mask of the image view, copied from the caller's pixel arrays: a picture is a
// (4, width, height) VT_UI1 array of blue, green, red and one unused byte per pixel, bottom row
// first; a mask the same with one byte per pixel, non-zero meaning masked.

#include <cstdint>
#include <vector>

#include "platform/com/SafeArray.h"
#include "platform/win/UninitializedAllocator.h"

// Aspect ratios below this leave pictures as they come.
inline constexpr double kAspectOff = 0.001;

// Picture and mask bytes. Their memory is kept from picture to picture, so that a caller showing
// one frame after another copies each into place.
using LucernBytes = std::vector<BYTE, UninitializedAllocator<BYTE>>;

struct LucernImage {
  LONG width = 0;  // the stored size, after resampling
  LONG height = 0;
  LONG sourceWidth = 0;  // the size as handed in
  LONG sourceHeight = 0;
  LucernBytes pixels;  // width x height x 4 bytes; empty when there is no picture data
  LucernBytes mask;    // width x height bytes; empty when there is no mask

  bool HasPixels() const { return !pixels.empty(); }
  bool HasMask() const { return !mask.empty(); }

  // Replaces the picture, resampled to `aspect` (width to height) when that is at least
  // kAspectOff; an unusable array leaves no picture (and frees the memory kept for one). The mask
  // is dropped either way. True when a picture was taken.
  bool SetImage(SAFEARRAY** image, double aspect);
  // Caller's coordinates (pixels of the picture as handed in) and the stored picture's differ
  // while a ratio is set: events and mouse positions convert at `aspect` of at least kAspectOff,
  // the shapes a caller hands in above it.
  void PictureToCaller(double aspect, double& x, double& y) const;
  void CallerToPicture(double aspect, double& x, double& y) const;

  // Replaces the mask; without a picture nothing changes. An unusable array or one of another
  // size leaves no mask. True when a mask was taken.
  bool SetMask(SAFEARRAY** image);
};

// A caller's pixel array as the control reads it.
struct PixelArray {
  std::int64_t channels = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  const BYTE* data = nullptr;
};

// Checks a (channels, width, height) VT_UI1 array: three readable dimensions with positive 64-bit
// extents, bytes of one element, data covering the extents and at most kSafeArrayMaxBytes.
bool ReadPixelArray(SAFEARRAY** location, PixelArray& array);

// The size a W0 x H0 picture takes at aspect ratio `aspect`: only ever shrinking, keeping the
// width of a narrower picture and the height of a wider one.
void AspectSize(std::int64_t width, std::int64_t height, double aspect, std::int64_t& newWidth,
                std::int64_t& newHeight);
