/*
 * Turns an XML list of paper stocks into TStockInfo records for one disc size and stops at the
 * first thing that does not fit the expected layout. ReadStockFile loads the document and passes
 * it to ReadStockDocument, from where the walk goes from root to stocks to places. The node
 * helpers receive the code of the check they stand for and throw it as a TStockFault, which
 * ReadStockDocument catches and returns as the result.
 */
#include "faltis/PrintcovdlgStocks.h"

#include <cfloat>
#include <climits>

#include "faltis/LayersXml.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

using Layers::NodeName;
using Layers::NodeText;

// Carries the failed check's code up to ReadStockDocument. Codes 14 to 17 and 19 are each raised
// by more than one check, so such a code alone does not tell which one failed.
struct TStockFault {
  int Code;
};

// Integers are plain decimals with an optional sign, whatever the locale.
bool ReadInteger(const String& Text, int& Value) {
  // Steps over one sign. Empty text and a lone sign both leave no digit and fail on the next line,
  // so Text[0] exists when it is read again after the loop.
  std::size_t at = !Text.empty() && (Text[0] == u'-' || Text[0] == u'+') ? 1 : 0;
  if (at == Text.size()) return false;
  long long number = 0;
  for (; at < Text.size(); ++at) {
    if (Text[at] < u'0' || Text[at] > u'9') return false;
    number = number * 10 + (Text[at] - u'0');
    // 2147483648 may pass here because a minus sign can still make it the lowest int; without one,
    // the test after the loop refuses it. Leaving at once also keeps long digit strings from
    // overflowing number.
    if (number > INT_MAX + 1LL) return false;
  }
  if (Text[0] == u'-') number = -number;
  if (number > INT_MAX) return false;
  Value = int(number);
  return true;
}

// Reals take "." or "," as their separator, so that one file reads under every locale; they
// must fit a 32-bit real.
bool ReadFloat(const String& Text, float& Value) {
  double number = 0;
  // "1.5" succeeds at the first try, "1,5" at the second.
  if (!TryStrToFloat(Text, number, u'.') && !TryStrToFloat(Text, number, u',')) return false;
  // Tested before the cast, because converting a double outside float's range is undefined.
  if (number > FLT_MAX || number < -FLT_MAX) return false;
  Value = float(number);
  return true;
}

ComPtr<IXMLDOMNodeList> Children(IXMLDOMNode* Node, LONG& Count, int Fault) {
  ComPtr<IXMLDOMNodeList> children;
  if (FAILED(Node->get_childNodes(children.GetAddressOf())) || !children || FAILED(children->get_length(&Count)))
    throw TStockFault{Fault};
  return children;
}

ComPtr<IXMLDOMNode> Item(IXMLDOMNodeList* List, LONG Index, int Fault) {
  ComPtr<IXMLDOMNode> node;
  if (FAILED(List->get_item(Index, node.GetAddressOf())) || !node) throw TStockFault{Fault};
  return node;
}

// The type is tested as well as the name, so a comment or text node among the children does not
// match. Callers that demand an element therefore fail on a comment between two stocks or places.
bool IsElement(IXMLDOMNode* Node, const char16_t* Name) {
  DOMNodeType type = NODE_INVALID;
  return SUCCEEDED(Node->get_nodeType(&type)) && type == NODE_ELEMENT && NodeName(Node) == Name;
}

// The count must match exactly. Together with the lookups by name that follow, this refuses an
// unknown extra attribute as well as a missing one.
ComPtr<IXMLDOMNamedNodeMap> Attributes(IXMLDOMNode* Node, LONG Count, int MissingFault, int CountFault) {
  ComPtr<IXMLDOMNamedNodeMap> attributes;
  if (FAILED(Node->get_attributes(attributes.GetAddressOf())) || !attributes) throw TStockFault{MissingFault};
  LONG count = 0;
  if (FAILED(attributes->get_length(&count)) || count != Count) throw TStockFault{CountFault};
  return attributes;
}

// The text of the named attribute; the fault when there is none.
String Attribute(IXMLDOMNamedNodeMap* Attributes, const char16_t* Name, int Fault) {
  ComPtr<IXMLDOMNode> attribute;
  if (FAILED(Attributes->getNamedItem(Bstr(Name).Get(), attribute.GetAddressOf())) || !attribute)
    throw TStockFault{Fault};
  return NodeText(attribute.Get());
}

float RealAttribute(IXMLDOMNamedNodeMap* Attributes, const char16_t* Name) {
  float value = 0;
  if (!ReadFloat(Attribute(Attributes, Name, 14), value)) throw TStockFault{15};
  return value;
}

TStockPlace ReadPlace(IXMLDOMNode* Node) {
  if (!IsElement(Node, u"place")) throw TStockFault{18};
  LONG count = 0;
  const ComPtr<IXMLDOMNodeList> children = Children(Node, count, 19);
  // The children are taken by position, x first and then y, so swapped elements fail with 21.
  if (count != 2) throw TStockFault{19};
  const ComPtr<IXMLDOMNode> x = Item(children.Get(), 0, 20);
  if (!IsElement(x.Get(), u"x")) throw TStockFault{21};
  TStockPlace place;
  if (!ReadFloat(NodeText(x.Get()), place.x)) throw TStockFault{22};
  const ComPtr<IXMLDOMNode> y = Item(children.Get(), 1, 23);
  if (!IsElement(y.Get(), u"y")) throw TStockFault{24};
  if (!ReadFloat(NodeText(y.Get()), place.y)) throw TStockFault{25};
  return place;
}

// False for a stock of the other disc size, which is passed over unread.
bool ReadStock(IXMLDOMNode* Node, int DiscSize, TStockInfo& Stock) {
  if (!IsElement(Node, u"stock")) throw TStockFault{12};
  const ComPtr<IXMLDOMNamedNodeMap> attributes = Attributes(Node, 7, 13, 14);
  int diskType = 0;
  if (!ReadInteger(Attribute(attributes.Get(), u"disk_type", 15), diskType)) throw TStockFault{16};
  // A stock of the other size has already passed the checks on its element, attribute count and
  // disk_type, so faults there still end the whole read. Its remaining attributes and places are
  // not looked at.
  if (diskType != DiscSize) return false;
  Stock.name = Attribute(attributes.Get(), u"name", 17);
  Stock.innerRadius = RealAttribute(attributes.Get(), u"int_radius");
  Stock.outerRadius = RealAttribute(attributes.Get(), u"ext_radius");
  Stock.paperWidth = RealAttribute(attributes.Get(), u"paper_width");
  Stock.paperHeight = RealAttribute(attributes.Get(), u"paper_height");
  // Any text but "0" means a device, an empty one included.
  Stock.isDevice = Attribute(attributes.Get(), u"is_device", 14) != u"0";
  LONG count = 0;
  const ComPtr<IXMLDOMNodeList> children = Children(Node, count, 16);
  for (LONG i = 0; i < count; ++i) Stock.places.push_back(ReadPlace(Item(children.Get(), i, 17).Get()));
  Stock.placeCount = int(Stock.places.size());
  return true;
}

void ReadStocks(IXMLDOMDocument* Document, int DiscSize, std::vector<TStockInfo>& Stocks) {
  ComPtr<IXMLDOMNode> root;
  // Takes the document's first child, whatever its kind, so a comment ahead of the root element
  // ends with 3.
  if (FAILED(Document->get_firstChild(root.GetAddressOf())) || !root) throw TStockFault{2};
  if (NodeName(root.Get()) != u"zorb_stocks") throw TStockFault{3};
  const ComPtr<IXMLDOMNamedNodeMap> attributes = Attributes(root.Get(), 1, 4, 5);
  ComPtr<IXMLDOMNode> version;
  // The root has exactly one attribute by now, so index 0 must be the version.
  if (FAILED(attributes->get_item(0, version.GetAddressOf())) || !version) throw TStockFault{6};
  if (NodeName(version.Get()) != u"version") throw TStockFault{7};
  int number = 0;
  if (!ReadInteger(NodeText(version.Get()), number)) throw TStockFault{8};
  if (number != 1) throw TStockFault{9};
  LONG count = 0;
  const ComPtr<IXMLDOMNodeList> children = Children(root.Get(), count, 10);
  for (LONG i = 0; i < count; ++i) {
    TStockInfo stock;
    if (ReadStock(Item(children.Get(), i, 11).Get(), DiscSize, stock)) Stocks.push_back(std::move(stock));
  }
}

}  // namespace

int ReadStockDocument(IXMLDOMDocument* Document, int DiscSize, std::vector<TStockInfo>& Stocks) {
  Stocks.clear();
  try {
    ReadStocks(Document, DiscSize, Stocks);
    return -1;
  } catch (const TStockFault& fault) {
    // Stocks read before the fault are already in the list and are dropped, so a caller never sees
    // a partial result.
    Stocks.clear();
    return fault.Code;
  }
}

int ReadStockFile(const String& Path, int DiscSize, std::vector<TStockInfo>& Stocks) {
  Stocks.clear();
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf())) || !document) return 0;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  // For a malformed file load returns S_FALSE, which FAILED does not catch, so the loaded flag has
  // to be tested too.
  if (FAILED(document->load(Variant(Path), &loaded)) || loaded == VARIANT_FALSE) return 1;
  return ReadStockDocument(document.Get(), DiscSize, Stocks);
}
