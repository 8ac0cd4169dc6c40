/*
 * Checks preset and template documents by the position of their nodes and attributes, and turns
 * typed preset names into file paths. ReadPresetHeader runs first for a preset: ReadPresetListing
 * builds on it, and PresetLayers and CanRenamePreset take the header it filled. Templates have
 * their own check in ReadTemplateHeader. For saving, PresetFileNamePart makes the name and
 * FreePresetPath then finds a path for it that is not taken.
 */
#include "faltis/Presetfiles.h"

#include "faltis/LayersXml.h"
#include "faltis/Myutils.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/FileNames.h"
#include "platform/win/WinStrings.h"

namespace {

using Layers::NodeBase64;
using Layers::NodeName;
using Layers::NodeText;

ComPtr<IXMLDOMNode> FirstChild(IXMLDOMNode* Node) {
  ComPtr<IXMLDOMNode> child;
  if (FAILED(Node->get_firstChild(child.GetAddressOf()))) return {};
  return child;
}

// Index counts child nodes of every kind, so a comment in front of an element shifts it and the
// name checks of the callers fail. An index past the end gives a null child.
ComPtr<IXMLDOMNode> ChildAt(IXMLDOMNode* Node, LONG Index) {
  ComPtr<IXMLDOMNodeList> children;
  ComPtr<IXMLDOMNode> child;
  if (FAILED(Node->get_childNodes(children.GetAddressOf())) || !children ||
      FAILED(children->get_item(Index, child.GetAddressOf())))
    return {};
  return child;
}

// Both place and name must match: the right attribute at another position counts as absent.
ComPtr<IXMLDOMNode> AttributeAt(IXMLDOMNamedNodeMap* Attributes, LONG Index, const char16_t* Name) {
  ComPtr<IXMLDOMNode> attribute;
  if (FAILED(Attributes->get_item(Index, attribute.GetAddressOf())) || !attribute ||
      NodeName(attribute.Get()) != Name)
    return {};
  return attribute;
}

bool IntAttribute(IXMLDOMNamedNodeMap* Attributes, LONG Index, const char16_t* Name, int& Value) {
  const ComPtr<IXMLDOMNode> attribute = AttributeAt(Attributes, Index, Name);
  return attribute && TryStrToInt(NodeText(attribute.Get()), Value);
}

// The document's first node when it is named Name and has attributes, with them.
ComPtr<IXMLDOMNode> RootElement(IXMLDOMDocument* Document, const char16_t* Name,
                                ComPtr<IXMLDOMNamedNodeMap>& Attributes, LONG& Count) {
  // Only the very first node is looked at, so a document that opens with a comment is refused.
  ComPtr<IXMLDOMNode> root = FirstChild(Document);
  if (!root || NodeName(root.Get()) != Name ||
      FAILED(root->get_attributes(Attributes.GetAddressOf())) || !Attributes ||
      FAILED(Attributes->get_length(&Count)) || Count == 0)
    return {};
  return root;
}

bool Unsafe(char16_t C) {
  return C < 0x20 || C == 0x7F ||
         std::u16string_view(u"\\/:*?<>|\"").find(C) != std::u16string_view::npos;
}

// Room left in 255 bytes for "_" and a number of up to ten digits, and ".cpr".
constexpr std::size_t kPartBytes = 255 - 11 - 4;

}  // namespace

// Element is stored before the version is checked, so after false the header may be partly filled
// and must not be used.
bool ReadPresetHeader(IXMLDOMDocument* Document, TPresetHeader& Header) {
  ComPtr<IXMLDOMNamedNodeMap> attributes;
  LONG count = 0;
  Header.Element = RootElement(Document, u"zorb_cover_view", attributes, count);
  int version = 0;
  if (!Header.Element || !IntAttribute(attributes.Get(), 0, u"version", version) || version != 1 ||
      !IntAttribute(attributes.Get(), 1, u"product_id", Header.ProductId) ||
      !IntAttribute(attributes.Get(), 2, u"view_type", Header.ViewType))
    return false;
  Header.AttributeCount = count;
  // A missing name does not fail the header; ReadPresetListing insists on one, while
  // CanRenamePreset reports it.
  Header.NameAttribute = AttributeAt(attributes.Get(), 3, u"name");
  return true;
}

bool ReadPresetListing(IXMLDOMDocument* Document, TPresetListing& Listing) {
  if (!ReadPresetHeader(Document, Listing.Header) || !Listing.Header.NameAttribute) return false;
  const std::string name = StringToUtf8(NodeText(Listing.Header.NameAttribute.Get()));
  if (!Myutils::Base64ToText(name.c_str(), name.size(), Listing.Name)) return false;
  Listing.Preview = FirstChild(Listing.Header.Element.Get());
  return Listing.Preview && NodeName(Listing.Preview.Get()) == u"preview";
}

bool DecodePresetPreview(IXMLDOMNode* Preview, std::string& Pixels) {
  int count = 0;
  std::optional<std::string> bytes = Preview ? NodeBase64(Preview, count) : std::nullopt;
  // Pixels keeps its former content when the size is wrong or the text does not decode.
  if (!bytes || count != 40000) return false;
  Pixels = std::move(*bytes);
  return true;
}

// Header must come from a successful ReadPresetHeader, because Element is used here without a test
// for null.
ComPtr<IXMLDOMNode> PresetLayers(const TPresetHeader& Header) {
  const ComPtr<IXMLDOMNode> preview = ChildAt(Header.Element.Get(), 0);
  const ComPtr<IXMLDOMNode> layers = ChildAt(Header.Element.Get(), 1);
  if (!preview || !layers || NodeName(preview.Get()) != u"preview" ||
      NodeName(layers.Get()) != u"layers")
    return {};
  return layers;
}

bool CanRenamePreset(const TPresetHeader& Header) {
  return Header.AttributeCount == 4 && Header.NameAttribute;
}

// Any integer passes as the version, unlike in a preset. ProductId and PreviewJpeg are written
// only after the required parts have passed, so false leaves both as they were.
bool ReadTemplateHeader(IXMLDOMDocument* Document, int& ProductId, std::string& PreviewJpeg) {
  ComPtr<IXMLDOMNamedNodeMap> attributes;
  LONG count = 0;
  const ComPtr<IXMLDOMNode> root = RootElement(Document, u"zorb_cover", attributes, count);
  int version = 0, product = -1;
  if (!root || !IntAttribute(attributes.Get(), 0, u"version", version) ||
      !IntAttribute(attributes.Get(), 1, u"product_id", product) || product < 0 || product > 15)
    return false;
  const ComPtr<IXMLDOMNode> first = ChildAt(root.Get(), 0);
  if (!first || NodeName(first.Get()) != u"last_params") return false;
  ProductId = product;
  PreviewJpeg.clear();
  const ComPtr<IXMLDOMNode> preview = ChildAt(root.Get(), 1);
  // The preview is optional: when it is absent or does not decode, PreviewJpeg stays empty and the
  // template is still accepted.
  if (preview && NodeName(preview.Get()) == u"preview") {
    int size = 0;
    if (const std::optional<std::string> bytes = NodeBase64(preview.Get(), size))
      PreviewJpeg.assign(bytes->data(), std::size_t(size));
  }
  return true;
}

String TemplateText(std::string_view Bytes) {
  if (Bytes.substr(0, 3) == "\xEF\xBB\xBF") Bytes.remove_prefix(3);
  return Myutils::BytesToText(Bytes);
}

// Only the typed name is shortened; the view name keeps its full length, so its bytes are counted
// first.
String PresetFileNamePart(const String& Typed, const String& ViewName) {
  const auto clean = [](String Text) {
    for (char16_t& c : Text)
      if (Unsafe(c)) c = u'_';
    return Text;
  };
  String typed = clean(Typed);
  const String view = u"_" + clean(ViewName);
  // Whole characters only, a surrogate pair as one, while the bytes fit.
  std::size_t bytes = StringToUtf8(view).size(), kept = 0;
  while (kept < typed.size()) {
    const char16_t c = typed[kept];
    const bool pair = c >= 0xD800 && c <= 0xDBFF && kept + 1 < typed.size() && typed[kept + 1] >= 0xDC00 &&
                      typed[kept + 1] <= 0xDFFF;
    // The size of the character in UTF-8. With the view "Front" the suffix takes 6 of the 240
    // bytes and leaves 234: room for 234 ASCII letters, 117 two-byte letters or 58 surrogate
    // pairs.
    const std::size_t size = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (bytes + size > kPartBytes) break;
    bytes += size;
    kept += pair ? 2 : 1;
  }
  typed.resize(kept);
  String part = typed + view;
  if (part == u"." || part == u"..") part = u"_";
  return part;
}

String FreePresetPath(const String& Folder, const String& Part, const String& Keep) {
  if (Part.empty() || Part.find(u'/') != String::npos || Part == u"." || Part == u"..") return {};
  const String base = Folder + u"/" + Part;
  String path = base + u".cpr";
  // Keep is compared before the disk is asked, so a preset may hold on to its own file. With a.cpr
  // and a_0.cpr present the result is a_1.cpr. A folder of that name counts as taken too.
  for (int n = 0; path != Keep && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; ++n)
    path = base + u"_" + IntToStr(n) + u".cpr";
  return path;
}
