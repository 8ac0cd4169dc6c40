/*
 * Reads the language file into owned trees of languages, form entries and elements, and writes
 * such trees back, through the MSXML DOM. On loading, each level checks its node's name, clears
 * itself, and lets ReadChildren fill its fields and hand item nodes one level down. On saving,
 * WriteNode makes the same walk outwards, with a NodeWriter per node adding children and
 * indentation. A node has to hang in the document before its WriteXML runs, because the writer
 * finds the document and its depth by walking up the parents. A value missing from the file is
 * read as empty, whereas the first write error ends the save.
 */
#include "faltis/Zorblanguage.h"

#include <utility>

#include "faltis/LayersXml.h"
#include "platform/com/Variant.h"

namespace ZorbLanguage {

namespace {

using Layers::NodeName;
using Layers::NodeText;

bool IsElement(IXMLDOMNode* Node) {
  DOMNodeType type{};
  return SUCCEEDED(Node->get_nodeType(&type)) && type == NODE_ELEMENT;
}

// The document is read with its whitespace kept, so that a value of blanks alone survives; the
// blanks between elements are then passed over here and take no position.
bool IsLayout(IXMLDOMNode* Node) {
  DOMNodeType type{};
  if (FAILED(Node->get_nodeType(&type)) || type != NODE_TEXT) return false;
  for (const char16_t c : NodeText(Node))
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  // A text node without characters gets here too and counts as layout.
  return true;
}

// Calls Visit with each child node in order; false when the walk stopped at an error.
template <class F>
bool ForEachChild(IXMLDOMNode* Node, F&& Visit) {
  ComPtr<IXMLDOMNode> child;
  // A node without children answers S_FALSE and a null child, which is no failure: the loop is
  // skipped and the walk counts as complete.
  if (FAILED(Node->get_firstChild(child.GetAddressOf()))) return false;
  while (child) {
    if (!IsLayout(child.Get())) Visit(child.Get());
    // The sibling is fetched after Visit, so Visit has to leave the child in its place in the
    // tree.
    ComPtr<IXMLDOMNode> next;
    if (FAILED(child->get_nextSibling(next.GetAddressOf()))) return false;
    child = std::move(next);
  }
  return true;
}

// One pass over a node's children: the first child element of each value name gives that field,
// and every child element named ItemTag goes to ReadItem.
template <class F>
void ReadChildren(IXMLDOMNode* Node, std::initializer_list<std::pair<std::u16string_view, String*>> Values,
                  std::u16string_view ItemTag, F&& ReadItem) {
  // One flag per entry of Values. A flag, rather than a test for an empty field, lets an empty
  // first value win: after an empty Name, a second Name is passed over.
  std::vector<bool> taken(Values.size(), false);
  ForEachChild(Node, [&](IXMLDOMNode* Child) {
    if (!IsElement(Child)) return;
    const String name = NodeName(Child);
    // Items are matched before values; an empty ItemTag means that the node has no items.
    if (!ItemTag.empty() && name == ItemTag) return ReadItem(Child);
    size_t i = 0;
    for (const auto& [valueName, field] : Values) {
      if (name == valueName && !taken[i]) {
        taken[i] = true;
        *field = NodeText(Child);
        return;
      }
      ++i;
    }
  });
}

// Adds child elements to a node written by a WriteXML, one per line, indented two blanks a level.
class NodeWriter {
 public:
  // Counts the elements above the node until the document is reached. The root has depth 0; an
  // Element inside RootElement, Language and LanguageSet has depth 3, so its values are indented
  // by 8 blanks and its closing tag by 6. For a node outside a document FDocument stays null and
  // Add returns null.
  explicit NodeWriter(IXMLDOMNode* Node) : FNode(Node) {
    ComPtr<IXMLDOMNode> parent;
    Node->get_parentNode(parent.GetAddressOf());
    while (parent) {
      if (SUCCEEDED(parent.As(&FDocument))) break;
      ++FDepth;
      ComPtr<IXMLDOMNode> next;
      parent->get_parentNode(next.GetAddressOf());
      parent = std::move(next);
    }
  }
  // The new child, or null when it could not be added.
  ComPtr<IXMLDOMNode> Add(std::u16string_view Tag) {
    ComPtr<IXMLDOMNode> added;
    ComPtr<IXMLDOMElement> element;
    // The line break goes in before the element. A failure after it leaves the break behind, which
    // is why callers give up the whole write on null.
    if (!FDocument || !Indent(FDepth + 1) ||
        FAILED(FDocument->createElement(Bstr(Tag).Get(), element.GetAddressOf())) ||
        FAILED(FNode->appendChild(element.Get(), added.GetAddressOf())))
      return nullptr;
    FHasChildren = true;
    return added;
  }
  // An empty Text still adds its element.
  bool AddValue(std::u16string_view Tag, const String& Text) {
    ComPtr<IXMLDOMNode> value = Add(Tag);
    return value && SUCCEEDED(value->put_text(Bstr(Text).Get()));
  }
  // The closing tag of a node with children goes on a line of its own.
  bool Close() { return !FHasChildren || Indent(FDepth); }

 private:
  bool Indent(int Depth) {
    ComPtr<IXMLDOMText> text;
    ComPtr<IXMLDOMNode> added;
    return SUCCEEDED(FDocument->createTextNode(Bstr(u"\n" + String(2 * Depth, u' ')).Get(), text.GetAddressOf())) &&
           SUCCEEDED(FNode->appendChild(text.Get(), added.GetAddressOf()));
  }

  // Borrowed: the caller keeps the node alive while the writer is in use.
  IXMLDOMNode* FNode;
  ComPtr<IXMLDOMDocument> FDocument;
  int FDepth = 0;
  bool FHasChildren = false;
};

// The value elements, then each item as a child named Tag.
template <class T>
bool WriteNode(IXMLDOMNode* Node, std::u16string_view NodeTag,
               std::initializer_list<std::pair<std::u16string_view, const String*>> Values,
               const ZorbContainer<T>* Items, std::u16string_view Tag) {
  if (NodeName(Node) != NodeTag) return false;
  NodeWriter writer(Node);
  for (const auto& [name, text] : Values)
    if (!writer.AddValue(name, *text)) return false;
  // Items is null for an Element, which ends the loop before its first step.
  for (int i = 0; Items && i < Items->Count(); ++i) {
    ComPtr<IXMLDOMNode> child = writer.Add(Tag);
    if (!child || !Items->Get(i)->WriteXML(child.Get())) return false;
  }
  return writer.Close();
}

}  // namespace

bool Element::ReadXML(IXMLDOMNode* Node) {
  if (NodeName(Node) != u"Element") return false;
  // Clearing comes after the name check, so a wrong node changes nothing, and before the reading,
  // so a value without a child does not keep its earlier text.
  Clear();
  ReadChildren(Node, {{u"Name", &Name}, {u"Caption", &Caption}, {u"ClassName", &ClassName}, {u"Hint", &Hint}},
               {}, [](IXMLDOMNode*) {});
  return true;
}

bool Element::WriteXML(IXMLDOMNode* Node) {
  return WriteNode<Element>(Node, u"Element",
                            {{u"Name", &Name}, {u"Caption", &Caption}, {u"ClassName", &ClassName}, {u"Hint", &Hint}},
                            nullptr, {});
}

void Element::Clear() {
  Name.clear();
  ClassName.clear();
  Caption.clear();
  Hint.clear();
}

bool RootElement::ReadXML(IXMLDOMNode* Node) {
  if (NodeName(Node) != u"RootElement") return false;
  Clear();
  ReadChildren(Node, {{u"Name", &Name}, {u"Caption", &Caption}, {u"ClassName", &ClassName}}, u"Element",
               [this](IXMLDOMNode* Child) {
                 // The list owns the element before it is read, so nothing has to be freed here.
                 Element* element = new Element;
                 Add(element);
                 element->ReadXML(Child);
               });
  return true;
}

bool RootElement::WriteXML(IXMLDOMNode* Node) {
  return WriteNode(Node, u"RootElement", {{u"Name", &Name}, {u"Caption", &Caption}, {u"ClassName", &ClassName}},
                   this, u"Element");
}

void RootElement::Clear() {
  Name.clear();
  ClassName.clear();
  Caption.clear();
  ClearItems();
}

bool Language::ReadXML(IXMLDOMNode* Node) {
  if (NodeName(Node) != u"Language") return false;
  Clear();
  ReadChildren(Node, {{u"Name", &Name}, {u"CodePage", &CodePage}}, u"RootElement", [this](IXMLDOMNode* Child) {
    RootElement* form = new RootElement;
    Add(form);
    form->ReadXML(Child);
  });
  return true;
}

bool Language::WriteXML(IXMLDOMNode* Node) {
  return WriteNode(Node, u"Language", {{u"Name", &Name}, {u"CodePage", &CodePage}}, this, u"RootElement");
}

void Language::Clear() {
  Name.clear();
  CodePage.clear();
  ClearItems();
}

bool LanguageSet::Load(const String& Path, std::int16_t Index) {
  Clear();
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) return false;
  // Has to precede load, because MSXML drops blank text while it parses.
  document->put_preserveWhiteSpace(VARIANT_TRUE);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  ComPtr<IXMLDOMElement> root;
  // A file that does not parse gives S_FALSE, which FAILED lets pass, so the loaded flag is tested
  // as well; a null root is tested for the same reason.
  if (FAILED(document->load(Variant(Path), &loaded)) || loaded != VARIANT_TRUE ||
      FAILED(document->get_documentElement(root.GetAddressOf())) || !root || NodeName(root.Get()) != u"LanguageSet")
    return false;
  int position = 0;
  ForEachChild(root.Get(), [&](IXMLDOMNode* Child) {
    // Each child adds an entry, read or not, so list positions match the order in the file. With
    // Index 1 and three languages the set holds an empty one, the read one and an empty one, and
    // Count() is 3.
    Language* language = new Language;
    if ((Index == -1 || Index == position) && !language->ReadXML(Child)) language->Clear();
    Add(language);
    ++position;
  });
  return Count() > 0;
}

bool LanguageSet::Save(const String& Path) {
  ComPtr<IXMLDOMDocument> document;
  ComPtr<IXMLDOMNode> declaration, added, root;
  ComPtr<IXMLDOMElement> element;
  // The declaration names no encoding, so MSXML saves the file as UTF-8.
  if (FAILED(CreateDomDocument(document.GetAddressOf())) ||
      FAILED(document->createProcessingInstruction(Bstr(u"xml").Get(), Bstr(u"version=\"1.0\"").Get(),
                                                   declaration.GetAddressOf())) ||
      FAILED(document->appendChild(declaration.Get(), added.GetAddressOf())) ||
      FAILED(document->createElement(Bstr(u"LanguageSet").Get(), element.GetAddressOf())) ||
      FAILED(document->appendChild(element.Get(), root.GetAddressOf())))
    return false;
  NodeWriter writer(root.Get());
  for (int i = 0; i < Count(); ++i) {
    ComPtr<IXMLDOMNode> language = writer.Add(u"Language");
    if (!language || !Get(i)->WriteXML(language.Get())) return false;
  }
  // Path is first touched here, so an error while the tree is built leaves the file on disk as it
  // was.
  return writer.Close() && SUCCEEDED(document->save(Variant(Path)));
}

}  // namespace ZorbLanguage
