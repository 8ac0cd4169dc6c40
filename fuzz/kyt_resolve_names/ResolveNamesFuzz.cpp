// Arbitrary folder and typed text through the file dialog's name resolution. Every result is
// absolute when the folder is not empty or the name starts with "/", and none holds a "." or ".."
// segment.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kyt/base/FileDialogNames.h"

namespace {

bool HasDotSegment(const String& Path) {
  for (size_t start = 0; start <= Path.size();) {
    size_t end = Path.find(u'/', start);
    if (end == String::npos) end = Path.size();
    const String segment = Path.substr(start, end - start);
    if (segment == u"." || segment == u"..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

// The input: a folder length in its first byte, then UTF-16 text split there into folder and
// typed text; the last unit of an odd tail is the default extension's dot or not.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t folderUnits = data[0];
  String text((size - 1) / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data + 1, text.size() * sizeof(char16_t));
  const String folder = text.substr(0, std::min(folderUnits, text.size()));
  const String typed = text.substr(folder.size());
  const String defaultExt = size % 2 == 0 ? u".txt" : u"";
  for (const String& name : ResolveNames(folder, typed, defaultExt)) {
    const bool absolute = !name.empty() && name.front() == u'/';
    if (!folder.empty() && !absolute) std::abort();
    if (HasDotSegment(name)) std::abort();
  }
  HasNameText(typed);
  return 0;
}
