#pragma once
// The text kinds: a text laid out in a rectangle and a text set along an arc of a circle. Both
// draw with the shared text painter, which they set completely at every drawing; the pen is the
// letters' edge and the brush their fill.

#include "faltis/LayersContent.h"
#include "faltis/LayersDrawing.h"

class TBaseTextContent : public TVectorLayerContent {
 public:
  String Text = Layers::DefaultText;
  String FontName = u"Arial";
  bool Italic = false, Underline = false, Bold = false, Strikeout = false;
  double FontSize = 24;
  bool ShadowEnabled = false, ShowEdge = false;
  double ShadowX = 3, ShadowY = 3, Rotation = 0;
  int ShadowAlpha = 255;
  std::uint32_t ShadowColor = 0;
  int ShadowBlur = 0;
  int VAlign = 0;  // 0 top, 1 middle, 2 bottom
  int HAlign = 0;  // 0 left, 1 centre, 2 right, 3 the fourth choice of text on a circle

  // Each setter calls Changed.
  void SetText(const String& Value);
  void SetFontName(const String& Value);
  void SetBold(bool Value);
  void SetItalic(bool Value);
  void SetUnderline(bool Value);
  void SetShowEdge(bool Value);
  void SetShadowEnabled(bool Value);
  void SetShadowX(double Value);
  void SetShadowY(double Value);
  void SetRotation(double Value);
  void SetShadowColor(std::uint32_t Value);
  void SetShadowAlpha(int Value);
  void SetShadowBlur(int Value);
  void SetVAlign(int Value);
  void SetHAlign(int Value);
  // Scales the shadow distances with the size (not from a size of 0).
  void SetFontSize(double Value);

  // Sets the text painter from the content; the image painter is not touched.
  void ApplyStyle() override;
  // Takes over the text painter's preset at Index (its font, styles, fill, shadow, edge and
  // rotation); the text and the alignments stay.
  void ApplyTextPreset(int Index);

  // The "text_data" element.
  String SaveToXML() const override;
  // Reads a "text_data" element; calls Changed either way.
  bool ReadXML(IXMLDOMNode* Node) override;

  // Draws into Bitmap with the text painter; the bitmap stays the drawing target.
  void DrawTo(SAFEARRAY* Bitmap) override;

 protected:
  explicit TBaseTextContent(std::uint32_t Kind);
  TBaseTextContent(const TBaseTextContent&) = default;
  // The content element's "text_data" child, read as the pen and the brush are.
  TShapeField TextDataField();
};

class TTextContent : public TBaseTextContent {
 public:
  double Left = 0, Top = 0, Right = 100, Bottom = 100;

  TTextContent() : TBaseTextContent(6) {}
  void SetLeft(double Value);
  void SetTop(double Value);
  void SetRight(double Value);
  void SetBottom(double Value);

  // The text in its rectangle, the edge always on.
  void Draw() override;
  std::unique_ptr<TLayerContent> Clone() const override;
  // Anywhere in the rectangle, edges included, whatever the letters cover.
  bool HitTest(double X, double Y) const override;
  void Offset(double Dx, double Dy) override;
  bool ReadXML(IXMLDOMNode* Node) override;
  String SaveToXML() const override;

 protected:
  TTextContent(const TTextContent&) = default;
};

class TTextAroundContent : public TBaseTextContent {
 public:
  double CenterX = 0, CenterY = 0, Radius = 100, StartAngle = 0, SweepAngle = 180;

  TTextAroundContent();
  void SetCenterX(double Value);
  void SetCenterY(double Value);
  void SetRadius(double Value);
  void SetStartAngle(double Value);
  void SetSweepAngle(double Value);

  // The text along the circle half a font size inside the content's circle.
  void Draw() override;
  std::unique_ptr<TLayerContent> Clone() const override;
  // Inside the disc sector of the arc.
  bool HitTest(double X, double Y) const override;
  // Moves the centre.
  void Offset(double Dx, double Dy) override;
  bool ReadXML(IXMLDOMNode* Node) override;
  String SaveToXML() const override;

 protected:
  TTextAroundContent(const TTextAroundContent&) = default;
};
