#pragma once
// The content of a layer (a picture, a shape or a text) and the base of shapes and texts, which
// hand their pen and brush to the shared image painter and keep the painter's settings between
// draws. Kind codes: 0 image, 1 line, 2 polyline, 3 rectangle, 4 polygon, 5 ellipse, 6 text,
// 7 text around, 9 pie, 10 sector.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "faltis/LayersLayer.h"
#include "faltis/LayersStyle.h"
#include "platform/com/SafeArray.h"
#include "platform/msxml/MsXml.h"

class TLayerContent {
 public:
  explicit TLayerContent(std::uint32_t Kind) : FKind(Kind) {}
  TLayerContent& operator=(const TLayerContent&) = delete;
  virtual ~TLayerContent() = default;

  // Tells the owner layer; nothing without one.
  virtual void Changed();
  // Draws with the shared painters inside an open drawing pass.
  virtual void Draw() = 0;
  // A new content of the same kind and values, without owner or cached painter state.
  virtual std::unique_ptr<TLayerContent> Clone() const = 0;
  // Draws the content alone into Bitmap; nothing while a drawing pass is open.
  virtual void DrawTo(SAFEARRAY* Bitmap);
  virtual bool HitTest(double X, double Y) const = 0;
  // Moves the content and calls Changed once.
  virtual void Offset(double Dx, double Dy) = 0;
  // Parses Text, whose first node must be the "content" element, and reads it.
  virtual bool LoadFromXML(const String& Text);
  virtual bool ReadXML(IXMLDOMNode* Node) = 0;
  // The "content" element, one element per line.
  virtual String SaveToXML() const = 0;
  // The same appended to Xml (a picture's element is written in place).
  virtual void AppendXML(String& Xml) const { Xml += SaveToXML(); }
  // The same in UTF-8, for a layer put on the clipboard.
  virtual void AppendXMLUtf8(std::string& Xml) const;
  // About as many characters as the element has, to make room for a whole document at once.
  virtual std::size_t XMLLengthHint() const { return 2048; }

  std::uint32_t GetType() const { return FKind; }
  bool IsRaster() const { return FKind == 0; }
  bool IsVector() const { return FKind != 0; }
  TLayer* Owner() const { return FOwner; }

 protected:
  // For clones: the kind, and no owner.
  TLayerContent(const TLayerContent& Source) : FKind(Source.FKind) {}
  // "<content type="K">\n" + Children + "</content>\n".
  String ContentElement(const String& Children) const;
  // Its start tag and line break alone, for a writer that appends the rest itself.
  String ContentStart() const;

 private:
  friend class TLayer;
  std::uint32_t FKind;
  TLayer* FOwner = nullptr;
};

class TVectorLayerContent : public TLayerContent {
 public:
  using TLayerContent::TLayerContent;

  // Hands the pen and the brush to the image painter, from the cached settings while nothing
  // changed (never during scaled drawing, never for a texture brush).
  virtual void ApplyStyle();

  // Each setter clears the cached settings and calls Changed.
  void SetPenColor(std::uint32_t Color);
  void SetPenAlpha(int Alpha);
  void SetPenWidth(double Width);
  void SetPenStyle(int Style);
  void SetPen(const TLayerPen& Pen);
  void SetBrushPriColor(std::uint32_t Color);
  void SetBrushSecColor(std::uint32_t Color);
  void SetBrushPriAlpha(std::uint8_t Alpha);
  void SetBrushSecAlpha(std::uint8_t Alpha);
  void SetBrushStyle(int Style);
  void SetBrushTexture(const String& Path);
  void SetBrushGradientType(std::uint32_t Type);
  void SetBrushHatchNumber(std::uint32_t Number);
  void SetBrush(const TLayerBrush& Brush);

  const TLayerPen& Pen() const { return FPen; }
  const TLayerBrush& Brush() const { return FBrush; }

 protected:
  // One child element of a shape's "content" element and how it is read.
  struct TShapeField {
    std::u16string_view Name;
    std::function<bool(IXMLDOMNode* Child)> Read;
    // A soft field that does not read only makes the result false, as the pen and brush do.
    bool Soft = false;
  };
  // A real element; the field is written only when the text converts.
  static TShapeField RealField(std::u16string_view Name, double& Field);

  TVectorLayerContent(const TVectorLayerContent& Source);
  // The shape reader: "content" with exactly the Fields, "pen" and "brush" as children, each
  // once, in any order. A field that does not read stops it; a soft field, pen or brush that does
  // not read only makes the result false. Either way the cached settings are dropped and Changed called;
  // what was read before a fault is kept.
  bool ReadShapeXML(IXMLDOMNode* Node, const std::vector<TShapeField>& Fields);
  // For readers of more than the pen and brush elements: changed in place, then StyleChanged.
  TLayerPen& PenField() { return FPen; }
  TLayerBrush& BrushField() { return FBrush; }
  // The "content" element of Children followed by the pen, the brush and Trailer.
  String SaveShapeXML(const String& Children, const String& Trailer = {}) const;
  void StyleChanged();

 private:
  struct ArrayDeleter {
    void operator()(SAFEARRAY* Array) const { SafeArrayDestroy(Array); }
  };

  TLayerPen FPen;
  TLayerBrush FBrush;
  std::unique_ptr<SAFEARRAY, ArrayDeleter> FCachedState;
  bool FCached = false;
};
