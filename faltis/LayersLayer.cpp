/*
 * Implements a layer: a reference-counted object with a name, an enabled flag and one owned
 * content, which it draws, hit-tests and stores as XML. Changes go up from the content through the
 * layer to the list, if there is one. Reading works in place: ReadElement picks the content class
 * by its kind code, attaches the new content and then lets it read itself. A failed read can
 * therefore leave the layer partly changed.
 */
#include "faltis/LayersLayer.h"

#include "faltis/LayersContent.h"
#include "faltis/LayersList.h"
#include "faltis/LayersPolyContents.h"
#include "faltis/LayersRasterContent.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersShapes.h"
#include "faltis/LayersTextContents.h"
#include "faltis/LayersXml.h"
#include "faltis/Myutils.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

using namespace Layers;

TLayer::TLayer() = default;

// Defined here, where TLayerContent is a complete type, because deleting the content needs its
// destructor.
TLayer::~TLayer() = default;

// A result of 0 means the object is gone, and the caller must not touch it again.
int TLayer::Release() {
  if (--FRefCount > 0) return FRefCount;
  delete this;
  return 0;
}

void TLayer::Changed() {
  if (FList != nullptr) FList->LayerChanged(this);
}

void TLayer::Enable() {
  // An unchanged flag sends no notice to the list.
  if (FEnabled) return;
  FEnabled = true;
  Changed();
}

void TLayer::Disable() {
  if (!FEnabled) return;
  FEnabled = false;
  Changed();
}

void TLayer::SetContent(std::unique_ptr<TLayerContent> Content) {
  if (!Content) return;
  if (Content->FOwner != nullptr) {
    (void)Content.release();  // its layer still owns it
    return;
  }
  Content->FOwner = this;
  // Destroys the previous content, so pointers to it become invalid. No notice is sent; a caller
  // that needs one calls Changed.
  FContent = std::move(Content);
}

bool TLayer::HitTest(double X, double Y) const { return FEnabled && FContent && FContent->HitTest(X, Y); }

void TLayer::Draw() {
  if (FEnabled && FContent) FContent->Draw();
}

String TLayer::SaveToXML() const {
  String xml;
  AppendXML(xml);
  return xml;
}

namespace {

// The buffer type picks the overload, so the one WriteXML template serves both UTF-16 and UTF-8
// output.
void AppendContent(const TLayerContent& Content, String& Xml) { Content.AppendXML(Xml); }
void AppendContent(const TLayerContent& Content, std::string& Xml) { Content.AppendXMLUtf8(Xml); }

}  // namespace

void TLayer::AppendXML(String& Xml) const { WriteXML(Xml); }

void TLayer::AppendXMLUtf8(std::string& Xml) const { WriteXML(Xml); }

template <typename Text>
void TLayer::WriteXML(Text& Xml) const {
  // The name is stored as Base64, so characters such as "<" in it cannot break the markup.
  AppendText(Xml, u"<layer>\n<name>" + Utf8ToString(Myutils::TextToBase64(FName)) +
                      (FEnabled ? u"</name>\n<enabled>1</enabled>\n" : u"</name>\n<enabled>0</enabled>\n"));
  // Without a content the element has two children, and ReadElement accepts exactly three.
  if (FContent) AppendContent(*FContent, Xml);
  AppendText(Xml, u"\n</layer>\n");
}

// Kind 8 has no class and gives null, as does a number outside 0 to 10.
std::unique_ptr<TLayerContent> NewLayerContent(int Kind) {
  switch (Kind) {
    case 0: return std::make_unique<TRasterLayerContent>();
    case 1: return std::make_unique<TLineContent>();
    case 2: return std::make_unique<TPolylineContent>();
    case 3: return std::make_unique<TRectContent>();
    case 4: return std::make_unique<TPolygoneContent>();
    case 5: return std::make_unique<TEllipseContent>(false);
    case 6: return std::make_unique<TTextContent>();
    case 7: return std::make_unique<TTextAroundContent>();
    case 9: return std::make_unique<TPieContent>();
    case 10: return std::make_unique<TSectorContent>();
    default: return nullptr;
  }
}

// Returns -1 on success and a code from 0 upward for the place of the fault, so callers test for a
// negative result. The three children may come in any order.
int TLayer::ReadElement(IXMLDOMNode* Element) {
  if (NodeName(Element) != u"layer") return 0;
  ComPtr<IXMLDOMNodeList> children;
  LONG count = 0;
  if (FAILED(Element->get_childNodes(children.GetAddressOf())) || FAILED(children->get_length(&count)) ||
      count != 3)
    return 1;
  bool content = false, name = false, enabled = false;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> child;
    if (FAILED(children->get_item(i, child.GetAddressOf())) || !child) return 1;
    const String childName = NodeName(child.Get());
    if (childName == u"content") {
      if (content) return 2;
      content = true;
      ComPtr<IXMLDOMNamedNodeMap> attributes;
      LONG attributeCount = 0;
      ComPtr<IXMLDOMNode> type;
      if (FAILED(child->get_attributes(attributes.GetAddressOf())) || !attributes ||
          FAILED(attributes->get_length(&attributeCount)) || attributeCount != 1 ||
          FAILED(attributes->get_item(0, type.GetAddressOf())) || !type || NodeName(type.Get()) != u"type")
        return 3;
      int kind = 0;
      if (!TryStrToInt(NodeText(type.Get()), kind)) return 4;
      if (kind == 8 || kind < 0 || kind > 10) return 5;
      std::unique_ptr<TLayerContent> created = NewLayerContent(kind);
      if (!created) return 6;
      // Kept because ownership moves to the layer in the next line. The owner is set before
      // reading, so a change reported by the content during ReadXML already reaches this layer and
      // its list.
      TLayerContent* read = created.get();
      SetContent(std::move(created));
      if (!read->ReadXML(child.Get())) return 6;
    } else if (childName == u"name") {
      if (name) return 2;
      name = true;
      const std::string encoded = StringToUtf8(NodeText(child.Get()));
      String decoded;
      if (!Myutils::Base64ToText(encoded.c_str(), encoded.size(), decoded)) return 2;
      FName = decoded;
    } else if (childName == u"enabled") {
      if (enabled) return 2;
      enabled = true;
      const String text = NodeText(child.Get());
      // Set directly and not through Enable, so the flag alone sends no notice.
      if (text == u"1") FEnabled = true;
      else if (text == u"0") FEnabled = false;
      else return 3;
    }
  }
  // An unknown child is not refused by name, but it takes one of the three places. Name, enabled
  // and "extra" thus end here with 7, because the content is missing.
  if (!content || !name || !enabled) {
    if (content) FContent.reset();
    return 7;
  }
  return -1;
}

bool TLayer::ReadXML(IXMLDOMNode* Element) { return Element != nullptr && ReadElement(Element) < 0; }

bool TLayer::LoadFromXML(const String& Text) {
  TParsedContent parsed;
  if (!ParseElement(Text, u"layer", parsed)) return false;
  // Happens after the parse, so a text that does not parse leaves the layer as it was. From here
  // on the old content is gone even if reading fails, and Changed is called in both cases.
  FContent.reset();
  const bool read = ReadXML(parsed.Element.Get());
  Changed();
  return read;
}
