/*
 * Implements the ellipse and the two slices cut from it, the pie and the sector, on top of the
 * four edges of the bounding rectangle. Drawing sends the style first, then the same figure twice,
 * filled and then outlined. The slices share one hit test, HitsSlice, which checks a distance rule
 * supplied by the shape and then the direction of the point through AngleOf and InArc. Each shape
 * adds its own elements after the edges when it saves, and registers the same names when it reads.
 */
#include "faltis/LayersShapes.h"

#include <cmath>
#include <numbers>

#include "faltis/LayersDrawing.h"
#include "faltis/LayersXml.h"

using namespace Layers;

void TEllipseContent::Draw() {
  ApplyStyle();
  IImagePaint3* painter = ImagePainter->DefaultInterface();
  painter->DrawEllipse(ScaledLeft(), ScaledTop(), ScaledRight(), ScaledBottom(), VARIANT_TRUE);
  painter->DrawEllipse(ScaledLeft(), ScaledTop(), ScaledRight(), ScaledBottom(), VARIANT_FALSE);
}

std::unique_ptr<TLayerContent> TEllipseContent::Clone() const {
  return std::unique_ptr<TLayerContent>(new TEllipseContent(*this));
}

// Tests the ellipse equation around the centre. For a rectangle from (0, 0) to (100, 50) the half
// axes are 50 and 25; the point (80, 40) gives u and v of 0.6, a sum of 0.72, and is a hit.
// Swapped edges give negative half axes, which the squares cancel.
bool TEllipseContent::HitTest(double X, double Y) const {
  float a = float((Right - Left) * 0.5), b = float((Bottom - Top) * 0.5);
  const double cx = Left + a, cy = Top + b;
  const float least = float(HitTolerance);
  // The centre was computed from the real half axes above, so lengthening a short one here does
  // not move the ellipse. It must happen before the divisions, where a flat ellipse would
  // otherwise have a zero axis.
  if (std::fabs(a) < least) a = least;
  if (std::fabs(b) < least) b = least;
  const double u = (X - cx) / a, v = (Y - cy) / b;
  return u * u + v * v <= 1;
}

bool TEllipseContent::ReadXML(IXMLDOMNode* Node) {
  std::vector<TShapeField> fields = EdgeFields();
  // Any text but "1" or "0" is refused and leaves FCircle as it was.
  fields.push_back({u"circle", [this](IXMLDOMNode* child) {
                      const String text = NodeText(child);
                      if (text != u"1" && text != u"0") return false;
                      FCircle = text == u"1";
                      return true;
                    }});
  return ReadShapeXML(Node, fields);
}

String TEllipseContent::SaveToXML() const {
  String xml = EdgeElements();
  AppendElement(xml, u"circle", FCircle ? u"1" : u"0");
  return SaveShapeXML(xml);
}

namespace {

// Whether (X, Y) lies in the slice of the ellipse of the rectangle from Start over Sweep degrees
// whose stretched distance from the centre, against the radius R, passes InRing.
template <typename InRing>
bool HitsSlice(const TRectBoundableContent& shape, double Start, double Sweep, double X, double Y, InRing inRing) {
  const double w = shape.Right - shape.Left, h = shape.Bottom - shape.Top;
  // The height divides the width below, so a flat shape is never hit.
  if (h == 0) return false;
  const double px = X - (shape.Left + w * 0.5), py = Y - (shape.Top + h * 0.5);
  // Stretching the vertical distance by width over height turns the ellipse into a circle with
  // half the width as radius. In a rectangle 100 wide and 50 high the stretch is 2, so a point 25
  // below the centre gets a distance of 50, just on the rim.
  const double stretch = std::fabs(w / h);
  const double rho = std::sqrt(px * px + stretch * py * stretch * py);
  // The angle comes from the unstretched offset, so it is the direction as seen in the content's
  // own coordinates.
  return inRing(rho, std::fabs(w * 0.5)) && InArc(AngleOf(px, py), Start, Sweep);
}

}  // namespace

double Layers::AngleOf(double Dx, double Dy) {
  constexpr double kDegrees = 180 / std::numbers::pi;
  // The arctangent covers -90 to 90 here, and negative results move up a full turn: (1, -1) gives
  // -45, returned as 315.
  if (Dx > 0) {
    const double angle = std::atan(Dy / Dx) * kDegrees;
    return angle < 0 ? angle + 360 : angle;
  }
  // Mirrors the left half onto the right: (-1, 1) gives 180 - 45 = 135 and (-1, -1) gives 180 + 45
  // = 225.
  if (Dx < 0) return 180 - std::atan(Dy / -Dx) * kDegrees;
  return Dy > 0 ? 90 : 270;
}

bool Layers::InArc(double Angle, double Start, double Sweep) {
  double end = Start + Sweep;
  if (end > 360) end -= 360;
  // An arc that passes 360 ends below its start, so the two conditions are joined by "or": Start
  // 300 with Sweep 120 ends at 60 and takes angles from 300 up and from 60 down.
  return Start <= end ? Start <= Angle && Angle <= end : Angle >= Start || Angle <= end;
}

void TPieContent::SetStartAngle(double Value) {
  StartAngle = Value;
  Changed();
}

void TPieContent::SetSweepAngle(double Value) {
  SweepAngle = Value;
  Changed();
}

void TPieContent::Draw() {
  ApplyStyle();
  IImagePaint3* painter = ImagePainter->DefaultInterface();
  for (const VARIANT_BOOL fill : {VARIANT_TRUE, VARIANT_FALSE})
    painter->DrawPie(ScaledLeft(), ScaledTop(), ScaledRight(), ScaledBottom(), StartAngle, SweepAngle, fill);
}

std::unique_ptr<TLayerContent> TPieContent::Clone() const {
  return std::unique_ptr<TLayerContent>(new TPieContent(*this));
}

bool TPieContent::HitTest(double X, double Y) const {
  return HitsSlice(*this, StartAngle, SweepAngle, X, Y, [](double rho, double r) { return rho <= r; });
}

bool TPieContent::ReadXML(IXMLDOMNode* Node) {
  std::vector<TShapeField> fields = EdgeFields();
  fields.push_back(RealField(u"start_ang", StartAngle));
  fields.push_back(RealField(u"sweep_ang", SweepAngle));
  return ReadShapeXML(Node, fields);
}

String TPieContent::SaveToXML() const {
  String xml = EdgeElements();
  AppendRealElement(xml, u"start_ang", StartAngle);
  AppendRealElement(xml, u"sweep_ang", SweepAngle);
  return SaveShapeXML(xml);
}

void TSectorContent::SetStartAngle(double Value) {
  StartAngle = Value;
  Changed();
}

void TSectorContent::SetSweepAngle(double Value) {
  SweepAngle = Value;
  Changed();
}

void TSectorContent::SetRatio(double Value) {
  Ratio = Value;
  Changed();
}

void TSectorContent::Draw() {
  ApplyStyle();
  IImagePaint3* painter = ImagePainter->DefaultInterface();
  for (const VARIANT_BOOL fill : {VARIANT_TRUE, VARIANT_FALSE})
    painter->DrawSector(ScaledLeft(), ScaledTop(), ScaledRight(), ScaledBottom(), StartAngle, SweepAngle, Ratio, fill);
}

std::unique_ptr<TLayerContent> TSectorContent::Clone() const {
  return std::unique_ptr<TLayerContent>(new TSectorContent(*this));
}

bool TSectorContent::HitTest(double X, double Y) const {
  const double ratio = Ratio;
  return HitsSlice(*this, StartAngle, SweepAngle, X, Y, [ratio](double rho, double r) {
    // A ratio up to 1 puts the ring inside the ellipse, a larger one outside it. With a radius of
    // 50, a ratio of 0.6 accepts distances from 30 to 50, and 1.2 accepts 50 to 60.
    return ratio <= 1 ? r * ratio <= rho && rho <= r : r <= rho && rho <= r * ratio;
  });
}

bool TSectorContent::ReadXML(IXMLDOMNode* Node) {
  std::vector<TShapeField> fields = EdgeFields();
  fields.push_back(RealField(u"start_ang", StartAngle));
  fields.push_back(RealField(u"sweep_ang", SweepAngle));
  fields.push_back(RealField(u"ratio", Ratio));
  return ReadShapeXML(Node, fields);
}

String TSectorContent::SaveToXML() const {
  String xml = EdgeElements();
  AppendRealElement(xml, u"start_ang", StartAngle);
  AppendRealElement(xml, u"sweep_ang", SweepAngle);
  AppendRealElement(xml, u"ratio", Ratio);
  return SaveShapeXML(xml);
}
