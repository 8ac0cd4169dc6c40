/*
 * Carries pixels between the JPEG codec and bitmaps as 32-bit rows, and tells listeners through
 * Changed when the picture is replaced by Assign or a load.
 */
#include "platform/vcl/Jpeg.h"

#include <cstring>

void TJPEGImage::Assign(TPersistent* Source) {
  if (auto* jpeg = dynamic_cast<TJPEGImage*>(Source)) {
    codec_.Assign(&jpeg->codec_);
    Changed(this);
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    // The codec takes one block without gaps, so row y starts at y * Width * 4: with a width of
    // 10, row 2 starts at byte 80.
    std::vector<BYTE> rows(static_cast<size_t>(bitmap->Width()) * bitmap->Height() * 4);
    for (int y = 0; y < bitmap->Height(); ++y)
      std::memcpy(rows.data() + static_cast<size_t>(y) * bitmap->Width() * 4, bitmap->ScanLine(y),
                  static_cast<size_t>(bitmap->Width()) * 4);
    codec_.SetPixels(bitmap->Width(), bitmap->Height(), rows.data(), bitmap->Width() * 4);
    Changed(this);
  } else {
    TGraphic::Assign(Source);
  }
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
    CopyTo(bitmap);
    return;
  }
  TGraphic::AssignTo(Dest);
}

// The format and size are set before ScanLine is asked for, because the copy writes four bytes per
// pixel into rows of that length.
void TJPEGImage::CopyTo(TBitmap* Bitmap) const {
  Bitmap->SetPixelFormat(pf32bit);
  Bitmap->SetSize(Width(), Height());
  const std::vector<BYTE>& pixels = codec_.Pixels();
  for (int y = 0; y < Height(); ++y)
    std::memcpy(Bitmap->ScanLine(y), pixels.data() + static_cast<size_t>(y) * Width() * 4,
                static_cast<size_t>(Width()) * 4);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
  codec_.LoadFromStream(Stream);
  Changed(this);
}

void TJPEGImage::SaveToStream(TStream* Stream) { codec_.SaveToStream(Stream); }

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  // An empty picture has no pixels to stretch, so nothing is drawn.
  if (Empty()) return;
  TBitmap bitmap;
  CopyTo(&bitmap);
  ACanvas->StretchDraw(Rect, &bitmap);
}
