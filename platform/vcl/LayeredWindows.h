#pragma once
// Layered windows (WS_EX_LAYERED): a whole-window opacity, or a picture with per-pixel
// premultiplied alpha given by UpdateLayeredWindow. Pixels with alpha 0 are left out of the
// window's shape; partial transparency needs a compositor, so the window keeps the picture and
// its constant opacity and shows the colours of the rest.

#include "platform/vcl/Gdi.h"  // BLENDFUNCTION, AC_SRC_OVER, AC_SRC_ALPHA

constexpr DWORD ULW_COLORKEY = 0x1, ULW_ALPHA = 0x2, ULW_OPAQUE = 0x4;
constexpr DWORD LWA_COLORKEY = 0x1, LWA_ALPHA = 0x2;

// Moves and sizes the window to (dst, size) when given and shows the source DC's picture from
// src: with ULW_ALPHA the blend's constant alpha and, with AC_SRC_ALPHA, the picture's own alpha
// (fourth byte, premultiplied). FALSE for a window without WS_EX_LAYERED.
BOOL UpdateLayeredWindow(HWND window, HDC screenDC, POINT* dst, SIZE* size, HDC source, POINT* src,
                         COLORREF colorKey, BLENDFUNCTION* blend, DWORD flags);
// The whole window's opacity (LWA_ALPHA). FALSE for a window without WS_EX_LAYERED.
BOOL SetLayeredWindowAttributes(HWND window, COLORREF colorKey, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND window, COLORREF* colorKey, BYTE* alpha, DWORD* flags);
