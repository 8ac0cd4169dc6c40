#pragma once
// DOMDocument: the document object, made directly or by CoCreateInstance of CLSID_DOMDocument.

#include "platform/msxml/DomInterfaces.h"

// A new, empty document.
HRESULT CreateDomDocument(IXMLDOMDocument** document);
// Creates documents for CoCreateInstance and CoGetClassObject (CLSID_DOMDocument).
HRESULT GetDomDocumentClassObject(REFIID riid, void** factory);
