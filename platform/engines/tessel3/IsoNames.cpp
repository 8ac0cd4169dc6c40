/*
 * Derives the ISO 9660 and Joliet forms of a UTF-8 name, and makes the ISO names of one folder
 * unique. MakeIsoNames decodes the text once into code points, builds an ASCII and a UTF-16
 * version from them, and cuts and maps each by its own length limit and character set. Different
 * names can end up equal that way, which MangleIsoNames resolves afterwards over the folder's
 * sorted list by putting numbers into the clashing names.
 */
#include "platform/engines/tessel3/IsoNames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>

namespace tessel3 {

namespace {

constexpr std::size_t kIsoNameMax = 31;
constexpr std::size_t kIsoFileNameMax = 30;  // the dot not counted
constexpr std::size_t kJolietNameMax = 103;
constexpr int kMangleDigitsMax = 8;

// The code points of UTF-8 text; false for malformed text.
bool Decode(const std::string& text, std::u32string& out) {
  // The least code point for each count of extra bytes, which exposes overlong forms: E0 80 80
  // decodes to 0, below 0x800, and is refused.
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t point = lead;
    if (lead >= 0xF0 && lead < 0xF5) {
      extra = 3;
      point = lead & 0x07;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      extra = 2;
      point = lead & 0x0F;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      extra = 1;
      point = lead & 0x1F;
    } else if (lead >= 0x80) {
      return false;
    }
    // Text that ends in the middle of a sequence is malformed; testing here keeps the loop below
    // within the string.
    if (extra && i + extra >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    if (point < kLeast[extra] || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000)) {
      return false;
    }
    out.push_back(point);
    i += 1 + extra;
  }
  return true;
}

char MapDChar(char c) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const bool d = (upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9') || upper == '_';
  return d ? upper : '_';
}

std::string IsoFolderName(const std::string& ascii) {
  std::string name = ascii.substr(0, kIsoNameMax);
  for (char& c : name) c = MapDChar(c);
  return name;
}

// The name and extension share the room; a long extension keeps at least three characters.
template <typename Text, typename Map>
Text FileName(const Text& text, std::size_t max, Map map) {
  // With max 30, a 40-character name and a 5-character extension keep 27 and 3, which makes 31
  // with the dot. A 10-character name with a 30-character extension keeps 10 and 20. Text without
  // an extension still gets a dot, so "readme" becomes "README.".
  const auto dot = text.rfind('.');
  const std::size_t length = text.size();
  std::size_t lname = 0, lnname = 0, lnext = 0;
  if (dot == Text::npos || dot + 1 == length) {
    lname = length;
    lnname = std::min(lname, max);
  } else {
    const std::size_t lext = length - dot - 1;
    lname = length - lext - 1;
    // When the extension is given max - lname, the total being above max + 1 means that it was
    // longer than that, so the copy below stays inside the text.
    lnext = (length > max + 1 && lext > 3) ? (lname < max - 3 ? max - lname : 3) : lext;
    lnname = length > max + 1 ? max - lnext : lname;
  }
  // Both are zero only for empty text.
  if (lnname == 0 && lnext == 0) return Text();
  Text name;
  for (std::size_t i = 0; i < lnname; ++i) name.push_back(map(text[i]));
  name.push_back('.');
  for (std::size_t i = 0; i < lnext; ++i) name.push_back(map(text[lname + 1 + i]));
  return name;
}

char16_t MapJolietChar(char16_t c) {
  const bool bad = c < u' ' || c == u'*' || c == u'/' || c == u':' || c == u';' || c == u'?' ||
                   c == u'\\';
  return bad ? u'_' : c;
}

}  // namespace

bool MakeIsoNames(const std::string& name, bool folder, IsoNameForms& forms) {
  std::u32string points;
  if (!Decode(name, points)) return false;
  std::string ascii;
  std::u16string units;
  forms.beyondBmp = false;
  for (char32_t point : points) {
    // One '_' stands for a whole code point, however many UTF-8 bytes it took.
    ascii.push_back(point < 0x80 ? static_cast<char>(point) : '_');
    if (point < 0x10000) {
      units.push_back(static_cast<char16_t>(point));
    } else {
      forms.beyondBmp = true;
      // U+1F600 less 0x10000 is 0xF600; its upper bits give D83D and its low ten bits DE00.
      units.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
    }
  }
  if (folder) {
    forms.iso = IsoFolderName(ascii);
    forms.joliet = units.substr(0, kJolietNameMax);
    for (char16_t& c : forms.joliet) c = MapJolietChar(c);
  } else {
    forms.iso = FileName(ascii, kIsoFileNameMax, MapDChar);
    forms.joliet = FileName(units, kJolietNameMax, MapJolietChar);
  }
  return true;
}

bool MangleIsoNames(std::vector<MangledName>& names) {
  // The names in use, each with the entry that put it there first: only that entry's rename
  // takes the name out again.
  std::unordered_map<std::string, std::size_t> table;
  // Of several equal names emplace keeps the first, so the table holds the index of the group's
  // first entry.
  for (std::size_t i = 0; i < names.size(); ++i) table.emplace(names[i].name, i);
  bool renamed = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Equal names are found as neighbours only, which is why the list must come in sorted by name.
    std::size_t last = i;
    while (last + 1 < names.size() && names[last + 1].name == names[i].name) ++last;
    if (last == i) continue;
    int digits = 1;
    // Each round uses one more digit, up to seven. Two "READ.TXT" fit into the first round and
    // become "READ0.TXT" and "READ1.TXT".
    for (; digits < kMangleDigitsMax; ++digits) {
      std::string stem = names[i].name.substr(0, 39);
      std::string extension;
      const auto dot = stem.rfind('.');
      const bool withDot = dot != std::string::npos && !names[i].folder;
      if (withDot) {
        extension = stem.substr(dot + 1);
        stem.resize(dot);
        int max = static_cast<int>(kIsoNameMax) - static_cast<int>(extension.size()) - 1 - digits;
        // No room is left for the stem, so the extension gives way. With 30 characters and one
        // digit max is -1; the extension shrinks to 28 and max becomes 1, leaving one character of
        // the stem.
        if (max <= 0) {
          if (static_cast<int>(extension.size()) + max <= 3) return false;
          extension.resize(extension.size() + max - 1);
          max = static_cast<int>(kIsoNameMax) - static_cast<int>(extension.size()) - 1 - digits;
        }
        if (static_cast<std::size_t>(max) < stem.size()) stem.resize(max);
      } else {
        const std::size_t max = kIsoNameMax - digits;
        if (max < stem.size()) stem.resize(max);
      }
      bool ok = true;
      // The counter runs on through the group, so later entries do not try numbers already passed.
      int change = 0;
      int limit = 1;
      for (int d = 0; d < digits; ++d) limit *= 10;
      for (std::size_t k = i; k <= last && ok; ++k) {
        std::string candidate;
        for (;;) {
          char number[16];
          std::snprintf(number, sizeof number, "%0*d", digits, change);
          candidate = stem + number + (withDot ? "." + extension : std::string());
          // With one digit the limit is 10: the numbers 0 to 9 are tried, and the eleventh attempt
          // ends the round.
          if (++change > limit) {
            ok = false;
            break;
          }
          if (!table.count(candidate)) break;
        }
        if (!ok) break;
        const auto owner = table.find(names[k].name);
        if (owner != table.end() && owner->second == k) table.erase(owner);
        names[k].name = candidate;
        table.emplace(candidate, k);
        renamed = true;
      }
      if (ok) break;
    }
    // Names given up to this point stay in the list when the call fails.
    if (digits == kMangleDigitsMax) return false;
    i = last;
  }
  if (renamed) {
    // The digits can change the order: "A.TXT", "A.TXT", "A.ZIP" turn into "A0.TXT", "A1.TXT",
    // "A.ZIP", and '.' sorts before '0'.
    std::stable_sort(names.begin(), names.end(),
                     [](const MangledName& a, const MangledName& b) { return a.name < b.name; });
  }
  return true;
}

}  // namespace tessel3
