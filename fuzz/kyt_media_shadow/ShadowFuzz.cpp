// Arbitrary "formshadow" section values and picture sizes through the shadow's geometry, its
// premultiplied buffer and its nine-slice render: every read stays inside the pictures.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kyt-media/ShadowPicture.h"

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::int32_t Int() {
    std::int32_t value = 0;
    const std::size_t n = size_ < sizeof value ? size_ : sizeof value;
    std::memcpy(&value, data_, n);
    data_ += n, size_ -= n;
    return value;
  }
  std::uint8_t Byte() { return size_ > 0 ? (--size_, *data_++) : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  const int pictureWidth = in.Byte(), pictureHeight = in.Byte();
  const TRect skinRect(in.Int(), in.Int(), in.Int(), in.Int());
  const TPoint leftTop(in.Int(), in.Int()), rightBottom(in.Int(), in.Int());
  const TShadowGeometry geometry =
      ShadowGeometry(skinRect, leftTop, rightBottom, pictureWidth, pictureHeight);
  if (geometry.SkinRect.Left < 0 || geometry.SkinRect.Top < 0 ||
      geometry.SkinRect.Right > pictureWidth || geometry.SkinRect.Bottom > pictureHeight)
    __builtin_trap();
  const int width = geometry.SkinRect.Width(), height = geometry.SkinRect.Height();
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  TShadowPixels colour(count), alpha(count);
  for (std::size_t i = 0; i < count; ++i) {
    colour[i] = static_cast<std::uint32_t>(in.Byte()) * 0x010101u;
    alpha[i] = in.Byte();
  }
  const bool hide = in.Byte() & 1;
  const TShadowPixels buffer = PremultiplyShadow(colour, alpha, count, hide, in.Int());
  // The renderer keeps its own stretch values inside the buffer too.
  const int targetWidth = in.Byte() * 3, targetHeight = in.Byte() * 3;
  RenderShadowPixels(buffer, width, height, geometry.LeftTop, geometry.RightMargin,
                     geometry.TopMargin, targetWidth, targetHeight);
  RenderShadowPixels(buffer, width, height, leftTop, in.Int(), in.Int(), targetWidth, targetHeight);
  return 0;
}
