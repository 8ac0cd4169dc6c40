#pragma once
// The Qt brush and pen of the painters' settings.

#include <QtGui/QBrush>
#include <QtGui/QImage>
#include <QtGui/QPen>

#include <string>

#include "platform/engines/tinctor3/PaintSettings.h"

namespace tinctor3 {

// 0x00BBGGRR at an alpha clamped to 0..255.
QColor ColorOf(std::int32_t bgr, std::int32_t alpha);

// Texture pictures by path, loaded once (the last one asked for is kept).
class TextureCache {
 public:
  // Null when the file cannot be read.
  const QImage& Texture(const std::u16string& path);

 private:
  std::u16string path_;
  QImage image_;
  bool loaded_ = false;
};

// The brush of the settings for a shape whose bounds are given (gradients run across them);
// textures and hatches are tiled from the target's origin.
QBrush MakeBrush(const PaintSettings& settings, const QRectF& bounds, TextureCache& textures);
QPen MakePen(const PaintSettings& settings);

}  // namespace tinctor3
