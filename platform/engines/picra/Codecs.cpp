/*
 * Recognises a picture format from the leading bytes of a file and hands the bytes to the reader
 * for that format. Detection and decoding are separate steps, so a reader may still refuse data
 * whose signature matched.
 */
#include "platform/engines/picra/Codecs.h"

#include <cstring>

#include "platform/engines/picra/Endian.h"

namespace picra {

namespace {

// The size test comes first so that short data is never read past its end. The length is passed
// because some signatures contain zero bytes.
bool StartsWith(const std::uint8_t* data, std::size_t size, const char* signature, std::size_t length) {
  return size >= length && std::memcmp(data, signature, length) == 0;
}

}  // namespace

std::optional<Format> DetectFormat(const std::uint8_t* data, std::size_t size, std::string_view extension) {
  if (StartsWith(data, size, "BM", 2)) return Format::Bmp;
  if (StartsWith(data, size, "\0\0\1\0", 4)) return Format::Ico;
  if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) return Format::Jpeg;
  if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) return Format::Png;
  if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6)) return Format::Gif;
  if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4)) return Format::Tiff;
  if (StartsWith(data, size, "\x59\xA6\x6A\x95", 4)) return Format::Ras;
  if (StartsWith(data, size, "\xFF\x4F\xFF\x51", 4) ||
      StartsWith(data, size, "\0\0\0\x0CjP  \r\n\x87\n", 12))
    return Format::Jpeg2000;
  if (StartsWith(data, size, "\xD7\xCD\xC6\x9A", 4)) return Format::Wmf;
  // A metafile without the placeable signature is known only by plausible header fields, so
  // several must agree.
  if (size >= 18 && (Le16(data) == 1 || Le16(data) == 2) && Le16(data + 2) == 9 &&
      (Le16(data + 4) == 0x0100 || Le16(data + 4) == 0x0300))
    return Format::Wmf;
  if (size >= 44 && Le32(data) == 1 && std::memcmp(data + 40, " EMF", 4) == 0) return Format::Emf;
  // One signature byte is weak evidence, so the version and encoding bytes are checked too, after
  // the stronger signatures.
  if (size >= 128 && data[0] == 0x0A && data[1] <= 5 && data[2] == 1) return Format::Pcx;
  // The extension counts only when no signature matched: a PNG named .tga is still read as PNG.
  if (extension == ".tga") return Format::Tga;
  return std::nullopt;
}

std::optional<Picture> Decode(Format format, const std::uint8_t* data, std::size_t size) {
  switch (format) {
    case Format::Bmp:
    case Format::Ico:
    case Format::Png:
    case Format::Gif:
      return DecodeWithQt(format, data, size);
    case Format::Jpeg:
      return DecodeJpeg(data, size);
    case Format::Tiff:
      return DecodeTiff(data, size);
    case Format::Pcx:
      return DecodePcx(data, size);
    case Format::Tga:
      return DecodeTga(data, size);
    case Format::Ras:
      return DecodeRas(data, size);
    case Format::Jpeg2000:
      return DecodeJpeg2000(data, size);
    case Format::Wmf:
      return DecodeWmf(data, size);
    case Format::Emf:
      return DecodeEmf(data, size);
  }
  // Reached only for a value outside the enumerators.
  return std::nullopt;
}

}  // namespace picra
