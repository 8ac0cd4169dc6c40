/*
 * Handles images kept as three-dimensional byte arrays, converts between bytes, text and Base64,
 * and trims paths. The pixel functions go through ImagePixels, whose null result for an unsuitable
 * or empty array makes them do nothing. Base64 work is split in two: a coder takes long runs of
 * whole groups and reports how many it did, and simple loops finish what it left, including the
 * padding. Look-up tables and the choice of coder are made on first use and then shared.
 */
#include "faltis/Myutils.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/win/CodePages.h"
#include "platform/win/WinStrings.h"

namespace Myutils {

namespace {

// Bounds are kept last dimension first: rgsabound[0] is the height, [1] the width, [2] the bytes
// per pixel.
bool IsImage(const SAFEARRAY* Image) {
  return Image != nullptr && Image->cDims == 3 && Image->cbElements == 1;
}

}  // namespace

// Anything that is not an image measures 0, so the sizes can be asked for without a check
// beforehand.
int ImageWidth(const SAFEARRAY* Image) { return IsImage(Image) ? int(Image->rgsabound[1].cElements) : 0; }

int ImageHeight(const SAFEARRAY* Image) { return IsImage(Image) ? int(Image->rgsabound[0].cElements) : 0; }

// Gives the array's own storage, not a copy, so the pointer is good only while the array exists.
// Four bytes per pixel are required because callers step through it in 32-bit units.
std::uint32_t* ImagePixels(SAFEARRAY* Image) {
  if (!IsImage(Image) || Image->rgsabound[2].cElements != 4 || ImageWidth(Image) == 0 || ImageHeight(Image) == 0)
    return nullptr;
  return static_cast<std::uint32_t*>(Image->pvData);
}

SAFEARRAY* CreateImageArray(int Width, int Height, int BytesPerPixel) {
  if (Width < 0 || Height < 0 || BytesPerPixel <= 0) return nullptr;
  // SafeArrayCreate clears the elements of a plain array.
  const SAFEARRAYBOUND bounds[3] = {{ULONG(BytesPerPixel), 0}, {ULONG(Width), 0}, {ULONG(Height), 0}};
  return SafeArrayCreate(VT_UI1, 3, bounds);
}

// The content is undefined until it is written, so this suits only callers that set every pixel,
// as Turn does.
SAFEARRAY* CreateUnclearedImageArray(int Width, int Height) {
  if (Width < 0 || Height < 0) return nullptr;
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {ULONG(Width), 0}, {ULONG(Height), 0}};
  return SafeArrayCreateUncleared(VT_UI1, 3, bounds);
}

// The filled block sits at the start of the lines but in the last rows of the array: with 100 rows
// and a Height of 30, rows 70 to 99 are filled. Sizes beyond the image are cut to it, and negative
// ones fill nothing.
void FillPixels(SAFEARRAY* Image, std::uint32_t Value, int Width, int Height) {
  std::uint32_t* pixels = ImagePixels(Image);
  if (pixels == nullptr) return;
  const int w = ImageWidth(Image), h = ImageHeight(Image);
  const int fillWidth = std::clamp(Width, 0, w), fillHeight = std::clamp(Height, 0, h);
  for (int row = h - fillHeight; row < h; ++row) {
    // The cast comes before the multiplication, so the offset is not computed in int, where a
    // large image could overflow.
    std::uint32_t* line = pixels + std::size_t(row) * w;
    std::fill(line, line + fillWidth, Value);
  }
}

void FillImage(SAFEARRAY* Image, std::uint32_t Value) { FillPixels(Image, Value, ImageWidth(Image), ImageHeight(Image)); }

namespace {

// Copies every source pixel (r, c) to the destination index Target(r, c), in tiles, so that the
// scattered writes stay within a few cache lines.
template <typename Target>
SAFEARRAY* Turn(SAFEARRAY* Image, Target target) {
  if (!IsImage(Image) || Image->rgsabound[2].cElements != 4) return nullptr;
  const std::uint32_t* source = ImagePixels(Image);
  const int w = ImageWidth(Image), h = ImageHeight(Image);
  // Width and height change places.
  SAFEARRAY* result = CreateUnclearedImageArray(h, w);  // every pixel is written below
  // After the check above, a null source means that one side is 0: the turned, equally empty array
  // is then the right result.
  if (result == nullptr || source == nullptr) return result;
  std::uint32_t* destination = ImagePixels(result);
  constexpr int kTile = 64;
  for (int r0 = 0; r0 < h; r0 += kTile) {
    const int r1 = std::min(h, r0 + kTile);
    for (int c0 = 0; c0 < w; c0 += kTile) {
      // The last tile may be narrower: a width of 150 is done as columns 0 to 63, 64 to 127 and
      // 128 to 149.
      const int c1 = std::min(w, c0 + kTile);
      for (int r = r0; r < r1; ++r) {
        const std::uint32_t* line = source + std::size_t(r) * w;
        for (int c = c0; c < c1; ++c) destination[target(r, c, w, h)] = line[c];
      }
    }
  }
  return result;
}

}  // namespace

SAFEARRAY* RotateImageLeft(SAFEARRAY* Image) {
  // A pixel goes to row w - 1 - c, column r, in lines of h pixels. With w = 3 and h = 2, the pixel
  // at (0, 2) goes to index 0 and the one at (0, 0) to index 4.
  return Turn(Image, [](int r, int c, int w, int h) { return std::size_t(w - 1 - c) * h + r; });
}

SAFEARRAY* RotateImageRight(SAFEARRAY* Image) {
  // A pixel goes to row c, column h - 1 - r. With w = 3 and h = 2, the pixel at (1, 0) goes to
  // index 0 and the one at (0, 0) to index 1.
  return Turn(Image, [](int r, int c, int, int h) { return std::size_t(c) * h + (h - 1 - r); });
}

// Covers the area both images share, counted from the first row and column, and leaves the other
// three channels alone. Channel numbers are forced into 0 to 3, so 7 means 3. Source and
// destination may be the same array.
void CopyImageChannel(SAFEARRAY* Source, SAFEARRAY* Destination, int SourceChannel, int DestinationChannel) {
  const auto* source = reinterpret_cast<const std::uint8_t*>(ImagePixels(Source));
  auto* destination = reinterpret_cast<std::uint8_t*>(ImagePixels(Destination));
  if (source == nullptr || destination == nullptr) return;
  const int from = std::clamp(SourceChannel, 0, 3), to = std::clamp(DestinationChannel, 0, 3);
  const int sw = ImageWidth(Source), dw = ImageWidth(Destination);
  const int width = std::min(sw, dw), height = std::min(ImageHeight(Source), ImageHeight(Destination));
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* s = source + std::size_t(row) * sw * 4 + from;
    std::uint8_t* d = destination + std::size_t(row) * dw * 4 + to;
    for (int x = 0; x < width; ++x) d[x * 4] = s[x * 4];
  }
}

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// For each place in a group of four, each character's six bits already at their place in the
// three bytes (the first byte lowest): a group decodes with four look-ups and no shifts. "=" and
// every other character outside the alphabet decode as 0.
using DecodeTables = std::array<std::array<std::uint32_t, 256>, 4>;

const DecodeTables& DecodeTable() {
  static const DecodeTables tables = [] {
    DecodeTables made{};
    for (std::uint32_t i = 0; i < 64; ++i) {
      const auto c = std::uint8_t(kAlphabet[i]);
      // "TWFu" has the values 19, 22, 5 and 46. They give 0x4C, 0x6001, 0x400100 and 0x2E0000,
      // which combine to 0x6E614D: lowest byte first, that is "Man".
      made[0][c] = i << 2;
      made[1][c] = i >> 4 | (i & 15) << 12;
      made[2][c] = (i >> 2) << 8 | (i & 3) << 22;
      made[3][c] = i << 16;
    }
    return made;
  }();
  return tables;
}

// The characters of each twelve bits, two a look-up.
template <typename Char>
const std::array<Char, 2 * 4096>& EncodePairs() {
  static const std::array<Char, 2 * 4096> pairs = [] {
    std::array<Char, 2 * 4096> made{};
    for (std::size_t i = 0; i < 4096; ++i) {
      // The upper six bits choose the first character: 0x4D6 is 19 * 64 + 22 and gives "TW".
      made[2 * i] = Char(kAlphabet[i >> 6]);
      made[2 * i + 1] = Char(kAlphabet[i & 63]);
    }
    return made;
  }();
  return pairs;
}

}  // namespace

namespace {

// Two groups from one eight-byte read while the bytes last: the plain coder's run.
template <typename Char>
std::size_t EncodeGroupPairs(const std::uint8_t* In, std::size_t Groups, Char* Out) {
  const Char* pairs = EncodePairs<Char>().data();
  std::size_t g = 0;
  // Each pass uses six bytes but reads eight, so a third group must remain to cover the extra two.
  // With 5 groups the passes start at 0 and 2, and the last group is left to the caller.
  for (; g + 3 <= Groups; g += 2, In += 6, Out += 8) {
    std::uint64_t w;
    std::memcpy(&w, In, 8);
    // Puts the first input byte on top, so the four twelve-bit pieces lie at bits 52, 40, 28 and
    // 16. The lowest 16 bits are the two bytes read in excess and are not used.
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    std::memcpy(Out, pairs + 2 * (w >> 52), 2 * sizeof(Char));
    std::memcpy(Out + 2, pairs + 2 * (w >> 40 & 0xFFF), 2 * sizeof(Char));
    std::memcpy(Out + 4, pairs + 2 * (w >> 28 & 0xFFF), 2 * sizeof(Char));
    std::memcpy(Out + 6, pairs + 2 * (w >> 16 & 0xFFF), 2 * sizeof(Char));
  }
  return g;
}

// Two groups from one eight-character read while neither holds "=" and the eight bytes written
// fit in Room. The tables decode any other character outside the alphabet as 0.
std::size_t DecodeGroupPairs(const char* In, std::size_t Groups, std::uint8_t* Out, std::size_t Room) {
  // The tables and the eight-byte store rely on the lowest byte coming first. Elsewhere no group
  // is done here, and the caller decodes them one by one.
  if constexpr (std::endian::native != std::endian::little) return 0;
  const DecodeTables& tables = DecodeTable();
  std::size_t g = 0;
  // Eight bytes are stored though six count; the next store overwrites the other two. With Room
  // for just six, the pair is therefore left to the caller.
  for (; g + 2 <= Groups && g * 3 + 8 <= Room; g += 2, In += 8, Out += 6) {
    std::uint64_t w;
    std::memcpy(&w, In, 8);
    // The exclusive or turns each "=" into a zero byte, and the test below is nonzero exactly when
    // the word contains one. The whole pair is then left undone, even if its first group has no
    // padding.
    const std::uint64_t pads = w ^ 0x3D3D3D3D3D3D3D3Dull;
    if (((pads - 0x0101010101010101ull) & ~pads & 0x8080808080808080ull) != 0) break;
    const std::uint64_t first =
        tables[0][w & 255] | tables[1][w >> 8 & 255] | tables[2][w >> 16 & 255] | tables[3][w >> 24 & 255];
    const std::uint64_t second =
        tables[0][w >> 32 & 255] | tables[1][w >> 40 & 255] | tables[2][w >> 48 & 255] | tables[3][w >> 56];
    const std::uint64_t bytes = first | second << 24;
    std::memcpy(Out, &bytes, 8);
  }
  return g;
}

const Base64Coder& FastestCoder() {
  static const Base64Coder fastest = Base64Coders().front();
  return fastest;
}

// Writes the Base64 of Bytes to Out, which has room for Base64Length(Bytes.size()) characters.
template <typename Char>
void EncodeBase64(std::string_view Bytes, Char* out, const Base64Coder& Coder) {
  const std::size_t groups = Bytes.size() / 3, rest = Bytes.size() % 3;
  const auto* in = reinterpret_cast<const std::uint8_t*>(Bytes.data());
  const Char* pairs = EncodePairs<Char>().data();
  std::size_t g;
  // Coder applies to one-byte characters; wider text takes the plain run whatever coder is passed.
  // Either may stop short of groups, and the loop below continues from g.
  if constexpr (sizeof(Char) == 1) g = Coder.Encode(in, groups, out);
  else g = EncodeGroupPairs(in, groups, out);
  in += 3 * g, out += 4 * g;
  for (; g < groups; ++g, in += 3, out += 4) {
    const std::uint32_t v = std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
    std::memcpy(out, pairs + 2 * (v >> 12), 2 * sizeof(Char));
    std::memcpy(out + 2, pairs + 2 * (v & 0xFFF), 2 * sizeof(Char));
  }
  if (rest != 0) {
    // The absent bytes count as 0. The single byte 0x4D becomes 0x4D0000, whose top two sixes are
    // 19 and 16, and is written as "TQ==".
    const std::uint32_t v = std::uint32_t(in[0]) << 16 | (rest == 2 ? std::uint32_t(in[1]) << 8 : 0);
    out[0] = Char(kAlphabet[v >> 18]);
    out[1] = Char(kAlphabet[v >> 12 & 63]);
    out[2] = Char(rest == 2 ? kAlphabet[v >> 6 & 63] : '=');
    out[3] = Char('=');
  }
}

// Rounds up to whole groups: 3 bytes take 4 characters, 4 bytes take 8.
std::size_t Base64Length(std::size_t Bytes) { return (Bytes + 2) / 3 * 4; }

}  // namespace

const std::vector<Base64Coder>& Base64Coders() {
  static const std::vector<Base64Coder> coders = [] {
    std::vector<Base64Coder> made;
    // The order matters, as FastestCoder takes the front entry. The plain coder is added in any
    // case, so the list is never empty.
    if (const std::optional<Base64Coder> vector = Base64VectorCoder()) made.push_back(*vector);
    made.push_back({"plain", EncodeGroupPairs<char>, DecodeGroupPairs});
    return made;
  }();
  return coders;
}

std::string Base64Encode(std::string_view Bytes, const Base64Coder& Coder) {
  std::string text(Base64Length(Bytes.size()), '\0');
  EncodeBase64(Bytes, text.data(), Coder);
  return text;
}

std::string Base64Encode(std::string_view Bytes) { return Base64Encode(Bytes, FastestCoder()); }

namespace {

template <typename Text>
void AppendBase64To(Text& Out, std::string_view Bytes) {
  // Through a small buffer, so that the large text is written once and never cleared first.
  constexpr std::size_t kChunk = 3 * 1024;
  typename Text::value_type buffer[kChunk / 3 * 4];
  Out.reserve(Out.size() + Base64Length(Bytes.size()));
  for (std::size_t at = 0; at < Bytes.size(); at += kChunk) {
    const std::string_view part = Bytes.substr(at, kChunk);
    EncodeBase64(part, buffer, FastestCoder());
    Out.append(buffer, Base64Length(part.size()));
  }
}

}  // namespace

void AppendBase64(String& Text, std::string_view Bytes) { AppendBase64To(Text, Bytes); }

void AppendBase64(std::string& Text, std::string_view Bytes) { AppendBase64To(Text, Bytes); }

namespace {

// Decodes whole groups of four into Out, which has room for Room bytes: the count of bytes, or
// none when they would not fit.
template <typename Char>
std::optional<std::size_t> DecodeGroups(const Char* In, std::size_t Groups, std::uint8_t* Out, std::size_t Room,
                                        [[maybe_unused]] const Base64Coder& Coder) {
  const DecodeTables& tables = DecodeTable();
  // Outside the tables' range, as every other character outside the alphabet: 0.
  const auto value = [&tables](int Place, Char c) -> std::uint32_t {
    // Made unsigned first, as a plain char from 0x80 up may be negative and would index before the
    // table.
    return std::make_unsigned_t<Char>(c) < 256 ? tables[Place][std::make_unsigned_t<Char>(c)] : 0;
  };
  std::size_t g = 0, count = 0;
  while (g < Groups) {
    if constexpr (sizeof(Char) == 1) {
      const std::size_t run = Coder.Decode(In + 4 * g, Groups - g, Out + count, Room - count);
      g += run, count += 3 * run;
    }
    // What stopped the run (padding, other characters, the end of Room): a few groups one by one.
    for (const std::size_t end = std::min(Groups, g + 8); g < end; ++g) {
      const Char* group = In + 4 * g;
      const std::uint32_t v = value(0, group[0]) | value(1, group[1]) | value(2, group[2]) | value(3, group[3]);
      // "=" in third place leaves one byte, in fourth place two. Padding does not end the
      // decoding: groups after it are decoded as well.
      const std::size_t n = group[2] == Char('=') ? 1 : group[3] == Char('=') ? 2 : 3;
      // Tested before the group is stored, so nothing goes past Room, but earlier groups are
      // already in Out when this fails.
      if (Room - count < n) return std::nullopt;
      Out[count] = std::uint8_t(v);
      if (n > 1) Out[count + 1] = std::uint8_t(v >> 8);
      if (n > 2) Out[count + 2] = std::uint8_t(v >> 16);
      count += n;
    }
  }
  return count;
}

template <typename Char>
std::optional<std::string> DecodeBase64(const Char* Text, std::size_t Length, int& Count) {
  Count = 0;
  if (Length % 4 != 0) return std::nullopt;
  // A Length of 0 with a non-null Text means text up to its terminator, which must then exist. It
  // is cut to whole groups: 10 characters count as 8.
  if (Length == 0 && Text != nullptr) Length = std::char_traits<Char>::length(Text) / 4 * 4;
  std::string bytes(Length / 4 * 3, '\0');
  // The result can be used untested: the string has three bytes for each group, the most that a
  // group can yield. Padding makes the count smaller, hence the resize.
  const std::size_t count =
      *DecodeGroups(Text, Length / 4, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size(), FastestCoder());
  bytes.resize(count);
  Count = int(count);
  return bytes;
}

// Whether every character is ASCII, four at a time (a preset's preview is some 50,000).
bool AllAscii(std::u16string_view Text) {
  std::size_t i = 0;
  for (std::uint64_t word; i + 4 <= Text.size(); i += 4) {
    std::memcpy(&word, Text.data() + i, 8);
    // The mask covers bits 7 to 15 of each character, so any value from 0x80 up is caught.
    if (word & 0xFF80FF80FF80FF80ull) return false;
  }
  return std::all_of(Text.begin() + std::ptrdiff_t(i), Text.end(), [](char16_t c) { return c < 0x80; });
}

}  // namespace

std::optional<std::string> Base64DecodeSized(const char* Text, std::size_t Length, int& Count) {
  return DecodeBase64(Text, Length, Count);
}

std::optional<std::string> Base64DecodeSized(std::u16string_view Text, int& Count) {
  // Beyond ASCII the UTF-8 bytes decide (their count differs from the characters').
  if (!AllAscii(Text)) {
    // The length check then applies to the bytes: two ASCII letters and an "é" are three
    // characters but four bytes, and pass.
    const std::string bytes = StringToUtf8(Text);
    return DecodeBase64(bytes.c_str(), bytes.size(), Count);
  }
  return DecodeBase64(Text.data(), Text.size(), Count);
}

// Succeeds only when the text yields exactly Size bytes. Out may be partly written on failure, so
// its content counts only after true.
bool Base64DecodeInto(std::string_view Text, void* Out, std::size_t Size, const Base64Coder& Coder) {
  if (Text.size() % 4 != 0) return false;
  const std::optional<std::size_t> count =
      DecodeGroups(Text.data(), Text.size() / 4, static_cast<std::uint8_t*>(Out), Size, Coder);
  return count == Size;
}

bool Base64DecodeInto(std::string_view Text, void* Out, std::size_t Size) {
  return Base64DecodeInto(Text, Out, Size, FastestCoder());
}

int Base64Digit(char16_t Character) {
  // Zero must be refused here, because strchr would find the terminator of kAlphabet and the
  // result would be 64.
  if (Character == 0 || Character > 0x7F) return -1;
  const char* found = std::strchr(kAlphabet, char(Character));
  return found ? int(found - kAlphabet) : -1;
}

std::optional<std::string> Base64Decode(const char* Text, std::size_t Length) {
  int count = 0;
  return Base64DecodeSized(Text, Length, count);
}

// Checks the form of each sequence and also refuses overlong forms, surrogates and values above
// U+10FFFF. Empty input passes.
bool IsUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    // ASCII eight bytes at a time.
    std::uint64_t word;
    if (i + 8 <= n && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ull) == 0)) {
      i += 8;
      continue;
    }
    const std::uint8_t b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    // These limits hold for the second byte alone; later ones may be anything from 0x80 to 0xBF.
    // After 0xE0 or 0xF0 a lower second byte would be an overlong form, after 0xED a higher one a
    // surrogate, and after 0xF4 a higher one would exceed U+10FFFF.
    std::uint8_t low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // The length is tested first, so a sequence cut off at the end is refused before its missing
    // bytes are read.
    if (i + length > n || p[i + 1] < low || p[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k)
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
    i += length;
  }
  return true;
}

String BytesToText(std::string_view Bytes) {
  // Text ends at the first zero byte; without one, find returns npos and everything is kept.
  Bytes = Bytes.substr(0, Bytes.find('\0'));
  if (IsUtf8(Bytes)) return Utf8ToString(Bytes);
  // Windows-1252 gives one character for each byte, so the sizes match. A lone 0xE9, for instance,
  // is not UTF-8 and becomes "é".
  String text(Bytes.size(), u'\0');
  MultiByteToWideChar(CP_WINDOWS_1252, 0, Bytes.data(), int(Bytes.size()), reinterpret_cast<LPWSTR>(text.data()),
                      int(text.size()));
  return text;
}

std::string TextToBase64(const String& Text) {
  std::string bytes = StringToUtf8(Text);
  // The terminator is encoded too, so "M" becomes "TQA=" rather than "TQ==". BytesToText drops it
  // again on the way back.
  bytes.push_back('\0');
  return Base64Encode(bytes);
}

bool Base64ToText(const char* Encoded, std::size_t Length, String& Text) {
  const std::optional<std::string> bytes = Base64Decode(Encoded, Length);
  if (!bytes) return false;
  // Text is assigned on success only; after a failure it keeps its former value.
  Text = BytesToText(*bytes);
  return true;
}

String ExcludeTrailingSlashes(const String& Path) {
  const std::size_t end = Path.find_last_not_of(u"\\/");
  // A path made up of slashes alone becomes empty, while "a/b//" becomes "a/b".
  return end == String::npos ? String() : Path.substr(0, end + 1);
}

String NewLinesToSpaces(const String& Text) {
  String result = Text;
  std::replace(result.begin(), result.end(), u'\n', u' ');
  return result;
}

String RemoveFileExt(const String& Path) {
  const std::size_t dot = Path.rfind(u'.');
  const std::size_t slash = Path.rfind(u'/');
  // A dot ahead of the last slash belongs to a folder: "a.b/c" stays as it is, and "a/b.txt"
  // becomes "a/b".
  if (dot == String::npos || (slash != String::npos && dot < slash)) return Path;
  return Path.substr(0, dot);
}

}  // namespace Myutils
