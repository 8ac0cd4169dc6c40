/*
 * Converts a tree of registry keys and values to .reg text and back. Writing walks the tree depth
 * first from the root and prints each key's heading before its values. Parsing cuts the text into
 * lines, and each "[key]" line selects the key that the value lines after it fill. Text is UTF-8
 * outside and UTF-16 in memory, while value data stays raw bytes with the low byte first. Lookups
 * ignore case, but comparing two trees does not.
 */
#include "platform/win/RegistryHive.h"

#include <algorithm>
#include <cstdio>

#include "platform/win/Registry.h"
#include "platform/win/WinCase.h"
#include "platform/win/WinStrings.h"

namespace {

// Write puts this on the first line, and Parse demands exactly this text on the first line that is
// neither blank nor a comment.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

// --- writing ---

void AppendEscaped(std::string& out, std::string_view text) {
  // Working byte by byte is enough for UTF-8, because the bytes of a multi-byte character are all
  // 0x80 or above and cannot look like a backslash or a quote. C:\a becomes C:\\a.
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
}

void AppendHexBytes(std::string& out, const std::vector<BYTE>& data) {
  // Room for a comma, two digits and the terminator.
  char hex[4];
  for (std::size_t i = 0; i < data.size(); ++i) {
    // The comma goes before each byte but the first, so bytes 1 and 255 give "01,ff" and empty
    // data gives nothing.
    std::snprintf(hex, sizeof hex, i ? ",%02x" : "%02x", data[i]);
    out += hex;
  }
}

String Utf16FromBytes(const std::vector<BYTE>& data) {
  // Halving the size would drop an odd last byte; QuotableText rules out odd sizes before it calls
  // this.
  String text(data.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The low byte comes first: 41 00 becomes 0x0041.
    text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  return text;
}

std::vector<BYTE> BytesFromUtf16(std::u16string_view text) {
  std::vector<BYTE> data;
  // Two bytes for each unit and two for the terminator, so "ab" becomes 61 00 62 00 00 00.
  data.reserve(text.size() * 2 + 2);
  for (const char16_t unit : text) {
    data.push_back(static_cast<BYTE>(unit & 0xFF));
    data.push_back(static_cast<BYTE>(unit >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  return data;
}

// A REG_SZ is written as quoted text when its bytes are exactly such a text and its terminator,
// and the text survives the trip through a UTF-8 line; otherwise as hex(1).
bool QuotableText(const RegistryValue& value, String& text) {
  // At least two bytes means at least one unit, which the call to back() below needs.
  if (value.type != REG_SZ || value.data.size() < 2 || value.data.size() % 2 != 0) return false;
  text = Utf16FromBytes(value.data);
  if (text.back() != 0) return false;
  text.pop_back();
  for (const char16_t unit : text) {
    // These units are refused even as the second half of a valid pair, so U+1F480 (D83D DC80) is
    // written as hex(1). A line break is refused because Lines would cut the quoted text in two
    // there.
    const bool escapedByte = unit >= 0xDC80 && unit <= 0xDCFF;
    if (unit == 0 || unit == u'\n' || unit == u'\r' || escapedByte) return false;
  }
  return Utf8ToString(StringToUtf8(text)) == text;
}

void AppendValue(std::string& out, const RegistryValue& value) {
  if (value.name.empty()) {
    out += '@';
  } else {
    out += '"';
    AppendEscaped(out, StringToUtf8(value.name));
    out += '"';
  }
  out += '=';
  String text;
  char field[24];
  if (QuotableText(value, text)) {
    out += '"';
    AppendEscaped(out, StringToUtf8(text));
    out += '"';
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    // The top byte is widened before its shift, since 0x80 or more moved up 24 bits would not fit
    // a signed int. Bytes 02 01 00 00 give dword:00000102.
    const DWORD number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                         (static_cast<DWORD>(value.data[3]) << 24);
    std::snprintf(field, sizeof field, "dword:%08x", number);
    out += field;
  } else {
    if (value.type == REG_BINARY) {
      out += "hex:";
    } else {
      // Also takes REG_SZ and REG_DWORD data that does not fit its own form, so no bytes are lost:
      // a REG_SZ of 41 00 without a terminator becomes hex(1):41,00.
      std::snprintf(field, sizeof field, "hex(%x):", value.type);
      out += field;
    }
    AppendHexBytes(out, value.data);
  }
  out += '\n';
}

// `path` is the full path of `key`, because each heading stands on its own and Parse starts from
// the root each time. A key without values still gets its heading, so it is there again after
// reading.
void AppendKey(std::string& out, const RegistryKey& key, const std::string& path) {
  out += "\n[" + path + "]\n";
  for (const RegistryValue& value : key.Values()) AppendValue(out, value);
  for (const auto& [name, subkey] : key.Subkeys()) {
    AppendKey(out, *subkey, path + "\\" + StringToUtf8(subkey->Name()));
  }
}

// --- reading ---

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 1 to `maxDigits` hex digits, all of `text`.
bool ParseHexNumber(std::string_view text, std::size_t maxDigits, DWORD& number) {
  // Callers pass 2 or 8 as the limit, so the number cannot overflow 32 bits. On failure `number`
  // may be half built and must not be used.
  if (text.empty() || text.size() > maxDigits) return false;
  number = 0;
  for (const char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    number = (number << 4) | static_cast<DWORD>(digit);
  }
  return true;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool ParseHexBytes(std::string_view text, std::vector<BYTE>& data) {
  text = TrimSpaces(text);
  // No bytes at all is valid: AppendHexBytes writes empty data this way.
  if (text.empty()) return true;
  for (;;) {
    const std::size_t comma = text.find(',');
    DWORD byte;
    // Without a comma the substr takes the rest. An empty field fails, so "01,,02" and a trailing
    // comma are refused.
    if (!ParseHexNumber(TrimSpaces(text.substr(0, comma)), 2, byte)) return false;
    data.push_back(static_cast<BYTE>(byte));
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

// A quoted field with \\ and \" escapes at the front of `text`; moves `text` past it.
bool ParseQuoted(std::string_view& text, std::string& out) {
  if (text.empty() || text.front() != '"') return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') {
      // What follows the closing quote stays in `text` for the caller: "a"="b" leaves ="b".
      text.remove_prefix(i + 1);
      return true;
    }
    if (text[i] == '\\') {
      // Steps over the backslash so that the escaped character is appended below. Other escapes,
      // and a backslash at the very end, are refused.
      if (++i == text.size() || (text[i] != '\\' && text[i] != '"')) return false;
    }
    out += text[i];
  }
  return false;
}

bool ParseData(std::string_view text, RegistryValue& value) {
  if (!text.empty() && text.front() == '"') {
    std::string quoted;
    // Nothing may follow the closing quote, not even a space.
    if (!ParseQuoted(text, quoted) || !text.empty()) return false;
    value.type = REG_SZ;
    // The terminator is added here, which gives back the bytes that QuotableText accepted when
    // writing.
    value.data = BytesFromUtf16(Utf8ToString(quoted));
    return true;
  }
  if (text.starts_with("dword:")) {
    DWORD number;
    if (!ParseHexNumber(text.substr(6), 8, number)) return false;
    value.type = REG_DWORD;
    // Low byte first, the reverse of AppendValue: dword:00000102 gives 02 01 00 00.
    value.data = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8),
                  static_cast<BYTE>(number >> 16), static_cast<BYTE>(number >> 24)};
    return true;
  }
  if (text.starts_with("hex:")) {
    value.type = REG_BINARY;
    return ParseHexBytes(text.substr(4), value.data);
  }
  if (text.starts_with("hex(")) {
    const std::size_t close = text.find("):");
    // The type number lies between "hex(" and "):". In "hex(7):" `close` is 5, so one character is
    // read from position 4.
    if (close == std::string_view::npos ||
        !ParseHexNumber(text.substr(4, close - 4), 8, value.type)) {
      return false;
    }
    return ParseHexBytes(text.substr(close + 2), value.data);
  }
  return false;
}

// Splits text into lines without their "\n" or "\r\n".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines are kept, so that an index plus one is the line number Parse reports. The views
    // point into `text`, which must outlive them.
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

bool NoCaseLess::operator()(std::u16string_view left, std::u16string_view right) const {
  // Two names that differ only in case are neither less nor greater, so the map treats them as one
  // key.
  return CompareNoCase(left, right) < 0;
}

// The tree keeps ownership. The pointer stays good while siblings come and go, and ends with the
// subkey itself.
RegistryKey* RegistryKey::Subkey(std::u16string_view name) const {
  const auto found = subkeys_.find(name);
  return found == subkeys_.end() ? nullptr : found->second.get();
}

RegistryKey& RegistryKey::CreateSubkey(std::u16string_view name, bool& created) {
  auto found = subkeys_.find(name);
  created = found == subkeys_.end();
  if (created) {
    // One spelling serves as both map key and Name(). When the subkey exists already, the caller's
    // spelling is ignored.
    String spelling(name);
    found = subkeys_.emplace(spelling, std::make_unique<RegistryKey>(spelling)).first;
  }
  return *found->second;
}

bool RegistryKey::DeleteSubkey(std::u16string_view name) {
  const auto found = subkeys_.find(name);
  if (found == subkeys_.end()) return false;
  // Destroys the whole subtree, and with it whatever pointers callers hold into it.
  subkeys_.erase(found);
  return true;
}

const RegistryValue* RegistryKey::Value(std::u16string_view name) const {
  for (const RegistryValue& value : values_) {
    // The pointer leads into the vector, so adding or deleting a value of this key can invalidate
    // it.
    if (EqualsNoCase(value.name, name)) return &value;
  }
  return nullptr;
}

void RegistryKey::SetValue(RegistryValue value) {
  for (RegistryValue& existing : values_) {
    if (EqualsNoCase(existing.name, value.name)) {
      // The name is left alone: setting "PATH" over "Path" keeps "Path" and its position.
      existing.type = value.type;
      existing.data = std::move(value.data);
      return;
    }
  }
  values_.push_back(std::move(value));
}

bool RegistryKey::DeleteValue(std::u16string_view name) {
  // The number erased becomes the answer. It is 0 or 1, because SetValue never adds a second value
  // of the same name.
  return std::erase_if(values_, [&](const RegistryValue& v) { return EqualsNoCase(v.name, name); });
}

bool RegistryKey::operator==(const RegistryKey& other) const {
  // Spelling and the order of values count here. The sizes must match before std::equal runs,
  // since it takes no end for the second map.
  if (name_ != other.name_ || values_ != other.values_ ||
      subkeys_.size() != other.subkeys_.size()) {
    return false;
  }
  return std::equal(subkeys_.begin(), subkeys_.end(), other.subkeys_.begin(),
                    [](const auto& a, const auto& b) { return *a.second == *b.second; });
}

bool SplitKeyPath(std::u16string_view path, std::vector<String>& names) {
  names.clear();
  // An empty path is the root itself, with no names.
  if (path.empty()) return true;
  for (;;) {
    const std::size_t slash = path.find(u'\\');
    const std::u16string_view name = path.substr(0, slash);
    // Catches a leading, doubled or trailing backslash. `names` then still holds the names before
    // it.
    if (name.empty()) return false;
    names.emplace_back(name);
    if (slash == std::u16string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

RegistryHive::RegistryHive(String rootName) : rootName_(std::move(rootName)) {}

RegistryKey* RegistryHive::Find(std::u16string_view path) {
  std::vector<String> names;
  if (!SplitKeyPath(path, names)) return nullptr;
  RegistryKey* key = &root_;
  for (const String& name : names) {
    if (!(key = key->Subkey(name))) return nullptr;
  }
  return key;
}

bool RegistryHive::Parse(std::string_view text, std::size_t* badLine) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::vector<std::string_view> lines = Lines(text);
  RegistryKey* current = nullptr;
  bool headerSeen = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t lineNumber = i + 1;
    std::string_view line = lines[i];
    // Reports the line where the entry began, even after continuation lines have moved `i` on.
    const auto fail = [&] {
      if (badLine) *badLine = lineNumber;
      return false;
    };
    // Skipping empty lines here is also what makes the front() and back() calls below valid.
    if (TrimSpaces(line).empty() || line.front() == ';') continue;
    if (!headerSeen) {
      if (line != kHeader) return fail();
      headerSeen = true;
      continue;
    }
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 2) return fail();
      const String path = Utf8ToString(line.substr(1, line.size() - 2));
      const std::u16string_view root = std::u16string_view(path).substr(0, rootName_.size());
      // Must come before the next substr, which throws when the path is shorter than the root
      // name.
      if (!EqualsNoCase(root, rootName_)) return fail();
      std::u16string_view rest = std::u16string_view(path).substr(rootName_.size());
      // Refuses a longer name that merely begins like the root, such as HKEY_CURRENT_USERS for
      // HKEY_CURRENT_USER.
      if (!rest.empty() && rest.front() != u'\\') return fail();
      if (!rest.empty()) rest.remove_prefix(1);
      std::vector<String> names;
      // No names from a path longer than the root name means a lone backslash after the root,
      // which is refused.
      if (!SplitKeyPath(rest, names) || (names.empty() && path.size() != rootName_.size())) {
        return fail();
      }
      // Each heading starts again from the root and makes the parents it lacks. A heading that
      // appears twice goes on filling the same key.
      current = &root_;
      bool created;
      for (const String& name : names) current = &current->CreateSubkey(name, created);
      continue;
    }
    if (!current) return fail();
    RegistryValue value;
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else {
      std::string name;
      // An empty quoted name is refused, because an empty name stands for the default value, which
      // is written as @.
      if (!ParseQuoted(line, name) || name.empty()) return fail();
      value.name = Utf8ToString(name);
    }
    if (line.empty() || line.front() != '=') return fail();
    line.remove_prefix(1);
    std::string data(line);
    // Only hex data may run over several lines: "hex:01,\" followed by "  02" becomes "hex:01,02".
    // On the last line the backslash stays, and ParseData then refuses it.
    while (data.starts_with("hex") && !data.empty() && data.back() == '\\' &&
           i + 1 < lines.size()) {
      data.pop_back();
      data += TrimSpaces(lines[++i]);
    }
    if (!ParseData(data, value)) return fail();
    // Reached only once the whole entry is read, so a bad one stores no value. For a repeated name
    // the last data wins.
    current->SetValue(std::move(value));
  }
  return true;
}

std::string RegistryHive::Write() const {
  std::string out(kHeader);
  out += '\n';
  // root_ has an empty name of its own, so the hive's name is passed in to start each path.
  AppendKey(out, root_, StringToUtf8(rootName_));
  return out;
}
