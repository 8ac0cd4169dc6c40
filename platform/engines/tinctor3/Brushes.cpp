/*
 * Turns the numbers of a PaintSettings into the Qt brush and pen that shapes are drawn with.
 * MakeBrush picks a gradient, hatch, texture or solid colour by brushType, and the helpers above
 * it build each kind. Gradients depend on the shape's bounds, so a brush is made for one shape and
 * not kept. The one thing that lasts between calls is the caller's TextureCache.
 */
#include "platform/engines/tinctor3/Brushes.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "interfaces/ZorbTinctor3.h"
#include "platform/engines/picra/ImageFile.h"
#include "platform/engines/tinctor3/Hatches.h"
#include "platform/win/WinStrings.h"

namespace tinctor3 {

namespace {

// Gradients drawn pixel by pixel are made at most this large and stretched beyond.
constexpr int kMaxGradientSide = 2048;

// The clamp matters for the centre diamond, whose distances run past 1 towards the corners.
// Channels are rounded: halfway from 0 to 255 is 127.5 and gives 128.
QColor Mix(const QColor& a, const QColor& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), mix(a.alpha(), b.alpha()));
}

// The centre box (kind 5) and centre diamond (6): colour 1 in the centre, colour 2 at the edges.
QBrush DrawnGradient(int kind, const QColor& c1, const QColor& c2, const QRectF& bounds) {
  // At least one pixel, so that bounds without width or height still allow the divisions by w and
  // h.
  const int w = std::clamp(int(std::ceil(bounds.width())), 1, kMaxGradientSide);
  const int h = std::clamp(int(std::ceil(bounds.height())), 1, kMaxGradientSide);
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Distance of the pixel's centre from the middle, as a share of half the height: four rows
    // give 0.75, 0.25, 0.25, 0.75.
    const double dy = std::abs((y + 0.5) / h * 2 - 1);
    for (int x = 0; x < w; ++x) {
      const double dx = std::abs((x + 0.5) / w * 2 - 1);
      // The larger distance gives square rings, the sum gives diamonds.
      row[x] = Mix(c1, c2, kind == 5 ? std::max(dx, dy) : dx + dy).rgba();
    }
  }
  QBrush brush(image);
  // An image brush starts at the origin at its own size, so it is moved to the bounds and
  // stretched: bounds 4096 wide use 2048 pixels at scale 2.
  QTransform transform;
  transform.translate(bounds.left(), bounds.top());
  transform.scale(bounds.width() / w, bounds.height() / h);
  brush.setTransform(transform);
  return brush;
}

QBrush Gradient(int kind, const QColor& c1, const QColor& c2, const QRectF& r) {
  switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3: {
      // Left to right, top to bottom, and the two diagonals from the top corners.
      const QPointF from = kind == 3 ? r.topRight() : r.topLeft();
      const QPointF to = kind == 0 ? r.topRight() : kind == 1 ? r.bottomLeft() : kind == 2 ? r.bottomRight() : r.bottomLeft();
      QLinearGradient gradient(from, to);
      gradient.setColorAt(0, c1);
      gradient.setColorAt(1, c2);
      return QBrush(gradient);
    }
    case 4: {
      // Half the diagonal as radius puts pure colour 2 exactly in the corners: 30 x 40 bounds give
      // 25.
      QRadialGradient gradient(r.center(), std::hypot(r.width(), r.height()) / 2);
      gradient.setColorAt(0, c1);
      gradient.setColorAt(1, c2);
      return QBrush(gradient);
    }
    case 7:
    case 8: {
      // Colour 2 lies along the middle and colour 1 at both ends.
      QLinearGradient gradient(r.topLeft(), kind == 7 ? r.bottomLeft() : r.topRight());
      gradient.setColorAt(0, c1);
      gradient.setColorAt(0.5, c2);
      gradient.setColorAt(1, c1);
      return QBrush(gradient);
    }
    default:
      return DrawnGradient(kind, c1, c2, r);
  }
}

// The pattern number must be below kHatchCount, which MakeBrush checks. A row of 0x80 sets the
// leftmost pixel alone to colour 1.
QBrush HatchBrush(int h, const QColor& c1, const QColor& c2) {
  QImage tile(8, 8, QImage::Format_ARGB32);
  const HatchTile& bits = Hatch(h);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tile.setPixel(x, y, (bits[std::size_t(y)] >> (7 - x) & 1 ? c1 : c2).rgba());
  return QBrush(tile);
}

// Works on a copy, so the cached picture keeps its own alpha for the next call. A pixel alpha of
// 200 at texture alpha 128 becomes 100.
QBrush TextureBrush(const QImage& texture, int alpha) {
  QImage image = texture.copy();
  alpha = std::clamp(alpha, 0, 255);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(row[x]) * alpha / 255);
  }
  return QBrush(image);
}

}  // namespace

// Red is the lowest byte, so 0x00FF0000 is pure blue; the top byte is ignored.
QColor ColorOf(std::int32_t bgr, std::int32_t alpha) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF, std::clamp(alpha, 0, 255));
}

// A failed load is remembered as a null image and not tried again until another path is asked for.
// The returned reference changes content when a later call loads another path.
const QImage& TextureCache::Texture(const std::u16string& path) {
  if (!loaded_ || path != path_) {
    path_ = path;
    loaded_ = true;
    image_ = QImage();
    // The QImage only wraps the loaded bytes, which go away with `picture`, hence the deep copy.
    if (const auto picture = picra::LoadPictureFile(StringToUtf8(path)))
      image_ = QImage(picture->bgra.data(), picture->width, picture->height, picture->width * 4,
                      QImage::Format_ARGB32)
                   .copy();
  }
  return image_;
}

QBrush MakeBrush(const PaintSettings& s, const QRectF& bounds, TextureCache& textures) {
  const QColor c1 = ColorOf(s.brushColor1, s.brushAlpha1), c2 = ColorOf(s.brushColor2, s.brushAlpha2);
  const QRectF r = bounds.normalized();
  if (s.brushType >= kBrushGradient && s.brushType < kBrushGradient + kGradientCount)
    return Gradient(s.brushType - kBrushGradient, c1, c2, r);
  if (s.brushType >= kBrushHatch && s.brushType < kBrushHatch + kHatchCount)
    return HatchBrush(s.brushType - kBrushHatch, c1, c2);
  if (s.brushType == kBrushTexture) {
    const QImage& texture = textures.Texture(s.brushTexturePath);
    if (!texture.isNull()) return TextureBrush(texture, s.brushTextureAlpha);
  }
  // Also reached by a texture that could not be loaded and by types outside the ranges above.
  return QBrush(c1);
}

// Written as a negated test so that a NaN width also gives no outline.
QPen MakePen(const PaintSettings& s) {
  // Qt draws a zero-width pen one pixel wide: no width means no outline here.
  if (!(s.penSize > 0)) return QPen(Qt::NoPen);
  return QPen(ColorOf(s.penColor, s.penAlpha), s.penSize, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}  // namespace tinctor3
