// Arbitrary bytes parsed by the DOM, then the layer list reader on the document element: after a
// failure the list holds exactly the layers it held before; after success save, load and save
// give the same text.

#include <cstdlib>
#include <string_view>

#include "faltis/Layers.h"
#include "platform/win/WinStrings.h"

namespace {

ComPtr<IXMLDOMElement> Parse(const String& text, ComPtr<IXMLDOMDocument>& document) {
  ComPtr<IXMLDOMElement> element;
  if (FAILED(CreateDomDocument(document.ReleaseAndGetAddressOf()))) std::abort();
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->loadXML(Bstr(text).Get(), &loaded);
  if (loaded == VARIANT_TRUE) document->get_documentElement(element.GetAddressOf());
  return element;
}

TLayer* AddLayer(TLayerList& list, const char16_t* name) {
  TLayer* layer = new TLayer;
  layer->SetName(name);
  layer->SetContent(std::make_unique<TLineContent>());
  list.Add(layer);
  layer->Release();
  return layer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  ComPtr<IXMLDOMDocument> document;
  ComPtr<IXMLDOMElement> element =
      Parse(Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size)), document);
  if (!element) return 0;
  TLayerList list(64, 48);
  TLayer* bottom = AddLayer(list, u"Bottom");
  TLayer* top = AddLayer(list, u"Top");
  if (!list.LoadFromXML(element.Get())) {
    if (list.GetCount() != 2 || list.GetByIndex(0) != bottom || list.GetByIndex(1) != top ||
        bottom->List() != &list || top->List() != &list)
      std::abort();
    return 0;
  }
  const String saved = list.SaveToXML();
  TLayerList again(64, 48);
  ComPtr<IXMLDOMDocument> savedDocument;
  ComPtr<IXMLDOMElement> savedElement = Parse(saved, savedDocument);
  if (!savedElement || !again.LoadFromXML(savedElement.Get()) || again.SaveToXML() != saved) std::abort();
  return 0;
}
