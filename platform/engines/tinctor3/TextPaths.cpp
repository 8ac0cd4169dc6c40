/*
 * Turns a string into one painter path, either as wrapped lines in a rectangle or letter by letter
 * along an ellipse. The rectangle way lets QTextLayout break the lines, then collects glyph
 * outlines and decoration bars and finally rotates the whole block. The ellipse way samples the
 * curve into points with running lengths, measures each letter, and looks up where its middle
 * falls. Both take their font from FontOf, so size limits and styles agree.
 */
#include "platform/engines/tinctor3/TextPaths.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QGlyphRun>
#include <QtGui/QRawFont>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tinctor3 {

namespace {

// Larger letters than any page holds are drawn at this size.
constexpr double kMaxFontPixels = 4096;

// Underline and strike-out are not part of the glyphs' outlines: drawn as bars under each line.
void AddDecorations(QPainterPath& path, const QFont& font, const QTextLine& line, const QPointF& origin) {
  if (!font.underline() && !font.strikeOut()) return;
  const QFontMetricsF metrics(font);
  const QRectF natural = line.naturalTextRect().translated(origin);
  // Line positions are relative to the layout, so the origin is added here just as AddGlyphs adds
  // it to the glyphs.
  const double baseline = origin.y() + line.y() + line.ascent();
  const double thickness = std::max(1.0, metrics.lineWidth());
  if (font.underline())
    path.addRect(QRectF(natural.left(), baseline + metrics.underlinePos() - thickness / 2, natural.width(), thickness));
  // Qt measures the strike-out position upward from the baseline and the underline position
  // downward, hence the opposite signs.
  if (font.strikeOut())
    path.addRect(QRectF(natural.left(), baseline - metrics.strikeOutPos() - thickness / 2, natural.width(), thickness));
}

void AddGlyphs(QPainterPath& path, const QList<QGlyphRun>& runs, const QPointF& origin) {
  for (const QGlyphRun& run : runs) {
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size(); ++i)
      path.addPath(raw.pathForGlyph(glyphs[i]).translated(origin + positions[i]));
  }
}

struct ArcPoint {
  double length;  // along the arc from its start
  QPointF point;
  double angle;  // of the direction of travel, degrees, Qt's rotation sense
};

std::vector<ArcPoint> SampleArc(const QRectF& r, double start, double sweep) {
  // Four samples per degree: a sweep of 180 gives 720 steps, while a sweep of 2 is raised to 16.
  const int steps = std::clamp(int(std::abs(sweep) * 4), 16, 4096);
  std::vector<ArcPoint> arc;
  const QPointF centre = r.center();
  const double a = r.width() / 2, b = r.height() / 2;
  double length = 0;
  for (int i = 0; i <= steps; ++i) {
    const double theta = (start + sweep * i / steps) * M_PI / 180;
    const QPointF point(centre.x() + a * std::cos(theta), centre.y() + b * std::sin(theta));
    const double direction = sweep >= 0 ? 1 : -1;
    // The derivative of the point, reversed for a negative sweep. At the top (270 degrees,
    // positive sweep) and at the bottom (90 degrees, negative sweep) it points right, so letters
    // stand upright in both cases.
    const double dx = -a * std::sin(theta) * direction, dy = b * std::cos(theta) * direction;
    // Arc length is summed from short chords, as an ellipse has no simple formula for it.
    if (!arc.empty()) length += std::hypot(point.x() - arc.back().point.x(), point.y() - arc.back().point.y());
    arc.push_back({length, point, std::atan2(dy, dx) * 180 / M_PI});
  }
  return arc;
}

// Gives the first sample at or beyond the length; a length before the start or past the end gets
// the end sample. The arc must not be empty, and the reference is valid only as long as the
// vector.
const ArcPoint& PointAt(const std::vector<ArcPoint>& arc, double length) {
  auto it = std::lower_bound(arc.begin(), arc.end(), length,
                             [](const ArcPoint& p, double l) { return p.length < l; });
  return it == arc.end() ? arc.back() : *it;
}

}  // namespace

QFont FontOf(const TextSettings& s) {
  QFont font(QString::fromStdU16String(s.fontName));
  // Qt wants a whole pixel size above zero, so 10.4 becomes 10 and 0 becomes 1.
  font.setPixelSize(int(std::lround(std::clamp(s.fontSize, 1.0, kMaxFontPixels))));
  font.setBold(s.fontBold);
  font.setItalic(s.fontItalic);
  font.setUnderline(s.fontUnderline);
  font.setStrikeOut(s.fontStrikeout);
  return font;
}

QPainterPath TextInRectangle(const TextSettings& s, const std::u16string& text, const QRectF& r) {
  const QFont font = FontOf(s);
  QString content = QString::fromStdU16String(text);
  // Dropping carriage returns makes CR LF a single break. QTextLayout lays out one paragraph and
  // breaks it at line separators, not at line feeds.
  content.replace(QLatin1Char('\r'), QString());
  content.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(content, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  option.setAlignment(s.alignHorizontal == 1   ? Qt::AlignHCenter
                      : s.alignHorizontal == 2 ? Qt::AlignRight
                      : s.alignHorizontal == 3 ? Qt::AlignJustify
                                               : Qt::AlignLeft);
  layout.setTextOption(option);
  double height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(0.0, r.width()));
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  // The block height is known only after all lines are made. A block 30 high in a rectangle 48
  // high starts 9 below the top when centred.
  const double top = s.alignVertical == 1   ? r.top() + (r.height() - height) / 2
                     : s.alignVertical == 2 ? r.bottom() - height
                                            : r.top();
  const QPointF origin(r.left(), top);
  QPainterPath path;
  AddGlyphs(path, layout.glyphRuns(), origin);
  for (int i = 0; i < layout.lineCount(); ++i) AddDecorations(path, font, layout.lineAt(i), origin);
  if (s.rotate % 360 == 0) return path;
  // Qt applies the last call to the points first: the centre moves to the origin, the turn happens
  // there, and the block moves back.
  QTransform turn;
  turn.translate(r.center().x(), r.center().y());
  turn.rotate(-(s.rotate % 360));  // counter-clockwise on the picture, whose y runs downward
  turn.translate(-r.center().x(), -r.center().y());
  return turn.map(path);
}

QPainterPath TextAlongEllipse(const TextSettings& s, const std::u16string& text, const QRectF& r, double start,
                              double sweep) {
  QPainterPath path;
  const QFont font = FontOf(s);
  const QFontMetricsF metrics(font);
  // There is no second line on a curve, so line feeds become spaces.
  const QString content = QString::fromStdU16String(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (content.isEmpty() || sweep == 0 || r.width() <= 0 || r.height() <= 0) return path;
  const std::vector<ArcPoint> arc = SampleArc(r, start, sweep);
  const double arcLength = arc.back().length;

  std::vector<double> advances;
  double width = 0;
  for (QChar c : content) {
    advances.push_back(metrics.horizontalAdvance(c));
    width += advances.back();
  }
  // For an arc of 300 and text 200 wide, centring starts at 50 and right alignment at 100;
  // spreading 11 letters adds 10 to each of the 10 gaps.
  double offset = 0, spacing = 0;
  if (s.alignHorizontal == 1) offset = (arcLength - width) / 2;
  else if (s.alignHorizontal == 2) offset = arcLength - width;
  else if (s.alignHorizontal == 3 && content.size() > 1) spacing = (arcLength - width) / double(content.size() - 1);
  const double baseline = s.alignVertical == 1   ? (metrics.ascent() - metrics.descent()) / 2
                          : s.alignVertical == 2 ? metrics.ascent()
                                                 : 0;
  double along = offset;
  for (qsizetype i = 0; i < content.size(); ++i) {
    const double advance = advances[std::size_t(i)];
    // Looking up the letter's middle, not its left edge, lets the letter touch the curve evenly on
    // both sides.
    const ArcPoint& at = PointAt(arc, along + advance / 2);
    QPainterPath letter;
    letter.addText(QPointF(-advance / 2, baseline), font, QString(content[i]));
    QTransform place;
    place.translate(at.point.x(), at.point.y());
    place.rotate(at.angle);
    path.addPath(place.map(letter));
    along += advance + spacing;
  }
  return path;
}

}  // namespace tinctor3
