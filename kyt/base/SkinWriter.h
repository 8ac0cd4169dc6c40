#pragma once
// Writing skin files: the tool that makes ".skn" files and the tests that make skins at run time
// use this. Elements are written in the order given; nothing is checked that a reader refuses,
// so tests can also write damaged records on purpose.

#include <optional>

#include "kyt/base/SkinFile.h"
#include "platform/vcl/rtl/BmpCodec.h"

namespace kytskin {

struct ElementSpec {
  std::string name;
  std::uint8_t masked = 0;
  std::uint8_t extraFlag = 0;
  std::int32_t reserved = 0;
  std::vector<std::int32_t> colors;
  BitmapBlock bitmap;             // written only when there are rectangles
  std::vector<Rect> rects;        // PictureCount = rects.size()
  std::vector<std::string> linkNames;  // LinkCount = linkNames.size(): links, then fall-backs
  std::vector<std::int32_t> data;
  std::vector<FontEntry> fonts;
  std::vector<std::uint8_t> trailing;        // bytes behind the payload, inside the record
  std::optional<std::int32_t> recordSize;    // else the true size

  // Adds link k and its fall-back k, keeping LinkCount even.
  void AddLink(const std::string& link, const std::string& fallback = {});
};

struct SkinSpec {
  std::string signature = kSignature;
  std::int32_t version = 1;
  std::int32_t productId = 2;
  std::vector<ElementSpec> elements;
};

std::vector<std::uint8_t> WriteSkin(const SkinSpec& skin);

// A LOGFONTA entry: height, weight, charset and face; the face is cut to 31 characters.
FontEntry MakeFont(std::int32_t color, std::int32_t height, std::int32_t weight, std::uint8_t charset,
                   const std::string& face);
// The face name of a LOGFONTA entry: at most 31 characters, up to the first zero.
std::string FaceName(const FontEntry& font);

// The key colour clFuchsia as a pixel word: blue 255, green 0, red 255.
constexpr std::uint32_t kFuchsiaWord = 0x00FF00FF;

// Pictures packed left to right into one element bitmap (unused pixels clFuchsia), with the
// rectangle of each picture.
struct PackedPictures {
  bmp::Pixels bitmap;
  std::vector<Rect> rects;
};
PackedPictures PackPictures(const std::vector<bmp::Pixels>& pictures);
// A bitmap block holding pixels as a 24-bit BMP file.
BitmapBlock MakeBitmapBlock(const bmp::Pixels& pixels);

}  // namespace kytskin
