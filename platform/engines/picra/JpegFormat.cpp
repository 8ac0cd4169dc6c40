// JPEG through the class library's codec (grey, RGB and CMYK files).

#include "platform/engines/picra/Codecs.h"
#include "platform/vcl/rtl/JpegCodec.h"

namespace picra {

// Decodes straight into the picture's own fields, with SizeAllowed handed over as the size check.
// The message is dropped, so callers learn just that decoding failed.
std::optional<Picture> DecodeJpeg(const std::uint8_t* data, std::size_t size) {
  Picture picture;
  std::string message;
  if (!JpegDecode(data, size, 255, picture.bgra, picture.width, picture.height, message,
                  [](int width, int height) { return SizeAllowed(width, height); }))
    return std::nullopt;
  return picture;
}

// Decodes into the array's own memory, without a Picture in between. The place callback creates
// the array through context, which points to the local variable array. The caller owns the result
// and must destroy it.
SAFEARRAY* DecodeJpegArray(const std::uint8_t* data, std::size_t size, int coverWidth, int coverHeight) {
  SAFEARRAY* array = nullptr;
  const JpegPlace place = [](void* context, int width, int height, int fullWidth, int fullHeight) -> JpegRows {
    auto** made = static_cast<SAFEARRAY**>(context);
    if (!SizeAllowed(fullWidth, fullHeight) || !SizeAllowed(width, height)) return {};
    const SAFEARRAYBOUND bounds[3] = {{4, 0}, {ULONG(width), 0}, {ULONG(height), 0}};
    *made = SafeArrayCreate(VT_UI1, 3, bounds);
    if (*made == nullptr) return {};
    // The array keeps its rows from the bottom up.
    const std::ptrdiff_t stride = std::ptrdiff_t(width) * 4;
    // Starts at the last row and steps backwards: at 2 by 3 pixels the stride is 8, and the rows
    // go to offsets 16, 8 and 0.
    return {static_cast<std::uint8_t*>((*made)->pvData) + (height - 1) * stride, -stride};
  };
  std::string message;
  if (JpegDecode(data, size, 255, place, &array, message, coverWidth, coverHeight)) return array;
  // Decoding can fail after the callback has made the array, which then still belongs to this
  // function.
  if (array != nullptr) SafeArrayDestroy(array);
  return nullptr;
}

std::optional<Bytes> EncodeJpeg(const Picture& picture) {
  JpegCodec codec;
  codec.SetCompressionQuality(90);
  codec.SetPixels(picture.width, picture.height, picture.bgra.data(), picture.width * 4);
  try {
    codec.Compress();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return codec.Data();
}

}  // namespace picra
