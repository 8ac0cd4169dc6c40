// Arbitrary UTF-8 text into the readers of the layer contents, pens and brushes: whatever reads
// must save to a text that reads again and saves to the same text.

#include <cstdlib>
#include <memory>
#include <string_view>

#include "faltis/Layers.h"
#include "platform/win/WinStrings.h"

namespace {

template <typename Content>
void CheckContent(const String& text) {
  Content first;
  if (!first.LoadFromXML(text)) return;
  const String saved = first.SaveToXML();
  Content again;
  if (!again.LoadFromXML(saved) || again.SaveToXML() != saved) std::abort();
  if (first.Clone()->SaveToXML() != saved) std::abort();
}

// Reads the document element of Text with Style's reader.
template <typename Style>
bool ReadStyle(const String& text, Style& style) {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) std::abort();
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->loadXML(Bstr(text).Get(), &loaded);
  ComPtr<IXMLDOMElement> element;
  if (loaded != VARIANT_TRUE || FAILED(document->get_documentElement(element.GetAddressOf())) || !element)
    return false;
  return style.ReadXML(element.Get());
}

template <typename Style>
void CheckStyle(const String& text) {
  Style first;
  if (!ReadStyle(text, first)) return;
  const String saved = first.SaveToXML();
  Style again;
  if (!ReadStyle(saved, again) || again.SaveToXML() != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const String text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckContent<TLineContent>(text);
  CheckContent<TRectContent>(text);
  CheckStyle<TLayerPen>(text);
  CheckStyle<TLayerBrush>(text);
  return 0;
}
