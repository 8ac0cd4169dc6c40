/*
 * Converts both ways between manifest text and skin data. Parsing splits each line into tokens,
 * collects the statements between "element" and "end" in one ElementBuilder, and moves the
 * finished spec into the skin; picture and bitmap statements get their bytes through the caller's
 * reader. Dumping walks the records of a skin with SkinReader and prints the same statements, so
 * both directions must agree on word order and number format. Refusals are thrown as
 * ManifestError, and the parser puts the line number in front.
 */
#include "kyt/base/SkinManifest.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/vcl/rtl/PngCodec.h"
#include "platform/vcl/rtl/Streams.h"

namespace kytskin {

namespace {

// A quote or '#' has its special meaning only where a token starts: a#b stays one token, while a #
// b ends after a. A pair of quotes with nothing between them gives an empty token, which the dump
// relies on for empty fall-back names.
std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    // std::getline leaves the '\r' of a CRLF line in place, so it counts as a blank here.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
    } else if (line[i] == '#') {
      break;
    } else if (line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string::npos) throw ManifestError("unterminated quote");
      tokens.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      std::size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
      tokens.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return tokens;
}

// Reads a sign, then decimal or 0x digits, with a magnitude of at most 0xFFFFFFFF; "-0x10" gives
// -16. The callers narrow the range further.
std::int64_t Number(const std::string& token) {
  std::string_view text = token;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops quietly at the first character that is no digit, so the end test is what
  // refuses "12a". It takes no sign for an unsigned value, which refuses "--5" too.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 0xFFFFFFFFull)
    throw ManifestError("not a number: " + token);
  return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
}

// Accepts the signed and the unsigned spelling of the same 32 bits: 0xFF00000F and -16777201 give
// one value. Numbers above INT32_MAX therefore wrap to negative, and just those below INT32_MIN
// are refused.
std::int32_t Int32(const std::string& token) {
  const std::int64_t value = Number(token);
  if (value < INT32_MIN) throw ManifestError("out of range: " + token);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::uint8_t Byte(const std::string& token) {
  const std::int64_t value = Number(token);
  if (value < 0 || value > 255) throw ManifestError("not a byte: " + token);
  return static_cast<std::uint8_t>(value);
}

// The size is tested first, so the comparison does not run past the end of a short file.
bool IsPng(const std::vector<std::uint8_t>& bytes) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

// Element bitmaps hold no alpha: a PNG's fully transparent pixels become the key colour, which
// the skin leaves out when drawing; the others keep their colour.
bmp::Pixels DecodePicture(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  if (!IsPng(bytes)) {
    auto pixels = bmp::Decode(bytes.data(), bytes.size());
    if (!pixels) throw ManifestError("not a BMP or PNG picture: " + name);
    return std::move(*pixels);
  }
  auto pixels = png::Decode(bytes.data(), bytes.size());
  if (!pixels) throw ManifestError("not a readable PNG picture: " + name);
  // The top byte of a word is its alpha. 0x00123456 becomes the key colour, while 0x80123456
  // becomes 0x00123456: a half transparent pixel ends up fully opaque.
  for (std::uint32_t& word : pixels->words) word = (word >> 24) == 0 ? kFuchsiaWord : (word & 0x00FFFFFF);
  return std::move(*pixels);
}

// One element while its statements are read.
struct ElementBuilder {
  ElementSpec spec;
  // Pictures wait here until "end", because packing needs the widths of them all and the greatest
  // height.
  std::vector<bmp::Pixels> pictures;
  // Set by "bitmap" and "bitmapsize", which supply the block themselves and so exclude "picture".
  bool wholeBitmap = false;

  // Moves the spec out, so it can be called once per builder; the parser resets the builder right
  // after.
  ElementSpec Finish() {
    if (!pictures.empty()) {
      // Tested at the end of the element, so the mixture is refused in whatever order the
      // statements came.
      if (wholeBitmap || !spec.rects.empty()) throw ManifestError("picture mixed with bitmap or rect");
      PackedPictures packed = PackPictures(pictures);
      spec.bitmap = MakeBitmapBlock(packed.bitmap);
      spec.rects = std::move(packed.rects);
    }
    return std::move(spec);
  }
};

// The count includes the statement word itself: "rect" expects 5 tokens and reports 4 values. The
// tokens must not be empty.
void Expect(const std::vector<std::string>& tokens, std::size_t count) {
  if (tokens.size() != count) throw ManifestError("'" + tokens[0] + "' takes " + std::to_string(count - 1) + " values");
}

// Expect runs before a value is read, so t[1] and the later tokens exist when they are used.
// Repeated colours, data words, rectangles, links and fonts are appended in order; a repeated
// single value such as "masked" replaces the earlier one.
void Statement(const std::vector<std::string>& t, ElementBuilder& element, const FileReader& readFile) {
  ElementSpec& spec = element.spec;
  const std::string& word = t[0];
  if (word == "masked") {
    Expect(t, 2), spec.masked = Byte(t[1]);
  } else if (word == "extra") {
    Expect(t, 2), spec.extraFlag = Byte(t[1]);
  } else if (word == "reserved") {
    Expect(t, 2), spec.reserved = Int32(t[1]);
  } else if (word == "color") {
    Expect(t, 2), spec.colors.push_back(Int32(t[1]));
  } else if (word == "data") {
    Expect(t, 2), spec.data.push_back(Int32(t[1]));
  } else if (word == "picture") {
    Expect(t, 2);
    element.pictures.push_back(DecodePicture(readFile(t[1]), t[1]));
  } else if (word == "bitmap") {
    Expect(t, 2);
    std::vector<std::uint8_t> bytes = readFile(t[1]);
    if (IsPng(bytes)) {
      spec.bitmap = MakeBitmapBlock(DecodePicture(bytes, t[1]));  // stored as BMP, like every bitmap
    } else {
      // The decoding supplies the block's width and height and refuses a file that is no picture;
      // the decoded pixels are then dropped.
      const bmp::Pixels pixels = DecodePicture(bytes, t[1]);
      spec.bitmap = {pixels.width, pixels.height, std::move(bytes)};  // kept byte for byte
    }
    element.wholeBitmap = true;
  } else if (word == "bitmapsize") {
    Expect(t, 3);
    spec.bitmap = {Int32(t[1]), Int32(t[2]), {}};
    // A block with both sides non-zero must be followed by a BMP file, and this statement has none
    // to give.
    if (spec.bitmap.width != 0 && spec.bitmap.height != 0) throw ManifestError("bitmapsize without BMP needs W or H 0");
    element.wholeBitmap = true;
  } else if (word == "rect") {
    Expect(t, 5), spec.rects.push_back({Int32(t[1]), Int32(t[2]), Int32(t[3]), Int32(t[4])});
  } else if (word == "link") {
    if (t.size() != 2 && t.size() != 3) throw ManifestError("'link' takes a name and a fall-back");
    // A missing fall-back is stored as an empty name, so each link keeps its partner.
    spec.AddLink(t[1], t.size() == 3 ? t[2] : std::string());
  } else if (word == "font") {
    // The word and 15 values: the colour, five 32-bit numbers, eight bytes and the face.
    Expect(t, 16);
    // MakeFont places the colour and the face; the zeros it is given are overwritten by the two
    // loops below.
    FontEntry font = MakeFont(Int32(t[1]), 0, 0, 0, t[15]);
    for (int i = 0; i < 5; ++i) {
      const std::int32_t value = Int32(t[2 + i]);
      // The numbers fill bytes 0 to 19 of the LOGFONTA, low byte first: a height of -11 is stored
      // as F5 FF FF FF.
      for (int b = 0; b < 4; ++b) font.logFont[i * 4 + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * b));
    }
    // Bytes 20 to 27, from italic to pitch and family; the face begins at byte 28.
    for (int i = 0; i < 8; ++i) font.logFont[20 + i] = Byte(t[7 + i]);
    spec.fonts.push_back(font);
  } else if (word == "fontentry") {
    Expect(t, 2);
    FontEntry font;
    font.entrySize = Int32(t[1]);
    // The size decides whether a colour and a LOGFONTA follow in the file, so an entry of size 60
    // has to come with its values.
    if (font.entrySize == kFontEntrySize) throw ManifestError("a 60-byte entry is a 'font'");
    spec.fonts.push_back(font);
  } else {
    throw ManifestError("unknown statement '" + word + "'");
  }
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Hex(std::int32_t value) {
  std::ostringstream out;
  out << "0x" << std::uppercase << std::hex << static_cast<std::uint32_t>(value);
  return out.str();
}

// The opposite of the byte loop in Statement. The cast makes the whole expression unsigned, and
// the final conversion restores the sign: F5 FF FF FF gives -11.
std::int32_t LogFontInt(const FontEntry& font, int index) {
  const std::uint8_t* b = &font.logFont[index * 4];
  return static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

}  // namespace

// The optional holds the open element, if there is one, and so tells which statements are allowed.
// Without a "skin" line the default version and product of SkinSpec stay.
SkinSpec ParseManifest(const std::string& text, const FileReader& readFile) {
  SkinSpec skin;
  std::optional<ElementBuilder> element;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    try {
      const std::vector<std::string> t = Tokens(line);
      if (t.empty()) continue;
      if (t[0] == "skin") {
        Expect(t, 3);
        skin.version = Int32(t[1]);
        skin.productId = Int32(t[2]);
      } else if (t[0] == "element") {
        Expect(t, 2);
        if (element) throw ManifestError("'element' before 'end'");
        element.emplace().spec.name = t[1];
      } else if (t[0] == "end") {
        if (!element) throw ManifestError("'end' without 'element'");
        skin.elements.push_back(element->Finish());
        element.reset();
      } else {
        if (!element) throw ManifestError("'" + t[0] + "' outside an element");
        Statement(t, *element, readFile);
      }
    } catch (const ManifestError& error) {
      // Statement and Tokens know nothing of lines, so the number is added here. An exception of
      // another type from readFile passes through unchanged.
      throw ManifestError("line " + std::to_string(number) + ": " + error.what());
    }
  }
  if (element) throw ManifestError("element '" + element->spec.name + "' has no 'end'");
  return skin;
}

DumpedSkin DumpSkin(const std::vector<std::uint8_t>& bytes) {
  TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int>(bytes.size()));
  SkinReader reader(stream);
  FileHeader header;
  if (!reader.ReadHeader(header) || header.signature != kSignature) throw ManifestError("not a skin file");
  DumpedSkin dump;
  std::ostringstream out;
  out << "skin " << header.version << ' ' << header.productId << '\n';
  RecordHeader record;
  while (reader.ReadRecordHeader(record)) {
    RecordPayload payload;
    if (!reader.ReadPayload(record, payload)) throw ManifestError("record '" + record.name + "' is damaged");
    out << "\nelement " << Quoted(record.name) << '\n';
    // Zero is the default of these three fields in ElementSpec, so a zero needs no statement to be
    // restored.
    if (record.masked) out << "masked " << int(record.masked) << '\n';
    if (record.extraFlag) out << "extra " << int(record.extraFlag) << '\n';
    if (record.reserved) out << "reserved " << record.reserved << '\n';
    for (std::int32_t color : payload.colors) out << "color " << Hex(color) << '\n';
    if (record.pictureCount > 0) {
      if (payload.bitmap.bmp.empty()) {
        out << "bitmapsize " << payload.bitmap.width << ' ' << payload.bitmap.height << '\n';
      } else {
        // Numbered by the files gathered so far, not by element: an element without BMP bytes uses
        // up no number.
        const std::string file = std::to_string(dump.files.size()) + ".bmp";
        dump.files.push_back({file, payload.bitmap.bmp});
        out << "bitmap " << Quoted(file) << '\n';
      }
      for (const Rect& r : payload.rects) out << "rect " << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom << '\n';
    }
    // Both lists have the same positions. The fall-back is written even when empty, as "", and
    // reads back as an empty name.
    for (std::size_t k = 0; k < payload.links.size(); ++k)
      out << "link " << Quoted(payload.links[k]) << ' ' << Quoted(payload.fallbacks[k]) << '\n';
    for (std::int32_t word : payload.data) out << "data " << word << '\n';
    for (const FontEntry& font : payload.fonts) {
      if (font.entrySize != kFontEntrySize) {
        out << "fontentry " << font.entrySize << '\n';
        continue;
      }
      out << "font " << Hex(font.color);
      // The order must match the "font" statement: five numbers, eight bytes, then the face.
      for (int i = 0; i < 5; ++i) out << ' ' << LogFontInt(font, i);
      for (int i = 20; i < 28; ++i) out << ' ' << int(font.logFont[i]);
      out << ' ' << Quoted(FaceName(font)) << '\n';
    }
    out << "end\n";
  }
  dump.manifest = out.str();
  return dump;
}

}  // namespace kytskin
