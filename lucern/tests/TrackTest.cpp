// Shapes tracked on the control: the BeginTrack family's layouts, the mouse rules through the
// control window, the Track events, and the geometry and drawing of the shapes.

#include <cmath>

#include "lucern/tests/LucernHostTesting.h"

namespace {

using lucerntest::Array;
using lucerntest::LucernHost;

void ExpectPoint(const LucernTrack& track, int index, double x, double y) {
  EXPECT_NEAR(track.points[index].x, x, 1e-9) << "point " << index;
  EXPECT_NEAR(track.points[index].y, y, 1e-9) << "point " << index;
}

// The sizes are checked first, so that the loop cannot read past a shorter list. The assertion
// leaves just this helper, and the calling test goes on.
void ExpectArguments(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << "argument " << i;
}

// Makes a new array of doubles, read as x, y pairs, so 252 elements stand for 126 points. The
// values run from 5 to 94 and then repeat. The caller becomes its owner.
SAFEARRAY* PointArray(int elements) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 1, static_cast<ULONG>(elements));
  auto* data = static_cast<double*>(array->pvData);
  for (int i = 0; i < elements; ++i) data[i] = i % 90 + 5;
  return array;
}

using TrackTest = LucernHost;

TEST_F(TrackTest, DraggingTheRectanglesCentreMovesItsCorners) {
  ShowPicture();
  control->BeginTrackRectangle(10, 20, 30, 60);
  // Two corners and the centre between them: (10 + 30) / 2 = 20 and (20 + 60) / 2 = 40.
  ASSERT_EQ(control->Track().count, 3);
  ExpectPoint(control->Track(), 2, 20, 40);
  Press(20, 40);
  Drag(25, 45);
  Release(25, 45);
  ExpectPoint(control->Track(), 0, 15, 25);
  ExpectPoint(control->Track(), 1, 35, 65);
  const auto events = lucern->Of(DISPID_TrackRectangle);
  ASSERT_EQ(events.size(), 3u);
  // The first argument is the phase: 0 for the press, 1 for a drag, 2 for the release. The press
  // still reports the old corners, and the drag by (5, 5) shifts both.
  ExpectArguments(events[0], {0, 10, 20, 30, 60});
  ExpectArguments(events[1], {1, 15, 25, 35, 65});
  ExpectArguments(events[2], {2, 15, 25, 35, 65});
}

TEST_F(TrackTest, AFirstPressMakesTwoCoincidentPointsThatMoveTogether) {
  ShowPicture();
  // The kind is chosen without giving points, so the first press has to create them.
  control->put_Tracking(kTrackRectangle);
  Press(50, 50);
  EXPECT_EQ(control->Track().count, 2);
  // The second point is the active one, yet during this first drag both follow the mouse and stay
  // together.
  EXPECT_EQ(control->Track().active, 1);
  Drag(60, 55);
  ExpectPoint(control->Track(), 0, 60, 55);
  ExpectPoint(control->Track(), 1, 60, 55);
  Release(60, 55);
}

TEST_F(TrackTest, PiesPutTheirStartAndEndOnTheEllipseOfTheLargerHalfSize) {
  ShowPicture();
  control->BeginTrackPie(0, 0, 100, 100, 0, 90);
  // The box has its centre at (50, 50) and half sizes of 50, so angle 0 lies at (100, 50) and 90
  // degrees at (50, 100), since y grows downwards.
  ExpectPoint(control->Track(), 2, 100, 50);
  EXPECT_NEAR(control->Track().points[3].x, 50, 1e-9);
  EXPECT_NEAR(control->Track().points[3].y, 100, 1e-9);
  // This spot is on none of the handles, so nothing moves, and press and release both report a
  // shape that has not changed.
  Press(80, 20);
  Release(80, 20);
  const auto events = lucern->Of(DISPID_TrackPie);
  ASSERT_EQ(events.size(), 2u);
  ExpectArguments(events[1], {2, 0, 0, 100, 100, 0, 90});

  // The half sizes are now 25 and 50. The start point uses the larger one, 25 + 50 = 75, and so
  // lies outside the box, which ends at 50.
  control->BeginTrackPie(0, 0, 50, 100, 0, 0);
  ExpectPoint(control->Track(), 2, 75, 50);
}

TEST_F(TrackTest, TheSimplePieReportsItsCentreRadiusAndAngles) {
  ShowPicture();
  control->BeginTrackSimplePie(50, 50, 20, 0, 90);
  // The point for the end angle, 90 degrees, comes first, and the one for the start angle second.
  // The centre at (50, 50) and the radius of 20 put them at (50, 70) and (70, 50).
  ExpectPoint(control->Track(), 0, 50, 70);
  ExpectPoint(control->Track(), 1, 70, 50);
  // Ending by method reports phase 3 and drops the points but keeps the kind, so the next press
  // can begin another shape.
  control->EndTrack();
  const auto events = lucern->Of(DISPID_TrackSimplePie);
  ASSERT_EQ(events.size(), 1u);
  ExpectArguments(events[0], {3, 50, 50, 20, 0, 90});
  EXPECT_EQ(control->Track().count, 0);
  LONG kind = 0;
  control->get_Tracking(&kind);
  EXPECT_EQ(kind, kTrackSimplePie);
}

TEST_F(TrackTest, PointArraysHoldAtMost126Points) {
  ShowPicture();
  const struct {
    int elements;
    int count;
  } cases[] = {{252, 126}, {253, 126}, {254, 126}, {4, 2}, {3, 2}};
  for (const auto& c : cases) {
    Array points(PointArray(c.elements));
    control->BeginTrackPolyline(&points.array);
    EXPECT_EQ(control->Track().count, c.count) << c.elements << " elements";
  }
}

TEST_F(TrackTest, APolylineGrowsByMouseTo128Points) {
  ShowPicture();
  control->put_Tracking(kTrackPolyline);
  // The presses form a grid 8 pixels apart, twelve to a row, which keeps each one clear of the
  // handles already there. The last two of the 130 find the shape full and add nothing.
  for (int i = 0; i < 130; ++i) {
    const int x = 2 + (i % 12) * 8, y = 2 + (i / 12) * 8;
    Press(x, y);
    Release(x, y);
  }
  EXPECT_EQ(control->Track().count, 128);
  // An event carries the phase followed by x and y for each point, hence 257 values.
  EXPECT_EQ(lucern->Of(DISPID_TrackPolyline).back().size(), 1u + 2 * 128);
}

TEST_F(TrackTest, APressOnTwoHandlesTakesTheHigherIndex) {
  ShowPicture();
  // Both ends lie on (30, 30), and the press is one pixel off in each direction, so it hits both
  // handles.
  control->BeginTrackLine(30, 30, 30, 30);
  Press(31, 29);
  EXPECT_EQ(control->Track().active, 1);
  Release(31, 29);
}

TEST_F(TrackTest, ARightPressEndsTrackingOnlyWithAutoTracking) {
  ShowPicture();
  control->BeginTrackPoint(40, 40);
  control->put_AutoTracking(VARIANT_FALSE);
  // With automatic tracking off, the right press arrives as an ordinary mouse event and the shape
  // stays.
  Press(10, 10, true);
  Release(10, 10, true);
  EXPECT_TRUE(lucern->Of(DISPID_TrackPoint).empty());
  EXPECT_EQ(lucern->Of(DISPID_MouseDown).size(), 1u);
  control->put_AutoTracking(VARIANT_TRUE);
  Press(10, 10, true);
  Release(10, 10, true);
  const auto events = lucern->Of(DISPID_TrackPoint);
  ASSERT_EQ(events.size(), 1u);
  // Phase 3 marks the end of tracking. Unlike EndTrack, the right press also sets the kind back to
  // none.
  ExpectArguments(events[0], {3, 40, 40});
  LONG kind = -1;
  control->get_Tracking(&kind);
  EXPECT_EQ(kind, kTrackNone);
}

TEST_F(TrackTest, ShapesAreKeptInPicturePixelsAndReportedInTheCallers) {
  control->put_Aspect(1.0);
  ShowPicture(200, 100);
  // Here the caller's x is halved on the way in, 100 to 50, while y stays at 50. The event must
  // undo this and report 100 again.
  control->BeginTrackPoint(100, 50);
  ExpectPoint(control->Track(), 0, 50, 50);
  control->EndTrack();
  ExpectArguments(lucern->Of(DISPID_TrackPoint).at(0), {3, 100, 50});
}

TEST_F(TrackTest, DegenerateShapesReportFiniteValues) {
  ShowPicture();
  // The check is done in a lambda, so a failed assertion leaves the lambda alone and the test
  // continues.
  const auto finite = [&](DISPID id) {
    const auto events = lucern->Of(id);
    ASSERT_FALSE(events.empty());
    for (double v : events[0]) EXPECT_TRUE(std::isfinite(v)) << id;
  };
  control->BeginTrackSimpleSector(50, 50, 0, 0, 0, 0);
  control->EndTrack();
  finite(DISPID_TrackSimpleSector);
  control->BeginTrackSector(40, 40, 40, 40, 30, 60, 0.5);
  control->EndTrack();
  finite(DISPID_TrackSector);
  // The box has no extent, so no direction can be worked out from its points. The angles 30 and 60
  // and the ratio 0.5 come back as 0 and not as NaN.
  ExpectArguments(lucern->Of(DISPID_TrackSector).at(0), {3, 40, 40, 40, 40, 0, 0, 0});
}

TEST(TrackGeometry, AnglesDistancesAndEllipsePoints) {
  // The first argument is the vertex. When one arm has no length, as on the next line, the angle
  // is defined as 0.
  EXPECT_NEAR(AngleAtVertex({0, 0}, {1, 0}, {0, 1}), M_PI / 2, 1e-12);
  EXPECT_EQ(AngleAtVertex({0, 0}, {0, 0}, {0, 1}), 0.0);
  // Collinear points whose cosine rounds past -1 still give pi, not NaN.
  EXPECT_NEAR(AngleAtVertex({1e8, 0}, {0, 0}, {2e8 + 1e-7, 0}), M_PI, 1e-6);
  // This angle is in degrees and runs from 0 up towards 360, so a quarter turn backwards reads as
  // 270. A sweep wraps in the same way: from 270 to 90 is 90 - 270 + 360 = 180.
  EXPECT_NEAR(AngleAbout({0, 0}, {1, 0}, {0, -1}), 270, 1e-9);
  EXPECT_EQ(SweepFrom(270, 90), 180);
  const PointD onAxis = EllipsePoint(50, 25, 0);
  EXPECT_NEAR(onAxis.x, 50, 1e-12);
  // A half size of zero would make the ellipse formula divide zero by zero, so the point falls
  // back to the centre.
  const PointD degenerate = EllipsePoint(0, 25, 1);
  EXPECT_EQ(degenerate.x, 0);
  EXPECT_EQ(degenerate.y, 0);
}

TEST(TrackGeometry, AHandleIsHitWithinFourPixels) {
  LucernTrack track;
  track.kind = kTrackPoint;
  track.count = 1;
  // Hits are tested against the screen position, not the picture position, so the test sets that
  // position by hand.
  track.points[0].screenX = 20, track.points[0].screenY = 20;
  // The handle is a square and not a circle: (24, 24) is more than 5 pixels away in a straight
  // line and still hits, while (25, 20) misses.
  const struct {
    int x, y, hit;
  } cases[] = {{20, 20, 0}, {24, 24, 0}, {16, 16, 0}, {25, 20, -1}, {20, 15, -1}};
  for (const auto& c : cases) EXPECT_EQ(track.HitTestHandle(c.x, c.y), c.hit) << c.x << "," << c.y;
}

// The shapes invert what lies under them: drawn twice, every pixel is back.
TEST(TrackGeometry, EveryShapeDrawnTwiceRestoresThePicture) {
  InitVclTesting();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 60, 60);
  // The former bitmap is kept because a bitmap must not be deleted while it is selected into a
  // device context.
  HGDIOBJ previous = SelectObject(dc, bitmap);
  // The colours change from pixel to pixel, so a pixel restored to a neighbour's value is noticed.
  // The largest channel value is 59 * 4 = 236, which fits in a byte.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) SetPixel(dc, x, y, RGB(x * 4, y * 4, (x + y) * 2));
  const auto snapshot = [&] {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) pixels.push_back(GetPixel(dc, x, y));
    return pixels;
  };
  const std::vector<COLORREF> before = snapshot();
  const VisibleRect visible{0, 0, 60, 60};
  const RECT client{0, 0, 60, 60};
  // The loop relies on the kinds being consecutive numbers from the point to the simple pie. A
  // kind added outside that range would not be drawn here.
  for (LONG kind = kTrackPoint; kind <= kTrackSimplePie; ++kind) {
    LucernTrack track;
    if (kind == kTrackPie || kind == kTrackSector)
      track.BeginPie(kind, 10, 12, 50, 44, 20, 200, 0.5);
    else if (kind == kTrackSimpleSector || kind == kTrackSimplePie)
      track.BeginSimple(kind, {30, 30}, 20, 10, 45, 120);
    else
      track.Begin(kind, {{10, 10}, {50, 40}, {20, 50}, {45, 15}});
    track.Draw(dc, visible, client);
    // Without this check, a shape that draws nothing at all would pass the comparison after the
    // second drawing.
    EXPECT_NE(snapshot(), before) << "kind " << kind;
    track.Draw(dc, visible, client);
    EXPECT_EQ(snapshot(), before) << "kind " << kind;
  }
  // The order matters: the old bitmap goes back in first, and then the test's own bitmap and the
  // context can be deleted.
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
