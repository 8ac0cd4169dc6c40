// Arbitrary text through both filter parsers: a whole filter text and a single part, then the
// match of a name against every filter.

#include <cstdint>
#include <cstring>

#include "kyt-media/KytFileFilters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  String text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
  TKytFileFilters filters;
  filters.SetText(text);
  for (int i = 1; i <= filters.GetCount() + 1; ++i) FileFilterPasses(filters, i, u"/a/b.mp3");
  TKytFileFilter part;
  part.SetText(text);
  part.HasExtension(u".*");
  return 0;
}
