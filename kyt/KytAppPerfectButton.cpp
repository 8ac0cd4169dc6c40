// The caption buttons of the skinned form frame: rectangle, the four ways of drawing and the
// command a click sends.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kyt/Kytappperfect.h"
#include "kyt/Zorbthememanager.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/Messages.h"

namespace {

// The buttons are drawn and clicked from the same few fields: ButtonType and the Maximized and
// Minimized flags. A draw turns them into a fixed Kind record, works out the rectangle from the
// caption, keeps it in Rect and then paints with a skin picture, a theme part, a classic frame
// control or plain pen strokes. A click repeats the choice by itself and sends the window a
// message. The flags must therefore be current before either step, or the glyph shown and the
// command sent part ways. Rect holds a place only after a draw.
enum class Glyph { None, Close, Maximize, Minimize, Restore, ToTray, ChangeSkin };

using Stroke = std::vector<POINT>;

// Points relative to the button's centre; lines leave out their end point.
const std::vector<Stroke>& Strokes(Glyph glyph) {
  static const std::vector<Stroke> close = {{{-3, -3}, {4, 4}}, {{-3, 4}, {4, -3}}};
  // Row -3 is the top edge. The last segment adds row -2 from x = -4 to 3, giving a title bar two
  // pixels thick, and x = 4 is already covered by the right edge.
  static const std::vector<Stroke> maximize = {{{-4, -3}, {4, -3}, {4, 4}, {-4, 4}, {-4, -2}, {4, -2}}};
  // Gives a bar two rows high: x = -3 to 3 on row 4, then back over the same columns on row 3.
  static const std::vector<Stroke> minimize = {{{-3, 4}, {3, 4}, {3, 3}, {-4, 3}}};
  // The first stroke is the front window. The last one draws just the part of the rear window that
  // shows, stopping above and to the right of the front one.
  static const std::vector<Stroke> restore = {{{-4, -1}, {2, -1}, {2, 4}, {-4, 4}, {-4, 0}, {2, 0}},
                                              {{-2, -3}, {4, -3}},
                                              {{-2, -2}, {-2, -4}, {4, -4}, {4, 1}, {2, 1}}};
  static const std::vector<Stroke> toTray = {{{-3, 0}, {1, 4}}, {{0, 4}, {4, 0}}};
  // Static because the function returns a reference. It also serves ChangeSkin, whose mark is a
  // letter.
  static const std::vector<Stroke> none;
  switch (glyph) {
    case Glyph::Close: return close;
    case Glyph::Maximize: return maximize;
    case Glyph::Minimize: return minimize;
    case Glyph::Restore: return restore;
    case Glyph::ToTray: return toTray;
    default: return none;
  }
}

// The to-tray arrow drawn over a themed or classic push button.
const Stroke kToTrayOverButton = {{-4, -1}, {-1, 2}, {2, -1}, {1, -1}, {-1, 1}, {-4, -2}};

// Each stroke needs at least one point, since stroke[0] is read unchecked. The old pen goes back
// before the delete because GDI does not delete an object still selected into a DC.
void DrawStrokes(HDC DC, const std::vector<Stroke>& strokes, int width, COLORREF color, int x, int y) {
  HPEN pen = CreatePen(PS_SOLID, width, color);
  HGDIOBJ old = SelectObject(DC, pen);
  for (const Stroke& stroke : strokes) {
    MoveToEx(DC, x + stroke[0].x, y + stroke[0].y, nullptr);
    for (size_t i = 1; i < stroke.size(); ++i) LineTo(DC, x + stroke[i].x, y + stroke[i].y);
  }
  SelectObject(DC, old);
  DeleteObject(pen);
}

TRect Moved(const TRect& R, int dx, int dy) { return {R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy}; }

// The letter takes whatever font DC has selected. The background mode ends up OPAQUE whatever it
// was before, so text drawn afterwards has to set its own.
void DrawLetterS(HDC DC, const TRect& R, COLORREF color) {
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  const COLORREF oldColor = SetTextColor(DC, color);
  SetBkMode(DC, TRANSPARENT);
  DrawTextW(DC, u"s", 1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  SetBkMode(DC, OPAQUE);
  SetTextColor(DC, oldColor);
}

// The frame border of the window's style, as the frame itself reads it.
void BorderSize(HWND Window, int& bx, int& by) {
  const bool thick = (GetWindowLong(Window, GWL_STYLE) & WS_THICKFRAME) != 0;
  bx = GetSystemMetrics(thick ? SM_CXFRAME : SM_CXDLGFRAME);
  by = GetSystemMetrics(thick ? SM_CYFRAME : SM_CYDLGFRAME);
}

// A data word the element lacks counts 0.
int DataOrZero(TKytSkinElement* Element, WORD Index) {
  const int value = Element->GetData(Index);
  return value == kKytMissingData ? 0 : value;
}

// A button's right edge from a skin's margin word, worked out in 64 bits: any margin stays a
// position (far outside the caption when the word is huge) whose further arithmetic cannot overflow.
int SkinnedButtonRight(const TRect& C, int Margin, int Index, int Width) {
  constexpr std::int64_t kFarOff = 1 << 28;
  // With a caption 400 wide, margin 5 and buttons 20 wide, index 1 gives 400 - 10 - 22 = 368.
  const std::int64_t right = std::int64_t{C.Right} - C.Left - 2 * std::int64_t{Margin} - std::int64_t{Index} * (Width + 2);
  return static_cast<int>(std::clamp(right, -kFarOff, kFarOff));
}

}  // namespace

// One fixed description per look of a button. The position counts places from the right edge, 0
// being the outermost.
struct TKytAppPerfectButton::Kind {
  int picture;            // first of the four skin pictures
  const char16_t* themeClass;
  int part;
  UINT frameType;         // DFC_CAPTION or DFC_BUTTON
  UINT frameState;
  Glyph glyph;
  int position;
};

// The records are static, so the pointer stays valid. Child window buttons share the records of
// the frame's own. A type without a record gives null, on which Draw leaves at once.
const TKytAppPerfectButton::Kind* TKytAppPerfectButton::KindOf(TKytWindowButtonType Type, bool Maximized,
                                                               bool Minimized) {
  static const Kind close{16, u"window", 18, DFC_CAPTION, DFCS_CAPTIONCLOSE, Glyph::Close, 0};
  static const Kind maximize{20, u"window", 17, DFC_CAPTION, DFCS_CAPTIONMAX, Glyph::Maximize, 1};
  static const Kind restoreMax{24, u"window", 21, DFC_CAPTION, DFCS_CAPTIONRESTORE, Glyph::Restore, 1};
  static const Kind minimize{28, u"window", 15, DFC_CAPTION, DFCS_CAPTIONMIN, Glyph::Minimize, 2};
  // Differs from restoreMax only in position, so the restore glyph appears in the place of the
  // button it replaces.
  static const Kind restoreMin{24, u"window", 21, DFC_CAPTION, DFCS_CAPTIONRESTORE, Glyph::Restore, 2};
  // Shares position 1 with maximize, so a caption has room for just one of the two.
  static const Kind toTray{32, u"button", 1, DFC_BUTTON, DFCS_BUTTONPUSH, Glyph::ToTray, 1};
  static const Kind changeSkin{36, u"button", 1, DFC_BUTTON, DFCS_BUTTONPUSH, Glyph::ChangeSkin, 3};
  switch (Type) {
    case wbClose:
    case wbMDIClose: return &close;
    case wbMaximize:
    case wbMDIRestore: return Maximized ? &restoreMax : &maximize;
    case wbMinimize:
    case wbMDIMinimize: return Minimized ? &restoreMin : &minimize;
    case wbMinToTray: return &toTray;
    case wbChangeSkin: return &changeSkin;
  }
  return nullptr;
}

// Horizontal values count from the caption's left edge, while the top stays in the coordinates of
// C.
TRect TKytAppPerfectButton::ButtonRect(HWND Window, const TRect& C, int Index, TKytSkinElement* Element) const {
  int w, h, right, top;
  if (Element) {
    // The first close picture sets the size for every button of the skin, which keeps the spacing
    // even. Without it the rectangle is empty.
    TKytShareResBmp* size = Element->GetPicture(16);
    w = size ? size->Width() : 0;
    h = size ? size->Height() : 0;
    right = SkinnedButtonRight(C, DataOrZero(Element, 0), Index, w);
    top = (C.Top + C.Bottom - h) / 2;
  } else if (Style == asRect3D) {
    int bx, by;
    BorderSize(Window, bx, by);
    const int s = std::max(GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CYSIZE));
    w = static_cast<int>(s * 0.9);
    h = static_cast<int>(GetSystemMetrics(SM_CYSIZE) * 0.83);
    // With C from 0 to 400, bx = 8 and w = 32, index 1 ends at 400 - 10 - 34 = 356 and starts at
    // 324.
    right = C.Right - (bx + 2) - Index * (w + 2) - C.Left;
    // Adding by before halving lowers the button by half the border height.
    top = (C.Top + by + C.Bottom - h) / 2;
  } else {
    w = 13;
    h = 12;
    // In a 400 wide caption the right edges are 395, 380 and 365: 13 pixels of button and a gap of
    // 2.
    right = C.Right - 3 - 2 - Index * (13 + 2) - C.Left;
    top = (C.Top + C.Bottom - 12) / 2;
  }
  return {right - w, top, right, top + h};
}

void TKytAppPerfectButton::Draw(TForm* Form, HDC DC, const TRect& C, bool Active, TZorbThemeManager* Manager,
                                TKytSkinElement* Element) {
  const Kind* kind = KindOf(ButtonType, Maximized, Minimized);
  if (!kind) return;
  HWND window = Form ? Form->Handle() : nullptr;
  Rect = ButtonRect(window, C, kind->position, Element);
  const int d = Pressed ? 1 : 0;
  const int cx = (Rect.Left + Rect.Right) / 2, cy = (Rect.Top + Rect.Bottom) / 2;
  if (Element) {
    // Disabled or inactive outranks pressed, and pressed outranks hover. A pressed maximize button
    // uses picture 20 + 2 = 22.
    const int offset = (!Enabled || !Active) ? 3 : Pressed ? 2 : Hover ? 1 : 0;
    if (TKytShareResBmp* picture = Element->GetPicture(static_cast<WORD>(kind->picture + offset))) {
      TCanvas canvas;
      canvas.SetHandle(DC);
      picture->Draw(&canvas, Rect.Left, Rect.Top);
      // Detaches the DC before the canvas goes out of scope, since it belongs to the caller.
      canvas.SetHandle(nullptr);
    }
  } else if (Style == asRect3D) {
    if (Manager && Manager->IsComponentThemaOpen(kind->themeClass)) {
      // These are the theme's normal, hot, pressed and disabled states. Unlike the other looks,
      // this one ignores Active.
      const int state = !Enabled ? 4 : Pressed ? 3 : Hover ? 2 : 1;
      Manager->DrawThemeRect(DC, Rect, kind->themeClass, kind->part, state, window);
    } else {
      RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
      DrawFrameControl(DC, &r, kind->frameType, kind->frameState | (!Enabled ? DFCS_INACTIVE : Pressed ? DFCS_PUSHED : 0));
    }
    // For these two kinds the system draws an empty push button, so the mark is added on top in
    // black and moves one pixel when pressed.
    if (kind->glyph == Glyph::ToTray) DrawStrokes(DC, {kToTrayOverButton}, 1, 0, cx + d, cy + d);
    if (kind->glyph == Glyph::ChangeSkin) DrawLetterS(DC, Moved(Rect, d, d - 1), 0);
  } else {
    const TColor color = (!Enabled || !Active) ? InactiveColor : Hover ? HoverColor : TextColor;
    if (kind->glyph == Glyph::ChangeSkin) {
      DrawLetterS(DC, Moved(Rect, d, d), ColorToRGB(color));
    } else {
      const int width = (kind->glyph == Glyph::Close || kind->glyph == Glyph::ToTray) ? 2 : 1;
      DrawStrokes(DC, Strokes(kind->glyph), width, ColorToRGB(color), cx + d, cy + d);
    }
  }
  // A disabled button is painted in its place first. Emptying Rect afterwards leaves no area for
  // code that reads it later.
  if (!Enabled) Rect = TRect();
}

// SendMessageW returns after the window has handled the message, so a close can run its course
// inside this call. Nothing here uses the members after sending.
void TKytAppPerfectButton::Click(TForm* Form) {
  if (!Form) return;
  HWND window = Form->Handle();
  auto command = [&](WPARAM code) { SendMessageW(window, WM_SYSCOMMAND, code, 0); };
  switch (ButtonType) {
    case wbClose: command(SC_CLOSE); break;
    case wbMaximize: command(Maximized ? SC_RESTORE : SC_MAXIMIZE); break;
    case wbMinimize: command(Minimized ? SC_RESTORE : SC_MINIMIZE); break;
    case wbMinToTray: SendMessageW(window, MSG_PLACETOTRAY, 0, 0); break;
    case wbChangeSkin: SendMessageW(window, MSG_CHANGESKIN, 0, 0); break;
    case wbMDIClose:
    case wbMDIRestore:
    case wbMDIMinimize:
      // The command goes to the child, not to Form. Without such a child the click does nothing.
      if (TForm* child = ActiveMaximizedMDIChild(Form)) {
        const WPARAM code = ButtonType == wbMDIClose ? SC_CLOSE : ButtonType == wbMDIRestore ? SC_RESTORE : SC_MINIMIZE;
        SendMessageW(child->Handle(), WM_SYSCOMMAND, code, 0);
      }
      break;
  }
}
