#pragma once
// The drawing helpers the Kyt controls share: gradient and opaque fills, 32-bit pixel access,
// image arrays, pictures composed over a colour or a background through a grey mask (also for
// image-list images), the parent's background behind a control, screen capture, window regions
// from a key colour, and the builders that assemble frames, buttons and strips from the pictures
// of a skin element.

#include <functional>
#include <memory>

#include "kyt/Kytskinelement.h"
#include "kyt/base/KytPixels.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

// Fills.
void DrawVerticalGradient(TCanvas* Canvas, TColor From, TColor To, const TRect& Rect);
// ExtTextOut with ETO_OPAQUE in the device context's background colour; corners in any order.
BOOL FillSolidRect(TCanvas* Canvas, int Left, int Top, int Right, int Bottom);

// Pixel buffers (new[]; the caller delete[]s): bottom-up rows of blue, green, red, fourth byte,
// which reads as 0.
BYTE* GetBitmapBits32(TBitmap* Bitmap);
// The part of Rect inside the bitmap; the buffer has Rect's size, zero where Rect leaves it.
BYTE* GetBitmapRectBits32(TBitmap* Bitmap, TRect Rect);
SAFEARRAY* BitmapToImageArray(TBitmap* Bitmap);
// Dest becomes Source's monochrome mask: TransparentColor white, everything else black.
void CopyBitmapMask(TBitmap* Source, TBitmap* Dest, TColor TransparentColor);

// Image-list images composed through the same image of Masks (new bitmap, or null for an index
// out of range or an empty list). A missing mask list, or one of another size, leaves the image
// unblended.
TBitmap* MaskImageOverColor(TCustomImageList* Images, TCustomImageList* Masks, int Index, TColor Color);
TBitmap* MaskImageOverBitmap(TCustomImageList* Images, TCustomImageList* Masks, int Index, TBitmap* Background);
TBitmap* MaskImageGreyOverColor(TCustomImageList* Images, TCustomImageList* Masks, int Index, TColor Color);
TBitmap* MaskImageGreyOverBitmap(TCustomImageList* Images, TCustomImageList* Masks, int Index, TBitmap* Background);
void AddMaskedImageOverColor(TCustomImageList* Images, TCustomImageList* Masks, int Index, TCustomImageList* Dest,
                             TColor Color);
void AddMaskedImageOverBitmap(TCustomImageList* Images, TCustomImageList* Masks, int Index, TCustomImageList* Dest,
                              TBitmap* Background);
void AddMaskedGreyImageOverColor(TCustomImageList* Images, TCustomImageList* Masks, int Index, TCustomImageList* Dest,
                                 TColor Color);
void AssignMaskedImageOverBitmap(TCustomImageList* Images, TCustomImageList* Masks, int Index, TBitmap* Dest,
                                 TBitmap* Background);
void AssignMaskedGreyImageOverBitmap(TCustomImageList* Images, TCustomImageList* Masks, int Index, TBitmap* Dest,
                                     TBitmap* Background);
// The same two under the names and argument order other units use.
void MaskedImageOverBitmap(TCustomImageList* Images, TCustomImageList* Masks, int Index, TBitmap* Background,
                           TBitmap* Dest);
void GreyMaskedImageOverBitmap(TCustomImageList* Images, TCustomImageList* Masks, int Index, TBitmap* Background,
                               TBitmap* Dest);

// Pictures composed through a mask of the same size (new bitmap, or null for an empty picture).
// Background pixels pair with the picture's from the top-left; those it lacks count as black.
TBitmap* MaskPictureOverColor(TBitmap* Picture, TBitmap* Mask, TColor Color);
TBitmap* MaskPictureOverBitmap(TBitmap* Picture, TBitmap* Mask, TBitmap* Background);
TBitmap* MaskSkinPictureOverColor(TKytShareResBmp* Picture, TKytShareResBmp* Mask, TColor Color);
TBitmap* MaskSkinPictureOverBitmap(TKytShareResBmp* Picture, TKytShareResBmp* Mask, TBitmap* Background);

// What lies behind Control, drawn on Canvas with the control's top-left at the origin. Parents
// of a class registered below paint it themselves; any other parent gets WM_ERASEBKGND and
// paints its non-windowed children.
void DrawParentBackground(TControl* Control, TCanvas* Canvas);
using TKytParentBackgroundProvider = std::function<void(TWinControl* Parent, TControl* Control, TBitmap* Bitmap)>;
// Keyed by exact class name ("TKytGroupBox"); the four classes of the skin engine are there
// from the start, answering WM_GETBKGRND with the bitmap's canvas.
void RegisterParentBackgroundProvider(const String& ClassName, TKytParentBackgroundProvider Provider);

// The window's pixels at (X, Y), Width × Height, into Bitmap; a null window is the screen.
void CaptureWindowArea(int X, int Y, int Width, int Height, HWND Window, TBitmap* Bitmap);
void CopyScreenToBitmap(int Left, int Top, int Width, int Height, TBitmap* Bitmap, HWND Window);

// Regions (the caller owns them) of every pixel that is not the key colour.
HRGN RegionFromBitmapColor(HBITMAP Bitmap, COLORREF Key, int X0, int Y0, int Width, int Height);
HRGN RegionFromBitmap(TBitmap* Bitmap, TColor Key);
// The rectangle (0, 0, Width + 1, Height + 1) for an index out of range.
HRGN RegionFromImageListImage(TCustomImageList* Images, int Index, TColor Key);

// Builders over the pictures of a skin element: a frame set is eight pictures (corners top-left,
// top-right, bottom-left, bottom-right; edges top, bottom, left, right); edges stretch, corners
// keep their size. In masked mode every piece is composed over the background through its mask
// picture; in plain mode pieces are drawn with the element bitmap's transparent colour. Missing
// pictures count as empty and are left out.
void BuildEditSkinPictures(TKytBitmapsHolder* Pictures, bool Masked, TCustomImageList* Images, TBitmap* Background,
                           TColor Color0, TColor Color1);
void BuildButtonSkinPictures(TKytBitmapsHolder* Pictures, bool Masked, TBitmap* Results[4], TBitmap* Background,
                             TColor Color0, TColor Color1, TColor Color2, TColor Color3);
void BuildComboButtonSkinPictures(TKytBitmapsHolder* Pictures, int State, bool Masked, TCustomImageList* Images,
                                  TBitmap* Background);
void BuildFrameSkinPictures(TKytBitmapsHolder* Pictures, int First, bool Masked, TBitmap* Parts[16],
                            TBitmap* Background);
// Eight built frame pieces (in the order above) around (0, 0, Width, Height): the edges, then
// the corners over their ends.
void DrawFrameSkinPieces(TCanvas* Canvas, const std::unique_ptr<TBitmap>* Pieces, int Width, int Height);
void DrawThreePartSkinStrip(TKytBitmapsHolder* Pictures, int First, int FirstMask, bool Masked, TBitmap* Dest,
                            TBitmap* Source, bool FullHeight);
void DrawTabSkinStrip(TKytBitmapsHolder* Pictures, int First, int FirstMask, bool Masked, TBitmap* Dest,
                      TBitmap* Source, bool FullWidth);
HRGN RegionFromSkinFrame(TKytBitmapsHolder* Pictures, bool Masked, int Width, int Height);
HRGN ButtonSkinRegion(TKytBitmapsHolder* Pictures, bool Masked, int Width, int Height);
