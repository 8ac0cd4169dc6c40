#pragma once
// The node objects of the DOM over a pugixml tree: what every node does, and the element,
// text and attribute kinds. Node lists and attribute maps stay live and index in constant time.

#include <memory>
#include <vector>

#include "platform/msxml/DomInterfaces.h"
#include "platform/msxml/DomStorage.h"

// What every node object holds: its storage and its place in the tree.
class DomNodeData {
 public:
  virtual ~DomNodeData() = default;
  std::shared_ptr<DomStorage> storage;
  pugi::xml_node node;            // the node, or an attribute's owner element
  pugi::xml_attribute attribute;  // set for attribute nodes
};

// The node object answering `node` (an element, text, comment, instruction or the document).
HRESULT WrapNode(const std::shared_ptr<DomStorage>& storage, pugi::xml_node node,
                 IXMLDOMNode** result);
HRESULT WrapAttribute(const std::shared_ptr<DomStorage>& storage, pugi::xml_node owner,
                      pugi::xml_attribute attribute, IXMLDOMNode** result);
// A document object over an existing tree (the owner of nodes taken from it).
HRESULT WrapDocument(const std::shared_ptr<DomStorage>& storage, IXMLDOMDocument** document);
// The data of a node object of this DOM, or null for a foreign object.
DomNodeData* DataOf(IXMLDOMNode* node);

// Answers with S_FALSE and null when `node` is empty.
HRESULT GiveNode(const std::shared_ptr<DomStorage>& storage, pugi::xml_node node,
                 IXMLDOMNode** result);

namespace zorb::msxml_detail {

// The members of IXMLDOMNode, shared by every node kind.
class NodeMembers : public DomNodeData {
 public:
  HRESULT NodeName(BSTR* name);
  HRESULT NodeValue(VARIANT* value);
  HRESULT SetNodeValue(const VARIANT& value);
  HRESULT NodeType(DOMNodeType* type);
  HRESULT ParentNode(IXMLDOMNode** parent);
  HRESULT ChildNodes(IXMLDOMNodeList** children);
  HRESULT FirstChild(IXMLDOMNode** child);
  HRESULT LastChild(IXMLDOMNode** child);
  HRESULT PreviousSibling(IXMLDOMNode** sibling);
  HRESULT NextSibling(IXMLDOMNode** sibling);
  HRESULT Attributes(IXMLDOMNamedNodeMap** attributes);
  HRESULT AppendChild(IXMLDOMNode* child, IXMLDOMNode** appended);
  HRESULT RemoveChild(IXMLDOMNode* child, IXMLDOMNode** removed);
  HRESULT HasChildNodes(VARIANT_BOOL* has);
  HRESULT Text(BSTR* text);
  HRESULT SetText(BSTR text);
  HRESULT Xml(BSTR* xml);
  HRESULT SelectNodes(BSTR query, IXMLDOMNodeList** nodes);
  HRESULT SelectSingleNode(BSTR query, IXMLDOMNode** node);
};

// IXMLDOMNode's members on an interface derived from it; IDispatch names nothing.
template <typename Base>
class NodeImpl : public UndescribedDispatch<Base>, public NodeMembers {
 public:
  HRESULT get_nodeName(BSTR* name) override { return NodeName(name); }
  HRESULT get_nodeValue(VARIANT* value) override { return NodeValue(value); }
  HRESULT put_nodeValue(VARIANT value) override { return SetNodeValue(value); }
  HRESULT get_nodeType(DOMNodeType* type) override { return NodeType(type); }
  HRESULT get_parentNode(IXMLDOMNode** parent) override { return ParentNode(parent); }
  HRESULT get_childNodes(IXMLDOMNodeList** children) override { return ChildNodes(children); }
  HRESULT get_firstChild(IXMLDOMNode** child) override { return FirstChild(child); }
  HRESULT get_lastChild(IXMLDOMNode** child) override { return LastChild(child); }
  HRESULT get_previousSibling(IXMLDOMNode** sibling) override { return PreviousSibling(sibling); }
  HRESULT get_nextSibling(IXMLDOMNode** sibling) override { return NextSibling(sibling); }
  HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) override {
    return Attributes(attributes);
  }
  HRESULT appendChild(IXMLDOMNode* child, IXMLDOMNode** appended) override {
    return AppendChild(child, appended);
  }
  HRESULT removeChild(IXMLDOMNode* child, IXMLDOMNode** removed) override {
    return RemoveChild(child, removed);
  }
  HRESULT hasChildNodes(VARIANT_BOOL* has) override { return HasChildNodes(has); }
  HRESULT get_text(BSTR* text) override { return Text(text); }
  HRESULT put_text(BSTR text) override { return SetText(text); }
  HRESULT get_xml(BSTR* xml) override { return Xml(xml); }
  HRESULT selectNodes(BSTR query, IXMLDOMNodeList** nodes) override {
    return SelectNodes(query, nodes);
  }
  HRESULT selectSingleNode(BSTR query, IXMLDOMNode** node) override {
    return SelectSingleNode(query, node);
  }
};

}  // namespace zorb::msxml_detail
