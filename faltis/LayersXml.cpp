/*
 * Writes layer values as lines of element text and reads them back through the DOM. Reading starts
 * with a parse into a TParsedContent; ReadChildElements then walks the element and gives each
 * child it knows to a callback, where ReadInt32, ReadUInt32 or ReadReal can convert it. Writing
 * runs through AppendElement, which escapes the value so that the parser accepts it. No state is
 * kept between calls, and a failure comes back as false, at times after part of the output was
 * already set.
 */
#include "faltis/LayersXml.h"

#include <vector>

#include "faltis/LayersDrawing.h"
#include "faltis/Myutils.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

namespace Layers {

// Node is used without a test, so it must not be null; ReadChildElements checks before it calls.
String NodeName(IXMLDOMNode* Node) {
  Bstr name;
  Node->get_nodeName(name.ReleaseAndGetAddressOf());
  return name.ToString();
}

bool ParseContentElement(const String& Text, TParsedContent& Parsed) {
  return ParseElement(Text, u"content", Parsed);
}

namespace {

// The parsed document's first node, when it is the element named Name.
bool FirstElementNamed(std::u16string_view Name, TParsedContent& Parsed) {
  // For an empty document get_firstChild succeeds with no node, so the pointer is tested as well
  // as the result.
  if (FAILED(Parsed.Document->get_firstChild(Parsed.Element.ReleaseAndGetAddressOf())) || !Parsed.Element)
    return false;
  DOMNodeType type{};
  return SUCCEEDED(Parsed.Element->get_nodeType(&type)) && type == NODE_ELEMENT &&
         NodeName(Parsed.Element.Get()) == Name;
}

}  // namespace

bool ParseElement(const String& Text, std::u16string_view Name, TParsedContent& Parsed) {
  // Document is replaced before the text is known to parse. After false, Parsed may hold a new
  // document beside the element of an earlier call.
  if (FAILED(CreateDomDocument(Parsed.Document.ReleaseAndGetAddressOf()))) return false;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  // loadXML answers S_FALSE for text that does not parse, which FAILED lets through; the loaded
  // flag settles it.
  if (FAILED(Parsed.Document->loadXML(Bstr(Text).Get(), &loaded)) || loaded != VARIANT_TRUE) return false;
  return FirstElementNamed(Name, Parsed);
}

bool ParseElementUtf8(std::string_view Text, std::u16string_view Name, TParsedContent& Parsed) {
  // As text, a byte-order mark would be a character before the element.
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") return false;
  if (FAILED(CreateDomDocument(Parsed.Document.ReleaseAndGetAddressOf()))) return false;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (FAILED(LoadXmlUtf8(Parsed.Document.Get(), std::string(Text), &loaded)) || loaded != VARIANT_TRUE) return false;
  return FirstElementNamed(Name, Parsed);
}

String NodeText(IXMLDOMNode* Node) {
  Bstr text;
  Node->get_text(text.ReleaseAndGetAddressOf());
  return text.ToString();
}

std::optional<std::string> NodeBase64(IXMLDOMNode* Node, int& Count) {
  if (const std::optional<std::string_view> text = NodeTextUtf8(Node))
    return Myutils::Base64DecodeSized(text->data(), text->size(), Count);
  Bstr copied;
  Node->get_text(copied.ReleaseAndGetAddressOf());
  return Myutils::Base64DecodeSized(copied.View(), Count);
}

// Read runs while the checks are still going on, so a false result can come after the caller has
// stored some values. Names must be distinct, since a repeated one would never be marked as seen.
bool ReadChildElements(IXMLDOMNode* Node, std::u16string_view Name, const std::vector<std::u16string_view>& Names,
                       const std::function<bool(size_t Index, IXMLDOMNode* Child)>& Read) {
  if (Node == nullptr || NodeName(Node) != Name) return false;
  ComPtr<IXMLDOMNodeList> children;
  LONG count = 0;
  if (FAILED(Node->get_childNodes(children.GetAddressOf())) || FAILED(children->get_length(&count)) ||
      count != LONG(Names.size()))
    return false;
  std::vector<bool> seen(Names.size(), false);
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> child;
    if (FAILED(children->get_item(i, child.GetAddressOf())) || !child) return false;
    const String childName = NodeName(child.Get());
    size_t index = 0;
    for (const std::u16string_view name : Names) {
      if (name == childName) break;
      ++index;
    }
    // A stranger takes up a place in the fixed count: with the names a, b, c and the children a,
    // b, x, c is never seen and the last loop returns false.
    if (index == Names.size()) continue;
    if (seen[index]) return false;
    seen[index] = true;
    if (!Read(index, child.Get())) return false;
  }
  for (const bool found : seen)
    if (!found) return false;
  return true;
}

bool ReadInt32(IXMLDOMNode* Child, int& Value) { return TryStrToInt(NodeText(Child), Value); }

// Tries plain digits first, then the signed conversion: "4294967295" is taken as digits, while
// "-1" goes to TryStrToInt and is stored as the same bits, again 4294967295.
bool ReadUInt32(IXMLDOMNode* Child, std::uint32_t& Value) {
  const String text = Trim(NodeText(Child));
  size_t i = text.size() > 0 && text[0] == u'+' ? 1 : 0;
  unsigned long long number = 0;
  bool decimal = i < text.size();
  for (; decimal && i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') decimal = false;
    number = number * 10 + (text[i] - u'0');
    // Stopping at the first excess keeps number far below the 64-bit limit, however long the text
    // is.
    if (number > 0xFFFFFFFFull) decimal = false;
  }
  if (decimal) {
    Value = std::uint32_t(number);
    return true;
  }
  int bits = 0;
  if (!TryStrToInt(text, bits)) return false;
  Value = std::uint32_t(bits);
  return true;
}

bool ReadReal(IXMLDOMNode* Child, double& Value) { return StrToFloatComma(NodeText(Child), Value); }

String EscapeText(std::u16string_view Value) {
  String text;
  // The parser drops a text of blanks alone and turns a carriage return into a line feed: such
  // characters go as references, so that the text reads back as it was.
  const bool blanks = Value.find_first_not_of(u" \t\n\r") == std::u16string_view::npos;
  for (size_t i = 0; i < Value.size(); ++i) {
    const char16_t c = Value[i];
    const bool high = c >= 0xD800 && c < 0xDC00, low = c >= 0xDC00 && c < 0xE000;
    // A valid pair is copied whole: at i = 4 it takes units 4 and 5, and the loop goes on at 6.
    if (high && i + 1 < Value.size() && Value[i + 1] >= 0xDC00 && Value[i + 1] < 0xE000) {
      text.append(Value.substr(i++, 2));
      continue;
    }
    switch (c) {
      case u'&': text += u"&amp;"; break;
      case u'<': text += u"&lt;"; break;
      case u'>': text += u"&gt;"; break;
      case u'\r': text += u"&#13;"; break;
      default:
        // Neither a lone surrogate nor U+0000 has a place in a document, raw or as a reference.
        if (high || low || c == 0) text += u'\uFFFD';
        else if (blanks) text += u"&#" + IntToStr(c) + u";";
        else text += c;
    }
  }
  return text;
}

namespace {

// Whether EscapeText would give Value back unchanged.
bool PlainText(std::u16string_view Value) {
  // Must refuse every character that EscapeText changes, or AppendElement would write it raw.
  // Paired surrogates are refused too, and EscapeText then copies them as they are.
  if (Value.empty()) return true;
  bool blanks = true;
  for (const char16_t c : Value) {
    if (c == u'&' || c == u'<' || c == u'>' || c == u'\r' || c == 0 || (c >= 0xD800 && c < 0xE000)) return false;
    if (c != u' ' && c != u'\t' && c != u'\n') blanks = false;
  }
  return !blanks;
}

}  // namespace

// Name is written unescaped, so it must already be a valid element name.
void AppendElement(String& Xml, std::u16string_view Name, std::u16string_view Value) {
  Xml.append(u"<").append(Name).append(u">");
  if (PlainText(Value)) Xml.append(Value);
  else Xml.append(EscapeText(Value));
  Xml.append(u"</").append(Name).append(u">\n");
}

void AppendElement(String& Xml, std::u16string_view Name, long long Value) {
  AppendElement(Xml, Name, IntToStr(Value));
}

void AppendRealElement(String& Xml, std::u16string_view Name, double Value) {
  AppendElement(Xml, Name, FloatToStrComma(Value));
}

void AppendText(std::string& Xml, std::u16string_view Text) { Xml += StringToUtf8(Text); }

}  // namespace Layers
