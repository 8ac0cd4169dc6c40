#pragma once
// The content of an image layer: a picture stretched into a rectangle with an opacity. The
// picture is shared through a counted storage and never changed in place; without one the
// content draws a placeholder (a caption and a thin frame).

#include "faltis/LayersContent.h"
#include "faltis/LayersStorage.h"

class TRasterLayerContent : public TLayerContent {
 public:
  double Top = 0, Left = 0, Right = 0, Bottom = 0;
  int Alpha = 255;

  TRasterLayerContent() : TLayerContent(0) {}
  ~TRasterLayerContent() override;

  void SetLeft(double Value);
  void SetTop(double Value);
  void SetRight(double Value);
  void SetBottom(double Value);
  void SetAlpha(int Value);
  // A copy of Bitmap (the caller keeps its own) in a new storage; nothing for none.
  void SetBitmap(SAFEARRAY* Bitmap);
  // Shares Storage (none leaves the content without a picture).
  void SetStorage(TSafeStorage* Storage);
  TSafeStorage* GetStorage() const { return FStorage; }
  // The picture turned a quarter, in a new storage; the rectangle stays.
  void RotateBitmapRight();
  void RotateBitmapLeft();

  void Draw() override;
  // Clones share the picture.
  std::unique_ptr<TLayerContent> Clone() const override;
  // The image painter is started on Bitmap, which stays the drawing target.
  void DrawTo(SAFEARRAY* Bitmap) override;
  // Anywhere in the rectangle, edges included.
  bool HitTest(double X, double Y) const override;
  void Offset(double Dx, double Dy) override;
  // The picture is replaced only when its size and data are whole: at most 32767 pixels a
  // side and 1 GiB, and exactly width x height x 4 decoded bytes; otherwise the old one stays.
  bool ReadXML(IXMLDOMNode* Node) override;
  String SaveToXML() const override;
  void AppendXML(String& Xml) const override;
  void AppendXMLUtf8(std::string& Xml) const override;
  std::size_t XMLLengthHint() const override;
  // The element without the picture, which the undo history keeps by its storage.
  String SaveParamsToXML() const;
  bool LoadParamsFromXML(const String& Text);

 private:
  TRasterLayerContent(const TRasterLayerContent& Source);
  // Takes over a new picture (with its first reference) in place of the old one.
  void Replace(SAFEARRAY* Picture);
  String ParamsElements() const;
  // The element appended to a text of either width, the picture's Base64 written in place.
  template <typename Text>
  void WriteXML(Text& Xml) const;

  TSafeStorage* FStorage = nullptr;
};
