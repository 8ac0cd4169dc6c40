#pragma once
// The XML DOM in MSXML's shapes over pugixml: DOMDocument and its node, element, text,
// attribute, node-list, named-node-map and parse-error interfaces.
//
//   ComPtr<IXMLDOMDocument> document;
//   CreateDomDocument(document.GetAddressOf());  // or CoCreateInstance(CLSID_DOMDocument, ...)
//   VARIANT_BOOL loaded;
//   document->load(Variant(u"/path/layout.xml"), &loaded);

#include "platform/msxml/DomDocument.h"
#include "platform/msxml/DomInterfaces.h"
