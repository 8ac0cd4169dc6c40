/*
 * Declares the abstract COM interfaces through which callers walk, query and edit an XML tree. The
 * node kinds extend IXMLDOMNode, while lists, attribute maps and parse errors extend IDispatch
 * directly. Results come back through out parameters, with the HRESULT telling an empty answer
 * from a failure. Since S_FALSE passes a SUCCEEDED test, a caller has to compare with S_OK or look
 * at the pointer before using it. Objects are held by COM reference counts, so the destructors are
 * protected.
 */
#pragma once
// The XML DOM interfaces in MSXML's shapes: HRESULT results, BSTR texts, VARIANT_BOOL flags.
// A getter that finds nothing (no next sibling, no matching node) answers S_FALSE and null.

#include "platform/com/Com.h"

// The values follow the W3C DOM numbering, so callers may compare them as plain numbers.
// NodeMembers::NodeType answers NODE_INVALID for a tree node it has no case for.
enum DOMNodeType {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_ENTITY = 6,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
  NODE_DOCUMENT_FRAGMENT = 11,
  NODE_NOTATION = 12,
};

struct IXMLDOMNodeList;
struct IXMLDOMNamedNodeMap;

// The order of the virtual functions fixes the vtable layout, so a method moved or inserted makes
// callers built against another order reach the wrong one.
struct IXMLDOMNode : IDispatch {
  static constexpr IID Iid = MakeGuid("{2933BF80-7B36-11D2-B20E-00C04F983E60}");
  virtual HRESULT get_nodeName(BSTR* name) = 0;
  // VT_NULL with S_FALSE for an element or a document, whose content is read through `get_text`
  // instead.
  virtual HRESULT get_nodeValue(VARIANT* value) = 0;
  virtual HRESULT put_nodeValue(VARIANT value) = 0;
  virtual HRESULT get_nodeType(DOMNodeType* type) = 0;
  virtual HRESULT get_parentNode(IXMLDOMNode** parent) = 0;
  // The list follows later changes to the children, unlike the fixed one from `selectNodes`.
  virtual HRESULT get_childNodes(IXMLDOMNodeList** children) = 0;
  virtual HRESULT get_firstChild(IXMLDOMNode** child) = 0;
  virtual HRESULT get_lastChild(IXMLDOMNode** child) = 0;
  virtual HRESULT get_previousSibling(IXMLDOMNode** sibling) = 0;
  virtual HRESULT get_nextSibling(IXMLDOMNode** sibling) = 0;
  virtual HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) = 0;
  // Moves `child` from wherever it stands in the same document. `appended` may be null; otherwise
  // it receives `child` itself with a reference added, which the caller must release.
  virtual HRESULT appendChild(IXMLDOMNode* child, IXMLDOMNode** appended) = 0;
  // `child` must be a direct child of this node, or the answer is E_INVALIDARG. It stays usable
  // afterwards and can be appended again.
  virtual HRESULT removeChild(IXMLDOMNode* child, IXMLDOMNode** removed) = 0;
  virtual HRESULT hasChildNodes(VARIANT_BOOL* has) = 0;
  virtual HRESULT get_text(BSTR* text) = 0;
  // On an element this replaces the whole content, child elements included, by one text.
  virtual HRESULT put_text(BSTR text) = 0;
  virtual HRESULT get_xml(BSTR* xml) = 0;
  virtual HRESULT selectNodes(BSTR query, IXMLDOMNodeList** nodes) = 0;
  // Runs the same search as `selectNodes` and gives its first item, or S_FALSE and null when
  // nothing matches.
  virtual HRESULT selectSingleNode(BSTR query, IXMLDOMNode** node) = 0;

 protected:
  ~IXMLDOMNode() = default;
};

struct IXMLDOMNodeList : IDispatch {
  static constexpr IID Iid = MakeGuid("{2933BF82-7B36-11D2-B20E-00C04F983E60}");
  virtual HRESULT get_item(LONG index, IXMLDOMNode** node) = 0;
  virtual HRESULT get_length(LONG* length) = 0;
  // Steps a cursor kept in the list itself, so two loops sharing one list object disturb each
  // other.
  virtual HRESULT nextNode(IXMLDOMNode** node) = 0;
  virtual HRESULT reset() = 0;

 protected:
  ~IXMLDOMNodeList() = default;
};

struct IXMLDOMNamedNodeMap : IDispatch {
  static constexpr IID Iid = MakeGuid("{2933BF83-7B36-11D2-B20E-00C04F983E60}");
  virtual HRESULT getNamedItem(BSTR name, IXMLDOMNode** node) = 0;
  virtual HRESULT get_item(LONG index, IXMLDOMNode** node) = 0;
  virtual HRESULT get_length(LONG* length) = 0;

 protected:
  ~IXMLDOMNamedNodeMap() = default;
};

struct IXMLDOMElement : IXMLDOMNode {
  static constexpr IID Iid = MakeGuid("{2933BF86-7B36-11D2-B20E-00C04F983E60}");
  using BaseInterface = IXMLDOMNode;
  virtual HRESULT get_tagName(BSTR* name) = 0;
  // VT_BSTR with the value, or VT_NULL and S_FALSE when there is no such attribute.
  virtual HRESULT getAttribute(BSTR name, VARIANT* value) = 0;
  virtual HRESULT setAttribute(BSTR name, VARIANT value) = 0;
  // S_OK also when there is no such attribute.
  virtual HRESULT removeAttribute(BSTR name) = 0;

 protected:
  ~IXMLDOMElement() = default;
};

struct IXMLDOMAttribute : IXMLDOMNode {
  static constexpr IID Iid = MakeGuid("{2933BF85-7B36-11D2-B20E-00C04F983E60}");
  using BaseInterface = IXMLDOMNode;
  virtual HRESULT get_name(BSTR* name) = 0;
  virtual HRESULT get_value(VARIANT* value) = 0;
  virtual HRESULT put_value(VARIANT value) = 0;

 protected:
  ~IXMLDOMAttribute() = default;
};

struct IXMLDOMText : IXMLDOMNode {
  static constexpr IID Iid = MakeGuid("{2933BF87-7B36-11D2-B20E-00C04F983E60}");
  using BaseInterface = IXMLDOMNode;
  virtual HRESULT get_data(BSTR* data) = 0;
  virtual HRESULT put_data(BSTR data) = 0;

 protected:
  ~IXMLDOMText() = default;
};

struct IXMLDOMParseError : IDispatch {
  static constexpr IID Iid = MakeGuid("{3EFAA426-272F-11D2-836F-0000F87A7782}");
  virtual HRESULT get_errorCode(LONG* code) = 0;
  virtual HRESULT get_url(BSTR* url) = 0;
  virtual HRESULT get_reason(BSTR* reason) = 0;
  virtual HRESULT get_srcText(BSTR* text) = 0;
  virtual HRESULT get_line(LONG* line) = 0;
  virtual HRESULT get_linepos(LONG* position) = 0;
  virtual HRESULT get_filepos(LONG* position) = 0;

 protected:
  ~IXMLDOMParseError() = default;
};

struct IXMLDOMDocument : IXMLDOMNode {
  static constexpr IID Iid = MakeGuid("{2933BF81-7B36-11D2-B20E-00C04F983E60}");
  using BaseInterface = IXMLDOMNode;
  virtual HRESULT get_documentElement(IXMLDOMElement** element) = 0;
  virtual HRESULT createElement(BSTR tagName, IXMLDOMElement** element) = 0;
  virtual HRESULT createTextNode(BSTR data, IXMLDOMText** text) = 0;
  virtual HRESULT createComment(BSTR data, IXMLDOMNode** comment) = 0;
  virtual HRESULT createProcessingInstruction(BSTR target, BSTR data, IXMLDOMNode** pi) = 0;
  // NODE_ELEMENT, NODE_TEXT, NODE_COMMENT or NODE_CDATA_SECTION (the type as a number).
  virtual HRESULT createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) = 0;
  virtual HRESULT get_parseError(IXMLDOMParseError** error) = 0;
  virtual HRESULT get_async(VARIANT_BOOL* async) = 0;
  virtual HRESULT put_async(VARIANT_BOOL async) = 0;
  virtual HRESULT get_preserveWhiteSpace(VARIANT_BOOL* preserve) = 0;
  virtual HRESULT put_preserveWhiteSpace(VARIANT_BOOL preserve) = 0;
  // Loads a file named by a string VARIANT; always synchronous.
  virtual HRESULT load(VARIANT source, VARIANT_BOOL* success) = 0;
  virtual HRESULT loadXML(BSTR xml, VARIANT_BOOL* success) = 0;
  // Writes the tree as it stands, UTF-8 without BOM, through a temporary file that replaces the
  // destination only when complete.
  virtual HRESULT save(VARIANT destination) = 0;

 protected:
  ~IXMLDOMDocument() = default;
};

// Names the class to create, and so differs from IXMLDOMDocument::Iid, which names the interface
// to ask for.
inline constexpr CLSID CLSID_DOMDocument = MakeGuid("{2933BF90-7B36-11D2-B20E-00C04F983E60}");
inline constexpr IID IID_IXMLDOMNode = IXMLDOMNode::Iid;
inline constexpr IID IID_IXMLDOMDocument = IXMLDOMDocument::Iid;
inline constexpr IID IID_IXMLDOMElement = IXMLDOMElement::Iid;
