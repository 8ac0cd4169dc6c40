// Pictures and image-list images composed over a colour or a background through grey masks.

#include <memory>

#include "kyt/Kytdrawing.h"

namespace {

using Bits = std::unique_ptr<BYTE[]>;

// Color blends against one flat colour, Bitmap against a pixel buffer cut from the background
// bitmap; that buffer is built in the Bitmap case alone.
enum class Under { Color, Bitmap };
enum class Tone { Colour, Grey };

// The entry points below fill this by position, so the order of the fields matters: the bitmap
// variants pass clBlack just to reach the fourth field, and Apply does not use color for them.
struct Composition {
  Under under;
  Tone tone;
  TColor color = clBlack;
  // Borrowed from the caller and not freed here; null stands for a background of zero bytes, which
  // is black.
  TBitmap* background = nullptr;
};

std::unique_ptr<TBitmap> NewBitmap(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(width, height);
  return bitmap;
}

// Expects 32-bit rows, bottom row first, width * 4 * height bytes in total; the positive height in
// the header is what says bottom-up. GetBitmapBits32 returns the same layout, so a buffer can be
// read, blended and written back without flipping.
void WriteBits(TBitmap* bitmap, const BYTE* bits) {
  const int width = bitmap->Width(), height = bitmap->Height();
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB,
                    static_cast<DWORD>(width) * 4 * height, 0, 0, 0, 0};
  SetDIBitsToDevice(bitmap->Canvas()->Handle(), 0, 0, width, height, 0, 0, 0, height, bits, &info, DIB_RGB_COLORS);
}

// The background as a buffer of the picture's size, paired from the top-left corner.
Bits BackgroundBits(TBitmap* background, int width, int height) {
  // The trailing () clears the buffer. The cast comes first so that the product is computed in
  // size_t rather than int.
  if (!background) return Bits(new BYTE[static_cast<std::size_t>(width) * height * 4]());
  // The requested area may exceed the bitmap: for a 32 x 32 picture over a 20 x 20 background,
  // pixels from column or row 20 on stay zero, while a bigger background is cropped.
  return Bits(GetBitmapRectBits32(background, Rect(0, 0, width, height)));
}

// Blends into picture in place, so the caller's buffer holds the result afterwards. background may
// be null when under is Color, as that branch does not pass it on.
void Apply(const Composition& how, BYTE* picture, const BYTE* mask, int width, int height, const BYTE* background) {
  if (how.under == Under::Color) {
    (how.tone == Tone::Grey ? BlendGreyOverColor : BlendOverColor)(picture, mask, width, height, how.color);
  } else {
    (how.tone == Tone::Grey ? BlendGreyOverBitmap : BlendOverBitmap)(picture, mask, width, height, background);
  }
}

std::unique_ptr<TBitmap> DrawImage(TCustomImageList* list, int index) {
  auto bitmap = NewBitmap(list->Width(), list->Height());
  list->Draw(bitmap->Canvas(), 0, 0, index, true);
  return bitmap;
}

// Returns a new bitmap that the caller must delete, or null for a missing list, an index out of
// range or an empty image size.
TBitmap* ComposeImage(TCustomImageList* images, TCustomImageList* masks, int index, const Composition& how) {
  if (!images || index < 0 || index >= images->Count()) return nullptr;
  const int width = images->Width(), height = images->Height();
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<TBitmap> result = DrawImage(images, index);
  // The pixels are copied out of result, blended, and written back into the same bitmap, which is
  // both source and target.
  Bits picture(GetBitmapBits32(result.get()));
  Bits background;
  if (how.under == Under::Bitmap) background = BackgroundBits(how.background, width, height);
  // Mask and image must pair pixel for pixel. With no mask list, another image size, or index 5 in
  // a list of 5 masks, blending is skipped and the plain image is returned.
  if (masks && masks->Width() == width && masks->Height() == height && index < masks->Count()) {
    std::unique_ptr<TBitmap> maskBitmap = DrawImage(masks, index);
    Bits mask(GetBitmapBits32(maskBitmap.get()));
    Apply(how, picture.get(), mask.get(), width, height, background.get());
  }
  WriteBits(result.get(), picture.get());
  return result.release();
}

// Takes over both buffers, which must hold width * height * 4 bytes apiece and are freed on
// return. A null mask gives an unblended copy of the picture.
TBitmap* ComposeBits(Bits picture, Bits mask, int width, int height, const Composition& how) {
  Bits background;
  if (how.under == Under::Bitmap) background = BackgroundBits(how.background, width, height);
  if (mask) Apply(how, picture.get(), mask.get(), width, height, background.get());
  auto result = NewBitmap(width, height);
  WriteBits(result.get(), picture.get());
  return result.release();
}

TBitmap* ComposePicture(TBitmap* picture, TBitmap* mask, const Composition& how) {
  if (!picture) return nullptr;
  const int width = picture->Width(), height = picture->Height();
  if (width <= 0 || height <= 0) return nullptr;
  Bits maskBits;
  // A mask of another size is dropped rather than stretched, because the blend walks both buffers
  // with one width and height.
  if (mask && mask->Width() == width && mask->Height() == height) maskBits.reset(GetBitmapBits32(mask));
  return ComposeBits(Bits(GetBitmapBits32(picture)), std::move(maskBits), width, height, how);
}

// The pixels are cut out by Rect(), since the picture may be one part of a larger bitmap. Width()
// and Height() must agree with that rectangle: the buffer is sized from Rect() but blended and
// written with the other two.
TBitmap* ComposeSkinPicture(TKytShareResBmp* picture, TKytShareResBmp* mask, const Composition& how) {
  if (!picture || !picture->Bitmap()) return nullptr;
  const int width = picture->Width(), height = picture->Height();
  if (width <= 0 || height <= 0) return nullptr;
  Bits maskBits;
  if (mask && mask->Bitmap() && mask->Width() == width && mask->Height() == height)
    maskBits.reset(GetBitmapRectBits32(mask->Bitmap(), mask->Rect()));
  return ComposeBits(Bits(GetBitmapRectBits32(picture->Bitmap(), picture->Rect())), std::move(maskBits), width,
                     height, how);
}

// Frees result once the list has taken its image. A null result adds nothing, so the list's count
// does not grow for a failed composition.
void AddTo(TCustomImageList* dest, TBitmap* result) {
  if (!result) return;
  dest->Add(result, nullptr);
  delete result;
}

// A null result leaves dest with its old content.
void AssignTo(TBitmap* dest, TBitmap* result) {
  if (!result) return;
  dest->Assign(result);
  delete result;
}

}  // namespace

TBitmap* MaskImageOverColor(TCustomImageList* Images, TCustomImageList* Masks, int Index, TColor Color) {
  return ComposeImage(Images, Masks, Index, {Under::Color, Tone::Colour, Color});
}
TBitmap* MaskImageOverBitmap(TCustomImageList* Images, TCustomImageList* Masks, int Index, TBitmap* Background) {
  return ComposeImage(Images, Masks, Index, {Under::Bitmap, Tone::Colour, clBlack, Background});
}
TBitmap* MaskImageGreyOverColor(TCustomImageList* Images, TCustomImageList* Masks, int Index, TColor Color) {
  return ComposeImage(Images, Masks, Index, {Under::Color, Tone::Grey, Color});
}
TBitmap* MaskImageGreyOverBitmap(TCustomImageList* Images, TCustomImageList* Masks, int Index, TBitmap* Background) {
  return ComposeImage(Images, Masks, Index, {Under::Bitmap, Tone::Grey, clBlack, Background});
}

// Dest is tested before composing, because the composed bitmap is freed in AddTo and would have no
// owner without a list to go to.
void AddMaskedImageOverColor(TCustomImageList* Images, TCustomImageList* Masks, int Index, TCustomImageList* Dest,
                             TColor Color) {
  if (Images && Dest) AddTo(Dest, MaskImageOverColor(Images, Masks, Index, Color));
}
void AddMaskedImageOverBitmap(TCustomImageList* Images, TCustomImageList* Masks, int Index, TCustomImageList* Dest,
                              TBitmap* Background) {
  if (Images && Dest) AddTo(Dest, MaskImageOverBitmap(Images, Masks, Index, Background));
}
void AddMaskedGreyImageOverColor(TCustomImageList* Images, TCustomImageList* Masks, int Index, TCustomImageList* Dest,
                                 TColor Color) {
  if (Images && Dest) AddTo(Dest, MaskImageGreyOverColor(Images, Masks, Index, Color));
}
// Dest and Background may be the same bitmap: the composition is finished in a bitmap of its own
// before Dest is assigned.
void AssignMaskedImageOverBitmap(TCustomImageList* Images, TCustomImageList* Masks, int Index, TBitmap* Dest,
                                 TBitmap* Background) {
  if (Images && Dest) AssignTo(Dest, MaskImageOverBitmap(Images, Masks, Index, Background));
}
void AssignMaskedGreyImageOverBitmap(TCustomImageList* Images, TCustomImageList* Masks, int Index, TBitmap* Dest,
                                     TBitmap* Background) {
  if (Images && Dest) AssignTo(Dest, MaskImageGreyOverBitmap(Images, Masks, Index, Background));
}
// Takes Background before Dest, the reverse of the function it forwards to; both are TBitmap
// pointers, so the compiler does not catch a swap.
void MaskedImageOverBitmap(TCustomImageList* Images, TCustomImageList* Masks, int Index, TBitmap* Background,
                           TBitmap* Dest) {
  AssignMaskedImageOverBitmap(Images, Masks, Index, Dest, Background);
}
void GreyMaskedImageOverBitmap(TCustomImageList* Images, TCustomImageList* Masks, int Index, TBitmap* Background,
                               TBitmap* Dest) {
  AssignMaskedGreyImageOverBitmap(Images, Masks, Index, Dest, Background);
}

TBitmap* MaskPictureOverColor(TBitmap* Picture, TBitmap* Mask, TColor Color) {
  return ComposePicture(Picture, Mask, {Under::Color, Tone::Colour, Color});
}
TBitmap* MaskPictureOverBitmap(TBitmap* Picture, TBitmap* Mask, TBitmap* Background) {
  return ComposePicture(Picture, Mask, {Under::Bitmap, Tone::Colour, clBlack, Background});
}
TBitmap* MaskSkinPictureOverColor(TKytShareResBmp* Picture, TKytShareResBmp* Mask, TColor Color) {
  return ComposeSkinPicture(Picture, Mask, {Under::Color, Tone::Colour, Color});
}
TBitmap* MaskSkinPictureOverBitmap(TKytShareResBmp* Picture, TKytShareResBmp* Mask, TBitmap* Background) {
  return ComposeSkinPicture(Picture, Mask, {Under::Bitmap, Tone::Colour, clBlack, Background});
}
