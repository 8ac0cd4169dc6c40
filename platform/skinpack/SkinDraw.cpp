/*
 * Cuts parts out of skin pictures and blends them onto a canvas, with text drawn separately on
 * top. A caller describes a part as a slice, through NineSliceOf when it has borders or WholeSlice
 * when it has none. DrawNineSlice clips that slice to the picture, applies the mask if there is
 * one, works out nine destination cells and passes each to a Blitter, which stretches or repeats
 * it. SkinClientRect follows the same idea of fixed borders to find the room left for content.
 */
#include "platform/skinpack/SkinDraw.h"

#include <algorithm>
#include <memory>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Gdi.h"

namespace {

// The picture's pixels of Source with the mask's alpha, premultiplied.
std::unique_ptr<TBitmap> Masked(TBitmap* Picture, TBitmap* Mask, const TRect& Source) {
  auto out = std::make_unique<TBitmap>();
  out->SetPixelFormat(pf32bit);
  out->SetSize(Source.Width(), Source.Height());
  for (int y = 0; y < Source.Height(); ++y) {
    auto* row = static_cast<std::uint32_t*>(out->ScanLine(y));
    // Pixels are read as 32-bit values, and Source has to lie inside Picture; DrawNineSlice clips
    // it before calling.
    const auto* colour = static_cast<const std::uint32_t*>(Picture->ScanLine(Source.Top + y));
    const bool maskRow = Source.Top + y < Mask->Height();
    const auto* alpha = maskRow ? static_cast<const std::uint32_t*>(Mask->ScanLine(Source.Top + y)) : nullptr;
    for (int x = 0; x < Source.Width(); ++x) {
      const int sx = Source.Left + x;
      // Where the mask is smaller than the picture, the pixels beyond it get alpha 0 and become
      // transparent.
      const std::uint32_t a = alpha && sx < Mask->Width() ? alpha[sx] & 0xFF : 0;
      const std::uint32_t c = colour[sx];
      // AlphaBlend expects colours already multiplied by their alpha. Adding 127 rounds to the
      // nearest value: 100 at alpha 129 gives (12900 + 127) / 255 = 51, where plain division would
      // give 50.
      auto scale = [a](std::uint32_t v) { return (v * a + 127) / 255; };
      row[x] = (a << 24) | (scale((c >> 16) & 0xFF) << 16) | (scale((c >> 8) & 0xFF) << 8) | scale(c & 0xFF);
    }
  }
  return out;
}

// Copies pieces between two device contexts that it only borrows, so the canvas and the picture
// have to outlive it.
class Blitter {
 public:
  Blitter(TCanvas* canvas, TBitmap* picture) : dest_(canvas->Handle()), source_(picture->Canvas()->Handle()) {}
  // Source stretched over Dest, or repeated across it.
  void Piece(const TRect& dest, const TRect& source, bool stretchX, bool stretchY) {
    if (dest.IsEmpty() || source.IsEmpty()) return;
    // A stretched axis is covered in one step as long as the destination, a tiled one in steps of
    // the source size. The empty test above keeps both steps above 0, without which the loops
    // would not end.
    const int stepX = stretchX ? dest.Width() : source.Width(), stepY = stretchY ? dest.Height() : source.Height();
    for (int y = dest.Top; y < dest.Bottom; y += stepY)
      for (int x = dest.Left; x < dest.Right; x += stepX) {
        // The last tile is cut, not squeezed: a source 10 wide over 25 pixels gives widths of 10,
        // 10 and 5, and the last one reads only 5 source pixels.
        const int w = std::min(stepX, dest.Right - x), h = std::min(stepY, dest.Bottom - y);
        const int sw = stretchX ? source.Width() : w, sh = stretchY ? source.Height() : h;
        AlphaBlend(dest_, x, y, w, h, source_, source.Left, source.Top, sw, sh, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
      }
  }

 private:
  HDC dest_;
  HDC source_;
};

}  // namespace

TspNineSlice NineSliceOf(const TspDataSkinCustomControl* Data, const TRect& Rect) {
  TspNineSlice slice;
  slice.Rect = Rect;
  slice.LTPoint = Data->LTPoint, slice.RTPoint = Data->RTPoint, slice.LBPoint = Data->LBPoint, slice.RBPoint = Data->RBPoint;
  slice.LeftStretch = Data->LeftStretch, slice.TopStretch = Data->TopStretch;
  slice.RightStretch = Data->RightStretch, slice.BottomStretch = Data->BottomStretch;
  slice.StretchType = Data->StretchType;
  return slice;
}

// With the points on the rectangle's own corners, the corner and edge cells have no size and only
// the middle is drawn, stretched by the default StretchType.
TspNineSlice WholeSlice(const TRect& Rect) {
  TspNineSlice slice;
  slice.Rect = Rect;
  slice.RTPoint = {Rect.Width(), 0}, slice.LBPoint = {0, Rect.Height()};
  slice.RBPoint = {Rect.Width(), Rect.Height()};
  return slice;
}

void DrawNineSlice(TCanvas* Canvas, const TRect& Dest, TBitmap* Picture, const TspNineSlice& Slice, TBitmap* Mask) {
  if (Picture == nullptr || Dest.IsEmpty()) return;
  // The part of the picture that exists; points beyond it are pulled in.
  const TRect r{std::max(0, Slice.Rect.Left), std::max(0, Slice.Rect.Top), std::min(Picture->Width(), Slice.Rect.Right),
                std::min(Picture->Height(), Slice.Rect.Bottom)};
  if (r.IsEmpty()) return;
  std::unique_ptr<TBitmap> masked;
  TRect s = r;
  // The masked copy holds only the clipped part and starts at (0, 0), so s has to move with it. It
  // is declared outside this block because Picture points to it until the last piece is drawn.
  if (Mask) {
    masked = Masked(Picture, Mask, r);
    Picture = masked.get();
    s = TRect(0, 0, r.Width(), r.Height());
  }
  const int w = s.Width(), h = s.Height();
  auto cx = [w](int v) { return std::clamp(v, 0, w); };
  auto cy = [h](int v) { return std::clamp(v, 0, h); };
  const int ltx = cx(Slice.LTPoint.X), lty = cy(Slice.LTPoint.Y), rtx = cx(Slice.RTPoint.X), rty = cy(Slice.RTPoint.Y);
  const int lbx = cx(Slice.LBPoint.X), lby = cy(Slice.LBPoint.Y), rbx = cx(Slice.RBPoint.X), rby = cy(Slice.RBPoint.Y);
  // Corner sizes in the destination, shrunk together when the destination is smaller.
  const int left = ltx, right = w - rtx, top = lty, bottom = h - lby;
  const int dw = Dest.Width(), dh = Dest.Height();
  // Borders of 20 and 10 in a destination 15 wide give L = 15 * 20 / 30 = 10 and R = 15 - 10 = 5.
  // Taking R as the remainder makes the two meet exactly despite the integer division.
  const int L = left + right > dw ? dw * left / std::max(1, left + right) : left;
  const int R = left + right > dw ? dw - L : right;
  const int T = top + bottom > dh ? dh * top / std::max(1, top + bottom) : top;
  const int B = top + bottom > dh ? dh - T : bottom;
  const int x0 = Dest.Left, x1 = Dest.Left + L, x2 = Dest.Right - R, x3 = Dest.Right;
  const int y0 = Dest.Top, y1 = Dest.Top + T, y2 = Dest.Bottom - B, y3 = Dest.Bottom;
  auto at = [&](int l, int t, int rr, int b) { return TRect(s.Left + l, s.Top + t, s.Left + rr, s.Top + b); };
  Blitter blit(Canvas, Picture);
  blit.Piece({x0, y0, x1, y1}, at(0, 0, ltx, lty), true, true);
  blit.Piece({x2, y0, x3, y1}, at(rtx, 0, w, rty), true, true);
  blit.Piece({x0, y2, x1, y3}, at(0, lby, lbx, h), true, true);
  blit.Piece({x2, y2, x3, y3}, at(rbx, rby, w, h), true, true);
  // The flags act along an edge's length only. Across it the edge is fitted to the border's
  // thickness, which differs from the source once the corners were shrunk.
  blit.Piece({x1, y0, x2, y1}, at(ltx, 0, rtx, lty), Slice.TopStretch, true);
  blit.Piece({x1, y2, x2, y3}, at(lbx, rby, rbx, h), Slice.BottomStretch, true);
  blit.Piece({x0, y1, x1, y2}, at(0, lty, ltx, lby), true, Slice.LeftStretch);
  blit.Piece({x2, y1, x3, y2}, at(rtx, rty, w, rby), true, Slice.RightStretch);
  const bool stretch = Slice.StretchType != spstTile;
  blit.Piece({x1, y1, x2, y2}, at(ltx, lty, rbx, rby), stretch, stretch);
}

void DrawPicturePart(TCanvas* Canvas, int X, int Y, TBitmap* Picture, const TRect& Source) {
  if (Picture == nullptr || Source.IsEmpty()) return;
  // Source and destination have the same size, so the stretching path makes a single one-to-one
  // copy.
  Blitter(Canvas, Picture).Piece({X, Y, X + Source.Width(), Y + Source.Height()}, Source, true, true);
}

TRect SkinClientRect(const TspDataSkinCustomControl* Data, const TRect& Dest) {
  const TRect& c = Data->ClRect;
  const int w = Data->SkinRect.Width(), h = Data->SkinRect.Height();
  // A section without a client rectangle leaves all of Dest to the content.
  if (c.IsEmpty()) return Dest;
  // With a skinrect 100 wide and a client rectangle from 10 to 90, a Dest from 0 to 300 gives 10
  // to 300 - (100 - 90) = 290.
  return {Dest.Left + c.Left, Dest.Top + c.Top, Dest.Right - (w - c.Right), Dest.Bottom - (h - c.Bottom)};
}

void DrawSkinText(TCanvas* Canvas, const String& Text, const TRect& Rect, UINT Format) {
  Canvas->TextExtent(Text);  // selects the font and its colour into the context
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  DrawTextW(Canvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &r, Format);
}
