/*
 * Paints finished text outlines in layers, from the bottom up: shadow, edge, letters. The order
 * matters because each layer covers part of the one before. A blurred shadow is first drawn into a
 * small picture of its own, blurred there and then laid onto the target; a sharp one is filled
 * directly.
 */
#include "platform/engines/tinctor3/TextEffects.h"

#include <QtGui/QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tinctor3 {

namespace {

// One box pass of `radius` over `count` pixels `step` words apart.
void BoxPass(QRgb* line, int count, int step, int radius, std::vector<QRgb>& scratch) {
  // The line is overwritten in place, while the running sums still need its old values, hence the
  // copy.
  scratch.resize(std::size_t(count));
  for (int i = 0; i < count; ++i) scratch[std::size_t(i)] = line[std::ptrdiff_t(i) * step];
  int sums[4] = {0, 0, 0, 0};
  auto add = [&sums](QRgb p, int sign) {
    sums[0] += sign * qAlpha(p), sums[1] += sign * qRed(p), sums[2] += sign * qGreen(p), sums[3] += sign * qBlue(p);
  };
  // Pixels beyond the ends add nothing, yet the divisor stays the full window, so colour fades out
  // towards the borders.
  const int window = 2 * radius + 1;
  for (int i = -radius; i <= radius; ++i)
    if (i >= 0 && i < count) add(scratch[std::size_t(i)], 1);
  for (int i = 0; i < count; ++i) {
    line[std::ptrdiff_t(i) * step] =
        qRgba(sums[1] / window, sums[2] / window, sums[3] / window, sums[0] / window);
    // With radius 1, going from pixel 4 to 5 drops pixel 3 and adds pixel 6, so the cost does not
    // grow with the radius.
    const int out = i - radius, in = i + radius + 1;
    if (out >= 0) add(scratch[std::size_t(out)], -1);
    if (in < count) add(scratch[std::size_t(in)], 1);
  }
}

// Wider blurs cost more than they show.
constexpr double kMaxBlur = 100;

}  // namespace

void BlurImage(QImage& image, double radius) {
  // A radius of 6 gives boxes of radius 3, seven pixels wide; tiny radii still blur by one pixel.
  const int box = std::max(1, int(std::lround(radius / 2)));
  std::vector<QRgb> scratch;
  auto* bits = reinterpret_cast<QRgb*>(image.bits());
  const int w = image.width(), h = image.height();
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) BoxPass(bits + std::ptrdiff_t(y) * w, w, 1, box, scratch);
    for (int x = 0; x < w; ++x) BoxPass(bits + x, h, w, box, scratch);
  }
}

namespace {

// The shadow, blurred within the target only.
void PaintShadow(QPainter& painter, const QPainterPath& letters, const TextSettings& s, const QRect& target) {
  const QPainterPath shadow = letters.translated(s.shadowDistanceX, s.shadowDistanceY);
  const QColor color = ColorOf(s.shadowColor, s.shadowAlpha);
  const double blur = std::min(s.shadowBlur, kMaxBlur);
  // Written as a negation so that NaN also takes the sharp path.
  if (!(blur > 0)) {
    painter.fillPath(shadow, color);
    return;
  }
  // Three passes of radius 3 spread colour 9 pixels; for a blur of 6 the margin is 14, enough to
  // keep the faded rim.
  const double margin = std::ceil(blur * 2) + 2;
  const QRect area = shadow.boundingRect().adjusted(-margin, -margin, margin, margin).toAlignedRect().intersected(target);
  if (area.isEmpty()) return;
  QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter scratch(&image);
    scratch.setRenderHint(QPainter::Antialiasing);
    // The scratch picture starts at the area's corner, so the path is shifted into its
    // coordinates.
    scratch.fillPath(shadow.translated(-area.topLeft()), color);
  }
  BlurImage(image, blur);
  painter.drawImage(area.topLeft(), image);
}

}  // namespace

void PaintText(QPainter& painter, const QPainterPath& letters, const TextSettings& s, TextureCache& textures,
               const QRect& target) {
  if (letters.isEmpty()) return;
  if (s.shadowVisible) PaintShadow(painter, letters, s, target);
  if (s.edgeVisible && s.edgeDistance > 0) {
    QPainterPathStroker stroker;
    stroker.setWidth(2.0 * s.edgeDistance);  // the edge shows edgeDistance pixels outside the letters
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    painter.fillPath(stroker.createStroke(letters), ColorOf(s.edgeColor, s.edgeAlpha));
  }
  painter.fillPath(letters, MakeBrush(s.brush, letters.boundingRect(), textures));
}

}  // namespace tinctor3
