// Arbitrary bytes as the clipboard block of a copied layer, through the paste's path: the bounded
// read, the layer reader and the unique name in a view that holds names of its own. A pasted
// layer never takes a name the view has, and writes a text that reads back to the same text.

#include <cstdlib>

#include "faltis/Layers.h"
#include "faltis/LayersClipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  static TLayerList* view = [] {
    auto* list = new TLayerList(64, 64);
    for (const char16_t* name : {u"Rectangle 0", u"Rectangle 1", u"Text 0", u"0"}) {
      TLayer* layer = new TLayer;
      layer->SetName(name);
      list->Add(layer);
      layer->Release();
    }
    return list;
  }();
  TLayer* layer = Layers::LayerFromClipboardBlock(data, size, 1 << 20, *view);
  if (layer == nullptr) return 0;
  for (int i = 0; i < view->GetCount(); ++i)
    if (view->GetByIndex(i)->GetName() == layer->GetName()) std::abort();
  const String saved = layer->SaveToXML();
  TLayer* again = new TLayer;
  if (!again->LoadFromXML(saved) || again->SaveToXML() != saved) std::abort();
  again->Release();
  layer->Release();
  return 0;
}
