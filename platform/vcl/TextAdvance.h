#pragma once
// Text widths for the layer's text output. A window that refreshes its labels many times a second
// measures the same few texts in the same few fonts again and again, and each measurement shapes
// the text anew: recent answers are kept per thread.

#include <QFont>
#include <QString>

namespace gdi {

// QFontMetrics(font).horizontalAdvance(text).
int TextAdvance(const QFont& font, const QString& text);

}  // namespace gdi
