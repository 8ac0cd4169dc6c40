#pragma once
// The JPEG coding behind TJPEGImage, without a window system: libjpeg turns compressed data into
// 32-bit B, G, R, 0 pixel rows from the top, and back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/rtl/Persistent.h"

class TStream;

// Where a decoder writes: row y at First + y * Stride (a negative stride for pictures kept from the
// bottom row up); a null First refuses the picture.
struct JpegRows {
  BYTE* first = nullptr;
  std::ptrdiff_t stride = 0;
};
// Width x Height is the size decoded, FullWidth x FullHeight the picture's own.
using JpegPlace = JpegRows (*)(void* Context, int Width, int Height, int FullWidth, int FullHeight);

// Decodes a whole JPEG in memory straight into the rows Place gives for its size: 4 bytes a
// pixel, B, G, R and Fourth. False with the decoder's message for data that is not a JPEG, a
// picture over 64 megapixels or one Place refuses.
// With a Cover size, the picture is decoded at the smallest of libjpeg's scales 1/8 .. 8/8 whose
// result is still at least CoverWidth x CoverHeight (each 8 x 8 block then costs about one
// averaged pixel): for pictures that are only shown small.
bool JpegDecode(const BYTE* Data, std::size_t Size, BYTE Fourth, JpegPlace Place, void* Context,
                std::string& Message, int CoverWidth = 0, int CoverHeight = 0);
// The same into Pixels, rows from the top; Allowed, when given, may refuse the size first.
bool JpegDecode(const BYTE* Data, std::size_t Size, BYTE Fourth, std::vector<BYTE>& Pixels, int& Width, int& Height,
                std::string& Message, bool (*Allowed)(int Width, int Height) = nullptr);

class JpegCodec : public TPersistent {
 public:
  void Assign(TPersistent* Source) override;

  // Reads a whole JPEG from the stream's position and decodes it; data that is not a JPEG
  // raises EJPEG with the decoder's message and leaves the image as it was.
  void LoadFromStream(TStream* Stream);
  // Writes the compressed data, compressing the pixels first when they changed.
  void SaveToStream(TStream* Stream);
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);

  // Encodes the pixels at CompressionQuality.
  void Compress();
  int CompressionQuality() const { return quality_; }
  void SetCompressionQuality(int Value);  // 1..100
  bool Grayscale() const { return grayscale_; }
  void SetGrayscale(bool Value) { grayscale_ = Value; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  // Width() * Height() pixels, 4 bytes each (B, G, R, 0), rows from the top.
  const std::vector<BYTE>& Pixels() const { return pixels_; }
  // Takes new pixels (4 bytes each, rows Stride bytes apart, from the top); the compressed data
  // is made again when next needed.
  void SetPixels(int Width, int Height, const BYTE* Rows, int Stride);
  const std::vector<BYTE>& Data() const { return data_; }

 private:
  int width_ = 0;
  int height_ = 0;
  int quality_ = 90;
  bool grayscale_ = false;
  std::vector<BYTE> pixels_;
  std::vector<BYTE> data_;
};
