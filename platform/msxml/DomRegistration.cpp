// Makes the DOM creatable with CoCreateInstance(CLSID_DOMDocument) in every program and library
// that links it: the link options of zorb_msxml keep this unit in, and its initialiser registers
// the class when the module loads.

#include "platform/com/ObjectCreation.h"
#include "platform/msxml/DomDocument.h"

namespace {

HRESULT CreateDocument(REFIID riid, void** object) {
  ComPtr<IXMLDOMDocument> document;
  const HRESULT hr = CreateDomDocument(document.GetAddressOf());
  return FAILED(hr) ? hr : document->QueryInterface(riid, object);
}

}  // namespace

extern "C" const HRESULT ZorbDomDocumentClass = RegisterProcessClass(CLSID_DOMDocument, &CreateDocument);
// The library's lock count (its live objects), for the leak checks of the tests that create its
// objects through other libraries.
extern "C" LONG ZorbMsxmlModuleLockCount() { return ModuleLockCount(); }
