// The ellipse, the pie and the sector: hit tests, what they hand the painter, and their content
// elements.

#include <gtest/gtest.h>

#include "faltis/LayersShapes.h"
#include "faltis/tests/LayersTesting.h"

using namespace faltistest;

namespace {

// Writes the fields directly instead of going through a setter or Offset, and takes the edges as
// given, so a test can also set up reversed or flat rectangles.
template <typename Content>
void SetEdges(Content& content, double left, double top, double right, double bottom) {
  content.Left = left;
  content.Top = top;
  content.Right = right;
  content.Bottom = bottom;
}

struct Point {
  double x, y;
  bool hit;
};

TEST(EllipseHitTest, InsideTheEllipseWithAMinimumSize) {
  // The centre is (50, 25) with half-axes 50 and 25. The point (90, 45) lies inside the rectangle
  // but outside the ellipse: 0.8 squared plus 0.8 squared is 1.28, more than 1. The point (50, 0)
  // lies exactly on the curve and counts as a hit.
  const Point cases[] = {{100, 25, true}, {50, 0, true}, {50, 25, true}, {90, 45, false}, {101, 25, false}};
  // Swapping left with right and top with bottom must not change any result, as edges may be
  // stored in either order.
  for (const bool reversed : {false, true}) {
    TEllipseContent ellipse(false);
    reversed ? SetEdges(ellipse, 100, 50, 0, 0) : SetEdges(ellipse, 0, 0, 100, 50);
    for (const Point& p : cases) EXPECT_EQ(ellipse.HitTest(p.x, p.y), p.hit) << reversed << " " << p.x << "," << p.y;
  }
  // The edges give a half-width of only 0.5 around the centre 10.5, yet a point 1.5 away still
  // hits and one 2.5 away does not. The minimum size keeps tiny shapes selectable.
  TEllipseContent tiny(true);
  SetEdges(tiny, 10, 10, 11, 11);
  EXPECT_TRUE(tiny.HitTest(12, 10.5));
  EXPECT_FALSE(tiny.HitTest(13, 10.5));
}

TEST(PieHitTest, BetweenTheAnglesInsideTheStretchedCircle) {
  // Angles are in degrees, with 0 to the right and growing towards larger y, so a sweep from 0 to
  // 180 covers the lower half. Starting at 270 the sweep runs past 360 and covers the right half.
  // With right at 200 the circle is stretched: (50, 5) is 0.5 and 0.9 of the half-axes from the
  // centre, and 0.25 + 0.81 = 1.06 puts it outside.
  const struct {
    double right, start, sweep;
    Point point;
  } cases[] = {
      {100, 0, 180, {50, 90, true}},    {100, 0, 180, {95, 50, true}},   {100, 0, 180, {5, 50, true}},
      {100, 0, 180, {50, 10, false}},   {100, 0, 180, {150, 50, false}}, {100, 180, 180, {50, 10, true}},
      {100, 270, 180, {90, 50, true}},  {100, 270, 180, {50, 10, true}}, {100, 270, 180, {50, 90, true}},
      {100, 270, 180, {10, 50, false}}, {200, 0, 360, {190, 50, true}},  {200, 0, 360, {50, 5, false}},
  };
  for (const auto& c : cases) {
    TPieContent pie;
    SetEdges(pie, 0, 0, c.right, 100);
    pie.StartAngle = c.start;
    pie.SweepAngle = c.sweep;
    EXPECT_EQ(pie.HitTest(c.point.x, c.point.y), c.point.hit) << c.start << " " << c.point.x << "," << c.point.y;
  }
  // Top equals bottom here, and a pie without height is hit nowhere, not even at its own centre.
  TPieContent flat;
  SetEdges(flat, 0, 10, 100, 10);
  EXPECT_FALSE(flat.HitTest(50, 10));
}

TEST(SectorHitTest, WithinTheRing) {
  // The angles stay at their defaults, 0 and 180, around the centre (50, 50) with radius 50. Ratio
  // times the radius gives the ring's other edge: 0.5 makes a ring from 25 to 50, so a distance of
  // 30 hits and 10 misses. Ratio 1 leaves just the circle itself, ratio 0 reaches the centre, and
  // ratio 2 puts the ring outside, from 50 to 100. The point (50, 20) is at a fitting distance but
  // in the upper half.
  const struct {
    double ratio;
    Point point;
  } cases[] = {{0.5, {50, 80, true}},  {0.5, {50, 60, false}}, {0.5, {50, 99, true}}, {0.5, {50, 20, false}},
               {1.0, {50, 100, true}}, {1.0, {50, 99, false}}, {0, {50, 60, true}},   {2, {50, 110, true}},
               {2, {50, 160, false}},  {2, {50, 99, false}}};
  for (const auto& c : cases) {
    TSectorContent sector;
    SetEdges(sector, 0, 0, 100, 100);
    sector.Ratio = c.ratio;
    EXPECT_EQ(sector.HitTest(c.point.x, c.point.y), c.point.hit) << c.ratio << " " << c.point.x << "," << c.point.y;
  }
}

using Shapes = LayersTest;

TEST_F(Shapes, EachShapeFillsThenOutlinesWithScaledEdgesAndUnscaledAngles) {
  TEllipseContent ellipse(false);
  TPieContent pie;
  TSectorContent sector;
  for (TRectBoundableContent* shape : std::initializer_list<TRectBoundableContent*>{&ellipse, &pie, &sector})
    SetEdges(*shape, 1, 2, 3, 4.5);
  pie.StartAngle = sector.StartAngle = 30;
  sector.Ratio = 0.25;
  // The scale is shared state of Layers, not a property of a shape. At 2, the edges 1, 2, 3 and
  // 4.5 must reach the painter as 2, 4, 6 and 9, while the angles and the ratio arrive unchanged.
  Layers::ScaledDrawing = true;
  Layers::DrawScale = 2;
  for (TRectBoundableContent* shape : std::initializer_list<TRectBoundableContent*>{&ellipse, &pie, &sector}) {
    shape->Draw();
    EXPECT_EQ(PainterLog().front(), "penSize=2");
  }
  // The log holds the calls of all three shapes in a row, pen and brush settings included; only
  // the drawing calls are kept, in order.
  const std::vector<std::string> draws = [] {
    std::vector<std::string> calls;
    for (const std::string& call : PainterLog())
      if (call.rfind("Draw", 0) == 0) calls.push_back(call);
    return calls;
  }();
  // Each shape is drawn twice, and the last argument tells the passes apart: -1 for the fill, then
  // 0 for the outline, which therefore lies on top.
  EXPECT_EQ(draws, (std::vector<std::string>{"DrawEllipse(2,4,6,9,-1)", "DrawEllipse(2,4,6,9,0)",
                                              "DrawPie(2,4,6,9,30,180,-1)", "DrawPie(2,4,6,9,30,180,0)",
                                              "DrawSector(2,4,6,9,30,180,0.25,-1)",
                                              "DrawSector(2,4,6,9,30,180,0.25,0)"}));
}

// The pen and brush of a shape nobody has styled. It is a plain array, so one operand next to it
// must be a String before + can join them.
constexpr char16_t kPenAndBrush[] =
    u"<pen>\n<color>0</color>\n<alpha>255</alpha>\n<width>1</width>\n<style>0</style>\n</pen>\n"
    u"<brush>\n<pri_color>16777215</pri_color>\n<pri_alpha>255</pri_alpha>\n<sec_color>0</sec_color>\n"
    u"<sec_alpha>255</sec_alpha>\n<style>0</style>\n<texture></texture>\n<gradient_type>0</gradient_type>\n"
    u"<hatch_number>0</hatch_number>\n</brush>\n";

// Fractions are written with a decimal comma: 10.5 becomes 10,5.
const String kEdges = u"<left>0</left>\n<top>0</top>\n<right>10,5</right>\n<bottom>20</bottom>\n";

TEST(ShapesXml, EachShapeWritesItsElement) {
  TEllipseContent circle(true);
  TPieContent pie;
  TSectorContent sector;
  for (TRectBoundableContent* shape : std::initializer_list<TRectBoundableContent*>{&circle, &pie, &sector})
    SetEdges(*shape, 0, 0, 10.5, 20);
  sector.Ratio = 0.5;
  // A negative sweep is written with its sign, not turned into a positive angle.
  pie.SweepAngle = -90;
  EXPECT_EQ(circle.SaveToXML(), u"<content type=\"5\">\n" + kEdges + u"<circle>1</circle>\n" + kPenAndBrush +
                                    u"</content>\n");
  EXPECT_EQ(pie.SaveToXML(), u"<content type=\"9\">\n" + kEdges +
                                 u"<start_ang>0</start_ang>\n<sweep_ang>-90</sweep_ang>\n" + kPenAndBrush +
                                 u"</content>\n");
  EXPECT_EQ(sector.SaveToXML(), u"<content type=\"10\">\n" + kEdges +
                                    u"<start_ang>0</start_ang>\n<sweep_ang>180</sweep_ang>\n<ratio>0,5</ratio>\n" +
                                    kPenAndBrush + u"</content>\n");
}

// Load, save, load, save: the two saved texts are equal and keep the values.
template <typename Content, typename... Args>
void ExpectFixedPoint(const Content& source, Args... args) {
  // Both targets are built from the same arguments. An ASSERT that fails here leaves only this
  // helper, and the calling test goes on.
  Content first(args...), second(args...);
  ASSERT_TRUE(first.LoadFromXML(source.SaveToXML()));
  const String saved = first.SaveToXML();
  ASSERT_TRUE(second.LoadFromXML(saved));
  EXPECT_EQ(second.SaveToXML(), saved);
}

TEST(ShapesXml, SavingWhatWasLoadedIsAFixedPoint) {
  TEllipseContent circle(true);
  SetEdges(circle, -1, 2.25, 3, 1e-6);
  // The targets start as plain ellipses, so the circle flag can come only from the loaded text.
  ExpectFixedPoint(circle, false);
  // The fixed point alone would also hold if the first load lost the flag, so the value is checked
  // separately; the ratio gets the same check below.
  TEllipseContent read(false);
  ASSERT_TRUE(read.LoadFromXML(circle.SaveToXML()));
  EXPECT_TRUE(read.IsCircle());
  TPieContent pie;
  pie.StartAngle = 12.5;
  pie.SweepAngle = 400;
  ExpectFixedPoint(pie);
  TSectorContent sector;
  sector.Ratio = 0.75;
  ExpectFixedPoint(sector);
  TSectorContent readSector;
  ASSERT_TRUE(readSector.LoadFromXML(sector.SaveToXML()));
  EXPECT_EQ(readSector.Ratio, 0.75);
}

TEST(ShapesXml, ChildrenInAnyOrderButEachExactlyOnce) {
  const String angles = u"<sweep_ang>90</sweep_ang><start_ang>45</start_ang>";
  const String edges = u"<bottom>4</bottom><right>3</right><top>2</top><left>1</left>";
  TPieContent pie;
  // Pen and brush come first, the sweep stands before the start, and the edges run backwards:
  // children are matched by name, not by position.
  ASSERT_TRUE(pie.LoadFromXML(u"<content type=\"9\">" + String(kPenAndBrush) + angles + edges + u"</content>"));
  EXPECT_EQ(pie.StartAngle, 45);
  EXPECT_EQ(pie.SweepAngle, 90);
  EXPECT_EQ(pie.Left, 1);

  // The contents are held by base pointer so that one table can mix the kinds. An ellipse takes
  // seven children: four edges, circle, pen and brush. Its flag is a digit, so "true" is refused.
  const struct {
    const char* why;
    std::unique_ptr<TLayerContent> content;
    String text;
  } failing[] = {
      {"pie with a ratio", std::make_unique<TPieContent>(),
       u"<content>" + edges + angles + u"<ratio>1</ratio>" + kPenAndBrush + u"</content>"},
      {"sector without a ratio", std::make_unique<TSectorContent>(),
       u"<content>" + edges + angles + kPenAndBrush + u"</content>"},
      {"sector with the ratio twice", std::make_unique<TSectorContent>(),
       u"<content>" + edges + u"<ratio>1</ratio><ratio>1</ratio>" + kPenAndBrush + u"</content>"},
      {"circle true", std::make_unique<TEllipseContent>(false),
       u"<content>" + edges + u"<circle>true</circle>" + kPenAndBrush + u"</content>"},
      {"no circle", std::make_unique<TEllipseContent>(false), u"<content>" + edges + kPenAndBrush + u"</content>"},
      {"an eighth child", std::make_unique<TEllipseContent>(false),
       u"<content>" + edges + u"<circle>0</circle><x/>" + kPenAndBrush + u"</content>"},
  };
  for (const auto& c : failing) EXPECT_FALSE(c.content->LoadFromXML(c.text)) << c.why;
}

TEST(ShapesChange, OffsetMovesTheEdgesAndKeepsTheAngles) {
  Counting<TPieContent> pie;
  SetEdges(pie, 0, 0, 10, 10);
  pie.StartAngle = 30;
  pie.Offset(5, -3);
  EXPECT_EQ(pie.Left, 5);
  EXPECT_EQ(pie.Bottom, 7);
  EXPECT_EQ(pie.StartAngle, 30);
  EXPECT_EQ(pie.SweepAngle, 180);
  pie.SetSweepAngle(10);
  // Offset and SetSweepAngle each report one change; the direct assignments before them report
  // none.
  EXPECT_EQ(pie.changes, 2);
  auto clone = pie.Clone();
  EXPECT_EQ(clone->SaveToXML(), pie.SaveToXML());
}

}  // namespace
