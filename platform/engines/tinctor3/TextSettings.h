#pragma once
// The settings of the text painter; the brush ones are those of the shape painter.

#include <string>

#include "platform/engines/tinctor3/PaintSettings.h"

namespace tinctor3 {

struct TextSettings {
  std::u16string fontName = u"Arial";
  double fontSize = 10;
  bool fontBold = false;
  bool fontItalic = false;
  bool fontUnderline = false;
  bool fontStrikeout = false;
  std::int32_t alignHorizontal = 0;  // left, centre, right, justified
  std::int32_t alignVertical = 0;    // top, centre, bottom
  std::int32_t rotate = 0;           // degrees counter-clockwise
  PaintSettings brush;
  bool edgeVisible = false;
  std::int32_t edgeColor = 0xFFFFFF;
  std::int32_t edgeAlpha = 255;
  std::int32_t edgeDistance = 1;
  bool shadowVisible = false;
  std::int32_t shadowColor = 0;
  std::int32_t shadowAlpha = 128;
  double shadowBlur = 0;
  std::int32_t shadowDistanceX = 2;
  std::int32_t shadowDistanceY = 2;
};

}  // namespace tinctor3
