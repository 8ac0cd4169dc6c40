#pragma once
// Skin elements as the container loads them from a skin file: colours, pictures cut from one
// shared bitmap, links to other elements, data words and fonts, shared by reference count.

#include <vector>

#include "kyt/base/SkinFile.h"
#include "platform/vcl/Bitmap.h"

class TKytSkinContainer;

// One picture: a rectangle of the element's shared bitmap (not owned).
class TKytShareResBmp {
 public:
  TKytShareResBmp(const TRect& Rect, TBitmap* Bitmap) : FRect(Rect), FBitmap(Bitmap) {}

  // At (X, Y) in its own size; transparent when the shared bitmap is.
  void Draw(TCanvas* Canvas, int X, int Y);
  // Stretched into Dest in HALFTONE mode; transparent when the shared bitmap is.
  void StretchDraw(TCanvas* Canvas, const TRect& Dest);
  // Src, relative to the picture's top-left, into Dest, opaque.
  void DrawPart(TCanvas* Canvas, bool Halftone, const TRect& Src, const TRect& Dest);
  // As DrawPart, transparent when the shared bitmap is.
  void DrawPartTransparent(TCanvas* Canvas, bool Halftone, const TRect& Src, const TRect& Dest);

  int Width() const { return FRect.Right - FRect.Left; }
  int Height() const { return FRect.Bottom - FRect.Top; }
  const TRect& Rect() const { return FRect; }
  // The element's shared bitmap: switching its Transparent off makes every picture opaque.
  TBitmap* Bitmap() const { return FBitmap; }

 private:
  TRect FRect;
  TBitmap* FBitmap;
};

// The pictures of one element and the bitmap they share.
class TKytBitmapsHolder {
 public:
  TKytBitmapsHolder() = default;
  TKytBitmapsHolder(const TKytBitmapsHolder&) = delete;
  TKytBitmapsHolder& operator=(const TKytBitmapsHolder&) = delete;
  ~TKytBitmapsHolder();

  // A copy of Bitmap becomes the shared bitmap; null frees it and the pictures.
  void SetBitmap(TBitmap* Bitmap);
  // One picture per rectangle, each clipped to the shared bitmap; nothing without a bitmap.
  void SetPictures(const TRect* Rects, int Count);
  void Clear();
  // Null past the count.
  TKytShareResBmp* GetPicture(int Index) const;
  int Count() const { return FCount; }
  TBitmap* Bitmap() const { return FBitmap; }

 private:
  short FCount = 0;
  TBitmap* FBitmap = nullptr;
  std::vector<TKytShareResBmp*> FPictures;
};

class TKytSkinElement {
 public:
  TKytSkinElement(TKytSkinContainer* Container, WORD ColorCount, WORD LinkCount, WORD DataCount,
                  WORD FontCount);
  TKytSkinElement(const TKytSkinElement&) = delete;
  TKytSkinElement& operator=(const TKytSkinElement&) = delete;
  // Releases every link it holds.
  ~TKytSkinElement();

  String Name;
  BYTE Masked = 0;
  BYTE ExtraFlag = 0;

  // Every index is checked: past the count a colour is clFuchsia, a data word 0x80000001, a
  // link, font or picture null.
  TColor GetColor(WORD Index) const;
  int GetData(WORD Index) const;
  TKytSkinElement* GetLink(WORD Index) const;
  TFont* GetFont(WORD Index) const;
  TKytShareResBmp* GetPicture(WORD Index) const;
  int GetPicturesCount() const { return FPictures.Count(); }
  TKytBitmapsHolder* GetPictures() { return &FPictures; }

  // False at 0xFFFF, where the count stays: a saturated element is never deleted by a release.
  bool IncreaseRef();
  // At the last reference asks the container to delete the element.
  void DecreaseRef();
  WORD RefCount() const { return FRefCount; }

  void ClearPictures() { FPictures.Clear(); }
  void ClearColors() { FColors.clear(); }
  void ClearData() { FData.clear(); }
  void ClearFonts();
  // Forgets the links without releasing them.
  void ClearLinks() { FLinks.clear(); }

  // Filled by the container's loader.
  std::vector<TColor>& Colors() { return FColors; }
  std::vector<TKytSkinElement*>& Links() { return FLinks; }
  std::vector<int>& Data() { return FData; }
  std::vector<TFont*>& Fonts() { return FFonts; }

 private:
  WORD FRefCount = 0;
  TKytSkinContainer* FContainer;
  std::vector<TColor> FColors;
  TKytBitmapsHolder FPictures;
  std::vector<TKytSkinElement*> FLinks;
  std::vector<int> FData;
  std::vector<TFont*> FFonts;
};

constexpr int kKytMissingData = static_cast<int>(0x80000001);

// The bitmap block of a skin record: Width and Height, and the BMP file when both are non-zero.
// False (bitmap unchanged) when the block is cut short or the BMP is not readable.
bool ReadSkinBitmap(TStream* Stream, TBitmap* Bitmap);
// A font entry: an entry of 60 bytes gives the font its LOGFONTA, colour and DEFAULT_CHARSET;
// any other size nothing. False when the entry is cut short.
bool ReadSkinFont(TStream* Stream, TFont* Font);
// The same from blocks the skin reader has already taken from the file.
bool LoadSkinBitmap(const kytskin::BitmapBlock& Block, TBitmap* Bitmap);
void LoadSkinFont(const kytskin::FontEntry& Entry, TFont* Font);
