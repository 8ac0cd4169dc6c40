// Block transfers between device contexts and device-independent bitmaps.

#include <cstring>
#include <optional>

#include "platform/vcl/GdiPrivate.h"
#include "platform/vcl/GdiRecording.h"

namespace {

// The operation's truth table sits in bits 16-23, indexed by pattern, source and destination bits.
// Shifting by two lines up the entries for source 1 with those for source 0; where any pair
// differs, the source matters. SRCCOPY (0xCC) compares 0x33 with 0, so it does; PATCOPY (0xF0)
// compares 0x30 with 0x30, so it does not.
bool UsesSource(DWORD rop) {
  const unsigned table = (rop >> 16) & 0xFF;
  return ((table >> 2) & 0x33) != (table & 0x33);
}

// A monochrome bitmap still stores 32-bit pixels, so its depth shows in bitsPixel alone. The
// transfers below test this to decide whether Convert must run.
bool IsMonochrome(HDC dc) { return dc->memory && dc->state.bitmap && dc->state.bitmap->bitsPixel == 1; }

// Converts between colour and monochrome as GDI does: to monochrome, the source's background
// colour becomes white and all else black; from monochrome, white takes the destination's
// background colour and black its text colour.
QRgb Convert(QRgb pixel, HDC source, HDC dest) {
  const bool fromMono = IsMonochrome(source), toMono = IsMonochrome(dest);
  if (fromMono && !toMono) {
    // Any non-zero colour counts as white here; the fourth byte is masked off first, so it cannot
    // turn black into white.
    return (pixel & 0x00FFFFFF) ? gdi::ToPixel(dest->state.bkColor) : gdi::ToPixel(dest->state.textColor);
  }
  if (toMono && !fromMono) {
    return (pixel & 0x00FFFFFF) == gdi::ToPixel(source->state.bkColor) ? 0x00FFFFFF : 0;
  }
  return pixel;
}

// The pattern operand for Rop3 is one colour for the whole transfer. With no brush selected, or a
// BS_NULL one, it is 0.
QRgb BrushPixel(HDC dc) {
  const GdiBrush* brush = dc->state.brush;
  return brush && brush->style != BS_NULL ? gdi::ToPixel(brush->color) : 0;
}

// The 32-bit rows of a picture in memory, top row first: an image's, or a bottom-up DIB's
// walked backwards.
struct Rows {
  // Points at the picture's top row, which in a bottom-up DIB is the last row in memory. The
  // pixels are borrowed, so the image or buffer behind them must outlive this struct.
  const uchar* top;
  // Bytes from one row to the next one down; negative when the rows are walked backwards through
  // memory.
  qsizetype step;
  QSize size;
  const QRgb* Row(int y) const { return reinterpret_cast<const QRgb*>(top + y * step); }
};

// Callers pass temporaries such as RowsOf(Scale(...)) straight to Put, which works because a
// temporary lives until the whole call expression ends. Storing the result of such a call would
// leave a dangling pointer.
Rows RowsOf(const QImage& image) { return {image.constBits(), image.bytesPerLine(), image.size()}; }

// Copies `image` (already at the destination size) to logical (x, y) of dc; pixels of the key
// colour (when given) are left out.
void Put(HDC dest, const Rows& image, int x, int y, DWORD rop, HDC conversionSource,
         std::optional<QRgb> key = std::nullopt) {
  // From here on all positions are in device coordinates; subtracting this point turns a device
  // row or column back into one of the image.
  const QPoint at = QPoint(x, y) + gdi::Offset(dest);
  // A plain copy onto an unclipped device writes every pixel it reaches.
  const bool overwritten = rop == SRCCOPY && !conversionSource && !key && !dest->state.clipped && dest->bounds.isNull();
  // The flag says that old pixels under the rectangle will not show through. It has to stay false
  // for raster operations, key colours and clipped devices, since those leave or read some of what
  // is there.
  gdi::Prepare(dest, QRect(at, image.size), overwritten);
  const QRegion clip = gdi::DeviceClip(dest);
  // The bounding rectangle gives a cheap early exit and a limit for the loops; the exact shape of
  // the clip comes from walking its rectangles below.
  const QRect area = QRect(at, image.size) & clip.boundingRect();
  if (area.isEmpty()) return;
  const QRgb pattern = BrushPixel(dest);
  for (const QRect& part : clip) {
    const QRect target = part & area;
    if (target.isEmpty()) continue;
    for (int row = target.top(); row <= target.bottom(); ++row) {
      auto* line = reinterpret_cast<QRgb*>(dest->surface->scanLine(row)) + target.left();
      const QRgb* source = image.Row(row - at.y()) + (target.left() - at.x());
      // With a key colour the copy is always plain: rop and conversionSource are not consulted on
      // this path. The comparison ignores the source's fourth byte, but a copied pixel keeps it.
      if (key) {
        for (int i = 0; i < target.width(); ++i) {
          if ((source[i] & 0x00FFFFFF) != *key) line[i] = source[i];
        }
        continue;
      }
      // The common case copies whole runs, fourth byte included, so alpha carried in a bitmap
      // survives a plain BitBlt.
      if (rop == SRCCOPY && !conversionSource) {
        std::memcpy(line, source, static_cast<size_t>(target.width()) * 4);
        continue;
      }
      for (int i = 0; i < target.width(); ++i) {
        const QRgb pixel = conversionSource ? Convert(source[i], conversionSource, dest) : source[i];
        // Raster operations work on all 32 bits, so the fourth byte is cleared afterwards, as for
        // other drawing.
        line[i] = rop == SRCCOPY ? pixel : (gdi::Rop3(rop, pattern, pixel, line[i]) & 0x00FFFFFF);
      }
    }
  }
  // Reports the bounding area, which can be larger than the pixels really written when the clip is
  // not a rectangle.
  gdi::Changed(dest, area);
}

// A pixel of AlphaBlend: the source scaled by the constant alpha over what the destination
// keeps of itself, for all four bytes.
inline QRgb BlendPixel(QRgb source, QRgb dest, int constant, bool perPixel) {
  // With constant 128 and an opaque premultiplied source, this is 255 * 128 / 255 = 128. A source
  // byte of 200 over a destination byte of 100 then gives 100 + 49 = 149, each division rounding
  // down.
  const int sourceAlpha = perPixel ? static_cast<int>(source >> 24) * constant / 255 : constant;
  QRgb out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int s = static_cast<int>((source >> shift) & 0xFF), d = static_cast<int>((dest >> shift) & 0xFF);
    // A per-pixel source is premultiplied: its colour is scaled by the constant alpha only.
    const int value = s * constant / 255 + d * (255 - sourceAlpha) / 255;
    // A source whose colour exceeds its alpha is not truly premultiplied and can pass 255: 255
    // with alpha 0 over 255 sums to 510. Without the limit the excess would spill into the next
    // byte.
    out |= static_cast<QRgb>(std::min(value, 255)) << shift;
  }
  return out;
}

// A negative width or height asks for a mirrored result of that absolute size. Modes other than
// HALFTONE all take the nearest-pixel path.
QImage Scale(const QImage& block, int width, int height, int mode) {
  QImage source = block;
  if (width < 0 || height < 0) source = source.mirrored(width < 0, height < 0);
  const QSize size(std::abs(width), std::abs(height));
  // Tested after mirroring, so a pure flip at the same size ends here without resampling.
  if (source.size() == size) return source;
  if (mode == HALFTONE) {
    QImage scaled = source.convertToFormat(QImage::Format_ARGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.convertToFormat(QImage::Format_RGB32);
  }
  // Nearest pixel, as COLORONCOLOR: every destination pixel takes one source pixel.
  QImage result(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    // Multiplying before dividing keeps the index below the source height. Shrinking 4 rows to 2
    // takes rows 0 and 2; enlarging 2 to 4 takes 0, 0, 1, 1.
    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y * source.height() / size.height()));
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < size.width(); ++x) out[x] = line[x * source.width() / size.width()];
  }
  return result;
}

// Returns a copy of the pixels, not a view. A transfer within one device context whose rectangles
// overlap therefore reads all its source before Put changes any of it.
QImage SourceBlock(HDC source, int x, int y, int width, int height) {
  const QRect rect = QRect(QPoint(x, y) + gdi::Offset(source), QSize(width, height));
  gdi::Prepare(source, rect);
  QImage block(rect.size(), QImage::Format_RGB32);
  // Parts of the rectangle that lie outside the source surface stay 0, that is black.
  block.fill(0);
  const QRect available = rect & source->surface->rect();
  for (int row = available.top(); row <= available.bottom(); ++row) {
    // The block's columns count from rect.left(). If the rectangle starts 10 pixels left of the
    // surface, copying begins at block column 10 and columns 0 to 9 keep their 0.
    std::memcpy(block.scanLine(row - rect.top()) + (available.left() - rect.left()) * 4,
                source->surface->constScanLine(row) + available.left() * 4,
                static_cast<size_t>(available.width()) * 4);
  }
  return block;
}

// Bytes in a DIB row, padded to a multiple of four. Five pixels at 24 bits need 15 bytes: (120 +
// 31) / 32 = 4 words, so 16.
int Stride(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

// One DIB row (32 or 24 bits per pixel) as 32-bit words; 32-bit rows keep their fourth byte.
void ConvertRow(const uchar* source, int bitCount, QRgb* out, int width) {
  if (bitCount == 32) {
    std::memcpy(out, source, static_cast<size_t>(width) * 4);
    return;
  }
  // DIB bytes run blue, green, red. qRgb sets the fourth byte to 255, and the mask brings it back
  // to 0 as drawing leaves it.
  for (int x = 0; x < width; ++x) out[x] = qRgb(source[x * 3 + 2], source[x * 3 + 1], source[x * 3]) & 0x00FFFFFF;
}

// Rows of a DIB as a top-down 32-bit image; `first` and `lines` select scan lines counted from
// the DIB's first row in memory.
QImage DibToImage(const void* bits, const BITMAPINFOHEADER& header, int first, int lines) {
  const int width = header.biWidth, height = std::abs(header.biHeight);
  const bool bottomUp = header.biHeight > 0;
  // The image has the DIB's full height even when fewer lines are given; rows that were not
  // supplied stay 0.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(0);
  const int stride = Stride(width, header.biBitCount);
  for (int i = 0; i < lines; ++i) {
    const int scan = first + i;
    if (scan < 0 || scan >= height) continue;
    // Scan 0 of a bottom-up DIB is the picture's bottom row: with height 10, scan 2 lands in row
    // 7.
    const int y = bottomUp ? height - 1 - scan : scan;
    // The buffer begins at scan line `first`, so the offset counts from i and not from scan.
    const auto* source = static_cast<const uchar*>(bits) + static_cast<size_t>(i) * stride;
    ConvertRow(source, header.biBitCount, reinterpret_cast<QRgb*>(image.scanLine(y)), width);
  }
  return image;
}

// A negative height is accepted and means top-down rows; zero is refused. Callers return 0 for
// palette, 16-bit or compressed DIBs.
bool SupportedDib(const BITMAPINFO* info) {
  return info && info->bmiHeader.biWidth > 0 && info->bmiHeader.biHeight != 0 &&
         (info->bmiHeader.biBitCount == 32 || info->bmiHeader.biBitCount == 24) &&
         info->bmiHeader.biCompression == BI_RGB;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
            DWORD rop) {
  RecordedCallScope record(dest, "BitBlt", {x, y, width, height, xSource, ySource, static_cast<int>(rop)});
  // Call() can be null, so the source is noted only when there is a record to hold it.
  if (TRecordedCall* call = record.Call()) call->Source = source;
  if (!dest) return FALSE;
  // Must come before the source check: operations such as PATCOPY or BLACKNESS are valid with a
  // null source.
  if (!UsesSource(rop)) return PatBlt(dest, x, y, width, height, rop);
  if (!source || width <= 0 || height <= 0) return FALSE;
  const bool convert = IsMonochrome(source) != IsMonochrome(dest);
  // The source is handed on for conversion only if exactly one side is monochrome. Passing null
  // otherwise keeps SRCCOPY on Put's fast row copy.
  Put(dest, RowsOf(SourceBlock(source, xSource, ySource, width, height)), x, y, rop, convert ? source : nullptr);
  return TRUE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource,
                int ySource, int sourceWidth, int sourceHeight, DWORD rop) {
  RecordedCallScope record(dest, "StretchBlt", {x, y, width, height, xSource, ySource, sourceWidth, sourceHeight, static_cast<int>(rop)});
  if (TRecordedCall* call = record.Call()) call->Source = source;
  if (!dest) return FALSE;
  if (!UsesSource(rop)) return PatBlt(dest, x, y, width, height, rop);
  if (!source || width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return FALSE;
  if (sourceWidth < 0) xSource += sourceWidth, sourceWidth = -sourceWidth, width = -width;
  if (sourceHeight < 0) ySource += sourceHeight, sourceHeight = -sourceHeight, height = -height;
  if (width < 0) x += width;
  if (height < 0) y += height;
  const QImage block = SourceBlock(source, xSource, ySource, sourceWidth, sourceHeight);
  const bool convert = IsMonochrome(source) != IsMonochrome(dest);
  // Scaling comes first, on the source's own pixels; any change between colour and monochrome is
  // made by Put on the scaled result.
  Put(dest, RowsOf(Scale(block, width, height, dest->state.stretchMode)), x, y, rop, convert ? source : nullptr);
  return TRUE;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
  if (!bitmap || !info) return 0;
  BITMAPINFOHEADER& header = info->bmiHeader;
  const QImage& image = bitmap->native->image;
  // Without a buffer the call is a query: it describes the bitmap in the header so that the caller
  // can allocate biSizeImage bytes and call again. The positive biHeight written here makes that
  // second call deliver bottom-up rows.
  if (!bits) {
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = image.width();
    header.biHeight = image.height();
    header.biPlanes = 1;
    // A depth the caller has set is kept, and the size follows it: a 5 by 3 bitmap needs 48 bytes
    // at 24 bits and 60 at 32.
    if (header.biBitCount == 0) header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(Stride(image.width(), header.biBitCount) * image.height());
    return image.height();
  }
  // The width must match exactly, since rows are copied without scaling or cropping.
  if (header.biWidth != image.width() || (header.biBitCount != 32 && header.biBitCount != 24)) return 0;
  const int height = image.height();
  const bool bottomUp = header.biHeight > 0;
  const int stride = Stride(image.width(), header.biBitCount);
  int copied = 0;
  for (UINT i = 0; i < lines; ++i) {
    const int scan = static_cast<int>(start + i);
    // Stops at the shorter of the bitmap and the height in the header, so asking for too many
    // lines yields a smaller count and not an error.
    if (scan >= height || scan >= std::abs(header.biHeight)) break;
    const int y = bottomUp ? height - 1 - scan : scan;
    // The first requested line goes to the start of the buffer whatever `start` is, so the buffer
    // needs room for just the lines asked for.
    auto* out = static_cast<uchar*>(bits) + static_cast<size_t>(i) * stride;
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    if (header.biBitCount == 32) {
      std::memcpy(out, row, static_cast<size_t>(image.width()) * 4);
    } else {
      for (int x = 0; x < image.width(); ++x) {
        // Writes three bytes per pixel; padding at the end of the row keeps what the caller's
        // buffer held.
        out[x * 3] = qBlue(row[x]), out[x * 3 + 1] = qGreen(row[x]), out[x * 3 + 2] = qRed(row[x]);
      }
    }
    ++copied;
  }
  return copied;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT) {
  if (!bitmap || !bits || !SupportedDib(info) || info->bmiHeader.biWidth != bitmap->native->image.width()) return 0;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const int height = bitmap->native->image.height();
  const int stride = Stride(header.biWidth, header.biBitCount);
  int set = 0;
  for (UINT i = 0; i < lines; ++i) {
    const int scan = static_cast<int>(start + i);
    if (scan >= height || scan >= std::abs(header.biHeight)) break;
    // Mirrors the mapping in GetDIBits, so lines read there and written back with the same header
    // and start return to the same rows.
    const int y = header.biHeight > 0 ? height - 1 - scan : scan;
    ConvertRow(static_cast<const uchar*>(bits) + static_cast<size_t>(i) * stride, header.biBitCount,
               reinterpret_cast<QRgb*>(bitmap->native->image.scanLine(y)), header.biWidth);
    ++set;
  }
  return set;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSource,
                      int ySource, UINT startScan, UINT lines, const void* bits,
                      const BITMAPINFO* info, UINT) {
  RecordedCallScope record(dc, "SetDIBitsToDevice", {xDest, yDest, static_cast<int>(width), static_cast<int>(height), xSource, ySource});
  if (!dc || !bits || !SupportedDib(info)) return 0;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const QImage image = DibToImage(bits, header, static_cast<int>(startScan), static_cast<int>(lines));
  // A bottom-up DIB measures the source's y from its bottom row.
  const int top = header.biHeight > 0 ? image.height() - ySource - static_cast<int>(height) : ySource;
  // Copying beyond the image's edges is allowed; Qt fills those pixels with 0.
  const QImage block = image.copy(xSource, top, static_cast<int>(width), static_cast<int>(height));
  Put(dc, RowsOf(block), xDest, yDest, SRCCOPY, nullptr);
  return static_cast<int>(lines);
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSource,
                  int ySource, int sourceWidth, int sourceHeight, const void* bits,
                  const BITMAPINFO* info, UINT, DWORD rop) {
  RecordedCallScope record(dc, "StretchDIBits", {xDest, yDest, destWidth, destHeight, xSource, ySource, sourceWidth, sourceHeight, static_cast<int>(rop)});
  // Source extents must be positive here, while a negative destination extent is accepted and
  // mirrors the picture further down.
  if (!dc || !bits || !SupportedDib(info) || sourceWidth <= 0 || sourceHeight <= 0) return 0;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const int rows = std::abs(header.biHeight);
  const bool bottomUp = header.biHeight > 0;
  // The source's top row, counted from the picture's top.
  const int top = bottomUp ? rows - ySource - sourceHeight : ySource;
  // A 32-bit block inside the DIB copied at its size goes from the caller's rows to the device:
  // a printed picture is large.
  if (header.biBitCount == 32 && destWidth == sourceWidth && destHeight == sourceHeight && xSource >= 0 &&
      top >= 0 && xSource + sourceWidth <= header.biWidth && top + sourceHeight <= rows) {
    const qsizetype stride = Stride(header.biWidth, 32);
    // Converts the block's top picture row to its scan line in memory. For 100 bottom-up rows,
    // ySource 0 and sourceHeight 40, top is 60 and this is 39; the negative step then walks down
    // to scan 0.
    const int firstScan = bottomUp ? rows - 1 - top : top;
    const Rows block{static_cast<const uchar*>(bits) + firstScan * stride + xSource * 4, bottomUp ? -stride : stride,
                     QSize(sourceWidth, sourceHeight)};
    Put(dc, block, xDest, yDest, rop, nullptr);
    return rows;
  }
  // The general path converts the entire DIB and then crops it, which costs a full 32-bit copy but
  // also handles 24-bit rows and source rectangles reaching past the picture.
  const QImage block = DibToImage(bits, header, 0, rows).copy(xSource, top, sourceWidth, sourceHeight);
  // A negative width extends left from xDest, so the left edge moves: xDest 100 with width -40
  // covers columns 60 to 99, and Scale mirrors the pixels.
  if (destWidth < 0) xDest += destWidth;
  if (destHeight < 0) yDest += destHeight;
  Put(dc, RowsOf(Scale(block, destWidth, destHeight, dc->state.stretchMode)), xDest, yDest, rop, nullptr);
  return rows;
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource,
                    int ySource, int sourceWidth, int sourceHeight, UINT transparentColor) {
  RecordedCallScope record(dest, "TransparentBlt", {x, y, width, height, xSource, ySource, sourceWidth, sourceHeight, static_cast<int>(transparentColor)});
  if (TRecordedCall* call = record.Call()) call->Source = source;
  if (!dest || !source || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return FALSE;
  const QImage block = SourceBlock(source, xSource, ySource, sourceWidth, sourceHeight);
  // Nearest-pixel scaling is forced whatever the device's stretch mode: smoothing would mix the
  // key colour with its neighbours, and the mixed pixels would no longer match it.
  Put(dest, RowsOf(Scale(block, width, height, COLORONCOLOR)), x, y, SRCCOPY, nullptr, gdi::ToPixel(transparentColor));
  return TRUE;
}

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
  RecordedCallScope record(dest, "AlphaBlend", {x, y, width, height, xSource, ySource, sourceWidth, sourceHeight,
                                                blend.SourceConstantAlpha, blend.AlphaFormat});
  if (TRecordedCall* call = record.Call()) call->Source = source;
  // Source-over is the one blend operation accepted, and unlike StretchBlt, negative extents fail
  // here instead of mirroring.
  if (!dest || !source || blend.BlendOp != AC_SRC_OVER || width <= 0 || height <= 0 || sourceWidth <= 0 ||
      sourceHeight <= 0) {
    return FALSE;
  }
  // Nearest-pixel stretching keeps each source pixel's alpha with its colour.
  const QImage block = Scale(SourceBlock(source, xSource, ySource, sourceWidth, sourceHeight), width,
                             height, COLORONCOLOR);
  const bool perPixel = blend.AlphaFormat & AC_SRC_ALPHA;
  const QPoint at = QPoint(x, y) + gdi::Offset(dest);
  // No overwrite flag is passed, because blending reads the destination's present pixels.
  gdi::Prepare(dest, QRect(at, block.size()));
  const QRegion clip = gdi::DeviceClip(dest);
  const QRect area = QRect(at, block.size()) & clip.boundingRect();
  // Being clipped away entirely still counts as success.
  if (area.isEmpty()) return TRUE;
  for (const QRect& part : clip) {
    // An empty intersection has its bottom above its top, so the row loop simply does not run.
    const QRect target = part & area;
    for (int row = target.top(); row <= target.bottom(); ++row) {
      auto* line = reinterpret_cast<QRgb*>(dest->surface->scanLine(row)) + target.left();
      const auto* from = reinterpret_cast<const QRgb*>(block.constScanLine(row - at.y())) + (target.left() - at.x());
      for (int i = 0; i < target.width(); ++i) line[i] = BlendPixel(from[i], line[i], blend.SourceConstantAlpha, perPixel);
    }
  }
  gdi::Changed(dest, area);
  return TRUE;
}
