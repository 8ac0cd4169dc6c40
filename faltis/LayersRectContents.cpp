/*
 * Implements the contents placed by four edges, and the line and filled rectangle built on them.
 * The edges are stored unscaled: drawing passes them through Scaled on the way to the painter,
 * while hit testing compares the stored values with the point directly. Setters and Offset write
 * the edges and then call Changed. EdgeFields and EdgeElements use the same four element names, so
 * what the writer saves is what the reader looks for.
 */
#include "faltis/LayersRectContents.h"

#include <cmath>

#include "faltis/LayersDrawing.h"
#include "faltis/LayersXml.h"

using namespace Layers;

void TRectBoundableContent::SetLeft(double Value) {
  Left = Value;
  Changed();
}

void TRectBoundableContent::SetTop(double Value) {
  Top = Value;
  Changed();
}

void TRectBoundableContent::SetRight(double Value) {
  Right = Value;
  Changed();
}

void TRectBoundableContent::SetBottom(double Value) {
  Bottom = Value;
  Changed();
}

void TRectBoundableContent::Offset(double Dx, double Dy) {
  Left += Dx;
  Right += Dx;
  Top += Dy;
  Bottom += Dy;
  Changed();
}

double TRectBoundableContent::ScaledLeft() const { return Scaled(Left); }
double TRectBoundableContent::ScaledTop() const { return Scaled(Top); }
double TRectBoundableContent::ScaledRight() const { return Scaled(Right); }
double TRectBoundableContent::ScaledBottom() const { return Scaled(Bottom); }

// Not const, unlike EdgeElements, because the reader stores the parsed numbers into the four
// members through these fields.
std::vector<TVectorLayerContent::TShapeField> TRectBoundableContent::EdgeFields() {
  return {RealField(u"left", Left), RealField(u"top", Top), RealField(u"right", Right),
          RealField(u"bottom", Bottom)};
}

String TRectBoundableContent::EdgeElements() const {
  String xml;
  AppendRealElement(xml, u"left", Left);
  AppendRealElement(xml, u"top", Top);
  AppendRealElement(xml, u"right", Right);
  AppendRealElement(xml, u"bottom", Bottom);
  return xml;
}

bool TRectBoundableContent::ReadXML(IXMLDOMNode* Node) { return ReadShapeXML(Node, EdgeFields()); }

String TRectBoundableContent::SaveToXML() const { return SaveShapeXML(EdgeElements()); }

void TLineContent::Draw() {
  ApplyStyle();
  ImagePainter->DefaultInterface()->DrawLine(ScaledLeft(), ScaledTop(), ScaledRight(), ScaledBottom());
}

std::unique_ptr<TLayerContent> TLineContent::Clone() const {
  // The copy constructor is protected, so std::make_unique could not call it; the plain new inside
  // the member can.
  return std::unique_ptr<TLayerContent>(new TLineContent(*this));
}

// Splits the offset from the first end into a part along the segment and a part across it. For a
// segment from (0, 0) to (10, 0) and the point (4, 3), along is 4 and across is 3.
bool Layers::HitsLineBand(double X1, double Y1, double X2, double Y2, double PenWidth, double X, double Y) {
  const float px = float(X - X1), py = float(Y - Y1);
  const float dx = float(X2 - X1), dy = float(Y2 - Y1);
  const float length = std::sqrt(dx * dx + dy * dy);
  // The negated comparison also catches a NaN length, and a zero length leaves before the
  // divisions below.
  if (!(length > 0)) return false;
  const float ux = dx / length, uy = dy / length;
  const float along = px * ux + py * uy;
  const float tolerance = float(HitTolerance);
  if (along < -tolerance || along > length + tolerance) return false;
  const float across = -px * uy + py * ux;
  const float half = float(PenWidth * 0.5);
  // A pen of 2 gives the tolerance plus 1, a pen of 4 gives 2 alone.
  const float band = PenWidth < 3.0 ? tolerance + half : half;
  return -band <= across && across <= band;
}

bool TLineContent::HitTest(double X, double Y) const { return HitsLineBand(Left, Top, Right, Bottom, Pen().width, X, Y); }

void TRectContent::Draw() {
  ApplyStyle();
  IImagePaint3* painter = ImagePainter->DefaultInterface();
  painter->DrawRectangle(ScaledLeft(), ScaledTop(), ScaledRight(), ScaledBottom(), VARIANT_TRUE);
  painter->DrawRectangle(ScaledLeft(), ScaledTop(), ScaledRight(), ScaledBottom(), VARIANT_FALSE);
}

std::unique_ptr<TLayerContent> TRectContent::Clone() const {
  return std::unique_ptr<TLayerContent>(new TRectContent(*this));
}

bool TRectContent::HitTest(double X, double Y) const {
  // Ordering each pair first lets the corners come either way round: Left 50 and Right 10 accept X
  // from 10 to 50.
  return std::fmin(Left, Right) <= X && X <= std::fmax(Left, Right) && std::fmin(Top, Bottom) <= Y &&
         Y <= std::fmax(Top, Bottom);
}
