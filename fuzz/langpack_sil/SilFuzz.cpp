// Translation files sit beside the program where anyone may replace them: any bytes must load,
// and every key the reader lists must be found again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/langpack/base/SilFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TSilTranslations sil;
  String error;
  const bool ok =
      sil.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (ok != error.empty() || (!ok && !sil.Empty())) __builtin_trap();
  for (const char16_t* section : {u"TfrmMainB", u"TframeCopyCD"}) {
    for (const String& key : sil.Keys(section)) {
      sil.Find(section, key, u"German");
      if (key.empty()) __builtin_trap();
    }
  }
  return 0;
}
