// Two queries from outside the read path: whether the image file holds any data at all, and how
// many sessions a cue sheet or a disc layout file beside a ".bin" declares.

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>

#include "pellamy/ImageFile.h"
#include "pellamy/ImageSignatures.h"
#include "pellamy/Pellamy.h"

namespace {

// The file the damage check examines: the image itself (empty suffix), a companion, or none.
struct ExaminedFile {
  bool examined;
  std::u16string_view suffix;
};

ExaminedFile DamageCheckFile(const String& extension) {
  struct Group {
    std::initializer_list<std::u16string_view> extensions;
    std::u16string_view suffix;
  };
  static const Group groups[] = {
      {{u".fcd", u".vcd", u".vdi", u".ncd", u".dat", u".c2d", u".ashdisc"}, u""},
      {{u".VaporCD"}, u""},
      {{u".rif", u".p2i", u".C00", u".C01", u".C02", u".C03", u".C04"}, u".C00"},
      {{u".ibp", u".ibq", u".ibq01", u".ibq02", u".ibq03", u".ibq04"}, u".ibq"},
      {{u".di", u".di01a", u".di01b", u".di01c", u".di01d"}, u".di01a"},
      {{u".bwt", u".bwi"}, u".bwi"},
      {{u".xmd", u".xmf"}, u".xmf"},
      {{u".nrg"}, u""},
      {{u".mds", u".mdf"}, u".mdf"},
      {{u".cue", u".icd", u".bin"}, u".bin"},
      {{u".pdi", u".pdi01", u".pdi02", u".pdi03", u".pdi04"}, u".pdi"},
      {{u".dvd", u".vc4", u".000", u".001", u".002", u".003", u".004"}, u".000"},
      {{u".b5t", u".b5i", u".b00", u".b01"}, u".b5i"},
      {{u".b6t", u".b6i"}, u".b6i"},
      {{u".sub", u".ccd", u".img"}, u".img"},
      {{u".cdi", u".iso"}, u""},
  };
  for (const Group& group : groups)
    for (std::u16string_view name : group.extensions)
      if (EqualsIgnoringAsciiCase(extension, name)) return {true, group.suffix};
  return {false, u""};
}

// Up to 1000 blocks of 1024 bytes from the start; a short block ends the scan uncounted.
bool HoldsData(HANDLE file) {
  std::array<std::uint8_t, 1024> block;
  SeekFile(file, 0);
  for (int i = 0; i < 1000; ++i) {
    DWORD got = 0;
    if (!::ReadFile(file, block.data(), block.size(), &got, nullptr)) continue;
    if (got < block.size()) return false;
    for (std::uint8_t byte : block)
      if (byte != 0) return true;
  }
  return false;
}

// Lines of the cue sheet (each up to and including a newline, of any length) that contain
// "REM SESSION"; a last line without a newline is not counted.
LONG CountSessionLines(HANDLE sheet) {
  constexpr std::string_view kMark = "REM SESSION";
  std::array<char, 64 * 1024> chunk;
  std::size_t matched = 0;  // bytes of kMark matched so far on this line
  bool lineHasMark = false;
  LONG count = 0;
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(sheet, chunk.data(), chunk.size(), &got, nullptr) || got == 0) return count;
    for (DWORD i = 0; i < got; ++i) {
      const char c = chunk[i];
      if (c == '\n') {
        if (lineHasMark) ++count;
        lineHasMark = false;
        matched = 0;
        continue;
      }
      if (lineHasMark) continue;
      // The mark has no repeated prefix, so a mismatch restarts at its first byte.
      matched = c == kMark[matched] ? matched + 1 : (c == kMark[0] ? 1 : 0);
      if (matched == kMark.size()) lineHasMark = true;
    }
  }
}

// The number after "<DiscLayout><SessionCount>" up to the next "<": leading white space and a
// sign allowed, digits up to the first other character, saturated to the 32-bit range.
std::optional<LONG> DeclaredSessionCount(HANDLE layout) {
  constexpr std::string_view kStart = "<DiscLayout><SessionCount>";
  std::array<char, 26> start{};
  DWORD got = 0;
  if (!::ReadFile(layout, start.data(), start.size(), &got, nullptr) || got != kStart.size() ||
      std::string_view(start.data(), got) != kStart)
    return std::nullopt;
  std::int64_t value = 0;
  bool negative = false, inNumber = false;
  const auto number = [&] {
    return static_cast<LONG>(std::clamp<std::int64_t>(negative ? -value : value,
                                                      std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
  };
  std::array<char, 4096> chunk;
  for (;;) {
    if (!::ReadFile(layout, chunk.data(), chunk.size(), &got, nullptr) || got == 0) return number();
    for (DWORD i = 0; i < got; ++i) {
      const char c = chunk[i];
      if (!inNumber && (c == ' ' || (c >= '\t' && c <= '\r'))) continue;
      if (!inNumber && (c == '+' || c == '-')) {
        negative = c == '-';
        inNumber = true;
        continue;
      }
      if (c < '0' || c > '9') return number();
      inNumber = true;
      value = std::min<std::int64_t>(value * 10 + (c - '0'), std::int64_t{1} << 32);
    }
  }
}

}  // namespace

HRESULT CPellamy::IsDamagedImage(VARIANT_BOOL* value) {
  if (value) *value = VARIANT_FALSE;
  const PathPieces pieces = SplitImagePath(imagePath_);
  const ExaminedFile examined = DamageCheckFile(pieces.extension);
  bool holdsData = false;
  const bool compressed = EqualsIgnoringAsciiCase(pieces.extension, u".daa") ||
                          EqualsIgnoringAsciiCase(pieces.extension, u".uif");
  if (compressed && (imageType_ == 8 || imageType_ == 10)) {
    bool openFailed = false;
    holdsData = !DamagedByReadTest(openFailed);
    if (openFailed) {
      if (value) *value = VARIANT_TRUE;
      return S_FALSE;
    }
  } else if (examined.examined) {
    HANDLE file = OpenImageFile(examined.suffix.empty() ? imagePath_ : FindCompanionFile(pieces, examined.suffix));
    if (file == INVALID_HANDLE_VALUE) {
      lastError_ = 105;
      return S_FALSE;
    }
    holdsData = HoldsData(file);
    CloseImageFile(file);
  }
  if (!holdsData) {
    lastError_ = 104;
    log_.Number(u"Damaged image: ", 104);
    log_.Text(u"\n\n");
    if (value) *value = VARIANT_TRUE;
  }
  return S_OK;
}

HRESULT CPellamy::get_sessionCount(LONG* count) {
  if (imageType_ == 10) {
    if (count) *count = imageSessions_;
    return S_OK;
  }
  if (imageType_ != 2 || count == nullptr) return S_OK;
  const PathPieces pieces = SplitImagePath(imagePath_);
  HANDLE bin = OpenImageFile(FindCompanionFile(pieces, u".bin"));
  if (bin == INVALID_HANDLE_VALUE) return S_OK;
  std::array<std::uint8_t, 12> start{};
  const DWORD got = ReadAt(bin, 0, start.data(), start.size());
  std::array<std::uint8_t, 8> descriptor{};
  const bool raw = StartsWith(ByteView(start.data(), got), kSyncPattern);
  const bool plain = !raw && IsVolumeDescriptorHeader(ByteView(
                                 descriptor.data(), ReadAt(bin, 32768, descriptor.data(), descriptor.size())));
  CloseImageFile(bin);
  if (!raw && !plain) return S_OK;
  HANDLE companion = OpenImageFile(FindCompanionFile(pieces, raw ? u".cue" : u".icd"));
  if (companion == INVALID_HANDLE_VALUE) return S_OK;
  if (raw) {
    *count = CountSessionLines(companion);
  } else if (const auto declared = DeclaredSessionCount(companion)) {
    *count = *declared;
  }
  CloseImageFile(companion);
  return S_OK;
}
