#pragma once
// TJPEGImage: the JPEG picture type. It loads and saves JPEG data through libjpeg (JpegCodec),
// draws like any graphic, and assigns to and from a TBitmap.

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/rtl/JpegCodec.h"

class TJPEGImage : public TGraphic {
 public:
  void Assign(TPersistent* Source) override;
  bool Empty() const override { return codec_.Empty(); }
  int Width() const override { return codec_.Width(); }
  int Height() const override { return codec_.Height(); }
  // A JPEG's size comes from its pixels: these keep the size.
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  TGraphic* NewOfSameKind() const override { return new TJPEGImage; }
  // Data that is not a JPEG raises EJPEG with the decoder's message.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;

  // Encodes the pixels again at CompressionQuality.
  void Compress() { codec_.Compress(); }
  int CompressionQuality() const { return codec_.CompressionQuality(); }
  void SetCompressionQuality(int Value) { codec_.SetCompressionQuality(Value); }
  bool Grayscale() const { return codec_.Grayscale(); }
  void SetGrayscale(bool Value) { codec_.SetGrayscale(Value); }

 protected:
  void AssignTo(TPersistent* Dest) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

 private:
  void CopyTo(TBitmap* Bitmap) const;
  JpegCodec codec_;
};
