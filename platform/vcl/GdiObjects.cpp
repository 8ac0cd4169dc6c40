// Creating, selecting and freeing GDI objects, and the state of device contexts.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/vcl/GdiPrivate.h"

#include <utility>
#include "platform/win/WinStrings.h"

namespace {

// Creates GDI objects and device contexts and decides when an object may be freed. A context
// counts one use for each pen, brush, font and bitmap in its current state and in each state
// SaveDC has stored; DeleteObject on an object in use only marks it, and the release of the last
// use frees it. Stock objects are built once and stay. A memory context draws on the image of its
// selected bitmap, so a change of bitmap has to be followed by AttachSurface.
void Use(GdiObject* object) {
  if (object) ++object->uses;
}

// Gives up one use and frees the object if that was the last and DeleteObject has already been
// called on it, so the pointer may be dead on return.
void Unuse(GdiObject* object) {
  if (!object) return;
  --object->uses;
  if (object->uses == 0 && object->deletePending) delete object;
}

// Needs one matching UnuseState later: a missing one keeps marked objects alive, an extra one can
// free them while still selected.
void UseState(const GdiDCState& state) {
  Use(state.pen), Use(state.brush), Use(state.font), Use(state.bitmap);
}

void UnuseState(const GdiDCState& state) {
  Unuse(state.pen), Unuse(state.brush), Unuse(state.font), Unuse(state.bitmap);
}

template <class T>
T* Stock(T* object) {
  object->stock = true;
  return object;
}

GdiPen* StockPen(UINT style, COLORREF color) {
  auto* pen = Stock(new GdiPen);
  pen->style = style;
  pen->color = color;
  return pen;
}

GdiBrush* StockBrush(UINT style, COLORREF color) {
  auto* brush = Stock(new GdiBrush);
  brush->style = style;
  brush->color = color;
  return brush;
}

// The surface is a bare pointer into the selected bitmap, which must not be null here. Contexts
// that are not memory contexts keep the surface they have.
void AttachSurface(GdiDC* dc) {
  if (dc->memory) dc->surface = &dc->state.bitmap->native->image;
}

}  // namespace

namespace gdi {

GdiBitmap* StockBitmap() {
  static GdiBitmap* bitmap = [] {
    auto* b = Stock(new GdiBitmap);
    b->native->image = QImage(1, 1, QImage::Format_RGB32);
    b->native->image.fill(0);
    // Reported as monochrome though stored as RGB32, so CreateCompatibleBitmap on a fresh memory
    // context makes a monochrome bitmap.
    b->bitsPixel = 1;
    return b;
  }();
  return bitmap;
}

GdiFont* DefaultFont() {
  static GdiFont* font = [] {
    LOGFONTW logFont{};
    // Negative means character height without internal leading: 8 points at 96 dpi are 10.67,
    // rounded to 11 pixels.
    logFont.lfHeight = -11;
    logFont.lfWeight = FW_NORMAL;
    const char16_t face[] = u"MS Shell Dlg 2";
    std::copy(std::begin(face), std::end(face), logFont.lfFaceName);
    auto* f = Stock(CreateFontIndirectW(&logFont));
    return f;
  }();
  return font;
}

QColor ToQColor(COLORREF color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

// COLORREF has red in its low byte, QRgb has blue there: RGB(255, 128, 0) is 0x000080FF and
// becomes 0x00FF8000. The alpha byte stays 0.
QRgb ToPixel(COLORREF color) {
  return (static_cast<QRgb>(GetRValue(color)) << 16) | (static_cast<QRgb>(GetGValue(color)) << 8) |
         GetBValue(color);
}

COLORREF FromPixel(QRgb pixel) { return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)); }

}  // namespace gdi

HPEN CreatePen(int style, int width, COLORREF color) {
  auto* pen = new GdiPen;
  // The low four bits hold the line style; type, cap and join flags are dropped, so PS_GEOMETRIC |
  // PS_DOT is kept as PS_DOT.
  pen->style = static_cast<UINT>(style) & 0x0F;
  pen->width = std::max(width, 0);
  pen->color = color;
  return pen;
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor)
             : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* brush = new GdiBrush;
  brush->color = color;
  return brush;
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  auto* brush = new GdiBrush;
  brush->style = BS_HATCHED;
  brush->hatch = hatch;
  brush->color = color;
  return brush;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush) {
  if (!logBrush) return nullptr;
  auto* brush = new GdiBrush;
  brush->style = logBrush->lbStyle;
  brush->color = logBrush->lbColor;
  brush->hatch = static_cast<LONG>(logBrush->lbHatch);
  return brush;
}

HFONT CreateFontIndirectW(const LOGFONTW* logFont) {
  if (!logFont) return nullptr;
  auto* font = new GdiFont;
  font->logFont = *logFont;
  // Ends a name that fills all 32 places, and has to come before FontFor gets the structure.
  font->logFont.lfFaceName[31] = 0;
  font->native->font = gdi::FontFor(font->logFont);
  return font;
}

HFONT CreateFontIndirectA(const LOGFONTA* logFont) {
  if (!logFont) return nullptr;
  LOGFONTW wide{};
  std::memcpy(&wide, logFont, offsetof(LOGFONTA, lfFaceName));
  // Face names are ASCII in practice; other bytes go through the ANSI page (Latin-1 part).
  for (int i = 0; i < 32 && logFont->lfFaceName[i]; ++i) {
    // The cast keeps bytes above 0x7F positive where char is signed: 0xE9 gives U+00E9 and not
    // U+FFE9.
    wide.lfFaceName[i] = static_cast<unsigned char>(logFont->lfFaceName[i]);
  }
  return CreateFontIndirectW(&wide);
}

HFONT CreateFontIndirect(const LOGFONTA* logFont) { return CreateFontIndirectA(logFont); }

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (width < 0 || height < 0 || planes != 1) return nullptr;
  auto* bitmap = new GdiBitmap;
  // A QImage with a side of 0 is null, so such a side becomes 1. Monochrome bitmaps are stored as
  // RGB32 as well, and bitsPixel alone tells them apart.
  bitmap->native->image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  bitmap->native->image.fill(0);
  bitmap->bitsPixel = bitCount == 1 ? 1 : 32;
  if (bits && bitCount == 32) {
    for (int y = 0; y < height; ++y) {
      std::memcpy(bitmap->native->image.scanLine(y), static_cast<const uchar*>(bits) + y * width * 4,
                  static_cast<size_t>(width) * 4);
    }
  } else if (bits && bitCount == 1) {
    // A width of 17 takes 32 / 16 * 2 = 4 bytes a row, a width of 16 takes 2.
    const int stride = (width + 15) / 16 * 2;  // monochrome rows are word aligned
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<QRgb*>(bitmap->native->image.scanLine(y));
      const auto* source = static_cast<const uchar*>(bits) + y * stride;
      for (int x = 0; x < width; ++x) {
        // The highest bit is the leftmost pixel: x = 10 reads byte 1, shifted right by 5. A set
        // bit is white.
        row[x] = (source[x / 8] >> (7 - x % 8)) & 1 ? 0x00FFFFFF : 0;
      }
    }
  }
  return bitmap;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  const bool mono = dc && dc->memory && dc->state.bitmap && dc->state.bitmap->bitsPixel == 1;
  return CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, void*, DWORD) {
  if (!info || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0) return nullptr;
  const int width = info->bmiHeader.biWidth;
  const int height = std::abs(info->bmiHeader.biHeight);
  HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
  // The pixels are reached through the bitmap, not a shared section.
  if (bits) *bits = nullptr;
  return bitmap;
}

HGDIOBJ GetStockObject(int index) {
  // The order follows the stock constants from WHITE_BRUSH to NULL_BRUSH, since the index is used
  // directly; the pens start at WHITE_PEN, so BLACK_PEN lands on entry 1.
  static GdiBrush* brushes[] = {
      StockBrush(BS_SOLID, RGB(255, 255, 255)), StockBrush(BS_SOLID, RGB(192, 192, 192)),
      StockBrush(BS_SOLID, RGB(128, 128, 128)), StockBrush(BS_SOLID, RGB(64, 64, 64)),
      StockBrush(BS_SOLID, RGB(0, 0, 0)),       StockBrush(BS_NULL, 0)};
  static GdiPen* pens[] = {StockPen(PS_SOLID, RGB(255, 255, 255)), StockPen(PS_SOLID, 0),
                           StockPen(PS_NULL, 0)};
  if (index >= WHITE_BRUSH && index <= NULL_BRUSH) return brushes[index];
  if (index >= WHITE_PEN && index <= NULL_PEN) return pens[index - WHITE_PEN];
  if (index == SYSTEM_FONT || index == DEFAULT_GUI_FONT) return gdi::DefaultFont();
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  if (object->stock) return TRUE;
  // A context still refers to the object. Unuse or SelectObject frees it when the last use goes.
  if (object->uses > 0) {
    object->deletePending = true;
    return TRUE;
  }
  delete object;
  return TRUE;
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
  if (!object) return 0;
  switch (object->type) {
    case OBJ_BITMAP: {
      auto* bitmap = static_cast<GdiBitmap*>(object);
      // A null buffer asks for the size needed. Bitmaps, pens and brushes are copied whole or not
      // at all, while a font may be cut to the caller's size.
      if (!buffer) return sizeof(BITMAP);
      if (size < static_cast<int>(sizeof(BITMAP))) return 0;
      BITMAP info{};
      info.bmWidth = bitmap->native->image.width();
      info.bmHeight = bitmap->native->image.height();
      info.bmBitsPixel = bitmap->bitsPixel;
      info.bmPlanes = 1;
      info.bmWidthBytes = bitmap->bitsPixel == 1 ? (info.bmWidth + 15) / 16 * 2 : info.bmWidth * 4;
      std::memcpy(buffer, &info, sizeof info);
      return sizeof(BITMAP);
    }
    case OBJ_PEN: {
      auto* pen = static_cast<GdiPen*>(object);
      if (!buffer) return sizeof(LOGPEN);
      if (size < static_cast<int>(sizeof(LOGPEN))) return 0;
      LOGPEN info{pen->style, {pen->width, 0}, pen->color};
      std::memcpy(buffer, &info, sizeof info);
      return sizeof(LOGPEN);
    }
    case OBJ_BRUSH: {
      auto* brush = static_cast<GdiBrush*>(object);
      if (!buffer) return sizeof(LOGBRUSH);
      if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
      LOGBRUSH info{brush->style, brush->color, static_cast<ULONG_PTR>(brush->hatch)};
      std::memcpy(buffer, &info, sizeof info);
      return sizeof(LOGBRUSH);
    }
    case OBJ_FONT: {
      auto* font = static_cast<GdiFont*>(object);
      if (!buffer) return sizeof(LOGFONTW);
      const int count = std::min<int>(size, sizeof(LOGFONTW));
      std::memcpy(buffer, &font->logFont, count);
      return count;
    }
    default:
      return 0;
  }
}

int GetObjectW(HGDIOBJ object, int size, void* buffer) { return GetObject(object, size, buffer); }

int GetObjectA(HGDIOBJ object, int size, void* buffer) {
  if (!object || object->type != OBJ_FONT) return GetObject(object, size, buffer);
  if (!buffer) return sizeof(LOGFONTA);
  const LOGFONTW& wide = static_cast<GdiFont*>(object)->logFont;
  LOGFONTA narrow{};
  std::memcpy(&narrow, &wide, offsetof(LOGFONTA, lfFaceName));
  // Reverses the widening in CreateFontIndirectA: units below 0x100 keep their value, others
  // become a question mark.
  for (int i = 0; i < 32; ++i) narrow.lfFaceName[i] = wide.lfFaceName[i] < 0x100 ? static_cast<char>(wide.lfFaceName[i]) : '?';
  const int count = std::min<int>(size, sizeof(LOGFONTA));
  std::memcpy(buffer, &narrow, count);
  return count;
}

DWORD GetObjectType(HGDIOBJ object) { return object ? static_cast<DWORD>(object->type) : 0; }

HDC CreateCompatibleDC(HDC) {
  auto* dc = new GdiDC;
  dc->memory = true;
  dc->state.pen = static_cast<GdiPen*>(GetStockObject(BLACK_PEN));
  dc->state.brush = static_cast<GdiBrush*>(GetStockObject(WHITE_BRUSH));
  dc->state.font = gdi::DefaultFont();
  dc->state.bitmap = gdi::StockBitmap();
  UseState(dc->state);
  AttachSurface(dc);
  return dc;
}

BOOL DeleteDC(HDC dc) {
  if (!dc) return FALSE;
  // The hook runs first, while the state and the objects in it still exist.
  if (dc->onDelete) dc->onDelete();
  // Saved states hold uses of their own, so each is released too; objects waiting for deletion may
  // be freed here.
  for (auto& state : dc->saved) UnuseState(state);
  UnuseState(dc->state);
  delete dc;
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!dc || !object) return nullptr;
  GdiObject* previous = nullptr;
  switch (object->type) {
    case OBJ_PEN:
      previous = std::exchange(dc->state.pen, static_cast<GdiPen*>(object));
      break;
    case OBJ_BRUSH:
      previous = std::exchange(dc->state.brush, static_cast<GdiBrush*>(object));
      break;
    case OBJ_FONT:
      previous = std::exchange(dc->state.font, static_cast<GdiFont*>(object));
      break;
    case OBJ_BITMAP:
      if (!dc->memory) return nullptr;
      previous = std::exchange(dc->state.bitmap, static_cast<GdiBitmap*>(object));
      AttachSurface(dc);
      break;
    case OBJ_REGION: {
      // A region is handed on to SelectClipRgn and not counted as selected. The result is a status
      // code in a handle's type, not a pointer to follow or delete.
      int result = SelectClipRgn(dc, static_cast<GdiRegion*>(object));
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(result));
    }
    default:
      return nullptr;
  }
  // Counting the new object first matters when it is the one already selected: its uses go 1, 2,
  // 1. The other order would reach 0 and free an object marked for deletion while it is still
  // selected.
  Use(object);
  // The caller gets the previous object back and usually deletes it or selects it again.
  if (previous) {
    --previous->uses;
    // Same rule as Unuse, spelled out because the caller must get null instead of a freed pointer.
    if (previous->uses == 0 && previous->deletePending) {
      delete previous;
      return nullptr;
    }
  }
  return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->state.pen;
    case OBJ_BRUSH:
      return dc->state.brush;
    case OBJ_FONT:
      return dc->state.font;
    case OBJ_BITMAP:
      return dc->state.bitmap;
    default:
      return nullptr;
  }
}

int SaveDC(HDC dc) {
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  // The stored copy counts its own uses, so its objects outlast a DeleteObject. The answer is the
  // new depth, 1 for the first save.
  UseState(dc->state);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  if (!dc) return FALSE;
  const int count = static_cast<int>(dc->saved.size());
  // Negative numbers count back from the latest save, positive ones are depths from 1. With three
  // saved, -1 gives index 2 and 2 gives index 1; 0 gives -1 and is refused.
  const int index = saved < 0 ? count + saved : saved - 1;
  if (index < 0 || index >= count) return FALSE;
  UnuseState(dc->state);
  dc->state = dc->saved[index];
  // The uses of the restored state pass to the current one, so only the states above it are
  // released. The resize then drops the restored entry as well.
  for (int i = index + 1; i < count; ++i) UnuseState(dc->saved[i]);
  dc->saved.resize(index);
  // The bitmap may have changed, and the former one may just have been freed.
  AttachSurface(dc);
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  if (dc && dc->deviceCaps) {
    // The context's own hook answers first; -1 means it leaves the index to the defaults below.
    if (const int answer = dc->deviceCaps(index); answer != -1) return answer;
  }
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case BITSPIXEL:
      return 32;
    case HORZRES:
      return dc && dc->surface ? dc->surface->width() : GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
      return dc && dc->surface ? dc->surface->height() : GetSystemMetrics(SM_CYSCREEN);
    default:
      return 0;
  }
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  // The old colour comes back so the caller can restore it; 0xFFFFFFFF marks a null context and
  // cannot be an RGB value, whose top byte is 0.
  return dc ? std::exchange(dc->state.textColor, color) : 0xFFFFFFFF;
}
COLORREF GetTextColor(HDC dc) { return dc ? dc->state.textColor : 0xFFFFFFFF; }
COLORREF SetBkColor(HDC dc, COLORREF color) {
  return dc ? std::exchange(dc->state.bkColor, color) : 0xFFFFFFFF;
}
COLORREF GetBkColor(HDC dc) { return dc ? dc->state.bkColor : 0xFFFFFFFF; }

int SetBkMode(HDC dc, int mode) {
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->state.bkMode, mode);
}
int GetBkMode(HDC dc) { return dc ? dc->state.bkMode : 0; }

int SetROP2(HDC dc, int mode) {
  if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
  return std::exchange(dc->state.rop2, mode);
}
int GetROP2(HDC dc) { return dc ? dc->state.rop2 : 0; }

int SetStretchBltMode(HDC dc, int mode) {
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(dc->state.stretchMode, mode);
}
int GetStretchBltMode(HDC dc) { return dc ? dc->state.stretchMode : 0; }

UINT SetTextAlign(HDC dc, UINT align) {
  return dc ? std::exchange(dc->state.textAlign, align) : 0xFFFFFFFF;
}
UINT GetTextAlign(HDC dc) { return dc ? dc->state.textAlign : 0xFFFFFFFF; }

BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) {
  if (!dc) return FALSE;
  if (previous) *previous = {dc->state.brushOrigin.x(), dc->state.brushOrigin.y()};
  dc->state.brushOrigin = QPoint(x, y);
  return TRUE;
}

BOOL GetBrushOrgEx(HDC dc, POINT* origin) {
  if (!dc || !origin) return FALSE;
  *origin = {dc->state.brushOrigin.x(), dc->state.brushOrigin.y()};
  return TRUE;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
  if (!dc) return FALSE;
  if (previous) *previous = {dc->state.viewportOrigin.x(), dc->state.viewportOrigin.y()};
  dc->state.viewportOrigin = QPoint(x, y);
  return TRUE;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
  if (!dc) return FALSE;
  // The window origin is kept as a negated viewport origin: SetWindowOrgEx with (10, 20) stores
  // (-10, -20). Both calls write one field, so the later one replaces the earlier.
  if (previous) *previous = {-dc->state.viewportOrigin.x(), -dc->state.viewportOrigin.y()};
  dc->state.viewportOrigin = QPoint(-x, -y);
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
  if (!dc || !origin) return FALSE;
  *origin = {dc->state.viewportOrigin.x(), dc->state.viewportOrigin.y()};
  return TRUE;
}

GdiObject::~GdiObject() = default;
// `native` is made together with the object, so the code above uses it without a null check.
GdiFont::GdiFont() : GdiObject(OBJ_FONT), native(std::make_unique<Native>()) {}
GdiFont::~GdiFont() = default;
GdiBitmap::GdiBitmap() : GdiObject(OBJ_BITMAP), native(std::make_unique<Native>()) {}
GdiBitmap::~GdiBitmap() = default;
GdiRegion::GdiRegion() : GdiObject(OBJ_REGION), native(std::make_unique<Native>()) {}
GdiRegion::~GdiRegion() = default;
