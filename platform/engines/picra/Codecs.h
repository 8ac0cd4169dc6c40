#pragma once
// The picture formats: each reader turns a whole file's bytes into a picture or refuses it
// (damaged, cut short, too large, a variant it does not read); each writer gives a whole file.

#include <optional>
#include <string_view>

#include "platform/engines/picra/Picture.h"

namespace picra {

enum class Format { Bmp, Ico, Jpeg, Png, Gif, Tiff, Pcx, Tga, Ras, Jpeg2000, Wmf, Emf };
inline constexpr int kFormatCount = 12;

// By the file's signature; TGA, which has none, by the extension (lower case, with the dot).
std::optional<Format> DetectFormat(const std::uint8_t* data, std::size_t size, std::string_view extension);
std::optional<Picture> Decode(Format format, const std::uint8_t* data, std::size_t size);

// Readers.
std::optional<Picture> DecodeWithQt(Format format, const std::uint8_t* data, std::size_t size);  // BMP ICO PNG GIF
std::optional<Picture> DecodeJpeg(const std::uint8_t* data, std::size_t size);
// The same straight into a new pixel array (rows from the bottom), without a picture between;
// with a cover size, reduced as far as it still covers it (JpegDecode).
SAFEARRAY* DecodeJpegArray(const std::uint8_t* data, std::size_t size, int coverWidth = 0, int coverHeight = 0);
std::optional<Picture> DecodeTiff(const std::uint8_t* data, std::size_t size);
std::optional<Picture> DecodeJpeg2000(const std::uint8_t* data, std::size_t size);
std::optional<Picture> DecodePcx(const std::uint8_t* data, std::size_t size);
std::optional<Picture> DecodeTga(const std::uint8_t* data, std::size_t size);
std::optional<Picture> DecodeRas(const std::uint8_t* data, std::size_t size);
std::optional<Picture> DecodeWmf(const std::uint8_t* data, std::size_t size);
std::optional<Picture> DecodeEmf(const std::uint8_t* data, std::size_t size);
// A packed device-independent bitmap (header, colours, bits) as metafiles carry it.
std::optional<Picture> DecodeDib(const std::uint8_t* data, std::size_t size);

// Writers.
std::optional<Bytes> EncodeBmp(const Picture& picture);   // 24 bits a pixel
std::optional<Bytes> EncodeJpeg(const Picture& picture);  // quality 90
std::optional<Bytes> EncodePng(const Picture& picture);   // with opacity
std::optional<Bytes> EncodeTiff(const Picture& picture);  // LZW, with opacity
std::optional<Bytes> EncodeGif(const Picture& picture);   // 256 colours, opacity under 128 transparent
std::optional<Bytes> EncodePcx(const Picture& picture);   // 24 bits, RLE
std::optional<Bytes> EncodeTga(const Picture& picture);   // 32 bits, RLE
std::optional<Bytes> EncodeRas(const Picture& picture);   // 24 bits
std::optional<Bytes> EncodeWmf(const Picture& picture);   // placeable, one StretchDIB record
std::optional<Bytes> EncodeEmf(const Picture& picture);   // one EMR_STRETCHDIBITS record
// The 32-bit bottom-up packed DIB the metafile writers embed.
Bytes EncodeDib(const Picture& picture);

}  // namespace picra
