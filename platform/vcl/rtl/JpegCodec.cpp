/*
 * Converts between compressed JPEG data and rows of four-byte pixels by driving libjpeg. Both
 * directions follow the same pattern: an inner function holds the setjmp and the libjpeg calls and
 * returns false with a message in a plain char array, and an outer one owns the vectors and
 * strings and turns failure into a result or an EJPEG. JpegCodec keeps pixels_ and data_ as two
 * forms of one picture. Loading fills both, SetPixels empties data_, and saving calls Compress
 * when data_ is empty.
 */
#include "platform/vcl/rtl/JpegCodec.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "platform/vcl/rtl/Streams.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

namespace {

// Larger pictures are refused rather than decoded: outside data must not take all memory.
constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;

// libjpeg reports fatal errors through error_exit, which must not return. These helpers keep
// every C++ object outside the functions that call setjmp, so the jump skips no destructor.
struct ErrorManager {
  // Must stay the first member: libjpeg only knows the address of pub, and ExitWithError casts
  // that address back to the whole ErrorManager.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ExitWithError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// Replaces libjpeg's default output, which prints to stderr. Warnings do not stop decoding, so a
// slightly damaged picture still gives pixels.
void IgnoreWarning(j_common_ptr) {}

// CMYK rows (inverted by Adobe's convention when `inverted`) become B, G, R, 0 in place.
void CmykToBgr(BYTE* pixels, std::size_t count, bool inverted) {
  for (std::size_t i = 0; i < count; ++i) {
    BYTE* p = pixels + i * 4;
    // All four values are read before any is written, since the result overwrites them. Inverted
    // data 255, 0, 0, 255 gives B = 0, G = 0, R = 255 * 255 / 255 = 255, pure red; without
    // inversion the same red is stored as 0, 255, 255, 0.
    int c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    p[0] = static_cast<BYTE>(y * k / 255);
    p[1] = static_cast<BYTE>(m * k / 255);
    p[2] = static_cast<BYTE>(c * k / 255);
  }
}

// Decodes into the rows Place gives, converting CMYK rows and writing the fourth byte as each row
// arrives, while it is still in the cache.
bool DecodeJpeg(const BYTE* data, std::size_t size, BYTE fourth, JpegPlace place, void* context, char* message,
                int coverWidth, int coverHeight) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ExitWithError;
  errors.pub.output_message = IgnoreWarning;
  // The first pass returns 0 and goes on; a fatal error in a later libjpeg call lands here again
  // with 1, and the decoder is released.
  if (setjmp(errors.jump)) {
    std::strcpy(message, errors.message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  // The data is not copied, so it must stay in place until decoding ends. Empty input is a fatal
  // error here and takes the setjmp path.
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  const bool invertedCmyk = cmyk && info.saw_Adobe_marker;
  // libjpeg turns YCCK into CMYK but has no conversion from CMYK to BGRA, so CmykToBgr does that
  // last step.
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  if (coverWidth > 0 && coverHeight > 0) {
    info.scale_denom = 8;
    // A 4000 x 3000 picture to cover 600 x 400 gives 500 x 375 at 1/8, which is too small, and
    // 1000 x 750 at 2/8, where the loop stops. When no reduced size is enough, scale_num ends at
    // 8, the full size.
    for (info.scale_num = 1; info.scale_num < 8; ++info.scale_num) {
      jpeg_calc_output_dimensions(&info);
      if (info.output_width >= JDIMENSION(coverWidth) && info.output_height >= JDIMENSION(coverHeight)) break;
    }
  }
  jpeg_start_decompress(&info);
  // The limit is on the picture itself, so a reduced decoding refuses what a whole one would.
  std::uint64_t pixelCount = std::uint64_t{info.image_width} * info.image_height;
  if (pixelCount > kMaxPixels || info.output_components != 4) {
    std::strcpy(message, pixelCount > kMaxPixels ? "JPEG image too large" : "Unsupported JPEG colour format");
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Called only after the size check, so nothing is allocated for a refused picture. Place must
  // not throw, or the decoder would not be released.
  const JpegRows rows = place(context, static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                              static_cast<int>(info.image_width), static_cast<int>(info.image_height));
  if (rows.first == nullptr) {
    std::strcpy(message, "Out of memory");
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    // The signed offset allows a negative stride: with 3 rows and a stride of -400, first points
    // 800 bytes into the buffer and row 2 lands at its start.
    JSAMPROW row = rows.first + std::ptrdiff_t(info.output_scanline) * rows.stride;
    jpeg_read_scanlines(&info, &row, 1);
    if (cmyk) CmykToBgr(row, info.output_width, invertedCmyk);
    // BGRA output already has 255 in the fourth byte, so only other values need writing; in CMYK
    // rows that byte still holds K.
    if (cmyk || fourth != 255)
      for (std::size_t i = 3; i < std::size_t{info.output_width} * 4; i += 4) row[i] = fourth;
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

struct Encoded {
  unsigned char* buffer = nullptr;  // malloc'ed by libjpeg
  unsigned long size = 0;
};

bool EncodeJpeg(const BYTE* pixels, int width, int height, int quality, bool grayscale, Encoded* out,
                char* message) {
  jpeg_compress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ExitWithError;
  errors.pub.output_message = IgnoreWarning;
  if (setjmp(errors.jump)) {
    std::strcpy(message, errors.message);
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &out->buffer, &out->size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  // The X marks the fourth byte as unused, so the 0 stored there is not taken for transparency.
  info.in_color_space = JCS_EXT_BGRX;
  // Needs in_color_space to be set, and must precede the colour space and quality calls, whose
  // settings it would otherwise overwrite.
  jpeg_set_defaults(&info);
  if (grayscale) jpeg_set_colorspace(&info, JCS_GRAYSCALE);
  // TRUE keeps the quantization tables within the baseline range, which every JPEG decoder can
  // read.
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    auto row = const_cast<JSAMPROW>(pixels + std::size_t{info.next_scanline} * width * 4);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

void JpegCodec::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<JpegCodec*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  width_ = source->width_;
  height_ = source->height_;
  quality_ = source->quality_;
  grayscale_ = source->grayscale_;
  pixels_ = source->pixels_;
  // With the compressed bytes copied too, saving the copy needs no second lossy encoding when the
  // source had them.
  data_ = source->data_;
}

void JpegCodec::LoadFromStream(TStream* Stream) {
  std::int64_t size = std::max<std::int64_t>(Stream->Size() - Stream->Position(), 0);
  std::vector<BYTE> data(static_cast<std::size_t>(size));
  Stream->ReadBuffer(data.data(), static_cast<int>(data.size()));
  std::vector<BYTE> pixels;
  int width = 0, height = 0;
  std::string message;
  if (!JpegDecode(data.data(), data.size(), 0, pixels, width, height, message)) throw EJPEG(Utf8ToString(message));
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  // Keeping the original bytes means that saving an unchanged picture writes them back without
  // loss.
  data_ = std::move(data);
}

bool JpegDecode(const BYTE* Data, std::size_t Size, BYTE Fourth, JpegPlace Place, void* Context,
                std::string& Message, int CoverWidth, int CoverHeight) {
  char message[JMSG_LENGTH_MAX] = {};
  const bool decoded = DecodeJpeg(Data, Size, Fourth, Place, Context, message, CoverWidth, CoverHeight);
  if (!decoded) Message = message;
  return decoded;
}

bool JpegDecode(const BYTE* Data, std::size_t Size, BYTE Fourth, std::vector<BYTE>& Pixels, int& Width, int& Height,
                std::string& Message, bool (*Allowed)(int Width, int Height)) {
  struct Target {
    std::vector<BYTE>& pixels;
    int& width;
    int& height;
    bool (*allowed)(int, int);
  } target{Pixels, Width, Height, Allowed};
  // A lambda without captures converts to the plain function pointer JpegPlace, so its targets
  // travel through context.
  const JpegPlace place = [](void* context, int width, int height, int, int) -> JpegRows {
    auto* t = static_cast<Target*>(context);
    if (t->allowed != nullptr && !t->allowed(width, height)) return {};
    // Caught here because an exception passing through DecodeJpeg would skip
    // jpeg_destroy_decompress.
    try {
      t->pixels.resize(std::size_t(width) * height * 4);
    } catch (const std::bad_alloc&) {
      return {};
    }
    t->width = width, t->height = height;
    return {t->pixels.data(), std::ptrdiff_t(width) * 4};
  };
  return JpegDecode(Data, Size, Fourth, place, &target, Message);
}

void JpegCodec::SaveToStream(TStream* Stream) {
  if (data_.empty()) Compress();
  if (!data_.empty()) Stream->WriteBuffer(data_.data(), static_cast<int>(data_.size()));
}

void JpegCodec::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void JpegCodec::SaveToFile(const String& FileName) {
  if (data_.empty()) Compress();
  WriteFileReplacing(FileName, data_.data(), data_.size());
}

void JpegCodec::Compress() {
  if (Empty()) return;
  Encoded encoded;
  char message[JMSG_LENGTH_MAX] = {};
  bool done = EncodeJpeg(pixels_.data(), width_, height_, quality_, grayscale_, &encoded, message);
  if (done) data_.assign(encoded.buffer, encoded.buffer + encoded.size);
  std::free(encoded.buffer);
  if (!done) throw EJPEG(Utf8ToString(message));
}

// data_ is left alone, so a new quality shows only after the next Compress.
void JpegCodec::SetCompressionQuality(int Value) { quality_ = std::clamp(Value, 1, 100); }

void JpegCodec::SetPixels(int Width, int Height, const BYTE* Rows, int Stride) {
  width_ = std::max(Width, 0);
  height_ = std::max(Height, 0);
  // Widening first keeps the product out of int: 30000 x 30000 x 4 is 3.6 billion.
  pixels_.resize(std::size_t(width_) * height_ * 4);
  // Rows are packed without padding: at width 3 and Stride 16, 12 bytes of each row are copied.
  for (int y = 0; y < height_; ++y)
    std::memcpy(pixels_.data() + std::size_t(y) * width_ * 4, Rows + std::size_t(y) * Stride,
                std::size_t(width_) * 4);
  data_.clear();
}
