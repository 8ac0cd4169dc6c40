// Arbitrary UTF-8 text into the layer reader, as a paste from the clipboard gives it: whatever
// reads must save to a text that reads again and saves to the same text.

#include <cstdlib>
#include <string_view>

#include "faltis/Layers.h"
#include "platform/win/WinStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const String text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
  TLayer* layer = new TLayer;
  if (layer->LoadFromXML(text)) {
    const String saved = layer->SaveToXML();
    TLayer* again = new TLayer;
    if (!again->LoadFromXML(saved) || again->SaveToXML() != saved) std::abort();
    again->Release();
  }
  layer->Release();
  return 0;
}
