#include "platform/vcl/TextAdvance.h"

#include <QFontMetrics>
#include <QHash>

namespace {

// Enough for every label of a few windows; past it the table starts again rather than grow with
// texts that never come back (a counter, a clock).
constexpr qsizetype kKept = 512;

// A QFont compares and hashes by everything that shapes its text (faces, size, weight, style,
// spacing, hinting), so one that only looks the same never shares an entry.
struct Measured {
  QFont font;
  QString text;
  bool operator==(const Measured& other) const { return text == other.text && font == other.font; }
};

size_t qHash(const Measured& key, size_t seed = 0) noexcept {
  return qHashMulti(seed, key.font, key.text);
}

}  // namespace

namespace gdi {

int TextAdvance(const QFont& font, const QString& text) {
  thread_local QHash<Measured, int> widths;
  Measured key{font, text};
  if (const auto found = widths.constFind(key); found != widths.cend()) return found.value();
  if (widths.size() >= kKept) widths.clear();
  const int width = QFontMetrics(font).horizontalAdvance(text);
  widths.insert(std::move(key), width);
  return width;
}

}  // namespace gdi
