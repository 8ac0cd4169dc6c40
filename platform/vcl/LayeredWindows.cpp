#include "platform/vcl/LayeredWindows.h"

#include <QBitmap>
#include <map>

#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/GdiPrivate.h"
#include "platform/vcl/WindowState.h"

namespace {

struct Layered {
  BYTE alpha = 255;
  DWORD flags = 0;
  COLORREF colorKey = 0;
  QImage picture;  // premultiplied ARGB, when UpdateLayeredWindow gave one
};

std::map<HWND, Layered>& LayeredWindows() {
  static std::map<HWND, Layered> windows;
  return windows;
}

WindowState* LayeredState(HWND window) {
  TWinControl* control = FindControl(window);
  if (!control || !(control->WindowExStyle() & WS_EX_LAYERED) || !control->Window()) return nullptr;
  return control->Window();
}

}  // namespace

BOOL SetLayeredWindowAttributes(HWND window, COLORREF colorKey, BYTE alpha, DWORD flags) {
  WindowState* state = LayeredState(window);
  if (!state) return FALSE;
  Layered& layered = LayeredWindows()[window];
  layered.colorKey = colorKey;
  layered.flags = flags;
  layered.alpha = (flags & LWA_ALPHA) ? alpha : 255;
  state->widget->setWindowOpacity(layered.alpha / 255.0);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND window, COLORREF* colorKey, BYTE* alpha, DWORD* flags) {
  if (!LayeredState(window)) return FALSE;
  const Layered& layered = LayeredWindows()[window];
  if (colorKey) *colorKey = layered.colorKey;
  if (alpha) *alpha = layered.alpha;
  if (flags) *flags = layered.flags;
  return TRUE;
}

BOOL UpdateLayeredWindow(HWND window, HDC, POINT* dst, SIZE* size, HDC source, POINT* src, COLORREF colorKey,
                         BLENDFUNCTION* blend, DWORD flags) {
  WindowState* state = LayeredState(window);
  if (!state) return FALSE;
  TWinControl* control = state->control;
  const int width = size ? size->cx : control->Width(), height = size ? size->cy : control->Height();
  control->SetBounds(dst ? dst->x : control->Left(), dst ? dst->y : control->Top(), width, height);
  Layered& layered = LayeredWindows()[window];
  layered.flags = flags;
  layered.colorKey = colorKey;
  layered.alpha = (flags & ULW_ALPHA) && blend ? blend->SourceConstantAlpha : 255;
  layered.picture = QImage();
  if (source && source->surface) {
    const QPoint from = src ? QPoint(src->x, src->y) : QPoint();
    const QImage pixels = source->surface->copy(QRect(from + source->origin, QSize(width, height)));
    const bool perPixel = (flags & ULW_ALPHA) && blend && (blend->AlphaFormat & AC_SRC_ALPHA);
    // The fourth byte is the alpha of a 32-bit picture; without per-pixel alpha it is opaque.
    // A deep copy: a conversion to the format the view already has would keep pointing into
    // `pixels`, which goes at the end of this block.
    layered.picture = QImage(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(),
                             perPixel ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                          .copy();
    // The picture is the window's content: nothing waiting to be painted covers it.
    state->EnsureBacking();
    state->invalid = QRegion();
    state->frameInvalid = false;
    HDC dc = GetWindowDC(window);
    BitBlt(dc, 0, 0, width, height, source, from.x(), from.y(), SRCCOPY);
    ReleaseDC(window, dc);
    if (perPixel) {
      // Without a compositor only the shape can follow the alpha.
      state->widget->setMask(QBitmap::fromImage(layered.picture.createAlphaMask()));
    } else {
      state->widget->clearMask();
    }
  }
  state->widget->setWindowOpacity(layered.alpha / 255.0);
  return TRUE;
}

DWORD LayeredWindowPixel(HWND Window, int X, int Y) {
  auto it = LayeredWindows().find(Window);
  if (it == LayeredWindows().end() || !it->second.picture.valid(X, Y)) return 0;
  return it->second.picture.pixel(X, Y);
}
