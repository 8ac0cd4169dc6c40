/*
 * Parses translation text into nested maps, section to key to language to text, and answers
 * lookups in them. LoadFromFile reads the bytes and passes them to LoadFromText, which checks the
 * first line and then walks the rest, carrying the current section from line to line. A bad line
 * is dropped without failing the load; a file that cannot be opened or a wrong first line fails it
 * and leaves the maps empty, as they are cleared first.
 */
#include "platform/langpack/base/SilFile.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/win/WinStrings.h"

namespace {

constexpr std::string_view kMagic = "ZorbSIL 1";

// The line's text with its escapes resolved; nothing for an unknown or unfinished escape.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// The next line without its end (LF or CRLF); advances `pos` past it.
std::string_view NextLine(std::string_view bytes, size_t& pos) {
  size_t end = bytes.find('\n', pos);
  if (end == std::string_view::npos) end = bytes.size();
  std::string_view line = bytes.substr(pos, end - pos);
  // After a last line without a line feed this is size() + 1, where substr would throw, so a
  // caller must test `pos` against the size before the next call.
  pos = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool Blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

bool TSilTranslations::LoadFromText(std::string_view bytes, String& Error) {
  Clear();
  Error.clear();
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  size_t pos = 0;
  if (NextLine(bytes, pos) != kMagic) {
    Error = u"not a translation file: the first line is not \"ZorbSIL 1\"";
    return false;
  }
  Section* section = nullptr;
  while (pos < bytes.size()) {
    const std::string_view line = NextLine(bytes, pos);
    // Blank must be tested first: it is true for an empty line, on which front() may not be
    // called.
    if (Blank(line) || line.front() == ';') continue;
    if (line.front() == '[') {
      // "[A]" names section "A"; "[]" has size 2 and counts as broken. A heading that comes again
      // continues its section, and the pointer stays valid because std::map does not move its
      // elements.
      if (line.size() > 2 && line.back() == ']')
        section = &sections_[Utf8ToString(line.substr(1, line.size() - 2))];
      else
        section = nullptr;  // entries under a broken heading belong to no form
      continue;
    }
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    // For "k", tab, "German", tab, "Text" the tabs are at 1 and 8. Key and language must not be
    // empty, but the text may be; a tab inside the text has to be written as \t, since a third
    // real tab rejects the line.
    if (section == nullptr || tab2 == std::string_view::npos || tab1 == 0 || tab2 == tab1 + 1 ||
        line.find('\t', tab2 + 1) != std::string_view::npos)
      continue;
    const std::optional<std::string> text = Unescape(line.substr(tab2 + 1));
    if (!text) continue;
    const String key = Utf8ToString(line.substr(0, tab1));
    auto [entry, added] = section->texts.try_emplace(key);
    // A key enters the order once, at its first entry in whichever language, so Keys has no
    // duplicates.
    if (added) section->order.push_back(key);
    entry->second[Utf8ToString(line.substr(tab1 + 1, tab2 - tab1 - 1))] = Utf8ToString(*text);
  }
  return true;
}

bool TSilTranslations::LoadFromFile(const String& FileName, String& Error) {
  Clear();
  std::ifstream file(StringToUtf8(FileName), std::ios::binary);
  if (!file) {
    Error = u"cannot open the translation file " + FileName;
    return false;
  }
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return LoadFromText(bytes, Error);
}

const String* TSilTranslations::Find(const String& Section, const String& Key,
                                     const String& Language) const {
  auto section = sections_.find(Section);
  if (section == sections_.end()) return nullptr;
  auto entry = section->second.texts.find(Key);
  if (entry == section->second.texts.end()) return nullptr;
  auto text = entry->second.find(Language);
  // The pointer leads into the map and is good only until the next load or Clear.
  return text == entry->second.end() ? nullptr : &text->second;
}

std::vector<String> TSilTranslations::Keys(const String& Section) const {
  auto section = sections_.find(Section);
  return section == sections_.end() ? std::vector<String>{} : section->second.order;
}
