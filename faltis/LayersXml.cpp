#include "faltis/LayersXml.h"

#include <vector>

#include "faltis/LayersDrawing.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace Layers {

String NodeName(IXMLDOMNode* Node) {
  Bstr name;
  Node->get_nodeName(name.ReleaseAndGetAddressOf());
  return name.ToString();
}

String NodeText(IXMLDOMNode* Node) {
  Bstr text;
  Node->get_text(text.ReleaseAndGetAddressOf());
  return text.ToString();
}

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

bool ReadUInt32(IXMLDOMNode* Child, std::uint32_t& Value) {
  const String text = Trim(NodeText(Child));
  size_t i = text.size() > 0 && text[0] == u'+' ? 1 : 0;
  unsigned long long number = 0;
  bool decimal = i < text.size();
  for (; decimal && i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') decimal = false;
    number = number * 10 + (text[i] - u'0');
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

void AppendElement(String& Xml, std::u16string_view Name, std::u16string_view Value) {
  Xml.append(u"<").append(Name).append(u">");
  for (const char16_t c : Value) {
    switch (c) {
      case u'&': Xml += u"&amp;"; break;
      case u'<': Xml += u"&lt;"; break;
      case u'>': Xml += u"&gt;"; break;
      default: Xml += c;
    }
  }
  Xml.append(u"</").append(Name).append(u">\n");
}

void AppendElement(String& Xml, std::u16string_view Name, long long Value) {
  AppendElement(Xml, Name, IntToStr(Value));
}

void AppendRealElement(String& Xml, std::u16string_view Name, double Value) {
  AppendElement(Xml, Name, FloatToStrComma(Value));
}

}  // namespace Layers
