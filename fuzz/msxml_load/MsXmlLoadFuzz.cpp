// loadXML of arbitrary text: whatever loads must load again from its own markup, to the same markup.

#include <cstdlib>

#include "platform/msxml/MsXml.h"

namespace {

String XmlOf(IXMLDOMDocument* document) {
  Bstr xml;
  document->get_xml(xml.ReleaseAndGetAddressOf());
  return xml.ToString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const String text(reinterpret_cast<const char16_t*>(data), size / 2);
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) std::abort();
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->loadXML(Bstr(text).Get(), &loaded);
  if (loaded != VARIANT_TRUE) return 0;
  const String first = XmlOf(document.Get());
  ComPtr<IXMLDOMDocument> again;
  CreateDomDocument(again.GetAddressOf());
  again->loadXML(Bstr(first).Get(), &loaded);
  if (loaded != VARIANT_TRUE || XmlOf(again.Get()) != first) std::abort();
  return 0;
}
