/*
 * Writes and reads the pen and brush elements and turns a brush style into the painter's brush
 * type. Reading hands a list of element names and a callback to ReadChildElements; the callback
 * gets the position of the name in that list and stores the value in the matching field. Texture
 * paths lose their folder when saved and get the textures folder back when read.
 */
#include "faltis/LayersStyle.h"

#include "faltis/LayersDrawing.h"
#include "faltis/LayersXml.h"
#include "interfaces/ZorbTinctor3.h"

using namespace Layers;

String TLayerPen::SaveToXML() const {
  String xml = u"<pen>\n";
  AppendElement(xml, u"color", color);
  AppendElement(xml, u"alpha", std::uint32_t(alpha));
  AppendRealElement(xml, u"width", width);
  AppendElement(xml, u"style", style);
  return xml + u"</pen>\n";
}

bool TLayerPen::ReadXML(IXMLDOMNode* Node) {
  // The case numbers below are positions in this list, so the names and the cases have to change
  // together.
  return ReadChildElements(Node, u"pen", {u"color", u"alpha", u"width", u"style"},
                           [this](size_t index, IXMLDOMNode* child) {
                             std::uint32_t bits = 0;
                             switch (index) {
                               case 0: return ReadUInt32(child, color);
                               case 1:
                                 // SaveToXML writes alpha as an unsigned number, so it is read as
                                 // one and converted back: -1 travels as 4294967295.
                                 if (!ReadUInt32(child, bits)) return false;
                                 alpha = int(bits);
                                 return true;
                               case 2: return ReadReal(child, width);
                               default: return ReadInt32(child, style);
                             }
                           });
}

std::int32_t TLayerBrush::PainterBrushType() const {
  // Unsigned sums: a number from a file may be anything; the painter draws unknown types solid.
  switch (style) {
    // Unsigned addition wraps on a huge number, where a signed overflow would be undefined.
    case 1: return std::int32_t(std::uint32_t(kBrushGradient) + gradient_type);
    case 2: return kBrushTexture;
    case 3: return std::int32_t(std::uint32_t(kBrushHatch) + hatch_number);
    default: return kBrushSolidAlt;
  }
}

namespace {

// Cuts at the last separator of either kind, so "a\b/c.png" gives "c.png". A path ending in a
// separator gives an empty name.
String FileNamePart(const String& path) {
  const size_t delimiter = path.find_last_of(u"/\\");
  return delimiter == String::npos ? path : path.substr(delimiter + 1);
}

// A texture names a file of the textures folder, nothing above or below it.
bool IsBareFileName(const String& name) {
  // The two dot names hold no separator and would pass the loop below, so they are refused by
  // name.
  if (name.empty() || name == u"." || name == u"..") return false;
  for (const char16_t c : name)
    if (c < u' ' || c == u'/' || c == u'\\') return false;
  return true;
}

}  // namespace

String TLayerBrush::SaveToXML() const {
  String xml = u"<brush>\n";
  AppendElement(xml, u"pri_color", pri_color);
  AppendElement(xml, u"pri_alpha", pri_alpha);
  AppendElement(xml, u"sec_color", sec_color);
  AppendElement(xml, u"sec_alpha", sec_alpha);
  AppendElement(xml, u"style", style);
  AppendElement(xml, u"texture", FileNamePart(texture));
  AppendElement(xml, u"gradient_type", gradient_type);
  AppendElement(xml, u"hatch_number", hatch_number);
  return xml + u"</brush>\n";
}

bool TLayerBrush::ReadXML(IXMLDOMNode* Node) {
  return ReadChildElements(
      Node, u"brush",
      {u"pri_color", u"pri_alpha", u"sec_color", u"sec_alpha", u"style", u"texture", u"gradient_type", u"hatch_number"},
      [this](size_t index, IXMLDOMNode* child) {
        int number = 0;
        switch (index) {
          case 0: return ReadUInt32(child, pri_color);
          case 1:
          case 3:
            // Read as a full integer and then narrowed to a byte, which keeps the low eight bits:
            // 300 is stored as 44.
            if (!ReadInt32(child, number)) return false;
            (index == 1 ? pri_alpha : sec_alpha) = std::uint8_t(number);
            return true;
          case 2: return ReadUInt32(child, sec_color);
          case 4: return ReadInt32(child, style);
          case 5: {
            const String name = NodeText(child);
            // A refused name is not a fault: the placeholder takes its place and the callback
            // still reports success.
            texture = IsBareFileName(name) ? TexturesFolder() + u"/" + name : u"notexture";
            return true;
          }
          case 6: return ReadUInt32(child, gradient_type);
          default: return ReadUInt32(child, hatch_number);
        }
      });
}
