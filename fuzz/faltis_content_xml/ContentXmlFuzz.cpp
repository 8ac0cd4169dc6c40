// Arbitrary UTF-8 text into the readers of the layer contents, pens and brushes: whatever reads
// must save to a text that reads again and saves to the same text, and clone to the same text.
// The first byte chooses the kind of content; the rest is the text.

#include <cstdlib>
#include <memory>
#include <string_view>

#include "faltis/Layers.h"
#include "platform/win/WinStrings.h"

namespace {

std::unique_ptr<TLayerContent> NewContent(unsigned char kind) {
  switch (kind % 10) {
    case 0: return std::make_unique<TLineContent>();
    case 1: return std::make_unique<TRectContent>();
    case 2: return std::make_unique<TEllipseContent>(false);
    case 3: return std::make_unique<TPieContent>();
    case 4: return std::make_unique<TSectorContent>();
    case 5: return std::make_unique<TPolylineContent>();
    case 6: return std::make_unique<TPolygoneContent>();
    case 7: return std::make_unique<TTextContent>();
    case 8: return std::make_unique<TTextAroundContent>();
    default: return std::make_unique<TRasterLayerContent>();
  }
}

void CheckContent(unsigned char kind, const String& text) {
  std::unique_ptr<TLayerContent> first = NewContent(kind);
  if (!first->LoadFromXML(text)) return;
  const String saved = first->SaveToXML();
  std::unique_ptr<TLayerContent> again = NewContent(kind);
  if (!again->LoadFromXML(saved) || again->SaveToXML() != saved) std::abort();
  if (first->Clone()->SaveToXML() != saved) std::abort();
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
  if (size == 0) return 0;
  const String text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  CheckContent(data[0], text);
  CheckStyle<TLayerPen>(text);
  CheckStyle<TLayerBrush>(text);
  return 0;
}
