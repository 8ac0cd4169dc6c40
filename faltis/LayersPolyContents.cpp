/*
 * Holds shapes as a flat array of coordinates and saves, loads, moves, draws and hit-tests them.
 * The base class owns the array and gives the subclasses point access and a version ready for the
 * painter, scaled when a scaled pass is running. Drawing sets the style first, then fetches those
 * points and passes them to the shared image painter, so it needs a painter that is already
 * started. Hit tests work on the stored, unscaled coordinates.
 */
#include "faltis/LayersPolyContents.h"

#include <algorithm>

#include "faltis/LayersDrawing.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersXml.h"

using namespace Layers;

namespace {

SAFEARRAY* CopyOf(SAFEARRAY* points) {
  SAFEARRAY* copy = nullptr;
  if (points != nullptr) SafeArrayCopy(points, &copy);
  return copy;
}

int ElementCount(SAFEARRAY* points) {
  // An array with more than one dimension counts as empty, which keeps the point loops from
  // running over it.
  return points == nullptr || points->cDims != 1 ? 0 : int(points->rgsabound[0].cElements);
}

// Expects a non-null array of VT_R8 elements; callers check for null or loop up to a count that is
// 0 without an array.
double* Values(SAFEARRAY* points) { return static_cast<double*>(points->pvData); }

}  // namespace

// Copies the array itself, so moving a clone leaves the source's points where they are.
TPolyContent::TPolyContent(const TPolyContent& Source)
    : TVectorLayerContent(Source), FPoints(CopyOf(Source.FPoints.get())) {}

// Five elements give two points, and the fifth is ignored.
int TPolyContent::PointCount() const { return ElementCount(FPoints.get()) / 2; }

// The index is not checked: it has to be from 0 to PointCount() - 1.
double TPolyContent::X(int Index) const { return Values(FPoints.get())[2 * Index]; }

double TPolyContent::Y(int Index) const { return Values(FPoints.get())[2 * Index + 1]; }

void TPolyContent::SetPoints(SAFEARRAY* Points) {
  FPoints.reset(CopyOf(Points));
  Changed();
}

void TPolyContent::Offset(double Dx, double Dy) {
  if (!FPoints) return;
  double* values = Values(FPoints.get());
  for (int i = 0; i < PointCount(); ++i) {
    values[2 * i] += Dx;
    values[2 * i + 1] += Dy;
  }
  Changed();
}

TPolyContent::TDrawnPoints::~TDrawnPoints() {
  if (Owned) SafeArrayDestroy(Array);
}

void TPolyContent::PointsToDraw(TDrawnPoints& Drawn) const {
  // Without scaling this is the content's own array, so Owned stays false and the destructor
  // leaves it alone.
  Drawn.Array = FPoints.get();
  if (!ScaledDrawing || !FPoints) return;
  Drawn.Array = CopyOf(FPoints.get());
  Drawn.Owned = true;
  double* values = Values(Drawn.Array);
  for (int i = 0, n = ElementCount(Drawn.Array); i < n; ++i) values[i] = Scaled(values[i]);
}

bool TPolyContent::ReadXML(IXMLDOMNode* Node) {
  FPoints.reset();
  return ReadShapeXML(Node, {{u"points", [this](IXMLDOMNode* element) {
                                ComPtr<IXMLDOMNodeList> points;
                                LONG count = 0;
                                if (FAILED(element->get_childNodes(points.GetAddressOf())) ||
                                    FAILED(points->get_length(&count)))
                                  return false;
                                if (count == 0) return true;
                                // Two elements per child: three points make an array of six.
                                FPoints.reset(SafeArrayCreateVector(VT_R8, 0, ULONG(count) * 2));
                                if (!FPoints) return false;
                                for (LONG i = 0; i < count; ++i) {
                                  // The coordinates are taken by position and not by name: the
                                  // first child is x, the last one y. SaveToXML writes them in
                                  // that order.
                                  ComPtr<IXMLDOMNode> point, first, last;
                                  if (FAILED(points->get_item(i, point.GetAddressOf())) ||
                                      FAILED(point->get_firstChild(first.GetAddressOf())) || !first ||
                                      FAILED(point->get_lastChild(last.GetAddressOf())) || !last)
                                    return false;
                                  double* values = Values(FPoints.get());
                                  if (!ReadReal(first.Get(), values[2 * i]) || !ReadReal(last.Get(), values[2 * i + 1]))
                                    return false;
                                }
                                return true;
                              }}});
}

String TPolyContent::SaveToXML() const {
  String xml = u"<points>\n";
  for (int i = 0; i < PointCount(); ++i) {
    xml += u"<point>\n";
    AppendRealElement(xml, u"x", X(i));
    AppendRealElement(xml, u"y", Y(i));
    xml += u"</point>\n";
  }
  xml += u"</points>\n";
  return SaveShapeXML(xml);
}

void TPolylineContent::Draw() {
  ApplyStyle();
  TDrawnPoints points;
  PointsToDraw(points);
  if (points.Array != nullptr) ImagePainter->DefaultInterface()->DrawPolyline(points.Array);
}

std::unique_ptr<TLayerContent> TPolylineContent::Clone() const {
  return std::unique_ptr<TLayerContent>(new TPolylineContent(*this));
}

bool TPolylineContent::HitTest(double X, double Y) const {
  const float x = float(X), y = float(Y);
  // Starts at 1 to pair each point with the one before it. No segment joins the last point to the
  // first, and a single point is not hit at all.
  for (int i = 1; i < PointCount(); ++i)
    if (HitsLineBand(this->X(i - 1), this->Y(i - 1), this->X(i), this->Y(i), Pen().width, x, y)) return true;
  return false;
}

void TPolygoneContent::Draw() {
  ApplyStyle();
  TDrawnPoints points;
  PointsToDraw(points);
  if (points.Array == nullptr) return;
  IImagePaint3* painter = ImagePainter->DefaultInterface();
  // The fill goes first, so that the outline drawn after it is not covered.
  painter->DrawPolygon(points.Array, VARIANT_TRUE);
  painter->DrawPolygon(points.Array, VARIANT_FALSE);
}

std::unique_ptr<TLayerContent> TPolygoneContent::Clone() const {
  return std::unique_ptr<TLayerContent>(new TPolygoneContent(*this));
}

bool TPolygoneContent::HitTest(double X, double Y) const {
  const int n = PointCount();
  bool inside = false;
  // Counts the edges crossed to the right of the point; i % n makes the last edge return to corner
  // 0. In the square (0,0), (10,0), (10,10), (0,10), the point (5,5) crosses only the edge at x =
  // 10 and is inside, while (-1,5) crosses two and is outside.
  for (int i = 1; i <= n; ++i) {
    const double x0 = this->X(i - 1), y0 = this->Y(i - 1), x1 = this->X(i % n), y1 = this->Y(i % n);
    // Skips level edges, which would divide by zero below.
    if (y0 == y1) continue;
    // Half-open in y, so a corner on the line through the point counts once.
    if (!(std::min(y0, y1) < Y && Y <= std::max(y0, y1))) continue;
    if (x0 + (Y - y0) * (x1 - x0) / (y1 - y0) >= X) inside = !inside;
  }
  return inside;
}
