#pragma once
// The shapes cut from the ellipse inscribed in the bounding rectangle: the ellipse (or circle),
// the pie slice between two angles and the sector, a slice of a ring. Angles are degrees from
// the positive x axis towards the positive y axis (clockwise on the screen); the painter gets
// them, and the sector's ratio, unscaled.

#include "faltis/LayersRectContents.h"

namespace Layers {

// The direction of (Dx, Dy) in degrees, 0 up to 360 (270 for the point itself).
double AngleOf(double Dx, double Dy);
// Whether the angle lies on the arc from Start over Sweep (an end beyond 360 wraps once).
bool InArc(double Angle, double Start, double Sweep);

}  // namespace Layers

class TEllipseContent : public TRectBoundableContent {
 public:
  // The circle tool makes circles; the flag changes neither drawing nor hit testing.
  explicit TEllipseContent(bool Circle) : TRectBoundableContent(5), FCircle(Circle) {}
  bool IsCircle() const { return FCircle; }

  void Draw() override;
  std::unique_ptr<TLayerContent> Clone() const override;
  // Inside the ellipse; half axes shorter than the hit tolerance count as that long.
  bool HitTest(double X, double Y) const override;
  bool ReadXML(IXMLDOMNode* Node) override;
  String SaveToXML() const override;

 protected:
  TEllipseContent(const TEllipseContent&) = default;

 private:
  bool FCircle;
};

class TPieContent : public TRectBoundableContent {
 public:
  double StartAngle = 0, SweepAngle = 180;

  TPieContent() : TRectBoundableContent(9) {}
  void SetStartAngle(double Value);
  void SetSweepAngle(double Value);

  void Draw() override;
  std::unique_ptr<TLayerContent> Clone() const override;
  bool HitTest(double X, double Y) const override;
  bool ReadXML(IXMLDOMNode* Node) override;
  String SaveToXML() const override;

 protected:
  TPieContent(const TPieContent&) = default;
};

class TSectorContent : public TRectBoundableContent {
 public:
  // The inner radius over the outer one.
  double Ratio = 1.0, StartAngle = 0, SweepAngle = 180;

  TSectorContent() : TRectBoundableContent(10) {}
  void SetStartAngle(double Value);
  void SetSweepAngle(double Value);
  void SetRatio(double Value);

  void Draw() override;
  std::unique_ptr<TLayerContent> Clone() const override;
  bool HitTest(double X, double Y) const override;
  bool ReadXML(IXMLDOMNode* Node) override;
  String SaveToXML() const override;

 protected:
  TSectorContent(const TSectorContent&) = default;
};
