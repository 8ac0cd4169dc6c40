/*
 * Cuts one shared bitmap into pictures and draws them, and keeps them with the colours, words,
 * fonts and links of a skin element whose lifetime is counted. The holder owns the bitmap and the
 * pictures that point into it, so the two are replaced and freed together. The functions at the
 * end turn blocks from the skin reader into bitmaps and fonts, which the container uses to fill an
 * element.
 */
#include "kyt/Kytskinelement.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "kyt/Kytskincontainer.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/rtl/Streams.h"

namespace {

// Halftone stretching keeps the canvas's brush origin, which setting the mode may move.
void SetHalftone(TCanvas* Canvas) {
  POINT origin{};
  GetBrushOrgEx(Canvas->Handle(), &origin);
  SetStretchBltMode(Canvas->Handle(), HALFTONE);
  SetBrushOrgEx(Canvas->Handle(), origin.x, origin.y, nullptr);
}

// Source (in the shared bitmap) stretched into a new bitmap of Size, drawn transparently at At.
void DrawThroughTransparentCopy(TCanvas* Canvas, TBitmap* Shared, const TRect& Source, const TPoint& At,
                                const TSize& Size) {
  // The stretching is done in this copy, so the final Draw works at its exact size and only has to
  // leave out pixels of the transparent colour.
  auto copy = std::make_unique<TBitmap>();
  copy->SetSize(Size.cx, Size.cy);
  copy->Canvas()->CopyRect(Rect(0, 0, Size.cx, Size.cy), Shared->Canvas(), Source);
  copy->SetTransparentColor(Shared->TransparentColor());
  copy->SetTransparent(true);
  Canvas->Draw(At.X, At.Y, copy.get());
}

TRect Moved(const TRect& R, int dx, int dy) { return Rect(R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy); }

}  // namespace

void TKytShareResBmp::Draw(TCanvas* Canvas, int X, int Y) {
  if (!FBitmap) return;
  if (FBitmap->Transparent())
    DrawThroughTransparentCopy(Canvas, FBitmap, FRect, TPoint(X, Y), TSize{Width(), Height()});
  else
    Canvas->CopyRect(::Rect(X, Y, X + Width(), Y + Height()), FBitmap->Canvas(), FRect);
}

void TKytShareResBmp::StretchDraw(TCanvas* Canvas, const TRect& Dest) {
  if (!FBitmap) return;
  SetHalftone(Canvas);
  if (FBitmap->Transparent())
    DrawThroughTransparentCopy(Canvas, FBitmap, FRect, TPoint(Dest.Left, Dest.Top), TSize{Dest.Width(), Dest.Height()});
  else
    Canvas->CopyRect(Dest, FBitmap->Canvas(), FRect);
}

// Src counts from the picture's own corner: for a picture at (32, 0), Src (0, 0, 8, 8) reads (32,
// 0, 40, 8) of the shared bitmap. It is not clipped to the picture, so a larger Src reads into its
// neighbours.
void TKytShareResBmp::DrawPart(TCanvas* Canvas, bool Halftone, const TRect& Src, const TRect& Dest) {
  if (!FBitmap) return;
  if (Halftone) SetHalftone(Canvas);
  Canvas->CopyRect(Dest, FBitmap->Canvas(), Moved(Src, FRect.Left, FRect.Top));
}

void TKytShareResBmp::DrawPartTransparent(TCanvas* Canvas, bool Halftone, const TRect& Src, const TRect& Dest) {
  if (!FBitmap) return;
  if (!FBitmap->Transparent()) return DrawPart(Canvas, Halftone, Src, Dest);
  if (Halftone) SetHalftone(Canvas);
  DrawThroughTransparentCopy(Canvas, FBitmap, Moved(Src, FRect.Left, FRect.Top), TPoint(Dest.Left, Dest.Top),
                             TSize{Dest.Width(), Dest.Height()});
}

TKytBitmapsHolder::~TKytBitmapsHolder() {
  Clear();
  delete FBitmap;
}

void TKytBitmapsHolder::SetBitmap(TBitmap* Bitmap) {
  if (!Bitmap) {
    Clear();
    delete FBitmap;
    FBitmap = nullptr;
    return;
  }
  // Reusing the TBitmap object keeps the pointer given to existing pictures valid; their
  // rectangles stay as cut until SetPictures runs again.
  if (!FBitmap) FBitmap = new TBitmap;
  FBitmap->Assign(Bitmap);
}

void TKytBitmapsHolder::SetPictures(const TRect* Rects, int Count) {
  Clear();
  if (!FBitmap || Count <= 0) return;
  const int width = FBitmap->Width(), height = FBitmap->Height();
  for (int i = 0; i < Count; ++i) {
    const TRect& r = Rects[i];
    // Each rectangle yields a picture, so indexes match the file. In a 100 by 20 bitmap (90, 0,
    // 120, 20) becomes (90, 0, 100, 20), and a reversed (30, 0, 10, 20) becomes an empty picture
    // at 30.
    const int left = std::clamp(r.Left, 0, width), top = std::clamp(r.Top, 0, height);
    const int right = std::clamp(r.Right, left, width), bottom = std::clamp(r.Bottom, top, height);
    FPictures.push_back(new TKytShareResBmp(::Rect(left, top, right, bottom), FBitmap));
  }
  FCount = static_cast<short>(Count);
}

void TKytBitmapsHolder::Clear() {
  for (TKytShareResBmp* picture : FPictures) delete picture;
  FPictures.clear();
  FCount = 0;
}

TKytShareResBmp* TKytBitmapsHolder::GetPicture(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FPictures.size()) ? FPictures[Index] : nullptr;
}

TKytSkinElement::TKytSkinElement(TKytSkinContainer* Container, WORD ColorCount, WORD LinkCount, WORD DataCount,
                                 WORD FontCount)
    : FContainer(Container), FColors(ColorCount), FLinks(LinkCount), FData(DataCount), FFonts(FontCount) {}

TKytSkinElement::~TKytSkinElement() {
  for (TKytSkinElement* link : std::exchange(FLinks, {}))
    if (link) link->DecreaseRef();
  ClearFonts();
}

// An index past the end gives clFuchsia here, and kKytMissingData or null from the getters below.
TColor TKytSkinElement::GetColor(WORD Index) const { return Index < FColors.size() ? FColors[Index] : clFuchsia; }

int TKytSkinElement::GetData(WORD Index) const { return Index < FData.size() ? FData[Index] : kKytMissingData; }

TKytSkinElement* TKytSkinElement::GetLink(WORD Index) const { return Index < FLinks.size() ? FLinks[Index] : nullptr; }

TFont* TKytSkinElement::GetFont(WORD Index) const { return Index < FFonts.size() ? FFonts[Index] : nullptr; }

TKytShareResBmp* TKytSkinElement::GetPicture(WORD Index) const { return FPictures.GetPicture(Index); }

bool TKytSkinElement::IncreaseRef() {
  // The count sticks at 0xFFFF: further holders are not counted, so DecreaseRef leaves it alone
  // too, and the element lives until the container deletes it directly.
  if (FRefCount == 0xFFFF) return false;
  ++FRefCount;
  return true;
}

void TKytSkinElement::DecreaseRef() {
  if (FRefCount == 0xFFFF) return;
  // From 2 the count drops to 1; at 1 the container deletes this object, so no member may be
  // touched after the call.
  if (FRefCount < 2) {
    if (FContainer) FContainer->DeleteElement(this);
    return;
  }
  --FRefCount;
}

void TKytSkinElement::ClearFonts() {
  for (TFont* font : FFonts) delete font;
  FFonts.clear();
}

bool LoadSkinBitmap(const kytskin::BitmapBlock& Block, TBitmap* Bitmap) {
  // An empty block counts as success: no bytes are decoded, and SetPictures then clips its
  // rectangles to empty ones.
  if (Block.width == 0 || Block.height == 0) {
    Bitmap->SetSize(Block.width, Block.height);
    return true;
  }
  return Bitmap->LoadFromBytes(Block.bmp);
}

void LoadSkinFont(const kytskin::FontEntry& Entry, TFont* Font) {
  if (Entry.entrySize != kytskin::kFontEntrySize) return;
  LOGFONTA logFont{};
  std::memcpy(&logFont, Entry.logFont.data(), sizeof logFont);
  logFont.lfFaceName[sizeof logFont.lfFaceName - 1] = '\0';  // a face need not end inside its field
  HFONT handle = CreateFontIndirectA(&logFont);
  Font->SetHandle(handle);
  // The handle ends here, so SetHandle must have copied what it needs. Colour and charset are set
  // after it: a font handle carries no colour, and its charset is replaced.
  DeleteObject(handle);
  Font->SetColor(static_cast<TColor>(Entry.color));
  Font->SetCharset(DEFAULT_CHARSET);
}

bool ReadSkinBitmap(TStream* Stream, TBitmap* Bitmap) {
  kytskin::SkinReader reader(*Stream);
  kytskin::BitmapBlock block;
  return reader.ReadBitmapBlock(block) && LoadSkinBitmap(block, Bitmap);
}

bool ReadSkinFont(TStream* Stream, TFont* Font) {
  kytskin::SkinReader reader(*Stream);
  kytskin::FontEntry entry;
  // True only means the entry was read; one of another size leaves Font unchanged.
  if (!reader.ReadFontEntry(entry)) return false;
  LoadSkinFont(entry, Font);
  return true;
}
