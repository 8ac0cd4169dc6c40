// The polyline and the polygon: their point arrays, hit tests, drawing and content elements.

#include <gtest/gtest.h>

#include "faltis/LayersPolyContents.h"
#include "faltis/tests/LayersTesting.h"

using namespace faltistest;

namespace {

// Checks TPolylineContent and TPolygoneContent, whose points are a SAFEARRAY of doubles holding x
// and y in turn. PointArray builds such an array for SetPoints and ValuesOf copies one back into a
// vector, so that a test can change or free one side and still compare the other. Only the drawing
// test uses the LayersTest fixture, since it reads the painters' log and changes the shared
// drawing state, which the fixture puts back. The XML tests compare the saved text and the points
// read from it, also after a reading that fails.
Array PointArray(const std::vector<double>& values) {
  Array points(SafeArrayCreateVector(VT_R8, 0, ULONG(values.size())));
  std::copy(values.begin(), values.end(), static_cast<double*>(points->pvData));
  return points;
}

std::vector<double> ValuesOf(SAFEARRAY* points) {
  // The array must not be null, so tests check Points() for null by itself. The result counts
  // coordinates: three points give six values.
  const auto* values = static_cast<const double*>(points->pvData);
  return {values, values + points->rgsabound[0].cElements};
}

TEST(PolyPoints, SetPointsKeepsACopy) {
  Array points = PointArray({1, 2, 3, 4, 5, 6});
  Counting<TPolylineContent> line;
  line.SetPoints(points.get());
  EXPECT_EQ(line.PointCount(), 3);
  EXPECT_EQ(line.changes, 1);
  static_cast<double*>(points->pvData)[0] = 99;
  EXPECT_EQ(ValuesOf(line.Points()), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  // Three values hold one whole point; the x left over does not count.
  Array odd = PointArray({1, 2, 3});
  line.SetPoints(odd.get());
  EXPECT_EQ(line.PointCount(), 1);
  line.SetPoints(nullptr);
  EXPECT_EQ(line.Points(), nullptr);
}

TEST(PolyPoints, OffsetMovesEveryPointOnceAndNothingWithoutPoints) {
  Counting<TPolygoneContent> polygon;
  polygon.Offset(1, 1);
  EXPECT_EQ(polygon.changes, 0);
  Array points = PointArray({0, 0, 10, 5});
  polygon.SetPoints(points.get());
  // Without points Offset gave no notification above. Here the two changes are one from SetPoints
  // and one from this call, however many points it moves.
  polygon.Offset(5, -3);
  EXPECT_EQ(ValuesOf(polygon.Points()), (std::vector<double>{5, -3, 15, 2}));
  EXPECT_EQ(polygon.changes, 2);
}

TEST(PolyPoints, ACloneKeepsItsOwnPoints) {
  Array points = PointArray({0, 0, 10, 0, 10, 10});
  auto source = std::make_unique<TPolygoneContent>();
  source->SetPoints(points.get());
  std::unique_ptr<TLayerContent> clone = source->Clone();
  clone->Offset(1, 1);
  EXPECT_EQ(ValuesOf(source->Points()), (std::vector<double>{0, 0, 10, 0, 10, 10}));
  // The source dies before the clone is read, so the clone's points cannot lean on the source's
  // array.
  source.reset();
  EXPECT_EQ(ValuesOf(static_cast<TPolygoneContent*>(clone.get())->Points()),
            (std::vector<double>{1, 1, 11, 1, 11, 11}));
}

struct Point {
  double x, y;
  bool hit;
};

TEST(PolylineHitTest, TheLineBandAroundEachSegment) {
  TPolylineContent line;
  EXPECT_FALSE(line.HitTest(0, 0));
  Array points = PointArray({0, 0, 100, 0, 100, 100});
  line.SetPoints(points.get());
  // The band reaches at least 2 from the line but not 2.6, and goes past the end of the last
  // segment, as (100, 102) shows. (50, 50) lies within the corner, but a polyline has no inside.
  const Point cases[] = {{50, 2, true}, {102, 50, true}, {50, 50, false}, {50, 2.6, false}, {100, 102, true}};
  for (const Point& p : cases) EXPECT_EQ(line.HitTest(p.x, p.y), p.hit) << p.x << "," << p.y;
  // One point makes no segment, so even its own place is no hit.
  Array one = PointArray({5, 5});
  line.SetPoints(one.get());
  EXPECT_FALSE(line.HitTest(5, 5));
}

TEST(PolygonHitTest, EvenOddInsideWithoutTolerance) {
  // Points on an edge depend on the side: on the square, x = 10 is inside, while x = 0 and y = 0
  // are outside. (9, 1) lies in the triangle's bounding box but beyond its slanted edge, which is
  // at x = 2 there. Fewer than three points give no hit, even on the line between two.
  const struct {
    std::vector<double> points;
    Point point;
  } cases[] = {
      {{0, 0, 10, 0, 10, 10, 0, 10}, {5, 5, true}},   {{0, 0, 10, 0, 10, 10, 0, 10}, {10, 5, true}},
      {{0, 0, 10, 0, 10, 10, 0, 10}, {15, 5, false}}, {{0, 0, 10, 0, 10, 10, 0, 10}, {0, 5, false}},
      {{0, 0, 10, 0, 10, 10, 0, 10}, {5, 0, false}},  {{0, 0, 10, 5, 0, 10}, {5, 5, true}},
      {{0, 0, 10, 5, 0, 10}, {9, 1, false}},          {{0, 0}, {0, 0, false}},
      {{0, 0, 10, 10}, {5, 5, false}},                {{}, {0, 0, false}},
  };
  for (const auto& c : cases) {
    TPolygoneContent polygon;
    Array points = PointArray(c.points);
    polygon.SetPoints(points.get());
    EXPECT_EQ(polygon.HitTest(c.point.x, c.point.y), c.point.hit)
        << c.points.size() << " points, " << c.point.x << "," << c.point.y;
  }
}

using PolyContents = LayersTest;

TEST_F(PolyContents, ScaledDrawingDrawsAScaledCopy) {
  TPolygoneContent polygon;
  TPolylineContent line;
  line.Draw();
  EXPECT_EQ(PainterLog().back(), "GetFormat");  // no points, nothing drawn
  Array points = PointArray({1, 2, 3, 4.5});
  polygon.SetPoints(points.get());
  line.SetPoints(points.get());
  // Drops what the empty line's Draw logged, so that only the scaled drawing is compared.
  ClearPainterLog();
  Layers::ScaledDrawing = true;
  Layers::DrawScale = 4;
  polygon.Draw();
  line.Draw();
  std::vector<std::string> draws;
  // Keeps the calls whose name begins with "Draw"; others, such as GetFormat, are not under test
  // here.
  for (const std::string& call : PainterLog())
    if (call.rfind("Draw", 0) == 0) draws.push_back(call);
  // Each coordinate is multiplied by 4, so 4.5 becomes 18. The polygon is drawn in two calls that
  // differ in their last argument, the polyline in one.
  EXPECT_EQ(draws, (std::vector<std::string>{"DrawPolygon(4,8,12,18,-1)", "DrawPolygon(4,8,12,18,0)",
                                              "DrawPolyline(4,8,12,18)"}));
  EXPECT_EQ(ValuesOf(polygon.Points()), (std::vector<double>{1, 2, 3, 4.5}));
}

// The pen and brush of a content nobody has changed, exactly as SaveToXML writes them, line breaks
// included. The same text serves as input to the reading tests, so a change to the defaults or the
// format shows up here first.
constexpr char16_t kPenAndBrush[] =
    u"<pen>\n<color>0</color>\n<alpha>255</alpha>\n<width>1</width>\n<style>0</style>\n</pen>\n"
    u"<brush>\n<pri_color>16777215</pri_color>\n<pri_alpha>255</pri_alpha>\n<sec_color>0</sec_color>\n"
    u"<sec_alpha>255</sec_alpha>\n<style>0</style>\n<texture></texture>\n<gradient_type>0</gradient_type>\n"
    u"<hatch_number>0</hatch_number>\n</brush>\n";

TEST(PolyXml, PointsAreWrittenOnePerElement) {
  TPolygoneContent polygon;
  EXPECT_EQ(polygon.SaveToXML(), u"<content type=\"4\">\n<points>\n</points>\n" + String(kPenAndBrush) + u"</content>\n");
  Array points = PointArray({1.5, -2, 0, 100});
  TPolylineContent line;
  line.SetPoints(points.get());
  // Reals are written with a decimal comma and whole numbers without a fraction.
  EXPECT_EQ(line.SaveToXML(), u"<content type=\"2\">\n<points>\n<point>\n<x>1,5</x>\n<y>-2</y>\n</point>\n"
                              u"<point>\n<x>0</x>\n<y>100</y>\n</point>\n</points>\n" +
                                  String(kPenAndBrush) + u"</content>\n");
  TPolylineContent first, second;
  ASSERT_TRUE(first.LoadFromXML(line.SaveToXML()));
  const String saved = first.SaveToXML();
  ASSERT_TRUE(second.LoadFromXML(saved));
  EXPECT_EQ(second.SaveToXML(), saved);
  EXPECT_EQ(ValuesOf(second.Points()), (std::vector<double>{1.5, -2, 0, 100}));
}

TEST(PolyXml, APointTakesXFromItsFirstChildAndYFromItsLast) {
  TPolygoneContent polygon;
  // The names of the point's children do not matter, and the middle one, <m/>, is skipped. The
  // points stand after pen and brush here and before them below; both orders are read.
  ASSERT_TRUE(polygon.LoadFromXML(String(u"<content>") + kPenAndBrush +
                                  u"<points><p><a>1</a><b>2</b></p><q><x>3</x><m/><y>4,5</y></q></points></content>"));
  EXPECT_EQ(ValuesOf(polygon.Points()), (std::vector<double>{1, 2, 3, 4.5}));
  ASSERT_TRUE(polygon.LoadFromXML(String(u"<content><points></points>") + kPenAndBrush + u"</content>"));
  EXPECT_EQ(polygon.Points(), nullptr);
}

TEST(PolyXml, AFailedReadingKeepsThePointsReadSoFar) {
  Array old = PointArray({7, 7});
  // The old point (7, 7) is gone even though the reading fails. The array is sized for all point
  // elements and starts as zeros, so what was not read stays 0: the second point in the first
  // case, and y in the other, where "2.5" has a dot instead of the comma.
  const struct {
    const char* why;
    String points;
    std::vector<double> kept;
  } cases[] = {
      {"a point without children", u"<points><p><x>1</x><y>2</y></p><p/></points>", {1, 2, 0, 0}},
      {"not a real", u"<points><p><x>1</x><y>2.5</y></p></points>", {1, 0}},
  };
  for (const auto& c : cases) {
    TPolylineContent line;
    line.SetPoints(old.get());
    EXPECT_FALSE(line.LoadFromXML(u"<content>" + c.points + kPenAndBrush + u"</content>")) << c.why;
    ASSERT_NE(line.Points(), nullptr) << c.why;
    EXPECT_EQ(ValuesOf(line.Points()), c.kept) << c.why;
  }
  TPolylineContent line;
  line.SetPoints(old.get());
  // The extra <x/> makes the reading fail, yet the empty points element has still cleared the old
  // points.
  EXPECT_FALSE(line.LoadFromXML(u"<content><points/>" + String(kPenAndBrush) + u"<x/></content>"));
  EXPECT_EQ(line.Points(), nullptr);
  EXPECT_FALSE(line.LoadFromXML(u"<content><points/><points/>" + String(kPenAndBrush) + u"</content>"));
}

}  // namespace
