#pragma once
// PNG files to 32-bit words (blue, green, red, alpha), rows top-down, over zlib. Window-free, so
// tools and the fuzzer use it without Qt.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/vcl/rtl/BmpCodec.h"

namespace png {

// Reads non-interlaced files of every colour type and bit depth (grey, RGB, palette, grey with
// alpha, RGBA; 16-bit samples keep their high byte), with tRNS transparency. The fourth byte is
// the alpha (255 where the file has none). Interlaced files, damaged chunks (a wrong CRC),
// missing or short data and impossible sizes give nothing.
std::optional<bmp::Pixels> Decode(const std::uint8_t* data, std::size_t size);

}  // namespace png
