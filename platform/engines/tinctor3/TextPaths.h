#pragma once
// Text as outlines: laid out in a rectangle (line feeds, word wrap, alignment, rotation) or set
// letter by letter along an ellipse.

#include <QtGui/QFont>
#include <QtGui/QPainterPath>

#include <string>

#include "platform/engines/tinctor3/TextSettings.h"

namespace tinctor3 {

QFont FontOf(const TextSettings& settings);

// Lines break at line feeds and wrap between words at the rectangle's width; the block is placed
// by both alignments and turned about the rectangle's centre.
QPainterPath TextInRectangle(const TextSettings& settings, const std::u16string& text, const QRectF& rectangle);

// The letters stand along the ellipse of the rectangle from `start` over `sweep` degrees
// (clockwise from +x, y downward; a negative sweep runs the other way), each turned to the
// curve. Vertical alignment 0 puts the baseline on the curve, 1 the letters' middle, 2 their
// tops; horizontal alignment places the run at the start, middle or end of the arc, 3 spreads it.
QPainterPath TextAlongEllipse(const TextSettings& settings, const std::u16string& text, const QRectF& rectangle,
                              double start, double sweep);

}  // namespace tinctor3
