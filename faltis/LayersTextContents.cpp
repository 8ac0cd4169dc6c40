/*
 * Implements text contents: the shared text style, a text laid out in a rectangle, and a text
 * running around a circle. The style lives in the content's fields, and each Draw sends it to
 * TextPainter through ApplyStyle before asking for the text itself. ApplyTextPreset goes the other
 * way, selecting a preset in the painter and reading the style back into the fields. In XML the
 * style and the text form a nested "text_data" element, which the base class reads and writes,
 * while the derived classes add their geometry and pass everything through the shared shape reader
 * and writer.
 */
#include "faltis/LayersTextContents.h"

#include <cmath>

#include "faltis/LayersShapes.h"
#include "faltis/LayersXml.h"
#include "faltis/Myutils.h"
#include "platform/win/WinStrings.h"

using namespace Layers;

namespace {

// VARIANT_TRUE is -1, so casting a bool, which gives 1, would not produce it.
constexpr VARIANT_BOOL Flag(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// "1" or "0" exactly.
bool ReadFlag(IXMLDOMNode* child, bool& value) {
  // Other text fails the read and leaves value unchanged.
  const String text = NodeText(child);
  if (text != u"1" && text != u"0") return false;
  value = text == u"1";
  return true;
}

}  // namespace

TBaseTextContent::TBaseTextContent(std::uint32_t Kind) : TVectorLayerContent(Kind) {
  // A new text has no visible edge.
  PenField().width = 1.0;
  PenField().alpha = 0;
}

// Defines a setter that stores the value and calls Changed. Nothing has to be sent to the painter
// here, because both Draw methods run ApplyStyle, which sends the fields anew. SetFontSize is
// written out below because it also adjusts the shadow.
#define ZORB_TEXT_SETTER(Name, Field, Type) \
  void TBaseTextContent::Name(Type Value) { \
    Field = Value;                          \
    Changed();                              \
  }
ZORB_TEXT_SETTER(SetText, Text, const String&)
ZORB_TEXT_SETTER(SetFontName, FontName, const String&)
ZORB_TEXT_SETTER(SetBold, Bold, bool)
ZORB_TEXT_SETTER(SetItalic, Italic, bool)
ZORB_TEXT_SETTER(SetUnderline, Underline, bool)
ZORB_TEXT_SETTER(SetShowEdge, ShowEdge, bool)
ZORB_TEXT_SETTER(SetShadowEnabled, ShadowEnabled, bool)
ZORB_TEXT_SETTER(SetShadowX, ShadowX, double)
ZORB_TEXT_SETTER(SetShadowY, ShadowY, double)
ZORB_TEXT_SETTER(SetRotation, Rotation, double)
ZORB_TEXT_SETTER(SetShadowColor, ShadowColor, std::uint32_t)
ZORB_TEXT_SETTER(SetShadowAlpha, ShadowAlpha, int)
ZORB_TEXT_SETTER(SetShadowBlur, ShadowBlur, int)
ZORB_TEXT_SETTER(SetVAlign, VAlign, int)
ZORB_TEXT_SETTER(SetHAlign, HAlign, int)
#undef ZORB_TEXT_SETTER

void TBaseTextContent::SetFontSize(double Value) {
  // The shadow offsets grow with the font: going from size 20 to 30 gives a ratio of 1.5, and an
  // offset of 4 becomes 6. The ratio needs the old size, so it is taken before FontSize is
  // overwritten.
  const float ratio = float(Value / FontSize);
  // An old size of 0 gives an infinite or NaN ratio; the offsets then stay as they are and only
  // the size changes.
  if (FontSize != 0 && std::isfinite(ratio)) {
    ShadowX *= ratio;
    ShadowY *= ratio;
  }
  FontSize = Value;
  Changed();
}

// Sends the complete style each time, since ApplyTextPreset also changes settings of the painter
// used here. Lengths such as the font size, shadow offsets, blur and edge width follow the drawing
// scale; colours, opacities, alignment and rotation go out unscaled.
void TBaseTextContent::ApplyStyle() {
  IImageTextStatic3* painter = TextPainter->DefaultInterface();
  const TLayerBrush& brush = Brush();
  painter->put_fontName(Bstr(FontName).Get());
  painter->put_fontSize(Scaled(FontSize));
  painter->put_fontItalic(Flag(Italic));
  painter->put_fontBold(Flag(Bold));
  painter->put_fontUnderline(Flag(Underline));
  painter->put_fontStrikeout(Flag(Strikeout));
  painter->put_brushColor1(LONG(brush.pri_color));
  painter->put_brushAlpha1(brush.pri_alpha);
  painter->put_brushColor2(LONG(brush.sec_color));
  painter->put_brushAlpha2(brush.sec_alpha);
  painter->put_brushType(brush.PainterBrushType());
  // The path and its opacity concern the texture type alone, so the other styles leave them out.
  if (brush.style == 2) {
    painter->put_brushTexturePath(Bstr(brush.texture).Get());
    painter->put_brushTextureAlpha(brush.pri_alpha);
  }
  painter->put_formatAlignVertical(VAlign);
  painter->put_formatAlignHorizontal(HAlign);
  painter->put_formatRotate(TruncToInt(Rotation));
  painter->put_shadowVisible(Flag(ShadowEnabled));
  painter->put_shadowDistanceX(TruncToInt(Scaled(ShadowX)));
  painter->put_shadowDistanceY(TruncToInt(Scaled(ShadowY)));
  painter->put_shadowColor(LONG(ShadowColor));
  painter->put_shadowAlpha(ShadowAlpha);
  // The blur is a whole number and goes out as it is when drawing unscaled. Otherwise the product
  // is formed in double first: 3 at a scale of 1.5 is 4.5 before TruncToInt.
  painter->put_shadowBlur(ScaledDrawing ? TruncToInt(ShadowBlur * double(DrawScale)) : ShadowBlur);
  // Sent as 1 or 0 rather than through Flag. TTextContent::Draw overwrites this property
  // afterwards, so the value set here lasts only for text around a circle.
  painter->put_edgeVisible(static_cast<VARIANT_BOOL>(ShowEdge ? 1 : 0));
  painter->put_edgeDistance(TruncToInt(Scaled(Pen().width)));
  painter->put_edgeColor(LONG(Pen().color));
  painter->put_edgeAlpha(Pen().alpha);
}

// Lets the painter decode the preset: selecting the index fills its properties, which are then
// copied field by field. The text, its position and its alignment are not touched.
void TBaseTextContent::ApplyTextPreset(int Index) {
  IImageTextStatic3* painter = TextPainter->DefaultInterface();
  painter->put_currentPresetIndex(Index);
  Bstr text;
  painter->get_fontName(text.ReleaseAndGetAddressOf());
  FontName = text.ToString();
  double size = 0;
  painter->get_fontSize(&size);
  // Assigned directly rather than through SetFontSize, which would rescale the shadow offsets;
  // those are taken from the preset below.
  FontSize = NearestFontSize(TruncToInt(size));
  VARIANT_BOOL flag = VARIANT_FALSE;
  painter->get_fontItalic(&flag);
  Italic = flag == VARIANT_TRUE;
  painter->get_fontBold(&flag);
  Bold = flag == VARIANT_TRUE;
  painter->get_fontUnderline(&flag);
  Underline = flag == VARIANT_TRUE;
  painter->get_fontStrikeout(&flag);
  Strikeout = flag == VARIANT_TRUE;

  TLayerBrush& brush = BrushField();
  LONG value = 0;
  painter->get_brushColor1(&value);
  brush.pri_color = std::uint32_t(value);
  painter->get_brushAlpha1(&value);
  brush.pri_alpha = std::uint8_t(value);
  painter->get_brushColor2(&value);
  brush.sec_color = std::uint32_t(value);
  painter->get_brushAlpha2(&value);
  brush.sec_alpha = std::uint8_t(value);
  LONG type = 0;
  painter->get_brushType(&type);
  // Reverses TLayerBrush::PainterBrushType by number range: 2005 is a gradient, 3000 a texture,
  // and whatever matches no earlier case counts as a hatch.
  if (type == kBrushSolidAlt) {
    brush.style = 0;
  } else if (type >= 2000 && type <= 2999) {
    brush.style = 1;
    brush.gradient_type = std::uint32_t(type - kBrushGradient);
  } else if (type >= 3000 && type <= 3999) {
    brush.style = 2;
    // The same string holder served for the font name, which was copied out above; its old string
    // is released before the path arrives.
    painter->get_brushTexturePath(text.ReleaseAndGetAddressOf());
    brush.texture = text.ToString();
  } else {
    brush.style = 3;
    // Subtracting in 64 bits cannot overflow for any type. A type below the hatch base wraps to a
    // large unsigned number, and the wrapping sum in PainterBrushType turns it back into the same
    // type.
    brush.hatch_number = std::uint32_t(std::int64_t(type) - kBrushHatch);
  }

  painter->get_shadowVisible(&flag);
  ShadowEnabled = flag != VARIANT_FALSE;
  painter->get_shadowDistanceX(&value);
  ShadowX = value;
  painter->get_shadowDistanceY(&value);
  ShadowY = value;
  painter->get_shadowColor(&value);
  ShadowColor = std::uint32_t(value);
  painter->get_shadowAlpha(&value);
  ShadowAlpha = value;
  double blur = 0;
  painter->get_shadowBlur(&blur);
  ShadowBlur = TruncToInt(blur);
  painter->get_formatRotate(&value);
  Rotation = value;

  painter->get_edgeVisible(&flag);
  // Only VARIANT_TRUE itself counts here, while the shadow flag above accepts any nonzero value.
  // Without a visible edge the pen's alpha is set to 0 below, whatever the preset holds.
  ShowEdge = flag == VARIANT_TRUE;
  TLayerPen& pen = PenField();
  painter->get_edgeDistance(&value);
  pen.width = value;
  painter->get_edgeColor(&value);
  pen.color = std::uint32_t(value);
  painter->get_edgeAlpha(&value);
  pen.alpha = ShowEdge ? value : 0;
  // The pen and brush were written straight through their fields, so the change of style is
  // reported once, after the last of them.
  StyleChanged();
}

String TBaseTextContent::SaveToXML() const {
  String xml = u"<text_data>\n";
  // Base64 keeps markup characters and line breaks of the text out of the XML.
  AppendElement(xml, u"text", Utf8ToString(Myutils::TextToBase64(Text)));
  AppendElement(xml, u"font", FontName);
  AppendRealElement(xml, u"font_size", FontSize);
  for (const auto& [name, value] : {std::pair{u"bold", Bold}, {u"italic", Italic}, {u"underline", Underline},
                                    {u"strikeout", Strikeout}, {u"show_edge", ShowEdge},
                                    {u"shadow_enabled", ShadowEnabled}})
    AppendElement(xml, name, value ? u"1" : u"0");
  AppendElement(xml, u"v_align", VAlign);
  AppendElement(xml, u"h_align", HAlign);
  AppendRealElement(xml, u"shadow_x", ShadowX);
  AppendRealElement(xml, u"shadow_y", ShadowY);
  AppendElement(xml, u"shadow_color", ShadowColor);
  AppendElement(xml, u"shadow_alpha", std::uint32_t(ShadowAlpha));
  AppendElement(xml, u"shadow_blur", ShadowBlur);
  AppendRealElement(xml, u"rotation", Rotation);
  return xml + u"</text_data>\n";
}

bool TBaseTextContent::ReadXML(IXMLDOMNode* Node) {
  const bool read = ReadChildElements(
      Node, u"text_data",
      {u"text", u"font", u"font_size", u"bold", u"italic", u"underline", u"strikeout", u"show_edge",
       u"shadow_enabled", u"v_align", u"h_align", u"shadow_x", u"shadow_y", u"shadow_color", u"shadow_alpha",
       u"shadow_blur", u"rotation"},
      [this](size_t index, IXMLDOMNode* child) {
        std::uint32_t bits = 0;
        double real = 0;
        // The cases follow the order of the names above; a name inserted in the middle shifts
        // every number after it.
        switch (index) {
          case 0: {
            // Text that does not decode is empty, not a fault.
            const std::string encoded = StringToUtf8(NodeText(child));
            if (!Myutils::Base64ToText(encoded.c_str(), encoded.size(), Text)) Text.clear();
            return true;
          }
          case 1: FontName = NodeText(child); return true;
          case 2: return ReadReal(child, FontSize);
          case 3: return ReadFlag(child, Bold);
          case 4: return ReadFlag(child, Italic);
          case 5: return ReadFlag(child, Underline);
          case 6: return ReadFlag(child, Strikeout);
          case 7: return ReadFlag(child, ShowEdge);
          case 8: return ReadFlag(child, ShadowEnabled);
          case 9: return ReadInt32(child, VAlign);
          case 10: return ReadInt32(child, HAlign);
          case 11: return ReadReal(child, ShadowX);
          case 12: return ReadReal(child, ShadowY);
          case 13: return ReadUInt32(child, ShadowColor);
          case 14:
            // Matches the unsigned form SaveToXML writes, so a negative alpha comes back as the
            // same number.
            if (!ReadUInt32(child, bits)) return false;
            ShadowAlpha = int(bits);
            return true;
          case 15:
            // Read as a real although it is written as an integer, so a fractional value such as
            // 2.5 is accepted too.
            if (!ReadReal(child, real)) return false;
            ShadowBlur = TruncToInt(real);
            return true;
          default: return ReadReal(child, Rotation);
        }
      });
  // Called after a failed read as well, because fields stored before the fault have already
  // changed the content.
  Changed();
  return read;
}

TVectorLayerContent::TShapeField TBaseTextContent::TextDataField() {
  // The qualified name bypasses the virtual call. A plain ReadXML would run the derived class's
  // reader, which expects the whole shape, on the nested element.
  return {u"text_data", [this](IXMLDOMNode* child) { return TBaseTextContent::ReadXML(child); }, true};
}

void TBaseTextContent::DrawTo(SAFEARRAY* Bitmap) {
  // Does nothing during a drawing pass, leaving the current target in place. Otherwise DrawTarget
  // has to be set before Draw, which reads it, and it keeps pointing at Bitmap afterwards.
  if (DrawingPass) return;
  DrawTarget = Bitmap;
  Draw();
}

void TTextContent::SetLeft(double Value) {
  Left = Value;
  Changed();
}

void TTextContent::SetTop(double Value) {
  Top = Value;
  Changed();
}

void TTextContent::SetRight(double Value) {
  Right = Value;
  Changed();
}

void TTextContent::SetBottom(double Value) {
  Bottom = Value;
  Changed();
}

void TTextContent::Draw() {
  ApplyStyle();
  IImageTextStatic3* painter = TextPainter->DefaultInterface();
  // Has to come after ApplyStyle, which sets the same property from ShowEdge; the other way round
  // this value would be lost.
  painter->put_edgeVisible(static_cast<VARIANT_BOOL>(2));
  // Each edge is scaled before it is made whole, so the fraction still counts: 10.6 at a scale of
  // 2 is 21.2, not 20.
  painter->Draw(DrawTarget, Bstr(Text).Get(), TruncToInt(Scaled(Left)), TruncToInt(Scaled(Top)),
                TruncToInt(Scaled(Right)), TruncToInt(Scaled(Bottom)));
}

std::unique_ptr<TLayerContent> TTextContent::Clone() const {
  return std::unique_ptr<TLayerContent>(new TTextContent(*this));
}

bool TTextContent::HitTest(double X, double Y) const {
  // The corners may be in either order, and points on the edges count as hits.
  return std::fmin(Left, Right) <= X && X <= std::fmax(Left, Right) && std::fmin(Top, Bottom) <= Y &&
         Y <= std::fmax(Top, Bottom);
}

void TTextContent::Offset(double Dx, double Dy) {
  Left += Dx;
  Right += Dx;
  Top += Dy;
  Bottom += Dy;
  Changed();
}

bool TTextContent::ReadXML(IXMLDOMNode* Node) {
  return ReadShapeXML(Node, {RealField(u"left", Left), RealField(u"top", Top), RealField(u"right", Right),
                             RealField(u"bottom", Bottom), TextDataField()});
}

String TTextContent::SaveToXML() const {
  String xml;
  AppendRealElement(xml, u"left", Left);
  AppendRealElement(xml, u"top", Top);
  AppendRealElement(xml, u"right", Right);
  AppendRealElement(xml, u"bottom", Bottom);
  // The base class's version is named explicitly; an unqualified call would be this method again
  // and recurse without end.
  return SaveShapeXML(xml, TBaseTextContent::SaveToXML());
}

TTextAroundContent::TTextAroundContent() : TBaseTextContent(7) { VAlign = 1; }

void TTextAroundContent::SetCenterX(double Value) {
  CenterX = Value;
  Changed();
}

void TTextAroundContent::SetCenterY(double Value) {
  CenterY = Value;
  Changed();
}

void TTextAroundContent::SetRadius(double Value) {
  Radius = Value;
  Changed();
}

void TTextAroundContent::SetStartAngle(double Value) {
  StartAngle = Value;
  Changed();
}

void TTextAroundContent::SetSweepAngle(double Value) {
  SweepAngle = Value;
  Changed();
}

void TTextAroundContent::Draw() {
  ApplyStyle();
  // The circle handed to the painter is half a font size smaller than Radius, and the reduction is
  // made before scaling. Radius 100 with font size 20 gives 90, so unscaled the box reaches 90 to
  // each side of the centre.
  const double r = Scaled(Radius - FontSize * 0.5), x = Scaled(CenterX), y = Scaled(CenterY);
  TextPainter->DefaultInterface()->DrawEllipse(DrawTarget, Bstr(Text).Get(), TruncToInt(x - r), TruncToInt(y - r),
                                               TruncToInt(x + r), TruncToInt(y + r), StartAngle, SweepAngle);
}

std::unique_ptr<TLayerContent> TTextAroundContent::Clone() const {
  return std::unique_ptr<TLayerContent>(new TTextAroundContent(*this));
}

// Accepts the whole slice from the centre out to Radius, not just the band where the letters run.
// At the exact centre AngleOf returns 270, so that point is hit only when the arc contains 270.
bool TTextAroundContent::HitTest(double X, double Y) const {
  const double dx = X - CenterX, dy = Y - CenterY;
  if (std::sqrt(dx * dx + dy * dy) > Radius) return false;
  return InArc(AngleOf(dx, dy), StartAngle, SweepAngle);
}

void TTextAroundContent::Offset(double Dx, double Dy) {
  // The radius and the angles are relative to the centre, so moving the centre moves the whole
  // text.
  CenterX += Dx;
  CenterY += Dy;
  Changed();
}

bool TTextAroundContent::ReadXML(IXMLDOMNode* Node) {
  return ReadShapeXML(Node, {RealField(u"center_x", CenterX), RealField(u"center_y", CenterY),
                             RealField(u"radius", Radius), RealField(u"start_ang", StartAngle),
                             RealField(u"sweep_ang", SweepAngle), TextDataField()});
}

String TTextAroundContent::SaveToXML() const {
  String xml;
  AppendRealElement(xml, u"center_x", CenterX);
  AppendRealElement(xml, u"center_y", CenterY);
  AppendRealElement(xml, u"radius", Radius);
  AppendRealElement(xml, u"start_ang", StartAngle);
  AppendRealElement(xml, u"sweep_ang", SweepAngle);
  return SaveShapeXML(xml, TBaseTextContent::SaveToXML());
}
