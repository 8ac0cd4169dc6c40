/*
 * Reads ini text into an ordered list of sections with ordered key and value pairs, and writes it
 * back. Parse stores through FindSection and Set, the same path later changes take, so a repeated
 * section merges into the first and a repeated key keeps its place but takes the last value.
 * Comments and lines without meaning are not stored, so Format does not return them. ParseInteger
 * is separate and turns a stored value into a checked number.
 */
#include "platform/engines/anvik/AnvikIni.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace anvik {

namespace {

std::string_view Trimmed(std::string_view text) {
  // isspace is undefined for negative values, which a plain char above 127 can have, hence the
  // cast.
  const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  // Points into `sections_`, which may move when it grows. It stays valid because it is set anew
  // at each header, and Set finds that section and so adds none.
  Section* current = nullptr;
  while (!text.empty()) {
    const auto lineEnd = text.find('\n');
    auto line = Trimmed(text.substr(0, lineEnd));
    // The last line may lack a newline; npos + 1 would wrap to 0 and the loop would not end.
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    // A lone "[" fails the second test, so the line has at least two characters and size() - 2
    // cannot wrap.
    if (line.front() == '[' && line.back() == ']') {
      const auto name = Trimmed(line.substr(1, line.size() - 2));
      current = ini.FindSection(name);
      if (!current) current = &ini.sections_.emplace_back(Section{std::string(name), {}});
      continue;
    }
    // Only the first "=" splits: "a=b=c" gives key "a" and value "b=c".
    const auto equals = line.find('=');
    if (equals == std::string_view::npos || !current) continue;
    const auto key = Trimmed(line.substr(0, equals));
    const auto value = Trimmed(line.substr(equals + 1));
    ini.Set(current->name, key, std::string(value));
  }
  return ini;
}

std::string IniFile::Format() const {
  std::string text;
  for (const auto& section : sections_) {
    if (!text.empty()) text += '\n';
    text += '[' + section.name + "]\n";
    for (const auto& [key, value] : section.values) text += key + '=' + value + '\n';
  }
  return text;
}

// The pointer leads into this object and may dangle after a Set.
const std::string* IniFile::Find(std::string_view section, std::string_view key) const {
  const auto* found = FindSection(section);
  if (!found) return nullptr;
  for (const auto& [name, value] : found->values)
    if (SameName(name, key)) return &value;
  return nullptr;
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section); }

void IniFile::Set(std::string_view section, std::string_view key, std::string value) {
  auto* target = FindSection(section);
  if (!target) target = &sections_.emplace_back(Section{std::string(section), {}});
  for (auto& [name, old] : target->values) {
    if (SameName(name, key)) {
      old = std::move(value);
      return;
    }
  }
  target->values.emplace_back(std::string(key), std::move(value));
}

void IniFile::SetInteger(std::string_view section, std::string_view key, std::int64_t value) {
  Set(section, key, std::to_string(value));
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  for (auto& section : sections_)
    if (SameName(section.name, name)) return &section;
  return nullptr;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  return const_cast<IniFile*>(this)->FindSection(name);
}

std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t minimum,
                                         std::int64_t maximum) {
  text = Trimmed(text);
  int base = 10;
  // "0x1F" gives 31. A bare "0x" stays decimal and fails below, as parsing stops at the "x".
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::int64_t value = 0;
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  // `stop` must reach the end, which rejects "12ab"; a number too large for 64 bits arrives here
  // as `error`.
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  if (value < minimum || value > maximum) return std::nullopt;
  return value;
}

}  // namespace anvik
