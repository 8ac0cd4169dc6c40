/*
 * Gives layer contents their change notices, stand-alone drawing and XML frame, and gives shapes
 * and texts their pen and brush. A style setter stores its value, drops the cached painter
 * settings and then reports the change to the owner layer, which passes it to its list. The next
 * ApplyStyle sends the settings one by one and caches them again if drawing is unscaled. The image
 * painter is shared, so CreatePainters must have run before anything is drawn.
 */
#include "faltis/LayersContent.h"

#include "faltis/LayersDrawing.h"
#include "faltis/LayersXml.h"
#include "platform/vcl/rtl/SysUtils.h"

using namespace Layers;

void TLayerContent::Changed() {
  if (FOwner != nullptr) FOwner->Changed();
}

void TLayerContent::DrawTo(SAFEARRAY* Bitmap) {
  // An open pass has the shared painter started on its own bitmap, and a second Start would
  // disturb it.
  if (DrawingPass) return;
  IImagePaint3* painter = ImagePainter->DefaultInterface();
  painter->Start(Bitmap);
  // Set for the length of Draw and cleared before Stop, so that no pointer to the caller's bitmap
  // stays behind.
  DrawTarget = Bitmap;
  Draw();
  DrawTarget = nullptr;
  painter->Stop();
}

bool TLayerContent::LoadFromXML(const String& Text) {
  TParsedContent parsed;
  return ParseContentElement(Text, parsed) && ReadXML(parsed.Element.Get());
}

void TLayerContent::AppendXMLUtf8(std::string& Xml) const { AppendText(Xml, SaveToXML()); }

// Kind 3 gives <content type="3">. TLayer::ReadElement requires "type" to be the sole attribute,
// so adding another here would make saved layers unreadable.
String TLayerContent::ContentStart() const { return u"<content type=\"" + IntToStr(std::int32_t(FKind)) + u"\">\n"; }

String TLayerContent::ContentElement(const String& Children) const {
  return ContentStart() + Children + u"</content>\n";
}

// The cached array has a single owner and is not copied; the clone fetches its own in its first
// unscaled ApplyStyle.
TVectorLayerContent::TVectorLayerContent(const TVectorLayerContent& Source)
    : TLayerContent(Source), FPen(Source.FPen), FBrush(Source.FBrush) {}

void TVectorLayerContent::ApplyStyle() {
  IImagePaint3* painter = ImagePainter->DefaultInterface();
  if (FCached && !ScaledDrawing && FBrush.style != 2) {
    painter->SetFormat(FCachedState.get());
    return;
  }
  // With a DrawScale of 3 a pen width of 2 reaches the painter as 6, which is why such settings
  // must not enter the cache.
  painter->put_penSize(Scaled(FPen.width));
  painter->put_penColor(LONG(FPen.color));
  painter->put_penAlpha(FPen.alpha);
  painter->put_brushType(FBrush.PainterBrushType());
  if (FBrush.style == 2) {
    // A texture takes its opacity from the primary alpha; the colours and the secondary alpha are
    // not sent.
    painter->put_brushTexturePath(Bstr(FBrush.texture).Get());
    painter->put_brushTextureAlpha(FBrush.pri_alpha);
  } else {
    painter->put_brushColor1(LONG(FBrush.pri_color));
    painter->put_brushAlpha1(FBrush.pri_alpha);
    painter->put_brushColor2(LONG(FBrush.sec_color));
    painter->put_brushAlpha2(FBrush.sec_alpha);
  }
  // Scaled settings are for one print run; the cache keeps the settings at scale 1.
  if (ScaledDrawing) return;
  SAFEARRAY* state = nullptr;
  painter->GetFormat(&state);
  // Takes ownership of the new array and destroys the one held before.
  FCachedState.reset(state);
  FCached = true;
}

TVectorLayerContent::TShapeField TVectorLayerContent::RealField(std::u16string_view Name, double& Field) {
  // The reader keeps a reference to Field, so the variable must outlive the TShapeField.
  return {Name, [&Field](IXMLDOMNode* child) { return ReadReal(child, Field); }};
}

bool TVectorLayerContent::ReadShapeXML(IXMLDOMNode* Node, const std::vector<TShapeField>& Fields) {
  std::vector<std::u16string_view> names;
  // The order of names fixes the indexes used below: with four fields, 0 to 3 are the fields, 4 is
  // the pen and 5 the brush.
  for (const TShapeField& field : Fields) names.push_back(field.Name);
  names.push_back(u"pen");
  names.push_back(u"brush");
  bool styleRead = true;
  const bool read = ReadChildElements(Node, u"content", names, [&](size_t index, IXMLDOMNode* child) {
    if (index < Fields.size() && !Fields[index].Soft) return Fields[index].Read(child);
    const bool fieldRead = index < Fields.size()      ? Fields[index].Read(child)
                           : index == Fields.size() ? FPen.ReadXML(child)
                                                      : FBrush.ReadXML(child);
    styleRead = styleRead && fieldRead;
    // Returning true after a soft failure lets the remaining children be read; styleRead carries
    // the failure to the result.
    return true;
  });
  // Runs after a failed read too, since some values may already have been replaced.
  StyleChanged();
  return read && styleRead;
}

String TVectorLayerContent::SaveShapeXML(const String& Children, const String& Trailer) const {
  return ContentElement(Children + FPen.SaveToXML() + FBrush.SaveToXML() + Trailer);
}

void TVectorLayerContent::StyleChanged() {
  // Cleared before the notice, so that a redraw made in answer to it cannot use the old settings.
  FCached = false;
  Changed();
}

// The setters do not compare with the old value, so setting an equal one still sends a notice. To
// change several pen values with one notice, use SetPen; SetBrush does the same for the brush.
void TVectorLayerContent::SetPenColor(std::uint32_t Color) {
  FPen.color = Color;
  StyleChanged();
}

void TVectorLayerContent::SetPenAlpha(int Alpha) {
  FPen.alpha = Alpha;
  StyleChanged();
}

void TVectorLayerContent::SetPenWidth(double Width) {
  FPen.width = Width;
  StyleChanged();
}

void TVectorLayerContent::SetPenStyle(int Style) {
  FPen.style = Style;
  StyleChanged();
}

void TVectorLayerContent::SetPen(const TLayerPen& Pen) {
  FPen = Pen;
  StyleChanged();
}

void TVectorLayerContent::SetBrushPriColor(std::uint32_t Color) {
  FBrush.pri_color = Color;
  StyleChanged();
}

void TVectorLayerContent::SetBrushSecColor(std::uint32_t Color) {
  FBrush.sec_color = Color;
  StyleChanged();
}

void TVectorLayerContent::SetBrushPriAlpha(std::uint8_t Alpha) {
  FBrush.pri_alpha = Alpha;
  StyleChanged();
}

void TVectorLayerContent::SetBrushSecAlpha(std::uint8_t Alpha) {
  FBrush.sec_alpha = Alpha;
  StyleChanged();
}

void TVectorLayerContent::SetBrushStyle(int Style) {
  FBrush.style = Style;
  StyleChanged();
}

void TVectorLayerContent::SetBrushTexture(const String& Path) {
  FBrush.texture = Path;
  StyleChanged();
}

void TVectorLayerContent::SetBrushGradientType(std::uint32_t Type) {
  FBrush.gradient_type = Type;
  StyleChanged();
}

void TVectorLayerContent::SetBrushHatchNumber(std::uint32_t Number) {
  FBrush.hatch_number = Number;
  StyleChanged();
}

void TVectorLayerContent::SetBrush(const TLayerBrush& Brush) {
  FBrush = Brush;
  StyleChanged();
}
