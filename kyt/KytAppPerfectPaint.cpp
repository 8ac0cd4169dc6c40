// Painting of the skinned form frame: caption strip (composed in one memory bitmap), caption
// text and icon, borders, and the caption buttons with their colours.

#include "kyt/Kytappperfect.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// Frame painting starts in MyNCPaint, which lets the system paint its share first and then lays
// the caption and the borders over it in window coordinates. Outside the system look, the caption
// strip, buttons and text are put together in a memory bitmap and copied in one step, so no
// half-drawn caption shows. FActive picks between two fonts and two sets of skin pictures, the
// inactive set lying 8 places higher. Buttons receive their colours right before each draw, so a
// changed font shows at the next paint.
BYTE Lighter(BYTE channel) { return channel >= 226 ? 255 : static_cast<BYTE>(channel + 30); }

// A picture of the element stretched, opaque, into (x, y, width, height); a missing one draws nothing.
void StretchPicture(TCanvas* Canvas, TKytSkinElement* Element, int Index, int x, int y, int width, int height) {
  TKytShareResBmp* picture = Element->GetPicture(static_cast<WORD>(Index));
  if (!picture) return;
  picture->DrawPart(Canvas, true, {0, 0, picture->Width(), picture->Height()}, {x, y, x + width, y + height});
}

int PictureWidth(TKytSkinElement* Element, int Index) {
  TKytShareResBmp* picture = Element->GetPicture(static_cast<WORD>(Index));
  return picture ? picture->Width() : 0;
}

// HALFTONE stretching on DC with its brush origin kept.
void SetHalftone(HDC DC) {
  // GDI wants the brush origin set again after switching to HALFTONE, so it is read first and put
  // back.
  POINT origin{};
  GetBrushOrgEx(DC, &origin);
  SetStretchBltMode(DC, HALFTONE);
  SetBrushOrgEx(DC, origin.x, origin.y, nullptr);
}

}  // namespace

void GradientFillRect(HDC DC, const TRect& R, TColor Start, TColor Finish) {
  const COLORREF from = ColorToRGB(Start), to = ColorToRGB(Finish);
  const int n = R.Bottom - R.Top;
  double red = GetRValue(from), green = GetGValue(from), blue = GetBValue(from);
  // An empty or inverted rectangle would divide by zero or a negative count, hence 1.
  const double steps = n > 0 ? n : 1;
  // Kept as fractions, because whole steps would lose slow changes: 0 to 10 over 40 rows adds 0.25
  // a row, and row 20 gets 5.
  const double dRed = (GetRValue(to) - red) / steps, dGreen = (GetGValue(to) - green) / steps,
               dBlue = (GetBValue(to) - blue) / steps;
  for (int i = 0; i <= n; ++i) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue)));
    HGDIOBJ old = SelectObject(DC, pen);
    MoveToEx(DC, R.Left, R.Top + i, nullptr);
    LineTo(DC, R.Right, R.Top + i);
    SelectObject(DC, old);
    DeleteObject(pen);
    red += dRed, green += dGreen, blue += dBlue;
  }
}

LRESULT TKytAppPerfect::MyNCPaint(HRGN Region) {
  HWND window = FForm->Handle();
  const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
  // Either style bit is enough to go on. Otherwise the message ends here, without even the saved
  // handler.
  if (!(style & (WS_BORDER | WS_DLGFRAME)) || FForm->DockSite()) return 0;
  const int capH = GetCaptionHeight();
  RECT screen{};
  GetWindowRect(window, &screen);
  // The system paints what lies inside the frame (menu bar, scroll bars), or all of the system look.
  HRGN own = nullptr;
  if (Look() != lkSystem) {
    // WM_NCPAINT takes its region in screen coordinates. A window from (100, 100) to (500, 400)
    // with borders of 8 and capH = 30 gives (108, 131) to (492, 392), which keeps the system off
    // the caption and borders.
    own = CreateRectRgn(screen.left + FBorderX, screen.top + capH + 1, screen.right - FBorderX, screen.bottom - FBorderY);
  } else if (FMajorVersion >= 6) {
    own = CreateRectRgn(screen.left, screen.top, screen.right, screen.bottom);
  }
  TMessage paint{WM_NCPAINT, reinterpret_cast<WPARAM>(own ? own : Region), 0, 0};
  CallSaved(paint);
  // Freed only after the handler has used it. Region stays the caller's.
  if (own) DeleteObject(own);
  const int width = screen.right - screen.left, height = screen.bottom - screen.top;
  HDC dc = GetWindowDC(window);
  // The extra row is the one on which DrawBorders puts the line under the caption.
  DrawCaption(dc, {0, 0, width, capH + 1});
  DrawBorders(dc, {0, 0, width, height});
  ReleaseDC(window, dc);
  return 0;
}

void TKytAppPerfect::DrawCaption(HDC DC, const TRect& C) {
  if (Look() == lkSystem) {
    // Leaves the whole method, so the child window buttons are skipped too.
    if (ComponentState() & csDesigning) return;
    DrawButtons(DC, C);
  } else {
    HDC memory = CreateCompatibleDC(DC);
    // Made from DC, not from memory: a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(DC, C.Width(), C.Height());
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    if (Look() == lkSkinned) {
      SetHalftone(memory);
      const int b = FActive ? 0 : 8;
      TCanvas canvas;
      canvas.SetHandle(memory);
      const int left = PictureWidth(Element(), b), right = PictureWidth(Element(), b + 2);
      StretchPicture(&canvas, Element(), b, C.Left, C.Top, left, C.Height());
      StretchPicture(&canvas, Element(), b + 2, C.Right - right, C.Top, right, C.Height());
      // The end pieces keep their own width and the middle fills the rest: 400 - 20 - 30 = 350.
      // Without this check overlapping ends would give a negative width, which mirrors the
      // picture.
      if (C.Width() - left - right > 0)
        StretchPicture(&canvas, Element(), b + 1, C.Left + left, C.Top, C.Width() - left - right, C.Height());
      canvas.SetHandle(nullptr);
    } else {
      GradientFillRect(memory, C, FColorCaptionStart, FColorCaptionFinish);
    }
    DrawButtons(memory, C);
    DrawCaptionText(memory, C);
    // Reading from 0, 0 fits a strip that starts at 0, 0, as MyNCPaint passes it.
    BitBlt(DC, C.Left, C.Top, C.Width(), C.Height(), memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
  // These buttons lie below the strip, outside the bitmap, so they go straight to DC.
  if (ActiveMaximizedMDIChild(FForm)) DrawMDIChildButtons(DC, {C.Left, GetCaptionHeight(), C.Right, GetAllNonClientHeight()});
}

void TKytAppPerfect::PrepareButton(TKytAppPerfectButton* Button) {
  const COLORREF text = ColorToRGB(FFont->Color());
  Button->TextColor = FFont->Color();
  Button->InactiveColor = FFontInactive->Color();
  // A dark blue of (0, 0, 128) becomes (30, 30, 158). Channels from 226 up stop at 255 instead of
  // wrapping round.
  Button->HoverColor = static_cast<TColor>(RGB(Lighter(GetRValue(text)), Lighter(GetGValue(text)), Lighter(GetBValue(text))));
}

// Slots 0 to 3 are the caption's own buttons and the later ones belong to a maximized child. A
// slot may be empty. Drawing also refreshes each button's Rect.
void TKytAppPerfect::DrawButtons(HDC DC, const TRect& C) {
  for (int slot = 0; slot < 4; ++slot) {
    if (!FButtons[slot]) continue;
    PrepareButton(FButtons[slot]);
    FButtons[slot]->Draw(FForm, DC, C, FActive, FThemeManager, Element());
  }
}

void TKytAppPerfect::DrawMDIChildButtons(HDC DC, const TRect& C) {
  for (int slot = 4; slot < kSlots; ++slot) {
    if (!FButtons[slot]) continue;
    PrepareButton(FButtons[slot]);
    FButtons[slot]->Draw(FForm, DC, C, FActive, FThemeManager, Element());
  }
}

// C is passed by value because the text area is narrowed below.
void TKytAppPerfect::DrawCaptionText(HDC DC, TRect C) {
  SetBkMode(DC, TRANSPARENT);
  TFont* font = FActive ? FFont : FFontInactive;
  // Must come before the measuring, which uses the selected font.
  HGDIOBJ oldFont = SelectObject(DC, font->Handle());
  SetTextColor(DC, ColorToRGB(font->Color()));
  const String caption = FForm->Caption();
  SIZE extent{};
  GetTextExtentPoint32W(DC, caption.c_str(), static_cast<int>(caption.size()), &extent);
  UINT format = DT_WORD_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;
  if (FShowIcon) {
    // The class library has no application icon: only the form's own is shown.
    if (HICON icon = FForm->Icon()->Handle())
      DrawIconEx(DC, C.Left + FBorderX, (C.Top + C.Bottom - 16) / 2, icon, 16, 16, 0, nullptr, DI_NORMAL | DI_COMPAT);
    // The room for the icon is kept even if the form has none.
    C.Left += FBorderX + 16;
    C.Right -= 70;
  } else if (C.Width() - 140 < extent.cx) {
    C.Right -= 70;
    C.Left += FBorderX + 2;
  } else {
    format |= DT_CENTER;
  }
  RECT r{C.Left, C.Top, C.Right, C.Bottom};
  DrawTextW(DC, caption.c_str(), static_cast<int>(caption.size()), &r, format);
  SelectObject(DC, oldFont);
}

void TKytAppPerfect::DrawBorders(HDC DC, const TRect& R) {
  const int bx = FBorderX, by = FBorderY, capH = GetCaptionHeight();
  if (Look() == lkSystem) return;
  if (Look() == lkSkinned) {
    SetHalftone(DC);
    const int b = FActive ? 0 : 8;
    TCanvas canvas;
    canvas.SetHandle(DC);
    StretchPicture(&canvas, Element(), b + 5, R.Left, R.Top + capH, bx, R.Height() - by);
    StretchPicture(&canvas, Element(), b + 6, R.Right - bx, R.Top + capH, bx, R.Height() - by);
    StretchPicture(&canvas, Element(), b + 7, R.Left + bx, R.Bottom - by, R.Width() - 2 * bx, by);
    // The corners come last because the side and bottom pieces would otherwise cover them.
    StretchPicture(&canvas, Element(), b + 3, R.Left, R.Bottom - by, bx, by);
    StretchPicture(&canvas, Element(), b + 4, R.Right - bx, R.Bottom - by, bx, by);
    canvas.SetHandle(nullptr);
    return;
  }
  const COLORREF face = ColorToRGB(FForm->Color());
  HPEN pen = CreatePen(PS_SOLID, 1, face);
  HBRUSH brush = CreateSolidBrush(face);
  HGDIOBJ oldPen = SelectObject(DC, pen), oldBrush = SelectObject(DC, brush);
  // Pen and brush share the face colour, so each rectangle comes out as a solid band.
  Rectangle(DC, R.Left, R.Top + capH + 1, R.Left + bx, R.Bottom);
  Rectangle(DC, R.Right - bx, R.Top + capH + 1, R.Right, R.Bottom);
  Rectangle(DC, R.Left, R.Bottom - by, R.Right, R.Bottom);
  HPEN border = CreatePen(PS_SOLID, 1, ColorToRGB(FColorBorder));
  SelectObject(DC, border);
  // LineTo leaves out its end point and R.Right lies just outside, so in a window 400 wide the
  // outline's right edge is column 399.
  MoveToEx(DC, R.Right, R.Top, nullptr);
  LineTo(DC, R.Left, R.Top);
  LineTo(DC, R.Left, R.Bottom - 1);
  LineTo(DC, R.Right - 1, R.Bottom - 1);
  LineTo(DC, R.Right - 1, R.Top);
  MoveToEx(DC, R.Left, R.Top + capH, nullptr);
  LineTo(DC, R.Right, R.Top + capH);
  // The old objects go back first, so that none of the three is still selected when deleted.
  SelectObject(DC, oldPen);
  SelectObject(DC, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(border);
}
