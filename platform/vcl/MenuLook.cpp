// The plain look of menu entries, for entries that do not draw themselves. Geometry: a drop-down
// entry is a 20-pixel check column, the caption, 20 pixels and the shortcut when there is one,
// and a 20-pixel arrow column; it is at least 18 pixels high (text height + 4); a separator is 9
// high. A bar entry is its caption with 6 pixels either side, as high as the bar (SM_CYMENU).

#include <algorithm>

#include "platform/vcl/MenuPrivate.h"
#include "platform/vcl/rtl/Colors.h"

namespace {

constexpr int kColumn = 20;
constexpr int kBarMargin = 12;  // around the caption of a menu-bar entry

void FillColor(HDC dc, const RECT& rect, int sysColor) {
  HBRUSH brush = CreateSolidBrush(GetSysColor(sysColor));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

RECT Shifted(const RECT& r) { return RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}; }

void Line(HDC dc, int x1, int y, int x2, int sysColor) {
  FillColor(dc, RECT{x1, y, x2, y + 1}, sysColor);
}

// "Caption\tShortcut" split at the tab.
std::pair<String, String> Split(const String& text) {
  const size_t tab = text.find(u'\t');
  if (tab == String::npos) return {text, String()};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

SIZE TextSize(HDC dc, const String& text) {
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void Text(HDC dc, const String& text, RECT rect, UINT format, COLORREF color) {
  SetTextColor(dc, color);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_SINGLELINE | DT_VCENTER);
}

// A check mark three pixels thick, or a radio dot, in a 7 × 7 box at (x, y).
void CheckGlyph(HDC dc, int x, int y, bool radio, COLORREF color) {
  if (radio) {
    HBRUSH brush = CreateSolidBrush(color);
    const RECT rows[] = {{x + 2, y + 1, x + 5, y + 2}, {x + 1, y + 2, x + 6, y + 5}, {x + 2, y + 5, x + 5, y + 6}};
    for (const RECT& row : rows) FillRect(dc, &row, brush);
    DeleteObject(brush);
    return;
  }
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  for (int i = 0; i < 3; ++i) {
    const POINT points[] = {{x, y + 2 + i}, {x + 2, y + 4 + i}, {x + 7, y - 1 + i}};
    Polyline(dc, points, 3);
  }
  DeleteObject(SelectObject(dc, old));
}

void ArrowGlyph(HDC dc, int x, int centerY, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  for (int i = 0; i < 4; ++i) {
    const RECT column{x + i, centerY - 3 + i, x + i + 1, centerY + 4 - i};
    FillRect(dc, &column, brush);
  }
  DeleteObject(brush);
}

}  // namespace

void menus::MeasurePlain(const MenuEntry& entry, HDC dc, bool barItem, int& width, int& height) {
  if (entry.Separator()) {
    width = 0;
    height = 9;
    return;
  }
  const auto [caption, shortCut] = Split(entry.text);
  const SIZE text = TextSize(dc, caption);
  if (barItem) {
    width = text.cx + kBarMargin;
    height = GetSystemMetrics(SM_CYMENU);
    return;
  }
  width = kColumn + text.cx + kColumn;
  if (!shortCut.empty()) width += kColumn + TextSize(dc, shortCut).cx;
  height = std::max<int>(text.cy + 4, 18);
}

void menus::DrawPlain(const MenuEntry& entry, HDC dc, const RECT& rect, UINT itemState, bool barItem, HBRUSH background) {
  const bool selected = (itemState & ODS_SELECTED) != 0, disabled = (itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  if (selected && !disabled && !barItem) FillColor(dc, rect, COLOR_HIGHLIGHT);
  else FillRect(dc, &rect, background);
  if (entry.Separator()) {
    const int y = (rect.top + rect.bottom) / 2 - 1;
    Line(dc, rect.left + 1, y, rect.right - 1, COLOR_BTNSHADOW);
    Line(dc, rect.left + 1, y + 1, rect.right - 1, COLOR_BTNHIGHLIGHT);
    return;
  }
  // Named, not a structured binding: the draw lambda below captures them (clang 14 cannot).
  const std::pair<String, String> parts = Split(entry.text);
  const String &caption = parts.first, &shortCut = parts.second;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  if (barItem) {
    const bool sunken = selected, raised = (itemState & ODS_HOTLIGHT) && !selected;
    if (sunken || raised) {
      Line(dc, rect.left, rect.top, rect.right, sunken ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
      FillColor(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, sunken ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
      Line(dc, rect.left, rect.bottom - 1, rect.right, sunken ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
      FillColor(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, sunken ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
    }
    RECT text = rect;
    if (sunken) text = Shifted(text);
    if (disabled) {
      Text(dc, caption, Shifted(text), DT_CENTER, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    Text(dc, caption, text, DT_CENTER, GetSysColor(disabled ? COLOR_BTNSHADOW : COLOR_MENUTEXT));
    SetBkMode(dc, oldMode);
    return;
  }
  const COLORREF color = GetSysColor(disabled ? COLOR_BTNSHADOW : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  const int centerY = (rect.top + rect.bottom) / 2;
  if (itemState & ODS_CHECKED) CheckGlyph(dc, rect.left + 6, centerY - 4, (entry.type & MFT_RADIOCHECK) != 0, color);
  RECT text{rect.left + kColumn, rect.top, rect.right - kColumn, rect.bottom};
  auto draw = [&](const RECT& r, COLORREF c) {
    Text(dc, caption, r, DT_LEFT, c);
    if (!shortCut.empty()) Text(dc, shortCut, r, DT_RIGHT, c);
  };
  if (disabled && !selected) {
    draw(Shifted(text), GetSysColor(COLOR_BTNHIGHLIGHT));
  }
  draw(text, color);
  if (entry.subMenu) ArrowGlyph(dc, rect.right - 12, centerY, color);
  SetBkMode(dc, oldMode);
}

HBRUSH menus::Background(HMENU menu) {
  HMENU__* found = Find(menu);
  if (found && found->info.hbrBack) return found->info.hbrBack;
  // One brush per colour for the life of the process, as the system's colour brushes.
  static HBRUSH bar = CreateSolidBrush(GetSysColor(COLOR_MENUBAR)), popup = CreateSolidBrush(GetSysColor(COLOR_MENU));
  return found && found->bar ? bar : popup;
}

void menus::Measure(HMENU menu, const MenuEntry& entry, HDC dc, int& width, int& height) {
  HMENU__* found = Find(menu);
  const bool bar = found && found->bar;
  if ((entry.type & MFT_OWNERDRAW) && found->ownerDraw.measure) {
    found->ownerDraw.measure(entry, dc, bar, width, height);
    // As on Windows, the bar keeps a margin around what its owner measured.
    if (bar) width += kBarMargin;
  } else {
    MeasurePlain(entry, dc, bar, width, height);
  }
}

void menus::Draw(HMENU menu, const MenuEntry& entry, HDC dc, const RECT& rect, UINT itemState) {
  HMENU__* found = Find(menu);
  const bool bar = found && found->bar;
  const int saved = SaveDC(dc);
  if ((entry.type & MFT_OWNERDRAW) && found->ownerDraw.draw) found->ownerDraw.draw(entry, dc, rect, itemState, bar);
  else DrawPlain(entry, dc, rect, itemState, bar, Background(menu));
  RestoreDC(dc, saved);
}
