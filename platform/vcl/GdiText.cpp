// Fonts and text output: face names map to installed fonts; text is measured and drawn with
// Windows' reference points, escapement and background rules.

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/vcl/AnsiText.h"
#include "platform/vcl/GdiPrivate.h"
#include "platform/vcl/GdiRecording.h"
#include "platform/vcl/TextAdvance.h"
#include "platform/vcl/VclTesting.h"

namespace {

// Holds the face name that FontFor uses in place of the requested one; an empty string means no
// override. The function-local static is built on first use, so it is ready even if another file's
// static initialiser gets here first.
String& FaceOverride() {
  static String face;
  return face;
}

// A negative length means the text runs to its terminating zero, and a null pointer gives an empty
// string whatever the length.
QString ToQString(LPCWSTR text, int length) {
  if (!text) return {};
  if (length < 0) {
    length = 0;
    while (text[length]) ++length;
  }
  return QString::fromUtf16(text, length);
}

// The reference points into the selected font object, or into the default font when none is
// selected, so it must not outlive that object.
const QFont& CurrentFont(HDC dc) { return (dc->state.font ? dc->state.font : gdi::DefaultFont())->native->font; }

// lfEscapement counts tenths of a degree, so 900 gives 90.0. The angle comes from the LOGFONTW
// because FontFor does not carry it into the QFont.
double Escapement(HDC dc) {
  const GdiFont* font = dc->state.font ? dc->state.font : gdi::DefaultFont();
  return font->logFont.lfEscapement / 10.0;
}

// Draws one run of text with its reference point at (x, y) in the DC's text alignment.
QRect TextRun(HDC dc, int x, int y, const QString& text, const QRect* clipTo) {
  // GDI keeps coordinates within 27 bits: a text further out is as far off every surface there, and
  // the cell arithmetic below stays inside int.
  constexpr int kMaxCoordinate = 1 << 27;
  // Clamping comes before any arithmetic, so adding the cell's offsets and size to the coordinates
  // cannot overflow.
  x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
  y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
  const QFont& font = CurrentFont(dc);
  const QFontMetrics metrics(font);
  const int width = gdi::TextAdvance(font, text);
  const UINT align = dc->state.textAlign;
  int dx = 0, dy = 0;
  // TA_CENTER (6) contains the TA_RIGHT bit (2), so the whole mask is compared, and compared
  // first; a plain bit test would take right-aligned text for centred. A width of 41 gives dx =
  // -20 when centred and -41 when right-aligned.
  if ((align & TA_CENTER) == TA_CENTER) {
    dx = -width / 2;
  } else if (align & TA_RIGHT) {
    dx = -width;
  }
  // The same overlap exists here: TA_BASELINE (24) includes TA_BOTTOM (8). With neither set, dy
  // stays 0 and y is the top of the cell.
  if ((align & TA_BASELINE) == TA_BASELINE) {
    dy = -metrics.ascent();
  } else if (align & TA_BOTTOM) {
    dy = -metrics.height();
  }
  const double angle = Escapement(dc);
  QTransform transform;
  // The origin moves to the reference point before the rotation, so the cell turns about (x, y)
  // and not about its own corner. Qt turns clockwise for positive angles while GDI's escapement
  // runs counterclockwise, hence the minus sign.
  transform.translate(x, y);
  transform.rotate(-angle);
  const QRect cell(dx, dy, width, metrics.height());
  // The layer covers the turned cell plus two pixels on each side, which leaves room for glyph
  // edges that reach past the cell. The clip rectangle then cuts it down.
  QRect bounds = transform.mapRect(cell).adjusted(-2, -2, 2, 2);
  if (clipTo) bounds &= *clipTo;
  gdi::DrawLayer(dc, bounds, [&](QPainter& painter) {
    // The clip is set before the text transform is added, so it stays upright in the DC's
    // coordinates when the text is rotated.
    if (clipTo) painter.setClipRect(*clipTo);
    painter.setTransform(transform, true);
    if (dc->state.bkMode == OPAQUE) painter.fillRect(cell, gdi::ToQColor(dc->state.bkColor));
    painter.setFont(font);
    painter.setPen(gdi::ToQColor(dc->state.textColor));
    // drawText expects the baseline, so the ascent is added to the top of the cell. With
    // TA_BASELINE the two cancel out and the baseline lies on y.
    painter.drawText(QPoint(dx, dy + metrics.ascent()), text);
  }, gdi::Combine::Blend);
  // Callers get the box around the turned cell, without the two-pixel margin and not cut by the
  // clip, so clipped text still reports its full extent.
  return transform.mapRect(cell);
}

}  // namespace

// QFont objects already built by FontFor keep their face; the override acts on later calls, and an
// empty string turns it off.
void SetFontFaceOverride(const String& face) { FaceOverride() = face; }

namespace gdi {

QFont FontFor(const LOGFONTW& logFont) {
  // LOGFONTW is packed and may sit at any address: its fields are copied out, never bound to a
  // reference or a pointer of their own type.
  char16_t faceName[32];
  std::memcpy(faceName, logFont.lfFaceName, sizeof faceName);
  const int weight = logFont.lfWeight;
  // A name that fills all 32 characters has no terminating zero, so the scan is bounded by the
  // array as well.
  int length = 0;
  while (length < 32 && faceName[length]) ++length;
  QString face = QString::fromUtf16(faceName, length);
  if (!FaceOverride().empty()) face = QString::fromUtf16(FaceOverride().data(), FaceOverride().size());
  QFont font(face);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoSubpixelAntialias | QFont::PreferMatch));
  font.setHintingPreference(QFont::PreferFullHinting);
  // Weight 0 means "don't care" and becomes normal; other values are held to the 1 to 1000 that
  // QFont accepts.
  font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(weight ? weight : FW_NORMAL, 1, 1000)));
  font.setItalic(logFont.lfItalic != 0);
  font.setUnderline(logFont.lfUnderline != 0);
  font.setStrikeOut(logFont.lfStrikeOut != 0);
  // Heights from damaged files are kept to sizes text can have (and -INT_MIN is no int).
  constexpr int kMaxPixels = 2048;
  const int height = logFont.lfHeight;
  // This default stands when lfHeight is 0. A negative height gives the em size directly, so -16
  // becomes 16 pixels.
  int pixels = 12;
  if (height < 0) {
    pixels = height < -kMaxPixels ? kMaxPixels : -height;
  } else if (height > 0) {
    // A positive height is the cell (ascent + descent): scale the em size to fit it.
    QFont probe = font;
    probe.setPixelSize(100);
    const QFontMetricsF metrics(probe);
    // The probe's cell height at 100 pixels gives the ratio: if it is 125, a requested cell of 20
    // becomes 20 * 100 / 125 = 16 pixels. The lower bound of 1 matters for tiny heights, which
    // could round to 0, a size setPixelSize does not accept.
    pixels = static_cast<int>(std::clamp(std::lround(height * 100.0 / metrics.height()), 1L, long{kMaxPixels}));
  }
  font.setPixelSize(pixels);
  return font;
}

}  // namespace gdi

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length) {
  RecordedCallScope record(dc, "TextOutW", {x, y}, nullptr, text, length);
  // A negative length becomes 0 and draws nothing. Cast unchanged, -1 would turn back into -1 in
  // ExtTextOutW and make ToQString read up to the terminator.
  return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(std::max(length, 0)), nullptr);
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length,
                 const INT*) {
  RecordedCallScope record(dc, "ExtTextOutW", {x, y}, rect, text, static_cast<int>(length), options);
  if (!dc) return FALSE;
  QRect area;
  // RECT excludes its right and bottom edges while QRect's corner points are inclusive, hence the
  // -1: left 10 and right 30 give a width of 20.
  if (rect) area = QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
  // The fill comes before the check for empty text, so a call with ETO_OPAQUE and no text still
  // paints the rectangle.
  if ((options & ETO_OPAQUE) && rect) gdi::FillSolid(dc, area, dc->state.bkColor);
  if (length == 0 || !text) return TRUE;
  const bool update = dc->state.textAlign & TA_UPDATECP;
  // With TA_UPDATECP the DC's current position replaces the x and y passed in, and it moves on
  // after drawing so that the next call continues the line.
  if (update) x = dc->state.position.x(), y = dc->state.position.y();
  const QRect drawn = TextRun(dc, x, y, ToQString(text, static_cast<int>(length)),
                              (options & ETO_CLIPPED) && rect ? &area : nullptr);
  if (update) dc->state.position.rx() += drawn.width();
  return TRUE;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length,
                const INT* dx) {
  return ExtTextOutW(dc, x, y, options, rect, text, length, dx);
}

// Negative lengths are refused here, so ToQString never searches for a terminator on this path.
// The width comes from the same TextAdvance that TextRun uses, so measured and drawn text agree;
// escapement has no effect on the result.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size) {
  if (!dc || !size || length < 0) return FALSE;
  const QFont& font = CurrentFont(dc);
  size->cx = gdi::TextAdvance(font, ToQString(text, length));
  size->cy = QFontMetrics(font).height();
  return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm) {
  if (!dc || !tm) return FALSE;
  const QFont& font = CurrentFont(dc);
  const QFontMetrics metrics(font);
  tm->tmHeight = metrics.height();
  tm->tmAscent = metrics.ascent();
  tm->tmDescent = metrics.descent();
  // Internal leading is the part of the cell beyond the em size: a height of 19 at 16 pixels gives
  // 3. It is held at 0 for fonts whose cell is smaller than their em.
  tm->tmInternalLeading = std::max(0, metrics.height() - font.pixelSize());
  tm->tmExternalLeading = std::max(0, metrics.leading());
  tm->tmAveCharWidth = metrics.averageCharWidth();
  tm->tmMaxCharWidth = metrics.maxWidth();
  tm->tmWeight = font.weight();
  return TRUE;
}

namespace {

// Holds text with its prefix marks removed. The underline index refers to this stripped text, and
// -1 means that nothing is underlined.
struct PrefixedText {
  QString text;
  int underline = -1;  // index of the character after a single '&'
};

// "&File" becomes "File" with underline 0, and "A&&B" becomes "A&B" with none. An '&' at the very
// end has nothing to mark and stays in the text. With hide set the marks are still removed, but no
// index is recorded.
PrefixedText StripPrefix(const QString& text, bool hide) {
  PrefixedText result;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      // The index is taken before the character is appended, so the current size is its position.
      // The first mark wins.
      if (text[i] != u'&' && !hide && result.underline < 0) result.underline = result.text.size();
    }
    result.text += text[i];
  }
  return result;
}

// Returns at least one line, since empty text yields one empty line; DrawTextW therefore reports
// one line's height for it.
QStringList BreakLines(const QString& text, const QFont& font, int width, UINT format) {
  QStringList lines;
  if (format & DT_SINGLELINE) {
    QString line = text;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return {line};
  }
  QString normalized = text;
  // The pairs are replaced first; otherwise "\r\n" would turn into two breaks and add a blank
  // line.
  normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  for (const QString& paragraph : normalized.split(u'\n')) {
    if (!(format & DT_WORDBREAK) || width <= 0) {
      lines << paragraph;
      continue;
    }
    QString line;
    for (const QString& word : paragraph.split(u' ')) {
      const QString candidate = line.isEmpty() ? word : line + u' ' + word;
      // Words are added greedily until the next would overflow. With words 30 wide, spaces 5 and a
      // width of 70, two words (65) fit and the third (100) starts a new line. A word wider than
      // the rectangle is not split, because an empty line accepts any word.
      if (!line.isEmpty() && gdi::TextAdvance(font, candidate) > width) {
        lines << line;
        line = word;
      } else {
        line = candidate;
      }
    }
    lines << line;
  }
  return lines;
}

}  // namespace

// Prepares the text in a fixed order: tabs, prefixes, line breaks, ellipsis. It then either
// measures or draws. The result is the height of all lines, or 0 when the DC or rectangle is null.
int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format) {
  RecordedCallScope record(dc, "DrawTextW", {}, rect, text, length, format);
  if (!dc || !rect) return 0;
  const QFont& font = CurrentFont(dc);
  const QFontMetrics metrics(font);
  QString source = ToQString(text, length);
  if (format & DT_EXPANDTABS) source.replace(u'\t', QString(8, u' '));
  PrefixedText prefixed{source, -1};
  if (!(format & DT_NOPREFIX)) prefixed = StripPrefix(source, format & DT_HIDEPREFIX);
  const int width = rect->right - rect->left;
  QStringList lines = BreakLines(prefixed.text, font, width, format);
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
    const Qt::TextElideMode mode = (format & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
    // Elision comes before DT_CALCRECT is handled, so the measured width is that of the shortened
    // lines.
    for (QString& line : lines) line = metrics.elidedText(line, mode, std::max(width, 0));
  }
  const int lineHeight = metrics.height();
  const int height = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, gdi::TextAdvance(font, line));
    // Measuring keeps the top left corner, moves the other two edges and draws nothing.
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    } else if (format & DT_BOTTOM) {
      y = rect->bottom - lineHeight;
    }
  }
  const QRect area(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
  const bool clip = !(format & DT_NOCLIP);
  // TextRun reads the alignment from the DC, but x and y below are already the top left corner of
  // each line. The caller's alignment is put aside for the loop and restored after it, so an early
  // return in between would leave the DC changed.
  const UINT align = std::exchange(dc->state.textAlign, TA_LEFT | TA_TOP);
  for (const QString& line : lines) {
    const int lineWidth = gdi::TextAdvance(font, line);
    int x = rect->left;
    if (format & DT_CENTER) {
      x = rect->left + (width - lineWidth) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - lineWidth;
    }
    TextRun(dc, x, y, line, clip ? &area : nullptr);
    // The index counts from the start of the whole text, so it fits a line just when there is a
    // single one. The size check covers a line that the ellipsis has made shorter than the index.
    if (prefixed.underline >= 0 && lines.size() == 1 && prefixed.underline < line.size()) {
      const int ux = x + gdi::TextAdvance(font, line.left(prefixed.underline));
      const int uw = metrics.horizontalAdvance(line.at(prefixed.underline));
      gdi::FillSolid(dc, QRect(ux, y + metrics.ascent() + 1, uw, 1), dc->state.textColor);
    }
    y += lineHeight;
  }
  dc->state.textAlign = align;
  return height;
}

int DrawText(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format) {
  return DrawTextW(dc, text, length, rect, format);
}

int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format) {
  const String wide = AnsiToString(text, length);
  RecordedCallScope record(dc, "DrawTextA", {}, rect, wide.c_str(), static_cast<int>(wide.size()), format);
  // The converted length is passed on, since in a multi-byte code page the byte count can differ
  // from the number of UTF-16 units.
  return DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), rect, format);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
  if (length < 0) return FALSE;
  const String wide = AnsiToString(text, length);
  return GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), size);
}

namespace {

// Shared by both DrawTextEx variants once their text is in UTF-16. The text is laid out in a copy
// of the rectangle narrowed by the margins; without params it is a plain DrawTextW call.
int DrawTextWithMargins(HDC dc, const String& text, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
  if (!rect) return 0;
  if (!params) return DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), rect, format);
  RECT inner{rect->left + params->iLeftMargin, rect->top, rect->right - params->iRightMargin, rect->bottom};
  const int height = DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inner, format);
  // The measured size is carried back with the right margin added. With left 0, margins 4 and 6
  // and text 50 wide, inner.right is 54 and rect->right becomes 60.
  if (format & DT_CALCRECT) rect->right = inner.right + params->iRightMargin, rect->bottom = inner.bottom;
  params->uiLengthDrawn = static_cast<UINT>(text.size());
  return height;
}

}  // namespace

int DrawTextExW(HDC dc, LPWSTR text, int length, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
  // A null pointer gives empty text, a negative length reads to the terminator, and otherwise
  // exactly length characters are copied.
  const String wide = !text ? String() : length < 0 ? String(text) : String(text, static_cast<size_t>(length));
  RecordedCallScope record(dc, "DrawTextExW", {}, rect, wide.c_str(), static_cast<int>(wide.size()), format);
  return DrawTextWithMargins(dc, wide, rect, format, params);
}

int DrawTextExA(HDC dc, LPSTR text, int length, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
  const String wide = AnsiToString(text, length);
  RecordedCallScope record(dc, "DrawTextExA", {}, rect, wide.c_str(), static_cast<int>(wide.size()), format);
  return DrawTextWithMargins(dc, wide, rect, format, params);
}
