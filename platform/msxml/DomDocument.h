#pragma once
// DOMDocument: the document object, made directly or by CoCreateInstance of CLSID_DOMDocument.

#include <optional>
#include <string>
#include <string_view>

#include "platform/msxml/DomInterfaces.h"

// A new, empty document.
HRESULT CreateDomDocument(IXMLDOMDocument** document);
// Creates documents for CoCreateInstance and CoGetClassObject (CLSID_DOMDocument).
HRESULT GetDomDocumentClassObject(REFIID riid, void** factory);

// `loadXML` of a text already in UTF-8, which the document keeps without converting or copying
// it: for texts of many megabytes. Another DOM's document is given the text converted.
HRESULT LoadXmlUtf8(IXMLDOMDocument* document, std::string xml, VARIANT_BOOL* success);

// What `get_text` gives, as the document's own UTF-8 without a copy, when it is one stored value
// (a text node, an attribute, an element holding one text): for texts too large to copy, such as
// a picture's Base64. Valid while the document lives and the node's text is unchanged. Nothing
// for another DOM's node, or a text that would have to be joined.
std::optional<std::string_view> NodeTextUtf8(IXMLDOMNode* node);
