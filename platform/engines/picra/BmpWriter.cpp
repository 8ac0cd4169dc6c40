// BMP written as 24 bits a pixel by the class library's codec (reading goes through Qt).

#include "platform/engines/picra/Codecs.h"
#include "platform/vcl/rtl/BmpCodec.h"

namespace picra {

std::optional<Bytes> EncodeBmp(const Picture& picture) {
  return bmp::Encode(picture.bgra.data(), picture.width, picture.height, std::size_t(picture.width) * 4, 24);
}

}  // namespace picra
