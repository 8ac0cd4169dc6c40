#pragma once
// The pen and the brush of a vector content, and their XML elements.

#include <cstdint>

#include "platform/msxml/MsXml.h"
#include "platform/win/WinTypes.h"

// Colours are in the class library's layout (red in the lowest byte).
struct TLayerPen {
  std::uint32_t color = 0;
  int alpha = 255;
  double width = 1.0;
  int style = 0;  // stored, copied, written and read; drawing does not use it

  String SaveToXML() const;
  // True when the "pen" element was read completely; fields read before a fault keep their values.
  bool ReadXML(IXMLDOMNode* Node);

  friend bool operator==(const TLayerPen&, const TLayerPen&) = default;
};

struct TLayerBrush {
  std::uint32_t pri_color = 0xFFFFFF;
  std::uint8_t pri_alpha = 255;  // also the texture's opacity
  std::uint32_t sec_color = 0;
  std::uint8_t sec_alpha = 255;
  int style = 0;  // 0 solid, 1 gradient, 2 texture, 3 hatch
  String texture;  // full path of the texture picture
  std::uint32_t gradient_type = 0;
  std::uint32_t hatch_number = 0;

  // The painter's brush type for the style.
  std::int32_t PainterBrushType() const;

  // The texture is written as its file name alone.
  String SaveToXML() const;
  // A texture name is read as a file of the textures folder: an empty one, or one that is not a
  // bare file name, reads as "notexture".
  bool ReadXML(IXMLDOMNode* Node);

  friend bool operator==(const TLayerBrush&, const TLayerBrush&) = default;
};
