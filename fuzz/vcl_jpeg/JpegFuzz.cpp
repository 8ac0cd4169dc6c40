// Pictures and project previews come from files: decoding any bytes must fail cleanly or give a
// picture, never crash.
#include <cstddef>
#include <cstdint>

#include "platform/vcl/rtl/JpegCodec.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/vcl/rtl/SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<int>(size));
  stream.SetPosition(0);
  JpegCodec image;
  try {
    image.LoadFromStream(&stream);
  } catch (const EJPEG&) {
    return 0;
  }
  if (image.Pixels().size() != static_cast<std::size_t>(image.Width()) * image.Height() * 4) __builtin_trap();
  return 0;
}
