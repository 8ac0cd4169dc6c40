/*
 * Drives the shadow's pixel routines without a window or skin: the geometry is computed from raw
 * values, sizes the colour and alpha buffers, and the premultiplied result is rendered twice.
 */
#include "fuzz/kyt_media_shadow/ShadowPixels.h"

#include "kyt-media/ShadowPicture.h"

namespace shadowfuzz {

SectionValues ThroughThePixels(Bytes& In) {
  const int pictureWidth = In.Byte(), pictureHeight = In.Byte();
  const TRect skinRect(In.Int(), In.Int(), In.Int(), In.Int());
  const TPoint leftTop(In.Int(), In.Int()), rightBottom(In.Int(), In.Int());
  const TShadowGeometry geometry =
      ShadowGeometry(skinRect, leftTop, rightBottom, pictureWidth, pictureHeight);
  // The rectangle must come back clipped to the picture, whatever was asked; the buffers below
  // take their size from it, at most 255 x 255 pixels.
  if (geometry.SkinRect.Left < 0 || geometry.SkinRect.Top < 0 ||
      geometry.SkinRect.Right > pictureWidth || geometry.SkinRect.Bottom > pictureHeight)
    __builtin_trap();
  const int width = geometry.SkinRect.Width(), height = geometry.SkinRect.Height();
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  TShadowPixels colour(count), alpha(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Repeats one byte in three channels to make a grey: 0x80 becomes 0x808080.
    colour[i] = static_cast<std::uint32_t>(In.Byte()) * 0x010101u;
    alpha[i] = In.Byte();
  }
  const bool hide = In.Byte() & 1;
  const TShadowPixels buffer = PremultiplyShadow(colour, alpha, count, hide, In.Int());
  // The renderer keeps its own stretch values inside the buffer too.
  const int targetWidth = In.Byte() * 3, targetHeight = In.Byte() * 3;
  RenderShadowPixels(buffer, width, height, geometry.LeftTop, geometry.RightMargin,
                     geometry.TopMargin, targetWidth, targetHeight);
  // Same buffer, but with the unadjusted point and arbitrary margins in place of the computed
  // ones.
  RenderShadowPixels(buffer, width, height, leftTop, In.Int(), In.Int(), targetWidth, targetHeight);
  // Hands back the values as read, not the clipped geometry, so the component has to do its own
  // clipping.
  return {skinRect, leftTop, rightBottom};
}

}  // namespace shadowfuzz
