#pragma once
// The objects behind GDI handles. Only the layer's own units include this header (it shows Qt).

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <functional>
#include <vector>

#include "platform/vcl/Gdi.h"

struct GdiFont::Native {
  QFont font;  // the installed face that stands for logFont, sized in pixels
};

// A bitmap's pixels: QImage::Format_RGB32 memory is blue, green, red, fourth byte per pixel.
struct GdiBitmap::Native {
  QImage image;
};

struct GdiRegion::Native {
  QRegion region;
};

struct GdiIcon {
  QImage image;  // ARGB32 with alpha
  QPoint hotSpot;
  bool cursor = false;
  int systemId = 0;  // a shared system cursor or icon, never destroyed
};

struct GdiDCState {
  GdiPen* pen = nullptr;
  GdiBrush* brush = nullptr;
  GdiFont* font = nullptr;
  GdiBitmap* bitmap = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = 0;
  QPoint position;
  QPoint brushOrigin;
  QPoint viewportOrigin;
  bool clipped = false;
  QRegion clip;  // in device coordinates, when clipped
};

// A device context draws on a surface: the selected bitmap, a window's backing store, or the
// screen picture. `origin` places logical (0, 0) on the surface; `bounds` limits what the DC
// may touch (a child's rectangle inside its parent's backing store).
struct GdiDC {
  GdiDCState state;
  std::vector<GdiDCState> saved;
  QImage* surface = nullptr;  // null: draws nowhere
  QPoint origin;
  QRect bounds;  // empty: the whole surface
  bool memory = false;
  // Called with the device rectangle that a drawing call changed, so a window shows it.
  std::function<void(const QRect&)> onDrawn;
  // Called before a call reads or writes the device rectangle `area` (`overwritten`: it writes
  // each of those pixels of the surface and reads none), so a window can make sure its backing
  // store is current and a printer page is white there.
  std::function<void(const QRect& area, bool overwritten)> onPrepare;
  // A device with its own capabilities (a printer page) answers GetDeviceCaps first: -1 means
  // "ask the defaults".
  std::function<int(int index)> deviceCaps;
  // Runs when the DC is deleted (ends a print job, frees a screen copy).
  std::function<void()> onDelete;
};

namespace gdi {

GdiBitmap* StockBitmap();
GdiFont* DefaultFont();
QFont FontFor(const LOGFONTW& logFont);
QColor ToQColor(COLORREF color);
QRgb ToPixel(COLORREF color);  // the 32-bit word GDI drawing writes: fourth byte 0
COLORREF FromPixel(QRgb pixel);

// The device rectangle a drawing call may change: surface ∩ bounds ∩ clip box.
QRect DeviceLimit(const GdiDC* dc);
QRegion DeviceClip(const GdiDC* dc);
QPoint Offset(const GdiDC* dc);  // logical to device

// Draws through a transparent layer that is then combined with the surface by the DC's
// binary raster operation (pens and brushes) or blended (antialiased text).
enum class Combine { Rop2, Blend, Copy };
void DrawLayer(GdiDC* dc, QRect logicalBounds, const std::function<void(QPainter&)>& draw,
               Combine combine = Combine::Rop2);
void Changed(GdiDC* dc, const QRect& deviceRect);
// Fills a logical rectangle with one colour, ignoring the raster operation (FillRect, ETO_OPAQUE).
void FillSolid(GdiDC* dc, const QRect& logical, COLORREF color);
// Applies a function to each visible device pixel of a set of logical points (pen pixels).
void PlotPixels(GdiDC* dc, const std::vector<QPoint>& points, const std::vector<COLORREF>& colors);
// A ternary raster operation (SRCCOPY...) on pattern, source and destination words.
QRgb Rop3(DWORD rop, QRgb pattern, QRgb source, QRgb dest);
QRgb Rop2(int mode, QRgb pen, QRgb dest);
QBrush ToQBrush(const GdiBrush* brush);
// Before a call reads or writes `deviceArea` (it may reach beyond the surface).
void Prepare(GdiDC* dc, const QRect& deviceArea, bool overwritten = false);

}  // namespace gdi
