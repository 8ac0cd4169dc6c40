/*
 * Places a picture in a rectangle, draws it or a placeholder, and reads and writes it as XML with
 * the pixels in Base64. The pixels live in a reference counted storage that clones share. Changes
 * to the picture go through Replace, which puts a new storage in place instead of writing into the
 * shared one. There are two XML forms: the full content with its picture, and the parameters
 * alone, which leave the picture as it is. Draw relies on a started image painter and on
 * DrawTarget, which DrawTo sets up when no list pass is running.
 */
#include "faltis/LayersRasterContent.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "faltis/LayersDrawing.h"
#include "faltis/LayersXml.h"
#include "faltis/Myutils.h"
#include "platform/msxml/MsXml.h"
#include "platform/win/WinStrings.h"

using namespace Layers;

TRasterLayerContent::TRasterLayerContent(const TRasterLayerContent& Source)
    : TLayerContent(Source),
      Top(Source.Top),
      Left(Source.Left),
      Right(Source.Right),
      Bottom(Source.Bottom),
      Alpha(Source.Alpha),
      FStorage(Source.FStorage) {
  // The copy shares the pixels and needs a reference of its own, which its destructor gives back.
  if (FStorage != nullptr) FStorage->AddRef();
}

TRasterLayerContent::~TRasterLayerContent() {
  if (FStorage != nullptr) FStorage->Release();
}

// The edges are stored without being put in order, so Left may exceed Right; HitTest allows for
// that. To move the whole rectangle use Offset, which calls Changed once instead of four times.
void TRasterLayerContent::SetLeft(double Value) {
  Left = Value;
  Changed();
}

void TRasterLayerContent::SetTop(double Value) {
  Top = Value;
  Changed();
}

void TRasterLayerContent::SetRight(double Value) {
  Right = Value;
  Changed();
}

void TRasterLayerContent::SetBottom(double Value) {
  Bottom = Value;
  Changed();
}

void TRasterLayerContent::SetAlpha(int Value) {
  Alpha = Value;
  Changed();
}

// Passes the picture on to a new storage, so callers give an array of their own and do not destroy
// it afterwards. It must not be the old storage's array, because that storage is released first.
// Clones holding the old storage keep their picture.
void TRasterLayerContent::Replace(SAFEARRAY* Picture) {
  if (FStorage != nullptr) FStorage->Release();
  FStorage = StorageServer->NewStorage(Picture);
  Changed();
}

void TRasterLayerContent::SetBitmap(SAFEARRAY* Bitmap) {
  if (Bitmap == nullptr) return;
  SAFEARRAY* copy = nullptr;
  // When the copy fails, the present picture stays and Changed is not called.
  if (FAILED(SafeArrayCopy(Bitmap, &copy))) return;
  Replace(copy);
}

// Shares the given storage instead of copying its pixels. None is accepted and brings back the
// placeholder; the storage already held changes nothing.
void TRasterLayerContent::SetStorage(TSafeStorage* Storage) {
  if (Storage == FStorage) return;
  if (Storage != nullptr) Storage->AddRef();
  if (FStorage != nullptr) FStorage->Release();
  FStorage = Storage;
  Changed();
}

void TRasterLayerContent::RotateBitmapRight() {
  if (FStorage == nullptr) return;
  // The turned picture is a new array, so a clone sharing the storage is not turned with it. The
  // rectangle keeps its edges, and the picture is stretched into them when drawn.
  if (SAFEARRAY* turned = Myutils::RotateImageRight(FStorage->GetData())) Replace(turned);
}

void TRasterLayerContent::RotateBitmapLeft() {
  if (FStorage == nullptr) return;
  if (SAFEARRAY* turned = Myutils::RotateImageLeft(FStorage->GetData())) Replace(turned);
}

void TRasterLayerContent::Draw() {
  IImagePaint3* image = ImagePainter->DefaultInterface();
  if (FStorage != nullptr) {
    image->put_brushAlpha1(Alpha);
    image->put_brushColor1(0xFFFFFF);
    image->put_settingsAlphMode(kAlphaModeBlend);
    // The storage's picture is stretched to the rectangle whatever its own size; only the corners
    // follow the drawing scale.
    image->DrawImageScale(Scaled(Left), Scaled(Top), Scaled(Right), Scaled(Bottom), FStorage->GetData());
    return;
  }
  // The placeholder: black text with a white one-pixel edge, and a black frame, unscaled.
  IImageTextStatic3* text = TextPainter->DefaultInterface();
  text->put_fontName(Bstr(u"Arial").Get());
  text->put_fontSize(10);
  text->put_fontItalic(VARIANT_FALSE);
  text->put_fontStrikeout(VARIANT_FALSE);
  text->put_fontUnderline(VARIANT_FALSE);
  text->put_fontBold(VARIANT_FALSE);
  text->put_brushColor1(0);
  text->put_brushAlpha1(255);
  text->put_brushType(kBrushSolid);
  text->put_formatAlignVertical(0);
  text->put_formatAlignHorizontal(0);
  text->put_formatRotate(0);
  text->put_shadowVisible(VARIANT_FALSE);
  text->put_edgeVisible(static_cast<VARIANT_BOOL>(1));
  text->put_edgeDistance(1);
  text->put_edgeColor(0xFFFFFF);
  text->put_edgeAlpha(255);
  // The text painter is handed its target with the call, while the image painter draws on whatever
  // Start was given. DrawTarget therefore has to be set before Draw is called.
  if (!EmptyImageText.empty())
    text->Draw(DrawTarget, Bstr(EmptyImageText).Get(), TruncToInt(Left), TruncToInt(Top), TruncToInt(Right),
               TruncToInt(Bottom));
  image->put_penAlpha(255);
  image->put_penColor(0);
  image->put_penSize(1.0);
  image->put_brushType(kBrushSolid);
  image->put_brushAlpha1(255);
  image->put_brushColor1(0xFFFFFF);
  image->DrawRectangle(Left, Top, Right, Bottom, VARIANT_FALSE);
}

std::unique_ptr<TLayerContent> TRasterLayerContent::Clone() const {
  return std::unique_ptr<TLayerContent>(new TRasterLayerContent(*this));
}

void TRasterLayerContent::DrawTo(SAFEARRAY* Bitmap) {
  // During a pass the shared painter is already started on the pass's target, and a Start and Stop
  // here would cut into it, so nothing is drawn.
  if (DrawingPass) return;
  DrawTarget = Bitmap;
  IImagePaint3* painter = ImagePainter->DefaultInterface();
  painter->Start(Bitmap);
  Draw();
  painter->Stop();
}

bool TRasterLayerContent::HitTest(double X, double Y) const {
  // The edges count as inside, and either order of them works: with Left 50 and Right 10, an X of
  // 10 or 30 is a hit.
  return std::fmin(Left, Right) <= X && X <= std::fmax(Left, Right) && std::fmin(Top, Bottom) <= Y &&
         Y <= std::fmax(Top, Bottom);
}

void TRasterLayerContent::Offset(double Dx, double Dy) {
  Left += Dx;
  Right += Dx;
  Top += Dy;
  Bottom += Dy;
  Changed();
}

namespace {

constexpr char16_t kAdjustAndEffects[] = u"<adjust>\n</adjust>\n<effects>\n</effects>\n";

}  // namespace

String TRasterLayerContent::ParamsElements() const {
  String xml;
  AppendRealElement(xml, u"left", Left);
  AppendRealElement(xml, u"top", Top);
  AppendRealElement(xml, u"right", Right);
  AppendRealElement(xml, u"bottom", Bottom);
  AppendElement(xml, u"alpha", Alpha);
  return xml;
}

String TRasterLayerContent::SaveToXML() const {
  String xml;
  AppendXML(xml);
  return xml;
}

std::size_t TRasterLayerContent::XMLLengthHint() const {
  // Multiplied as size_t, since the product can exceed an int. A 100 x 100 picture gives 160000 /
  // 3 + 512 = 53845.
  SAFEARRAY* picture = FStorage != nullptr ? FStorage->GetData() : nullptr;
  // Four characters for every three of the picture's four bytes a pixel.
  return std::size_t(Myutils::ImageWidth(picture)) * Myutils::ImageHeight(picture) * 16 / 3 + 512;
}

void TRasterLayerContent::AppendXML(String& Xml) const { WriteXML(Xml); }

void TRasterLayerContent::AppendXMLUtf8(std::string& Xml) const { WriteXML(Xml); }

// One body serves both text types, UTF-16 and UTF-8; AppendText and AppendBase64 take either.
template <typename Text>
void TRasterLayerContent::WriteXML(Text& Xml) const {
  SAFEARRAY* picture = FStorage != nullptr ? FStorage->GetData() : nullptr;
  const int width = Myutils::ImageWidth(picture), height = Myutils::ImageHeight(picture);
  // An array without pixels has no data block to read.
  const std::uint32_t* pixels = Myutils::ImagePixels(picture);
  const std::string_view data = pixels == nullptr ? std::string_view()
                                                  : std::string_view(reinterpret_cast<const char*>(pixels),
                                                                     std::size_t(width) * height * 4);
  // The picture's Base64 goes straight into the text.
  String start = ContentStart() + ParamsElements();
  AppendElement(start, u"bitmap_width", width);
  AppendElement(start, u"bitmap_height", height);
  start += u"<bitmap_data>";
  // Makes room once for the head, the Base64 and the tail: 30000 bytes of pixels need 40000
  // characters, and the 256 cover padding and closing tags. Taking at least double the old
  // capacity keeps a text that collects many layers from being copied again for each one.
  if (Xml.capacity() < Xml.size() + start.size() + data.size() / 3 * 4 + 256)
    Xml.reserve(std::max(Xml.capacity() * 2, Xml.size() + start.size() + data.size() / 3 * 4 + 256));
  AppendText(Xml, start);
  Myutils::AppendBase64(Xml, data);
  AppendText(Xml, String(u"</bitmap_data>\n") + kAdjustAndEffects + u"</content>\n");
}

// Has the same elements as the full form except for the bitmap ones; LoadParamsFromXML reads it.
String TRasterLayerContent::SaveParamsToXML() const { return ContentElement(ParamsElements() + kAdjustAndEffects); }

namespace {

constexpr int kLargestSide = 32767;
constexpr long long kLargestBytes = 1ll << 30;

}  // namespace

bool TRasterLayerContent::ReadXML(IXMLDOMNode* Node) {
  int width = 0, height = 0;
  ComPtr<IXMLDOMNode> data;
  bool read = ReadChildElements(
      Node, u"content",
      {u"left", u"top", u"right", u"bottom", u"alpha", u"bitmap_width", u"bitmap_height", u"bitmap_data", u"adjust",
       u"effects"},
      [&](size_t index, IXMLDOMNode* child) {
        // The index is the place in the list of names above, so a name added or moved there has to
        // be matched here. The edges and the alpha go straight into the members and keep what was
        // read even if a later element fails.
        switch (index) {
          case 0: return ReadReal(child, Left);
          case 1: return ReadReal(child, Top);
          case 2: return ReadReal(child, Right);
          case 3: return ReadReal(child, Bottom);
          case 4: return ReadInt32(child, Alpha);
          case 5: return ReadInt32(child, width);
          case 6: return ReadInt32(child, height);
          case 7: data = child; return true;
          default: return true;
        }
      });
  // The picture only when it is whole: the old one stays otherwise.
  const long long bytes = (long long)width * height * 4;
  // Both limits are needed. A 16384 x 16384 picture takes exactly 1 << 30 bytes and passes; 20000
  // x 20000 takes 1.6 billion and is refused, although its sides are within 32767.
  if (read && (width < 0 || height < 0 || width > kLargestSide || height > kLargestSide || bytes > kLargestBytes))
    read = false;
  // The Base64 is decoded straight into the pixels, from the document's own text where the DOM
  // hands it out.
  SAFEARRAY* picture = read ? Myutils::CreateUnclearedImageArray(width, height) : nullptr;
  if (picture != nullptr) {
    // Declared outside the branch below because text is only a view and may point into it until
    // the decoding is done.
    std::string joined;
    std::optional<std::string_view> text = NodeTextUtf8(data.Get());
    if (!text) {
      Bstr copied;
      data->get_text(copied.ReleaseAndGetAddressOf());
      joined = StringToUtf8(copied.View());
      text = joined;
    }
    // The array was created uncleared, so after a failed decoding it is destroyed rather than
    // shown with undefined pixels.
    if (!Myutils::Base64DecodeInto(*text, Myutils::ImagePixels(picture), std::size_t(bytes))) {
      SafeArrayDestroy(picture);
      picture = nullptr;
    }
  }
  if (picture == nullptr) {
    // The rectangle or the alpha may have new values although the picture was refused. On success
    // Replace makes this call.
    Changed();
    return false;
  }
  Replace(picture);
  return true;
}

bool TRasterLayerContent::LoadParamsFromXML(const String& Text) {
  TParsedContent parsed;
  bool read = ParseContentElement(Text, parsed);
  if (read) {
    read = ReadChildElements(parsed.Element.Get(), u"content",
                             {u"left", u"right", u"top", u"bottom", u"adjust", u"effects", u"alpha"},
                             [&](size_t index, IXMLDOMNode* child) {
                               // The names stand in another order than in ReadXML, so the case
                               // numbers differ: here 1 is right and 2 is top.
                               switch (index) {
                                 case 0: return ReadReal(child, Left);
                                 case 1: return ReadReal(child, Right);
                                 case 2: return ReadReal(child, Top);
                                 case 3: return ReadReal(child, Bottom);
                                 case 6: return ReadInt32(child, Alpha);
                                 default: return true;
                               }
                             });
  }
  // Also called after a failure, since values read before the fault have already been stored.
  Changed();
  return read;
}
