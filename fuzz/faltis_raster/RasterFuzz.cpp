// Arbitrary UTF-8 text into the image content's reader: whatever reads must save to a text that
// reads again and saves to the same text; the parameters reader likewise.

#include <cstdlib>
#include <string_view>

#include "faltis/LayersRasterContent.h"
#include "platform/win/WinStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const String text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
  TRasterLayerContent first;
  if (first.LoadFromXML(text)) {
    const String saved = first.SaveToXML();
    TRasterLayerContent again;
    if (!again.LoadFromXML(saved) || again.SaveToXML() != saved) std::abort();
  }
  TRasterLayerContent params;
  if (params.LoadParamsFromXML(text)) {
    const String saved = params.SaveParamsToXML();
    TRasterLayerContent again;
    if (!again.LoadParamsFromXML(saved) || again.SaveParamsToXML() != saved) std::abort();
  }
  return 0;
}
