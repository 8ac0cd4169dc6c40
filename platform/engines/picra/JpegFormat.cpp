// JPEG through the class library's codec (grey, RGB and CMYK files).

#include "platform/engines/picra/Codecs.h"
#include "platform/vcl/rtl/JpegCodec.h"
#include "platform/vcl/rtl/Streams.h"

namespace picra {

std::optional<Picture> DecodeJpeg(const std::uint8_t* data, std::size_t size) {
  if (size > std::size_t(INT32_MAX)) return std::nullopt;
  JpegCodec codec;
  try {
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<int>(size));
    stream.SetPosition(0);
    codec.LoadFromStream(&stream);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  Picture picture;
  if (!SizeAllowed(codec.Width(), codec.Height())) return std::nullopt;
  picture.width = codec.Width();
  picture.height = codec.Height();
  picture.bgra = codec.Pixels();
  for (std::size_t i = 3; i < picture.bgra.size(); i += 4) picture.bgra[i] = 255;
  return picture;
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
