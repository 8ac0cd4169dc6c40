/*
 * Implements the DOM's nodes, lists and attribute maps as thin COM objects over handles into a
 * pugixml tree. WrapNode and WrapAttribute choose an object for a handle, NodeMembers does the
 * work on it, and texts pass between BSTR and UTF-8 at the edge. The objects share a DomStorage,
 * whose waiting area takes the nodes that RemoveChild detaches. An edit that adds, moves or
 * removes nodes or attributes must call storage->Changed() afterwards, because live lists and maps
 * refill only when Generation() differs from the number they remember.
 */
#include "platform/msxml/DomNode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/msxml/DomDocument.h"
#include "platform/win/WinStrings.h"

namespace {

using zorb::msxml_detail::NodeImpl;

std::string Utf8(BSTR text) { return StringToUtf8(BstrView(text)); }

// Widens ASCII text into Out, which has room for it; false at a byte beyond ASCII. Eight bytes are
// checked at a time: a preset's preview is some 50,000 characters of Base64.
bool WidenAscii(std::string_view text, OLECHAR* out) {
  std::size_t i = 0;
  for (std::uint64_t word; i + 8 <= text.size(); i += 8) {
    std::memcpy(&word, text.data() + i, 8);
    // The mask tests the top bit of all eight bytes at once, so byte order does not matter; the
    // 0xC3 that begins a UTF-8 é fails it.
    if (word & 0x8080808080808080ull) return false;
    for (std::size_t k = i; k < i + 8; ++k) out[k] = OLECHAR(text[k]);
  }
  // Takes the rest that fills no whole word: of 50 characters, 48 went above and 2 are left.
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    out[i] = OLECHAR(text[i]);
  }
  return true;
}

// Hands a new BSTR to the caller, who frees it. A failed allocation, or a text above 0x3FFFFFF0
// bytes, gives null and E_OUTOFMEMORY.
HRESULT GiveText(std::string_view utf8, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  // ASCII (a picture's Base64 too) is widened straight into the string handed out.
  *out = utf8.size() > 0x3FFFFFF0u ? nullptr : SysAllocStringLen(nullptr, UINT(utf8.size()));
  // One UTF-8 byte becomes one character only in ASCII. A two-byte é would leave the string a
  // character too long, so the half-filled one is dropped and the text converted in full.
  if (*out != nullptr && !WidenAscii(utf8, *out)) {
    SysFreeString(*out);
    *out = SysAllocString(Utf8ToString(utf8));
  }
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

// The value a node's text is, when it is a single one (a text node, or an element holding one
// text), so that it is handed out without being joined first; null otherwise.
const char* SingleValue(pugi::xml_node node) {
  switch (node.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
      return node.value();
    case pugi::node_element: {
      const pugi::xml_node child = node.first_child();
      // A second child, even a comment, means the text has to be put together by TextOf.
      if (child && !child.next_sibling() &&
          (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata))
        return child.value();
      return nullptr;
    }
    default:
      return nullptr;
  }
}

// The text of a node: its own value, or its descendants' text joined.
std::string TextOf(pugi::xml_node node, DomStorage& storage) {
  if (const char* value = SingleValue(node)) return value;
  std::string text;
  // The declaration keeps its content as attributes, so they are joined with spaces, as in
  // version="1.0" encoding="UTF-8".
  if (node.type() == pugi::node_declaration) {
    for (pugi::xml_attribute a : node.attributes())
      text += (text.empty() ? "" : " ") + SerialiseAttribute(a);
    return text;
  }
  // Comments, instructions and the waiting area add nothing: an element holding the text x, a
  // comment and a child element with the text y gives "xy".
  for (pugi::xml_node child : node.children())
    if (!storage.IsHidden(child) && child.type() != pugi::node_comment && child.type() != pugi::node_pi &&
        child.type() != pugi::node_declaration)
      text += TextOf(child, storage);
  return text;
}

// The sibling or child next to `node` that the DOM shows (the waiting area is skipped).
pugi::xml_node Shown(pugi::xml_node node, DomStorage& storage, bool forward) {
  while (node && storage.IsHidden(node))
    node = forward ? node.next_sibling() : node.previous_sibling();
  return node;
}

class DomElement final : public ComClass<DomElement, NodeImpl<IXMLDOMElement>> {
 public:
  static constexpr bool kAggregatable = false;

  HRESULT get_tagName(BSTR* name) override { return GiveText(node.name(), name); }
  HRESULT getAttribute(BSTR name, VARIANT* value) override {
    if (value == nullptr) return E_POINTER;
    // Done before the lookup so that the caller gets a valid VARIANT whether or not the attribute
    // exists. What the VARIANT held before is not freed.
    VariantInit(value);
    const pugi::xml_attribute found = node.attribute(Utf8(name).c_str());
    if (!found) {
      value->vt = VT_NULL;
      return S_FALSE;
    }
    value->vt = VT_BSTR;
    return GiveText(found.value(), &value->bstrVal);
  }
  HRESULT setAttribute(BSTR name, VARIANT value) override {
    const std::string key = Utf8(name);
    if (key.empty()) return E_INVALIDARG;
    Variant text;
    // The invariant locale keeps the text alike on different machines: the number 1.5 becomes
    // "1.5" even where the user writes a decimal comma.
    const HRESULT hr = VariantChangeTypeEx(&text, &value, LOCALE_INVARIANT, 0, VT_BSTR);
    if (FAILED(hr)) return hr;
    pugi::xml_attribute attribute = node.attribute(key.c_str());
    // Only a new attribute changes the set that attribute maps cache. An overwritten one keeps its
    // handle, and its value is read from the tree when asked for.
    if (!attribute) {
      attribute = node.append_attribute(key.c_str());
      storage->Changed();
    }
    attribute.set_value(Utf8(text.bstrVal).c_str());
    return S_OK;
  }
  HRESULT removeAttribute(BSTR name) override {
    // remove_attribute is false when nothing matched, and then cached maps need no refill.
    if (node.remove_attribute(Utf8(name).c_str())) storage->Changed();
    return S_OK;
  }
};

// Serves both plain text and CDATA; NodeType tells them apart by the tree node's type.
class DomText final : public ComClass<DomText, NodeImpl<IXMLDOMText>> {
 public:
  static constexpr bool kAggregatable = false;
  HRESULT get_data(BSTR* data) override { return GiveText(node.value(), data); }
  HRESULT put_data(BSTR data) override {
    node.set_value(Utf8(data).c_str());
    return S_OK;
  }
};

// Here `attribute` is set and `node` is the owner element, so NodeMembers tests `attribute` to
// tell this object from the element itself.
class DomAttribute final : public ComClass<DomAttribute, NodeImpl<IXMLDOMAttribute>> {
 public:
  static constexpr bool kAggregatable = false;
  HRESULT get_name(BSTR* name) override { return GiveText(attribute.name(), name); }
  HRESULT get_value(VARIANT* value) override { return NodeValue(value); }
  HRESULT put_value(VARIANT value) override { return SetNodeValue(value); }
};

// Comments and processing instructions (the declaration is one named "xml").
class DomOtherNode final : public ComClass<DomOtherNode, NodeImpl<IXMLDOMNode>> {
 public:
  static constexpr bool kAggregatable = false;
};

// Makes a new object for the handles at each call, so two lookups of one node may give different
// pointers. Detach passes the reference on to the caller. `result` must not be null, which
// WrapNode and WrapAttribute have checked.
template <typename Class>
HRESULT Wrap(const std::shared_ptr<DomStorage>& storage, pugi::xml_node node,
             pugi::xml_attribute attribute, IXMLDOMNode** result) {
  ComPtr<Class> created;
  const HRESULT hr = Class::Create(created);
  if (FAILED(hr)) return hr;
  created->storage = storage;
  created->node = node;
  created->attribute = attribute;
  *result = static_cast<IXMLDOMNode*>(created.Detach());
  return S_OK;
}

// A node list: the children of a node (live), or the result of a query (fixed).
class DomNodeList final : public ComClass<DomNodeList, UndescribedDispatch<IXMLDOMNodeList>> {
 public:
  static constexpr bool kAggregatable = false;
  std::shared_ptr<DomStorage> storage;
  pugi::xml_node parent;  // empty for a query result
  std::vector<pugi::xml_node> nodes;
  std::uint64_t generation = 0;
  LONG cursor = 0;

  HRESULT get_item(LONG index, IXMLDOMNode** node) override {
    if (node == nullptr) return E_POINTER;
    // A live list shifts under a loop that removes nodes: after item 0 of a, b, c is removed, b is
    // item 0.
    Refresh();
    if (index < 0 || static_cast<std::size_t>(index) >= nodes.size()) {
      *node = nullptr;
      return S_FALSE;
    }
    return WrapNode(storage, nodes[static_cast<std::size_t>(index)], node);
  }
  HRESULT get_length(LONG* length) override {
    if (length == nullptr) return E_POINTER;
    Refresh();
    *length = static_cast<LONG>(nodes.size());
    return S_OK;
  }
  // With two items this gives item 0, item 1, then S_FALSE and null until `reset`.
  HRESULT nextNode(IXMLDOMNode** node) override { return get_item(cursor++, node); }
  HRESULT reset() override {
    cursor = 0;
    return S_OK;
  }

 private:
  // Rebuilds the cached children only when the generation has moved on, so a loop over an
  // unchanged list costs one pass over the children rather than one for each index. A query result
  // has no parent and keeps the nodes it was made with.
  void Refresh() {
    if (!parent || generation == storage->Generation()) return;
    generation = storage->Generation();
    nodes.clear();
    for (pugi::xml_node child : parent.children())
      if (!storage->IsHidden(child)) nodes.push_back(child);
  }
};

class DomAttributeMap final : public ComClass<DomAttributeMap, UndescribedDispatch<IXMLDOMNamedNodeMap>> {
 public:
  static constexpr bool kAggregatable = false;
  std::shared_ptr<DomStorage> storage;
  pugi::xml_node owner;
  std::vector<pugi::xml_attribute> attributes;
  // Chosen to differ from the storage's current number, so that the first Refresh fills the map.
  std::uint64_t generation = ~0ull;

  HRESULT getNamedItem(BSTR name, IXMLDOMNode** node) override {
    if (node == nullptr) return E_POINTER;
    *node = nullptr;
    const pugi::xml_attribute found = owner.attribute(Utf8(name).c_str());
    if (!found) return S_FALSE;
    return WrapAttribute(storage, owner, found, node);
  }
  HRESULT get_item(LONG index, IXMLDOMNode** node) override {
    if (node == nullptr) return E_POINTER;
    *node = nullptr;
    Refresh();
    if (index < 0 || static_cast<std::size_t>(index) >= attributes.size()) return S_FALSE;
    return WrapAttribute(storage, owner, attributes[static_cast<std::size_t>(index)], node);
  }
  HRESULT get_length(LONG* length) override {
    if (length == nullptr) return E_POINTER;
    Refresh();
    *length = static_cast<LONG>(attributes.size());
    return S_OK;
  }

 private:
  void Refresh() {
    if (generation == storage->Generation()) return;
    generation = storage->Generation();
    attributes.assign(owner.attributes_begin(), owner.attributes_end());
  }
};

// `parent` picks the kind: with one, `nodes` is left for Refresh to fill; without one, `nodes` is
// the whole answer.
HRESULT MakeList(const std::shared_ptr<DomStorage>& storage, pugi::xml_node parent,
                 std::vector<pugi::xml_node> nodes, IXMLDOMNodeList** result) {
  if (result == nullptr) return E_POINTER;
  ComPtr<DomNodeList> list;
  const HRESULT hr = DomNodeList::Create(list);
  if (FAILED(hr)) return hr;
  list->storage = storage;
  list->parent = parent;
  list->nodes = std::move(nodes);
  // ~0 makes the first access to a live list fill it.
  list->generation = parent ? ~0ull : storage->Generation();
  *result = list.Detach();
  return S_OK;
}

}  // namespace

// Picks the object's class from the tree node's type. An empty node is an error here, whereas
// GiveNode turns it into S_FALSE.
HRESULT WrapNode(const std::shared_ptr<DomStorage>& storage, pugi::xml_node node,
                 IXMLDOMNode** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  switch (node.type()) {
    case pugi::node_element:
      return Wrap<DomElement>(storage, node, {}, result);
    case pugi::node_pcdata:
    case pugi::node_cdata:
      return Wrap<DomText>(storage, node, {}, result);
    case pugi::node_document: {
      ComPtr<IXMLDOMDocument> document;
      const HRESULT hr = WrapDocument(storage, document.GetAddressOf());
      if (FAILED(hr)) return hr;
      *result = document.Detach();
      return S_OK;
    }
    case pugi::node_null:
      return E_INVALIDARG;
    default:
      return Wrap<DomOtherNode>(storage, node, {}, result);
  }
}

HRESULT WrapAttribute(const std::shared_ptr<DomStorage>& storage, pugi::xml_node owner,
                      pugi::xml_attribute attribute, IXMLDOMNode** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  return Wrap<DomAttribute>(storage, owner, attribute, result);
}

HRESULT GiveNode(const std::shared_ptr<DomStorage>& storage, pugi::xml_node node,
                 IXMLDOMNode** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  if (!node) return S_FALSE;
  return WrapNode(storage, node, result);
}

// A cast across to the other base: NodeImpl derives from both the interface and DomNodeData, which
// are unrelated to each other, so static_cast cannot do this.
DomNodeData* DataOf(IXMLDOMNode* node) { return dynamic_cast<DomNodeData*>(node); }

std::optional<std::string_view> NodeTextUtf8(IXMLDOMNode* node) {
  const DomNodeData* data = node != nullptr ? DataOf(node) : nullptr;
  if (data == nullptr) return std::nullopt;
  if (data->attribute) return std::string_view(data->attribute.value());
  // TextOf is not used as a fallback, since a joined text would be a temporary with no owner to
  // keep the view valid.
  if (const char* value = SingleValue(data->node)) return std::string_view(value);
  return std::nullopt;
}

namespace zorb::msxml_detail {

HRESULT NodeMembers::NodeName(BSTR* name) {
  if (attribute) return GiveText(attribute.name(), name);
  switch (node.type()) {
    case pugi::node_pcdata: return GiveText("#text", name);
    case pugi::node_cdata: return GiveText("#cdata-section", name);
    case pugi::node_comment: return GiveText("#comment", name);
    case pugi::node_document: return GiveText("#document", name);
    case pugi::node_declaration: return GiveText("xml", name);
    default: return GiveText(node.name(), name);
  }
}

HRESULT NodeMembers::NodeValue(VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  VariantInit(value);
  // TextOf would give an element its joined text, but in the DOM the value of an element is null.
  if (!attribute && (node.type() == pugi::node_element || node.type() == pugi::node_document)) {
    value->vt = VT_NULL;
    return S_FALSE;
  }
  value->vt = VT_BSTR;
  return GiveText(attribute ? attribute.value() : TextOf(node, *storage), &value->bstrVal);
}

HRESULT NodeMembers::SetNodeValue(const VARIANT& value) {
  if (!attribute && (node.type() == pugi::node_element || node.type() == pugi::node_document))
    return E_FAIL;
  Variant text;
  const HRESULT hr = VariantChangeTypeEx(&text, &value, LOCALE_INVARIANT, 0, VT_BSTR);
  if (FAILED(hr)) return hr;
  return SetText(text.bstrVal);
}

HRESULT NodeMembers::NodeType(DOMNodeType* type) {
  if (type == nullptr) return E_POINTER;
  if (attribute) {
    *type = NODE_ATTRIBUTE;
    return S_OK;
  }
  switch (node.type()) {
    case pugi::node_element: *type = NODE_ELEMENT; break;
    case pugi::node_pcdata: *type = NODE_TEXT; break;
    case pugi::node_cdata: *type = NODE_CDATA_SECTION; break;
    case pugi::node_comment: *type = NODE_COMMENT; break;
    // The xml declaration counts as a processing instruction, in step with NodeName, which calls
    // it "xml".
    case pugi::node_pi:
    case pugi::node_declaration: *type = NODE_PROCESSING_INSTRUCTION; break;
    case pugi::node_doctype: *type = NODE_DOCUMENT_TYPE; break;
    case pugi::node_document: *type = NODE_DOCUMENT; break;
    default: *type = NODE_INVALID; break;
  }
  return S_OK;
}

HRESULT NodeMembers::ParentNode(IXMLDOMNode** parent) {
  if (parent == nullptr) return E_POINTER;
  *parent = nullptr;
  if (attribute) return S_FALSE;
  const pugi::xml_node up = node.parent();
  // A removed node's parent is the waiting area, which callers must not see.
  if (!up || storage->IsHidden(up)) return S_FALSE;
  return GiveNode(storage, up, parent);
}

HRESULT NodeMembers::ChildNodes(IXMLDOMNodeList** children) {
  // An attribute gets an empty fixed list, since `node` would give its owner's children.
  if (attribute) return MakeList(storage, {}, {}, children);
  return MakeList(storage, node, {}, children);
}

HRESULT NodeMembers::FirstChild(IXMLDOMNode** child) {
  return GiveNode(storage, attribute ? pugi::xml_node() : Shown(node.first_child(), *storage, true),
                  child);
}

HRESULT NodeMembers::LastChild(IXMLDOMNode** child) {
  // Searches backwards, so that a waiting area standing last is passed over for the child before
  // it.
  return GiveNode(storage, attribute ? pugi::xml_node() : Shown(node.last_child(), *storage, false),
                  child);
}

HRESULT NodeMembers::PreviousSibling(IXMLDOMNode** sibling) {
  // A node that InTree refuses is given no sibling: next to a removed node in the waiting area lie
  // other removed nodes, which must not look related to it.
  if (attribute || !storage->InTree(node)) return GiveNode(storage, {}, sibling);
  return GiveNode(storage, Shown(node.previous_sibling(), *storage, false), sibling);
}

HRESULT NodeMembers::NextSibling(IXMLDOMNode** sibling) {
  if (attribute || !storage->InTree(node)) return GiveNode(storage, {}, sibling);
  return GiveNode(storage, Shown(node.next_sibling(), *storage, true), sibling);
}

HRESULT NodeMembers::Attributes(IXMLDOMNamedNodeMap** attributes) {
  if (attributes == nullptr) return E_POINTER;
  *attributes = nullptr;
  if (attribute || node.type() != pugi::node_element) return S_FALSE;
  ComPtr<DomAttributeMap> map;
  const HRESULT hr = DomAttributeMap::Create(map);
  if (FAILED(hr)) return hr;
  map->storage = storage;
  map->owner = node;
  *attributes = map.Detach();
  return S_OK;
}

HRESULT NodeMembers::AppendChild(IXMLDOMNode* child, IXMLDOMNode** appended) {
  if (appended != nullptr) *appended = nullptr;
  if (child == nullptr) return E_INVALIDARG;
  DomNodeData* data = DataOf(child);
  // A handle belongs to its own tree, so a node of another document, an attribute or a whole
  // document is refused.
  if (data == nullptr || data->storage != storage || data->attribute ||
      data->node.type() == pugi::node_document)
    return E_INVALIDARG;
  if (attribute || (node.type() != pugi::node_element && node.type() != pugi::node_document))
    return E_FAIL;
  // A document takes no text and at most one element. With root a, appending b fails, while
  // appending a again passes the `existing != data->node` test and moves it to the end.
  if (node.type() == pugi::node_document) {
    const pugi::xml_node_type type = data->node.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata) return E_FAIL;
    if (type == pugi::node_element)
      for (pugi::xml_node existing : node.children())
        if (existing.type() == pugi::node_element && !storage->IsHidden(existing) &&
            existing != data->node)
          return E_FAIL;  // only one root element
  }
  // The node is moved, not copied, so objects already holding it stay valid and see it in its new
  // place.
  const pugi::xml_node moved = node.append_move(data->node);
  if (!moved) return E_FAIL;  // a node cannot go inside itself
  storage->Changed();
  if (appended != nullptr) {
    child->AddRef();
    *appended = child;
  }
  return S_OK;
}

HRESULT NodeMembers::RemoveChild(IXMLDOMNode* child, IXMLDOMNode** removed) {
  if (removed != nullptr) *removed = nullptr;
  if (child == nullptr) return E_INVALIDARG;
  DomNodeData* data = DataOf(child);
  if (data == nullptr || data->storage != storage || data->attribute || data->node.parent() != node)
    return E_INVALIDARG;
  // Moving the node aside instead of deleting it keeps the handle in `child` valid, so it can be
  // read or appended again.
  storage->Waiting().append_move(data->node);
  storage->Changed();
  if (removed != nullptr) {
    child->AddRef();
    *removed = child;
  }
  return S_OK;
}

HRESULT NodeMembers::HasChildNodes(VARIANT_BOOL* has) {
  if (has == nullptr) return E_POINTER;
  const bool any = !attribute && Shown(node.first_child(), *storage, true);
  *has = ToVariantBool(any);
  return any ? S_OK : S_FALSE;
}

HRESULT NodeMembers::Text(BSTR* text) {
  if (attribute) return GiveText(attribute.value(), text);
  // Avoids copying a large single value into a std::string before it is widened.
  if (const char* value = SingleValue(node)) return GiveText(value, text);
  return GiveText(TextOf(node, *storage), text);
}

HRESULT NodeMembers::SetText(BSTR text) {
  const std::string value = Utf8(text);
  if (attribute) {
    attribute.set_value(value.c_str());
    return S_OK;
  }
  switch (node.type()) {
    case pugi::node_element: {
      while (pugi::xml_node first = node.first_child()) node.remove_child(first);
      // An empty text leaves the element with no child at all, so `hasChildNodes` then says false.
      if (!value.empty()) node.append_child(pugi::node_pcdata).set_value(value.c_str());
      storage->Changed();
      return S_OK;
    }
    case pugi::node_document:
    case pugi::node_declaration:
      return E_FAIL;
    default:
      // Changed() is not needed: the node stays where it is, and lists hold handles, not values.
      node.set_value(value.c_str());
      return S_OK;
  }
}

HRESULT NodeMembers::Xml(BSTR* xml) {
  if (attribute) return GiveText(SerialiseAttribute(attribute), xml);
  return GiveText(SerialiseNode(node, *storage), xml);
}

HRESULT NodeMembers::SelectNodes(BSTR query, IXMLDOMNodeList** nodes) {
  if (nodes == nullptr) return E_POINTER;
  *nodes = nullptr;
  try {
    const pugi::xpath_node_set found = node.select_nodes(Utf8(query).c_str());
    // Nodes waiting outside the tree are found only by queries made among them.
    const bool amongWaiting = !storage->InTree(node);
    std::vector<pugi::xml_node> shown;
    for (const pugi::xpath_node& n : found)
      if (n.node() && !storage->IsHidden(n.node()) && (amongWaiting || storage->InTree(n.node())))
        shown.push_back(n.node());
    // Without a parent the list stays fixed, so moving or removing nodes while walking it does not
    // shift its items.
    return MakeList(storage, {}, std::move(shown), nodes);
  } catch (const pugi::xpath_exception&) {
    return E_FAIL;
  }
}

HRESULT NodeMembers::SelectSingleNode(BSTR query, IXMLDOMNode** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  ComPtr<IXMLDOMNodeList> list;
  const HRESULT hr = SelectNodes(query, list.GetAddressOf());
  if (FAILED(hr)) return hr;
  // An empty result makes get_item answer S_FALSE and null.
  return list->get_item(0, result);
}

}  // namespace zorb::msxml_detail
