#pragma once
// The small ini dialect of a drive folder: "[Section]" headers, "Key=Value" lines, ";" or "#"
// comments. Section and key names compare without regard to letter case; order is kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace anvik {

class IniFile {
 public:
  static IniFile Parse(std::string_view text);
  std::string Format() const;

  const std::string* Find(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  void Set(std::string_view section, std::string_view key, std::string value);
  void SetInteger(std::string_view section, std::string_view key, std::int64_t value);

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;

  std::vector<Section> sections_;
};

// A decimal or "0x" hexadecimal integer within [minimum, maximum]; nothing else parses.
std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t minimum,
                                         std::int64_t maximum);

}  // namespace anvik
