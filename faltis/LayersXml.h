#pragma once
// The XML frame of the layer readers and writers: elements written one per line as hand-built
// text, and read from the DOM by name with an exact number of children, each name once.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "platform/msxml/MsXml.h"
#include "platform/win/WinTypes.h"

namespace Layers {

String NodeName(IXMLDOMNode* Node);

// Text parsed into a document whose first node is the element named "content" (a declaration
// before it makes the text fail).
struct TParsedContent {
  ComPtr<IXMLDOMDocument> Document;
  ComPtr<IXMLDOMNode> Element;
};
bool ParseContentElement(const String& Text, TParsedContent& Parsed);
// The same for the element named Name.
bool ParseElement(const String& Text, std::u16string_view Name, TParsedContent& Parsed);
// The same for a text as UTF-8 bytes, handed to the parser without a wide copy.
bool ParseElementUtf8(std::string_view Text, std::u16string_view Name, TParsedContent& Parsed);
String NodeText(IXMLDOMNode* Node);
// A node's Base64 text decoded, with the count of bytes (as Myutils::Base64DecodeSized): from the
// document's own text where the DOM hands it out, else from a copy.
std::optional<std::string> NodeBase64(IXMLDOMNode* Node, int& Count);

// Node must be named Name and have exactly as many child nodes (of any type) as Names holds.
// Each child whose name is one of Names goes to Read with that name's index, in document order;
// other children are passed over. False when the name or the count is wrong, a name comes twice,
// Read returns false (the reading stops there) or a name never came.
bool ReadChildElements(IXMLDOMNode* Node, std::u16string_view Name, const std::vector<std::u16string_view>& Names,
                       const std::function<bool(size_t Index, IXMLDOMNode* Child)>& Read);

// The child's text as a 32-bit integer (the class library's conversion), as an unsigned 32-bit
// number (0..4294967295, or what the integer conversion reads, taken as its bits), or as a real
// with the decimal comma. False (and Value kept) when it does not convert.
bool ReadInt32(IXMLDOMNode* Child, int& Value);
bool ReadUInt32(IXMLDOMNode* Child, std::uint32_t& Value);
bool ReadReal(IXMLDOMNode* Child, double& Value);

// Value as element text: "&", "<" and ">" escaped, carriage returns and a value of blanks alone
// as character references, and a lone surrogate (from a name that was not UTF-8) as U+FFFD, so
// that the document parses and reads back as written.
String EscapeText(std::u16string_view Value);
// "<Name>Value</Name>\n", the value with "&", "<" and ">" escaped, carriage returns and a value
// of blanks alone as character references, and a lone surrogate (from a name that was not
// UTF-8) as U+FFFD, so that the document parses and reads back as written.
void AppendElement(String& Xml, std::u16string_view Name, std::u16string_view Value);
void AppendElement(String& Xml, std::u16string_view Name, long long Value);
void AppendRealElement(String& Xml, std::u16string_view Name, double Value);
// Text appended as it is, or as UTF-8 to a document written in UTF-8.
inline void AppendText(String& Xml, std::u16string_view Text) { Xml += Text; }
void AppendText(std::string& Xml, std::u16string_view Text);

}  // namespace Layers
