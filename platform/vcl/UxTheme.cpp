/*
 * Serves Win32 theme calls by drawing with the application's current QStyle and palette. A caller
 * opens a handle for a class name, passes it to the drawing and size calls, and gives it back to
 * CloseThemeData. DrawThemeBackground paints through a layer on the DC, where DrawPart picks the
 * helper or style call by class, part and state. The handle keeps just the class name, so style,
 * palette and metrics are read afresh on each call. InstallUxTheme publishes the function table
 * and, once an application object exists, installs the event filter that announces theme changes.
 */
#include "platform/vcl/UxTheme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <algorithm>
#include <map>

#include "platform/vcl/Controls.h"
#include "platform/vcl/GdiPrivate.h"
#include "platform/win/Messages.h"
#include "platform/win/Modules.h"
#include "platform/win/Threads.h"
#include "platform/win/WindowHandles.h"

// What an HTHEME points to: allocated by OpenThemeData, owned by the caller and freed by
// CloseThemeData. With no cached colours or metrics in it, a handle opened before a style change
// draws in the new style afterwards.
struct UxThemeData {
  std::u16string name;  // lower case
};

namespace {

// S_OK, E_FAIL and E_INVALIDARG of Win32. The failure codes have the top bit set, so the casts
// make them negative LONG values.
constexpr HRESULT kOk = 0, kFail = static_cast<HRESULT>(0x80004005), kInvalidArg = static_cast<HRESULT>(0x80070057);
bool installed = false;
// Kept apart from installed because the functions can be registered before a QApplication exists,
// while the watcher needs one.
bool watching = false;

// The class names OpenThemeData accepts, in lower case because the requested list is lowered
// before the comparison. A class added here also needs a branch in DrawPart, or its handle opens
// but every part fails to draw.
const std::u16string kClasses[] = {u"button",  u"toolbar",   u"window",   u"edit",     u"header",
                                   u"listview", u"treeview", u"windows",  u"scrollbar", u"combobox",
                                   u"progress", u"trackbar", u"spin",     u"globals"};

// Folds ASCII letters only, which is enough to match kClasses and does not depend on the locale.
// Other characters pass through unchanged.
std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

QStyle* Style() { return QApplication::style(); }

// The four states most parts share: 1 normal, 2 hot, 3 pressed, 4 disabled.
QStyle::State ButtonState(int state) {
  // Any number outside 2 to 4, 0 included, keeps these flags and so draws as normal.
  QStyle::State flags = QStyle::State_Enabled | QStyle::State_Raised;
  if (state == 2) flags |= QStyle::State_MouseOver;
  // Raised has to go when Sunken comes in, since a style given both could draw the button as not
  // pressed.
  if (state == 3) flags = (flags & ~QStyle::State_Raised) | QStyle::State_Sunken;
  if (state == 4) flags &= ~QStyle::State_Enabled;
  return flags;
}

// Draws the panel and then its frame, as two primitives with the same option, so the edge lies on
// top of the surface.
void Bevel(QPainter& p, const QRect& r, int state) {
  QStyleOptionButton o;
  o.rect = r;
  o.palette = QApplication::palette();
  o.state = ButtonState(state);
  Style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &o, &p);
  Style()->drawPrimitive(QStyle::PE_FrameButtonBevel, &o, &p);
}

void Primitive(QPainter& p, QStyle::PrimitiveElement element, const QRect& r, QStyle::State state) {
  QStyleOption o;
  o.rect = r;
  o.palette = QApplication::palette();
  // Styles pick the glyph colour from the palette's current group, not from the state.
  if (!(state & QStyle::State_Enabled)) o.palette.setCurrentColorGroup(QPalette::Disabled);
  o.state = state;
  Style()->drawPrimitive(element, &o, &p);
}

// Takes the palette's brush rather than its colour, so a textured or gradient palette entry is
// kept.
void Fill(QPainter& p, const QRect& r, QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active) {
  p.fillRect(r, QApplication::palette().brush(group, role));
}

void Indicator(QPainter& p, QStyle::PrimitiveElement element, const QRect& r, int state) {
  // 1-4 unchecked, 5-8 checked, each normal, hot, pressed, disabled (0 as 1).
  const int base = state <= 0 ? 1 : (state - 1) % 4 + 1;
  // Example: state 6 gives base (6 - 1) % 4 + 1 = 2 and is at least 5, so it draws hot and
  // checked. States above 8 wrap the same way and also draw as checked.
  QStyleOptionButton o;
  o.rect = r;
  o.palette = QApplication::palette();
  o.state = ButtonState(base) | (state >= 5 ? QStyle::State_On : QStyle::State_Off);
  Style()->drawPrimitive(element, &o, &p);
}

// The arrow is inset by two pixels on each side to leave the bevel's edge visible, and takes the
// same state as the bevel so both look disabled or pressed together.
void ArrowButton(QPainter& p, const QRect& r, QStyle::PrimitiveElement arrow, int state) {
  Bevel(p, r, state);
  Primitive(p, arrow, r.adjusted(2, 2, -2, -2), ButtonState(state));
}

void ScrollThumb(QPainter& p, const QRect& r, Qt::Orientation orientation, int state) {
  QStyleOptionSlider o;
  o.rect = r;
  o.palette = QApplication::palette();
  o.orientation = orientation;
  o.state = ButtonState(state) | (orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
  // The background goes down first, so the rectangle is covered even where the style's slider
  // leaves a margin or rounded corners.
  Fill(p, r, QPalette::Button);
  Style()->drawControl(QStyle::CE_ScrollBarSlider, &o, &p);
}

void Progress(QPainter& p, const QRect& r, Qt::Orientation orientation, bool chunk) {
  QStyleOptionProgressBar o;
  o.rect = r;
  o.palette = QApplication::palette();
  o.state = QStyle::State_Enabled | (orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
  // The caller has already sized the rectangle to the filled portion, so a chunk is drawn as 100
  // of 100 and fills it completely. The groove is drawn with no progress.
  o.minimum = 0, o.maximum = 100, o.progress = chunk ? 100 : 0;
  Fill(p, r, chunk ? QPalette::Highlight : QPalette::Base);
  Style()->drawControl(chunk ? QStyle::CE_ProgressBarContents : QStyle::CE_ProgressBarGroove, &o, &p);
}

void Slider(QPainter& p, const QRect& r, Qt::Orientation orientation, QStyle::SubControl part, int state) {
  QStyleOptionSlider o;
  o.rect = r;
  o.palette = QApplication::palette();
  o.orientation = orientation;
  o.state = ButtonState(state) | (orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
  // The style draws just the sub-controls named here, so a groove comes without a handle or tick
  // marks.
  o.subControls = part;
  o.minimum = 0, o.maximum = 0;
  if (part == QStyle::SC_SliderGroove) Fill(p, r, QPalette::Mid);
  Style()->drawComplexControl(QStyle::CC_Slider, &o, &p);
}

// Hot and pressed show in the bevel alone; the icon changes only for state 4, where its disabled
// variant is used.
void CaptionButton(QPainter& p, const QRect& r, QStyle::StandardPixmap icon, int state) {
  Bevel(p, r, state);
  const QIcon pixmap = Style()->standardIcon(icon);
  pixmap.paint(&p, r.adjusted(2, 2, -2, -2), Qt::AlignCenter, state == 4 ? QIcon::Disabled : QIcon::Normal);
}

void Frame(QPainter& p, const QRect& r, QPalette::ColorRole fill) {
  Fill(p, r, fill);
  QStyleOptionFrame o;
  o.rect = r;
  o.palette = QApplication::palette();
  o.state = QStyle::State_Enabled | QStyle::State_Sunken;
  o.lineWidth = 1;
  Style()->drawPrimitive(QStyle::PE_Frame, &o, &p);
  p.setPen(QApplication::palette().color(QPalette::Dark));
  // QPainter::drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
  // height. Taking one off the right and bottom keeps the outline inside r.
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

// Draws one part; false for a part this backend does not know.
bool DrawPart(QPainter& p, const std::u16string& cls, int part, int state, const QRect& r) {
  // Each class branch returns true once it has drawn. A part number with no case drops out of its
  // branch to the final return false, which DrawThemeBackground turns into a failure code, so
  // callers can fall back to their own drawing.
  if (cls == u"button") {
    switch (part) {
      case 1: {
        QStyleOptionButton o;
        o.rect = r;
        o.palette = QApplication::palette();
        o.state = ButtonState(state);
        Fill(p, r, QPalette::Button);
        Style()->drawControl(QStyle::CE_PushButtonBevel, &o, &p);
        return true;
      }
      case 2: return Indicator(p, QStyle::PE_IndicatorRadioButton, r, state), true;
      case 3: return Indicator(p, QStyle::PE_IndicatorCheckBox, r, state), true;
      case 4: {
        QStyleOptionFrame o;
        o.rect = r;
        o.palette = QApplication::palette();
        // This part does not follow ButtonState's numbering: here state 2 means disabled, and
        // anything else is enabled.
        o.state = state == 2 ? QStyle::State_None : QStyle::State_Enabled;
        o.lineWidth = 1;
        Style()->drawPrimitive(QStyle::PE_FrameGroupBox, &o, &p);
        p.setPen(QApplication::palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        return true;
      }
    }
  } else if (cls == u"toolbar" && part == 1) {
    QStyleOptionToolButton o;
    o.rect = r;
    o.palette = QApplication::palette();
    o.state = ButtonState(state) | QStyle::State_AutoRaise;
    Fill(p, r, state == 3 ? QPalette::Mid : QPalette::Button);
    Style()->drawPrimitive(QStyle::PE_PanelButtonTool, &o, &p);
    return true;
  } else if (cls == u"window") {
    switch (part) {
      // State 1 is the active caption; every other state uses the inactive colour group.
      case 1: return Fill(p, r, QPalette::Highlight, state == 1 ? QPalette::Active : QPalette::Inactive), true;
      case 15: return CaptionButton(p, r, QStyle::SP_TitleBarMinButton, state), true;
      case 17: return CaptionButton(p, r, QStyle::SP_TitleBarMaxButton, state), true;
      case 18: return CaptionButton(p, r, QStyle::SP_TitleBarCloseButton, state), true;
      case 21: return CaptionButton(p, r, QStyle::SP_TitleBarNormalButton, state), true;
      case 29: return Frame(p, r, QPalette::Window), true;
    }
  } else if (cls == u"edit" && (part == 11 || part == 12)) {
    QStyleOptionFrame o;
    o.rect = r;
    o.palette = QApplication::palette();
    o.state = QStyle::State_Enabled | QStyle::State_Sunken;
    o.lineWidth = 1;
    Fill(p, r, QPalette::Base);
    Style()->drawPrimitive(QStyle::PE_PanelLineEdit, &o, &p);
    p.setPen(QApplication::palette().color(QPalette::Dark));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    return true;
  } else if (cls == u"header" && (part == 0 || part == 1)) {
    QStyleOptionHeader o;
    o.rect = r;
    o.palette = QApplication::palette();
    // Part 0 is the header's background with no item in it, so it is drawn as normal whatever
    // state was passed.
    o.state = ButtonState(part == 0 ? 1 : state);
    Fill(p, r, QPalette::Button);
    Style()->drawControl(QStyle::CE_HeaderSection, &o, &p);
    return true;
  } else if (cls == u"listview" && part == 12) {
    return Frame(p, r, QPalette::Base), true;
  } else if (cls == u"treeview") {
    if (part == 2) {
      QStyle::State flags = QStyle::State_Enabled | QStyle::State_Children | QStyle::State_Item;
      // State 2 is the open node: its arrow points down, and any other state draws the closed
      // arrow pointing right.
      if (state == 2) flags |= QStyle::State_Open;
      Primitive(p, state == 2 ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight, r, flags);
      return true;
    }
    if (part == 11) return Frame(p, r, QPalette::Base), true;
  } else if (cls == u"windows" && (part == 2 || part == 5)) {
    return Fill(p, r, part == 2 ? QPalette::Highlight : QPalette::AlternateBase), true;
  } else if (cls == u"scrollbar") {
    switch (part) {
      case 1: {
        static constexpr QStyle::PrimitiveElement arrows[] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown,
                                                              QStyle::PE_IndicatorArrowLeft, QStyle::PE_IndicatorArrowRight};
        // 1-16: up, down, left, right, four states each; 17-20: the four arrows hot.
        const int s = std::max(state, 1);
        // Example: state 7 gives arrow (7 - 1) / 4 = 1, down, and button state (7 - 1) % 4 + 1 =
        // 3, pressed. State 18 gives arrow 18 - 17 = 1, down again, drawn hot. The order of the
        // arrows array must match this numbering.
        const int arrow = s <= 16 ? (s - 1) / 4 : s - 17;
        ArrowButton(p, r, arrows[arrow], s <= 16 ? (s - 1) % 4 + 1 : 2);
        return true;
      }
      case 2: return ScrollThumb(p, r, Qt::Horizontal, state), true;
      case 3: return ScrollThumb(p, r, Qt::Vertical, state), true;
      case 4: case 6: return Fill(p, r, state == 3 ? QPalette::Dark : QPalette::Mid), true;
    }
  } else if (cls == u"combobox" && part == 1) {
    return ArrowButton(p, r, QStyle::PE_IndicatorArrowDown, state), true;
  } else if (cls == u"progress" && part >= 1 && part <= 4) {
    // Odd parts are horizontal and even ones vertical; 1 and 2 are the groove, 3 and 4 the chunk.
    // Part 4, for example, is a vertical chunk.
    return Progress(p, r, part % 2 ? Qt::Horizontal : Qt::Vertical, part >= 3), true;
  } else if (cls == u"trackbar") {
    switch (part) {
      case 1: return Slider(p, r, Qt::Horizontal, QStyle::SC_SliderGroove, state), true;
      case 2: return Slider(p, r, Qt::Vertical, QStyle::SC_SliderGroove, state), true;
      case 3: Fill(p, r, QPalette::Button); return Bevel(p, r, state), true;
      case 6: Fill(p, r, QPalette::Button); return Bevel(p, r, state), true;
      case 9: case 10:
        p.setPen(QApplication::palette().color(QPalette::WindowText));
        // Part 9 is one vertical line through the middle of the rectangle and part 10 one
        // horizontal line; the state is not used.
        if (part == 9) p.drawLine(r.left() + r.width() / 2, r.top(), r.left() + r.width() / 2, r.bottom());
        else p.drawLine(r.left(), r.top() + r.height() / 2, r.right(), r.top() + r.height() / 2);
        return true;
    }
  } else if (cls == u"spin" && (part == 1 || part == 2)) {
    ArrowButton(p, r, part == 1 ? QStyle::PE_IndicatorSpinUp : QStyle::PE_IndicatorSpinDown, state);
    return true;
  } else if (cls == u"globals") {
    // Draws nothing for any part but reports success, so the caller does not take it for an
    // unknown part.
    return true;
  }
  return false;
}

// Returns a new handle, which the caller must release with CloseThemeData, or null when the list
// is null or names no known class. The window is not used.
HTHEME OpenThemeData(HWND, LPCWSTR classList) {
  if (!classList) return nullptr;
  // A list of names separated by ';': the first one known is opened.
  std::u16string list = Lower(reinterpret_cast<const char16_t*>(classList));
  std::size_t start = 0;
  while (start <= list.size()) {
    // Without a further ';', find returns npos and min cuts it to the list's length. For
    // "foo;button" the first pass takes "foo" with end 3, the second starts at 4 and takes
    // "button" with end 10. Had that been unknown too, start would become 11 and end the loop.
    // Names are compared as they stand, without trimming blanks.
    const std::size_t end = std::min(list.find(u';', start), list.size());
    const std::u16string name = list.substr(start, end - start);
    if (std::find(std::begin(kClasses), std::end(kClasses), name) != std::end(kClasses)) return new UxThemeData{name};
    start = end + 1;
  }
  return nullptr;
}

HRESULT CloseThemeData(HTHEME theme) {
  if (!theme) return kInvalidArg;
  delete theme;
  return kOk;
}

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  if (!theme || !dc || !rect) return kInvalidArg;
  // A RECT excludes its right and bottom edges while QRect's corner points are inclusive, hence
  // the - 1: left 0 and right 10 become columns 0 to 9, a width of 10.
  QRect bounds(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
  if (clip) bounds &= QRect(QPoint(clip->left, clip->top), QPoint(clip->right - 1, clip->bottom - 1));
  // An empty rectangle or a clip that misses it counts as success, with nothing drawn and the part
  // number not checked.
  if (bounds.isEmpty()) return kOk;
  // The clip limits which pixels change, but the part is laid out in its full rectangle. Laying it
  // out in the clipped one would squeeze borders and glyphs into the visible piece during a
  // partial repaint.
  const QRect whole(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
  // Set from inside the painter callback and read after DrawLayer returns, so the callback has to
  // run during that call.
  bool known = true;
  gdi::DrawLayer(dc, bounds, [&](QPainter& painter) {
    painter.setClipRect(bounds);
    known = DrawPart(painter, theme->name, part, state, whole);
  }, gdi::Combine::Blend);
  return known ? kOk : kFail;
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, int, int state, LPCWSTR text, int length, DWORD flags, DWORD,
                      const RECT* rect) {
  if (!theme || !dc || !rect || !text) return kInvalidArg;
  // A negative length means the text ends at its null character; otherwise exactly length UTF-16
  // units are read.
  const QString line = length < 0 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text))
                                  : QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
  const QRect bounds(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
  // DT_CENTER wins over DT_RIGHT and DT_VCENTER over DT_BOTTOM when both are given; with neither,
  // text goes to the left and top.
  int align = flags & DT_CENTER ? Qt::AlignHCenter : flags & DT_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
  align |= flags & DT_VCENTER ? Qt::AlignVCenter : flags & DT_BOTTOM ? Qt::AlignBottom : Qt::AlignTop;
  // The font selected into the DC is preferred, and the application font is used when there is
  // none with a native font behind it.
  const QFont font = dc->state.font && dc->state.font->native ? dc->state.font->native->font : QApplication::font();
  gdi::DrawLayer(dc, bounds, [&](QPainter& painter) {
    painter.setFont(font);
    // The colour comes from the palette's button text, not from the DC's text colour; only state 4
    // changes it.
    painter.setPen(QApplication::palette().color(state == 4 ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText));
    painter.drawText(bounds, align | (flags & DT_SINGLELINE ? Qt::TextSingleLine : Qt::TextWordWrap), line);
  }, gdi::Combine::Blend);
  return kOk;
}

// The parent's colour behind the rectangle: parts that do not cover their rectangle show it.
HRESULT DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect) {
  if (!window || !dc) return kInvalidArg;
  TWinControl* control = FindControl(window);
  TWinControl* parent = control ? control->Parent() : nullptr;
  if (!parent) return kFail;
  // Without a rectangle the control's whole area is filled, in its own coordinates starting at 0,
  // 0.
  RECT area = rect ? *rect : RECT{0, 0, control->Width(), control->Height()};
  gdi::FillSolid(dc, QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)), ColorToRGB(parent->Color()));
  return kOk;
}

// Names the parts that can leave some of their rectangle unpainted, so that the caller draws the
// parent's background first. Keep it in step with DrawPart: a part there that does not fill its
// rectangle belongs in this list.
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int) {
  if (!theme) return FALSE;
  const std::u16string& cls = theme->name;
  return (cls == u"button" && part >= 2 && part <= 4) || (cls == u"treeview" && part == 2) ||
         (cls == u"trackbar" && part >= 9);
}

// Indicators, scroll bar pieces and trackbar thumbs take their size from the style, and the tree
// glyph is a fixed 9 by 9. Any other part reports the size of the given rectangle, or 0 by 0
// without one, and still succeeds. The requested size kind, state and DC make no difference.
HRESULT GetThemePartSize(HTHEME theme, HDC, int part, int, const RECT* rect, THEMESIZE, SIZE* size) {
  if (!theme || !size) return kInvalidArg;
  const std::u16string& cls = theme->name;
  QStyle* style = Style();
  int width = 0, height = 0;
  if (cls == u"button" && part == 2) {
    width = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth);
    height = style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight);
  } else if (cls == u"button" && part == 3) {
    width = style->pixelMetric(QStyle::PM_IndicatorWidth);
    height = style->pixelMetric(QStyle::PM_IndicatorHeight);
  } else if (cls == u"scrollbar" || cls == u"spin" || cls == u"combobox") {
    width = height = style->pixelMetric(QStyle::PM_ScrollBarExtent);
  } else if (cls == u"trackbar" && (part == 3 || part == 6)) {
    width = style->pixelMetric(QStyle::PM_SliderThickness);
    height = style->pixelMetric(QStyle::PM_SliderLength);
  } else if (cls == u"treeview" && part == 2) {
    width = height = 9;
  } else if (rect) {
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
  }
  *size = SIZE{width, height};
  return kOk;
}

BOOL IsThemeActive() { return TRUE; }
BOOL IsAppThemed() { return TRUE; }

HRESULT GetThemeFont(HTHEME theme, HDC, int, int, int, LOGFONTW* font) {
  if (!theme || !font) return kInvalidArg;
  const QFont qfont = QApplication::font();
  *font = LOGFONTW{};
  // pixelSize is -1 for a font set in points, so its size is converted at 96 dots per inch: 9
  // points give 9 * 96 / 72 = 12 pixels.
  const int pixels = qfont.pixelSize() > 0 ? qfont.pixelSize() : qRound(qfont.pointSizeF() * 96 / 72);
  // A negative lfHeight asks for a character height; a positive one would be read as the cell
  // height, including internal leading.
  font->lfHeight = -pixels;
  font->lfWeight = qfont.bold() ? FW_BOLD : FW_NORMAL;
  font->lfItalic = qfont.italic();
  font->lfCharSet = DEFAULT_CHARSET;
  // lfFaceName holds 32 units. At most 31 are copied, and the structure was zeroed above, so the
  // name stays null-terminated.
  const QString family = qfont.family().left(31);
  std::copy_n(reinterpret_cast<const char16_t*>(family.utf16()), family.size(),
              reinterpret_cast<char16_t*>(font->lfFaceName));
  return kOk;
}

// No enum property is provided: valid arguments get the failure code and value is left untouched,
// so callers must use their own default.
HRESULT GetThemeEnumValue(HTHEME theme, int, int, int, int* value) {
  if (!theme || !value) return kInvalidArg;
  return kFail;
}

BOOL PostThemeChanged(HWND window, LPARAM) {
  // Posted rather than sent, so windows handle it later from their message loop and not in the
  // middle of the enumeration. Returning TRUE keeps EnumThreadWindows going to the next window.
  PostMessageW(window, WM_THEMECHANGED, 0, 0);
  return TRUE;
}

// Tells every top-level window once per burst of style, palette or theme change events.
class ThemeWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Installed on the application object, so it sees the events of many receivers, and one style
  // change can arrive once per widget. The first one starts a zero-delay timer and the rest are
  // absorbed until it fires from the event loop.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::ApplicationPaletteChange || type == QEvent::ThemeChange || type == QEvent::StyleChange) &&
        !pending_) {
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        // Cleared before the windows are told, so a change raised from here on schedules another
        // round instead of being lost.
        pending_ = false;
        EnumThreadWindows(GetCurrentThreadId(), &PostThemeChanged, 0);
      });
    }
    // The event is only observed; passing it to the base class lets it reach its receiver.
    return QObject::eventFilter(watched, event);
  }

 private:
  // True from the first change event until the timer fires.
  bool pending_ = false;
};

}  // namespace

// The casts to FARPROC drop all type checking, so each function must keep exactly the signature of
// its Proc alias in the header, through which callers invoke it.
void InstallUxTheme() {
  RegisterModuleFunctions(u"uxtheme.dll", {
      {"OpenThemeData", reinterpret_cast<FARPROC>(&OpenThemeData)},
      {"CloseThemeData", reinterpret_cast<FARPROC>(&CloseThemeData)},
      {"DrawThemeBackground", reinterpret_cast<FARPROC>(&DrawThemeBackground)},
      {"DrawThemeText", reinterpret_cast<FARPROC>(&DrawThemeText)},
      {"DrawThemeParentBackground", reinterpret_cast<FARPROC>(&DrawThemeParentBackground)},
      {"IsThemeBackgroundPartiallyTransparent", reinterpret_cast<FARPROC>(&IsThemeBackgroundPartiallyTransparent)},
      {"GetThemePartSize", reinterpret_cast<FARPROC>(&GetThemePartSize)},
      {"IsThemeActive", reinterpret_cast<FARPROC>(&IsThemeActive)},
      {"IsAppThemed", reinterpret_cast<FARPROC>(&IsAppThemed)},
      {"GetThemeFont", reinterpret_cast<FARPROC>(&GetThemeFont)},
      {"GetThemeEnumValue", reinterpret_cast<FARPROC>(&GetThemeEnumValue)},
  });
  installed = true;
  // Without an application object the functions are registered but nothing is watched, and
  // watching stays false so that a later call can still start it. Once it is true, further calls
  // add no second filter, which would double the messages.
  if (watching || !qApp) return;
  watching = true;
  // The application is the watcher's parent and deletes it.
  qApp->installEventFilter(new ThemeWatcher(qApp));
}

bool UxThemeInstalled() { return installed; }
