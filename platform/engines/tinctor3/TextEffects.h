#pragma once
// Text outlines painted with their effects: the blurred shadow under them, the edge around them,
// the letters in the brush.

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "platform/engines/tinctor3/Brushes.h"
#include "platform/engines/tinctor3/TextSettings.h"

namespace tinctor3 {

// `target` is the picture's rectangle: a shadow is blurred only where it can show.
void PaintText(QPainter& painter, const QPainterPath& letters, const TextSettings& settings, TextureCache& textures,
               const QRect& target);

// Three box passes each way over a premultiplied picture, close to a Gaussian of that radius.
void BlurImage(QImage& image, double radius);

}  // namespace tinctor3
