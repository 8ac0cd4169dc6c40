/*
 * Classifies the service's answer, decodes its Base64 texts and reads the answer document through
 * thin wrappers around DOM nodes. GetUpdateInfo parses the text and binds the root; the other
 * wrappers are reached from there. They cache nothing: each accessor searches the child elements
 * again, so its cost grows with their number.
 */
#include <algorithm>

#include "faltis/LayersXml.h"
#include "faltis/Myutils.h"
#include "faltis/Regservice.h"

namespace {

bool IsSkipped(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The child elements of Node named Name, in document order.
std::vector<ComPtr<IXMLDOMNode>> Children(IXMLDOMNode* Node, std::u16string_view Name) {
  std::vector<ComPtr<IXMLDOMNode>> found;
  ComPtr<IXMLDOMNodeList> children;
  LONG count = 0;
  // A null node or a failed call gives an empty list instead of an error, which lets the wrappers
  // treat a missing element as one without children.
  if (!Node || FAILED(Node->get_childNodes(children.GetAddressOf())) || !children ||
      FAILED(children->get_length(&count)))
    return found;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> child;
    DOMNodeType type = NODE_INVALID;
    if (FAILED(children->get_item(i, child.GetAddressOf())) || !child || FAILED(child->get_nodeType(&type))) continue;
    if (type == NODE_ELEMENT && Layers::NodeName(child.Get()) == Name) found.push_back(child);
  }
  return found;
}

String ChildText(IXMLDOMNode* Node, std::u16string_view Name) {
  const auto children = Children(Node, Name);
  // Of several children with the same name the first one counts.
  return children.empty() ? String() : Layers::NodeText(children.front().Get());
}

String DecodedChild(IXMLDOMNode* Node, std::u16string_view Name) {
  const std::optional<String> text = DecodeServiceText(ChildText(Node, Name));
  if (!text) throw EUpdateInfoError();
  return *text;
}

}  // namespace

int ClassifyServiceAnswer(const String& Answer) {
  if (Answer.empty()) return 0;
  String lower = Answer;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; });
  // "error:" counts anywhere in the answer, but "false" only as the whole of it: "FALSE" gives 0
  // and "falsehood" gives 1.
  if (lower.find(u"error:") != String::npos || lower == u"false") return 0;
  return 1;
}

std::optional<String> DecodeServiceText(const String& Encoded) {
  std::string digits;
  std::size_t padding = 0;
  for (const char16_t c : Encoded) {
    if (IsSkipped(c)) continue;
    if (c == u'=') {
      ++padding;
      // "A" is the digit for zero, so it fills the group in place of "=" and the decoder sees
      // complete groups of four. The bytes it adds are cut off after decoding.
      digits.push_back('A');
      continue;
    }
    const int value = Myutils::Base64Digit(c);
    if (value < 0 || padding > 0) return std::nullopt;  // outside the alphabet, or after "="
    digits.push_back(char(c));
  }
  // The padding counts towards the length, so "QQ=" fails on its three characters, while "Q==="
  // has four and fails on its three "=".
  if (digits.size() % 4 != 0 || padding > 2) return std::nullopt;
  std::optional<std::string> bytes = Myutils::Base64Decode(digits.c_str(), digits.size());
  if (!bytes) return std::nullopt;
  // "QQ==" was decoded as "QQAA" into the bytes 41 00 00 in hexadecimal; removing two leaves 41,
  // the letter A.
  bytes->resize(bytes->size() - std::min(padding, bytes->size()));
  return Myutils::BytesToText(*bytes);
}

int TXMLReservedType::Count() const { return int(Children(FNode.Get(), u"ReservedItem").size()); }

String TXMLReservedType::Item(int Index) const {
  const auto items = Children(FNode.Get(), u"ReservedItem");
  if (Index < 0 || Index >= int(items.size())) throw EUpdateInfoError();
  return Layers::NodeText(items[std::size_t(Index)].Get());
}

String TXMLInfoLanguageType::LanguageName() const { return ChildText(FNode.Get(), u"LanguageName"); }
String TXMLInfoLanguageType::InfoText() const { return DecodedChild(FNode.Get(), u"InfoText"); }
String TXMLInfoLanguageType::URL() const { return DecodedChild(FNode.Get(), u"URL"); }

TXMLReservedType TXMLInfoLanguageType::Reserved() const {
  const auto reserved = Children(FNode.Get(), u"Reserved");
  // Without a Reserved element the wrapper holds a null node: its Count is 0 and its Item throws
  // for every index.
  return TXMLReservedType(reserved.empty() ? ComPtr<IXMLDOMNode>() : reserved.front());
}

int TXMLInfoLanguageTypeList::Count() const { return int(Children(FParent.Get(), u"InfoLanguage").size()); }

TXMLInfoLanguageType TXMLInfoLanguageTypeList::Item(int Index) const {
  // The entries are direct children of the parent node, with no list element around them.
  const auto entries = Children(FParent.Get(), u"InfoLanguage");
  if (Index < 0 || Index >= int(entries.size())) throw EUpdateInfoError();
  return TXMLInfoLanguageType(entries[std::size_t(Index)]);
}

String TXMLUpdateInfoType::Version() const { return ChildText(FNode.Get(), u"Version"); }
String TXMLUpdateInfoType::UpdateType() const { return ChildText(FNode.Get(), u"UpdateType"); }

std::unique_ptr<TXMLUpdateInfoType> GetUpdateInfo(const String& Text) {
  ComPtr<IXMLDOMDocument> document;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (FAILED(CreateDomDocument(document.GetAddressOf())) || !document ||
      FAILED(document->loadXML(Bstr(Text).Get(), &loaded)) || loaded != VARIANT_TRUE)
    throw EUpdateInfoError();
  ComPtr<IXMLDOMElement> root;
  if (FAILED(document->get_documentElement(root.GetAddressOf())) || !root) throw EUpdateInfoError();
  // The root's name is not compared. The wrapper holds its own reference to the root, so it stays
  // usable after the local document pointer is released.
  return std::make_unique<TXMLUpdateInfoType>(ComPtr<IXMLDOMNode>(root));
}
