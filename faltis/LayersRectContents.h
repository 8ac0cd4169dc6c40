#pragma once
// Contents placed by a bounding rectangle (first corner Left, Top; second corner Right, Bottom;
// either order), and the two simplest of them: the line from the first corner to the second and
// the filled, outlined rectangle.

#include "faltis/LayersContent.h"

namespace Layers {

// Whether (X, Y) lies in the band around the segment: the hit tolerance beyond both ends, and
// across it the tolerance plus half the pen for pens thinner than 3, half the pen alone for
// thicker ones. A segment of no length is never hit. Single precision, as the tests of the
// canvas expect.
bool HitsLineBand(double X1, double Y1, double X2, double Y2, double PenWidth, double X, double Y);

}  // namespace Layers

class TRectBoundableContent : public TVectorLayerContent {
 public:
  double Left = 0, Top = 0, Right = 0, Bottom = 0;

  // Each setter calls Changed; the cached painter settings stay valid.
  void SetLeft(double Value);
  void SetTop(double Value);
  void SetRight(double Value);
  void SetBottom(double Value);

  void Offset(double Dx, double Dy) override;
  bool ReadXML(IXMLDOMNode* Node) override;
  String SaveToXML() const override;

 protected:
  explicit TRectBoundableContent(std::uint32_t Kind) : TVectorLayerContent(Kind) {}
  TRectBoundableContent(const TRectBoundableContent&) = default;
  // The four edges as the painter gets them.
  double ScaledLeft() const;
  double ScaledTop() const;
  double ScaledRight() const;
  double ScaledBottom() const;
  // The reader's fields and the writer's elements of the four edges, for shapes that add more.
  std::vector<TShapeField> EdgeFields();
  String EdgeElements() const;
};

class TLineContent : public TRectBoundableContent {
 public:
  TLineContent() : TRectBoundableContent(1) {}
  void Draw() override;
  std::unique_ptr<TLayerContent> Clone() const override;
  // Within the band around the segment (Layers::HitsLineBand).
  bool HitTest(double X, double Y) const override;

 protected:
  TLineContent(const TLineContent&) = default;
};

class TRectContent : public TRectBoundableContent {
 public:
  TRectContent() : TRectBoundableContent(3) {}
  // The fill first, then the outline over it.
  void Draw() override;
  std::unique_ptr<TLayerContent> Clone() const override;
  // Anywhere inside, edges included.
  bool HitTest(double X, double Y) const override;

 protected:
  TRectContent(const TRectContent&) = default;
};
