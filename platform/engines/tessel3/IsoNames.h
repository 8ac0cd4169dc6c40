#pragma once
// The names the composer's images get, as libisofs makes them: ISO 9660 level 2/3 names (upper
// case d-characters, at most 31, files with a dot) and their mangling when two clash, and Joliet
// names (UTF-16, at most 103 units).

#include <string>
#include <vector>

namespace tessel3 {

struct IsoNameForms {
  std::string iso;      // empty when libisofs could not make one
  std::u16string joliet;  // empty likewise
  bool beyondBmp = false;  // the name has code points written as surrogate pairs
};

// The forms of a name given in UTF-8; false when the text is not UTF-8.
bool MakeIsoNames(const std::string& name, bool folder, IsoNameForms& forms);

// A folder's ISO 9660 names, in libisofs' order (by name, then by the item's own name), made
// unique as libisofs does: each group of equal names gets numbers, shortening the name and, if
// need be, the extension. Returns false where libisofs would give up.
struct MangledName {
  std::string name;
  bool folder = false;
  std::size_t tag = 0;  // the caller's, carried along when the names are sorted again
};
bool MangleIsoNames(std::vector<MangledName>& names);

}  // namespace tessel3
