/*
 * Turns the text of a drive description into a DriveDescription and back, and answers questions
 * about its write speeds. ParseDriveDescription starts from the defaults of the struct and
 * replaces just the keys it finds, so a short text is valid, but one bad value refuses the whole
 * text. FormatDriveDescription writes the same keys, so the two functions must change together.
 * Speeds stay multiples of 1x until SpeedsKBps converts them.
 */
#include "platform/engines/anvik/AnvikDriveDescription.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/engines/anvik/AnvikIni.h"

namespace anvik {

namespace {

constexpr std::string_view kSection = "Drive";
constexpr double kSlowestSpeed = 0.1;
constexpr double kFastestSpeed = 100.0;

// Splits at commas, trims spaces and sorts, so "16, 4,8" gives 4, 8, 16. An empty item between two
// commas refuses the list, while an empty text gives an empty list.
std::optional<std::vector<double>> ParseSpeeds(std::string_view text) {
  std::vector<double> speeds;
  while (!text.empty()) {
    const auto comma = text.find(',');
    auto item = text.substr(0, comma);
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    double speed = 0;
    const auto* end = item.data() + item.size();
    const auto [stop, error] = std::from_chars(item.data(), end, speed);
    // `stop != end` refuses trailing characters, as in "8x". The lower bound is a negated >=
    // because from_chars accepts "nan": it fails every comparison, so a plain `speed <
    // kSlowestSpeed` would let it through.
    if (item.empty() || error != std::errc{} || stop != end || !(speed >= kSlowestSpeed) ||
        speed > kFastestSpeed)
      return std::nullopt;
    speeds.push_back(speed);
  }
  std::sort(speeds.begin(), speeds.end());
  return speeds;
}

std::string FormatSpeeds(const std::vector<double>& speeds) {
  std::string text;
  for (double speed : speeds) {
    char buffer[32];
    // %g drops trailing zeros: 8.0 becomes "8" and 2.4 stays "2.4", both of which ParseSpeeds
    // reads back.
    std::snprintf(buffer, sizeof buffer, "%g", speed);
    if (!text.empty()) text += ',';
    text += buffer;
  }
  return text;
}

// Refuses control characters and DEL. The cast matters where char is signed: the bytes of a UTF-8
// letter would be negative there and fail the comparison with 0x20.
bool IsPrintable(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F; });
}

}  // namespace

// Keeps the order of the stored multiples, so the result runs from slowest to fastest because
// ParseSpeeds sorts and the defaults are ascending. Products are rounded, not cut, so one that
// lands just below a whole number does not lose 1 KB/s.
std::vector<std::int32_t> DriveDescription::SpeedsKBps(DiscFamily family) const {
  const std::vector<double>* multiples = nullptr;
  switch (family) {
    case DiscFamily::Cd: multiples = &cdSpeeds; break;
    case DiscFamily::Dvd: multiples = &dvdSpeeds; break;
    case DiscFamily::Bd: multiples = &bdSpeeds; break;
    case DiscFamily::None: return {};
  }
  std::vector<std::int32_t> speeds;
  for (double multiple : *multiples)
    speeds.push_back(static_cast<std::int32_t>(std::lround(multiple * SpeedUnitOf(family))));
  return speeds;
}

DiscFamily DriveDescription::FastestWrittenFamily() const {
  DiscFamily fastest = DiscFamily::None;
  const auto mask = static_cast<std::uint32_t>(writeMask);
  // The unsigned bit visits all 32 positions and becomes 0 when it is shifted out, which ends the
  // loop. std::max compares the enumerators, so DiscFamily has to be declared from slowest to
  // fastest.
  for (std::uint32_t bit = 1; bit != 0; bit <<= 1)
    if ((mask & bit) != 0) fastest = std::max(fastest, FamilyOf(static_cast<std::int32_t>(bit)));
  return fastest;
}

std::optional<DriveDescription> ParseDriveDescription(std::string_view text) {
  const auto ini = IniFile::Parse(text);
  if (!ini.HasSection(kSection)) return std::nullopt;
  DriveDescription description;
  for (auto [key, field] : {std::pair{"Vendor", &description.vendor},
                            std::pair{"Model", &description.model},
                            std::pair{"Firmware", &description.firmware},
                            std::pair{"Letter", &description.letter}}) {
    if (const auto* value = ini.Find(kSection, key)) {
      if (!IsPrintable(*value) || value->size() > 64) return std::nullopt;
      *field = *value;
    }
  }
  // An empty letter is accepted, and CreateDrive picks one for it. A lower-case letter refuses the
  // description.
  if (description.letter.size() > 1 ||
      (description.letter.size() == 1 && !(description.letter[0] >= 'A' && description.letter[0] <= 'Z')))
    return std::nullopt;
  for (auto [key, field] : {std::pair{"ReadMask", &description.readMask},
                            std::pair{"WriteMask", &description.writeMask}}) {
    if (const auto* value = ini.Find(kSection, key)) {
      // The upper bound is the largest std::int32_t, so the cast below cannot change the value.
      // Bits outside AllReadableMask() are dropped without refusing the text.
      const auto mask = ParseInteger(*value, 0, 0x7FFFFFFF);
      if (!mask) return std::nullopt;
      *field = static_cast<std::int32_t>(*mask & AllReadableMask());
    }
  }
  for (auto [key, field] : {std::pair{"CDSpeeds", &description.cdSpeeds},
                            std::pair{"DVDSpeeds", &description.dvdSpeeds},
                            std::pair{"BDSpeeds", &description.bdSpeeds}}) {
    if (const auto* value = ini.Find(kSection, key)) {
      auto speeds = ParseSpeeds(*value);
      if (!speeds) return std::nullopt;
      *field = std::move(*speeds);
    }
  }
  if (const auto* value = ini.Find(kSection, "SAO")) {
    const auto flag = ParseInteger(*value, 0, 1);
    if (!flag) return std::nullopt;
    description.sessionAtOnce = *flag == 1;
  }
  return description;
}

std::string FormatDriveDescription(const DriveDescription& description) {
  IniFile ini;
  ini.Set(kSection, "Vendor", description.vendor);
  ini.Set(kSection, "Model", description.model);
  ini.Set(kSection, "Firmware", description.firmware);
  ini.Set(kSection, "Letter", description.letter);
  ini.SetInteger(kSection, "ReadMask", description.readMask);
  ini.SetInteger(kSection, "WriteMask", description.writeMask);
  ini.Set(kSection, "CDSpeeds", FormatSpeeds(description.cdSpeeds));
  ini.Set(kSection, "DVDSpeeds", FormatSpeeds(description.dvdSpeeds));
  ini.Set(kSection, "BDSpeeds", FormatSpeeds(description.bdSpeeds));
  ini.SetInteger(kSection, "SAO", description.sessionAtOnce ? 1 : 0);
  return ini.Format();
}

}  // namespace anvik
