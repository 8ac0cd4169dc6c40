// TLucern3 over the recording Lucern2: which DISPID each member reaches with what, the events
// coming back as the canvas's, circles and moved tracks as the calls they make. What the members
// do to the control itself is tested over the library (Lucern3LibraryTest.cpp).

#include <gtest/gtest.h>

#include <memory>

#include "interfaces/ZorbLucern3.h"
#include "platform/engines/lucern3/testing/FakeLucern2.h"
#include "platform/vcl/Vcl.h"
#include "platform/vcl/VclTesting.h"

namespace {

using lucern3test::CFakeLucern2;
using lucern3test::LucernCall;

// The arguments of a call as numbers (arrays as their elements).
std::vector<double> Numbers(const LucernCall& call) {
  // Flattens a call so that it compares with a plain list: an array contributes its elements in
  // place, any other argument one number.
  std::vector<double> numbers;
  for (const Variant& a : call.arguments) {
    if (a.vt == (VT_ARRAY | VT_R8) || a.vt == (VT_ARRAY | VT_UI1)) {
      SAFEARRAY* array = a.parray;
      // Only arrays of 8-byte elements are listed. A byte array such as an image adds nothing.
      const ULONG count = array->cbElements == 8 ? array->rgsabound[0].cElements : 0;
      for (ULONG i = 0; i < count; ++i) numbers.push_back(static_cast<const double*>(array->pvData)[i]);
      continue;
    }
    Variant number;
    // Numbers and flags both become doubles; VARIANT_TRUE turns into -1, which is why the tables
    // expect -1 for a true flag.
    VariantChangeType(&number, &a, 0, VT_R8);
    numbers.push_back(number.dblVal);
  }
  return numbers;
}

// The caller owns the array and destroys it.
SAFEARRAY* Points(const std::vector<double>& values) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, ULONG(values.size()));
  std::copy(values.begin(), values.end(), static_cast<double*>(array->pvData));
  return array;
}

// Sets up a view whose control is the recording fake. `registration` is a member, so it exists
// before the constructor body creates the TLucern3 that needs it.
class Lucern3Test : public testing::Test {
 protected:
  static void SetUpTestSuite() { InitVclTesting(); }
  Lucern3Test() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 160);
    view = new TLucern3(form.get());
    view->SetParent(form.get());
    view->SetBounds(0, 0, 160, 120);
    // Creating the view created the fake, so the newest one is the view's. The pointer holds no
    // reference and is good only while the form lives.
    fake = lucern3test::LastFakeLucern2();
  }
  ~Lucern3Test() override {
    // Destroys the view, and with it its hold on the fake, before COM is closed.
    form.reset();
    CoUninitialize();
  }
  // The last call, which the test expects of `id`.
  LucernCall Last(DISPID id) {
    EXPECT_FALSE(fake->calls.empty());
    // The expectation above doesn't stop the test, and back() on an empty vector is undefined, so
    // an empty call is returned instead.
    if (fake->calls.empty()) return {};
    EXPECT_EQ(fake->calls.back().id, id);
    return fake->calls.back();
  }

  lucern3test::FakeLucern2Class registration;
  std::unique_ptr<TForm> form;
  TLucern3* view = nullptr;
  CFakeLucern2* fake = nullptr;
};

TEST_F(Lucern3Test, EachMemberReachesItsDispid) {
  ASSERT_NE(fake, nullptr);
  // Shared by the polyline and polygon cases, so it has to live until the loop is done.
  SAFEARRAY* points = Points({1, 2, 3, 4, 5, 6});
  // One member call with the id, the kind of call and the flattened arguments it must produce.
  struct Case {
    const char* name;
    std::function<void()> call;
    DISPID id;
    WORD flags;
    std::vector<double> arguments;
  };
  const std::vector<Case> cases = {
      {"viewCenterX", [&] { view->SetviewCenterX(12.5); }, DISPID_CenterX, DISPATCH_PROPERTYPUT, {12.5}},
      {"viewCenterY", [&] { view->SetviewCenterY(7); }, DISPID_CenterY, DISPATCH_PROPERTYPUT, {7}},
      {"viewZoom", [&] { view->SetviewZoom(0.25); }, DISPID_Zoom, DISPATCH_PROPERTYPUT, {0.25}},
      {"viewAspect", [&] { view->SetviewAspect(-1); }, DISPID_Aspect, DISPATCH_PROPERTYPUT, {-1}},
      {"formatShowBorder", [&] { view->SetformatShowBorder(true); }, DISPID_ShowBorder, DISPATCH_PROPERTYPUT, {-1}},
      {"AutoRefresh", [&] { view->SetAutoRefresh(false); }, DISPID_AutoRefresh, DISPATCH_PROPERTYPUT, {0}},
      {"Refresh", [&] { view->Refresh(); }, DISPID_Refresh, DISPATCH_METHOD, {}},
      {"BeginTrackLine", [&] { view->BeginTrackLine(1, 2, 3, 4); }, DISPID_BeginTrackLine, DISPATCH_METHOD,
       {1, 2, 3, 4}},
      {"BeginTrackRectangle", [&] { view->BeginTrackRectangle(1, 2, 3, 4); }, DISPID_BeginTrackRectangle,
       DISPATCH_METHOD, {1, 2, 3, 4}},
      {"BeginTrackEllipseInRectangle", [&] { view->BeginTrackEllipseInRectangle(1, 2, 3, 4); },
       DISPID_BeginTrackEllipse, DISPATCH_METHOD, {1, 2, 3, 4}},
      {"BeginTrackPolyline", [&] { view->BeginTrackPolyline(points); }, DISPID_BeginTrackPolyline, DISPATCH_METHOD,
       {1, 2, 3, 4, 5, 6}},
      {"BeginTrackPolygon", [&] { view->BeginTrackPolygon(points); }, DISPID_BeginTrackPolygon, DISPATCH_METHOD,
       {1, 2, 3, 4, 5, 6}},
      {"BeginTrackPie", [&] { view->BeginTrackPie(1, 2, 3, 4, 30, 90); }, DISPID_BeginTrackPie, DISPATCH_METHOD,
       {1, 2, 3, 4, 30, 90}},
      {"BeginTrackSector", [&] { view->BeginTrackSector(1, 2, 3, 4, 30, 90, 0.5); }, DISPID_BeginTrackSector,
       DISPATCH_METHOD, {1, 2, 3, 4, 30, 90, 0.5}},
      {"BeginTrackSimplePie", [&] { view->BeginTrackSimplePie(10, 20, 5, 30, 90); }, DISPID_BeginTrackSimplePie,
       DISPATCH_METHOD, {10, 20, 5, 30, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.call();
    // Last looks at the newest call, so a member that makes a further call after the expected one
    // fails here too.
    const LucernCall call = Last(c.id);
    EXPECT_EQ(call.flags, c.flags);
    EXPECT_EQ(Numbers(call), c.arguments);
  }
  SafeArrayDestroy(points);  // the caller's still: the view copied nothing it keeps
}

TEST_F(Lucern3Test, SetImagePassesTheArrayByReferenceAndKeepsNothing) {
  // Four bytes per pixel, two pixels, one row: eight bytes, of which number 5 is the second byte
  // of the second pixel.
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {2, 0}, {1, 0}};
  SAFEARRAY* image = SafeArrayCreate(VT_UI1, 3, bounds);
  static_cast<BYTE*>(image->pvData)[5] = 77;
  view->SetImage(image);
  const LucernCall call = Last(DISPID_SetImage);
  ASSERT_EQ(call.arguments.size(), 1u);
  // The fake copies through the reference, so the recorded type has no VT_BYREF even though the
  // argument was passed by one.
  ASSERT_EQ(call.arguments[0].vt, VT_ARRAY | VT_UI1);
  // The marker arrived, so the call carried the contents of the array and not only its shape.
  EXPECT_EQ(static_cast<const BYTE*>(call.arguments[0].parray->pvData)[5], 77);
  // Still the caller's to free after SetImage.
  SafeArrayDestroy(image);
}

TEST_F(Lucern3Test, EventsComeBackAsTheCanvassWithTheirType) {
  std::vector<double> got;
  TObject* sender = nullptr;
  view->OnMouseDown = [&](TObject* Sender, LONG Button, LONG Shift, double X, double Y) {
    sender = Sender;
    got = {double(Button), double(Shift), X, Y};
  };
  // Button, shift state, x and y, first to last; the four values differ, so a swapped pair would
  // show.
  fake->Fire(DISPID_MouseDown, {Variant(LONG(1)), Variant(LONG(4)), 10.5, 20.25});
  EXPECT_EQ(sender, view);
  EXPECT_EQ(got, (std::vector<double>{1, 4, 10.5, 20.25}));

  // The three events share one signature, so a single handler serves them all.
  const auto box = [&](TObject* Sender, LONG Type, double L, double T, double R, double B) {
    sender = Sender;
    got = {double(Type), L, T, R, B};
  };
  view->OnTrackRectangle = box;
  view->OnTrackEllipseInRectangle = box;
  view->OnTrackLine = box;
  struct Case {
    DISPID event;
    LONG type;
  };
  // A different type for each event shows that it is passed on and not fixed, 0 included.
  for (const Case c : {Case{DISPID_TrackRectangle, 1}, Case{DISPID_TrackEllipse, 2}, Case{DISPID_TrackLine, 0}}) {
    // Cleared so that an event that never reaches its handler can't pass on the sender of the one
    // before.
    sender = nullptr;
    fake->Fire(c.event, {Variant(c.type), 1.0, 2.0, 30.0, 40.0});
    EXPECT_EQ(sender, view) << c.event;
    EXPECT_EQ(got, (std::vector<double>{double(c.type), 1, 2, 30, 40})) << c.event;
  }

  view->OnTrackSector = [&](TObject*, LONG Type, double L, double T, double R, double B, double S, double W,
                            double Q) { got = {double(Type), L, T, R, B, S, W, Q}; };
  // The box edges come first, then the three values that belong to the sector alone.
  fake->Fire(DISPID_TrackSector, {Variant(LONG(1)), 1.0, 2.0, 3.0, 4.0, 30.0, 60.0, 0.5});
  EXPECT_EQ(got, (std::vector<double>{1, 1, 2, 3, 4, 30, 60, 0.5}));
  view->OnTrackSimplePie = [&](TObject*, LONG Type, double X, double Y, double R, double S, double W) {
    got = {double(Type), X, Y, R, S, W};
  };
  fake->Fire(DISPID_TrackSimplePie, {Variant(LONG(2)), 5.0, 6.0, 7.0, 8.0, 9.0});
  EXPECT_EQ(got, (std::vector<double>{2, 5, 6, 7, 8, 9}));
}

TEST_F(Lucern3Test, APointsArrayBecomesTheHandlers) {
  SAFEARRAY* kept = nullptr;
  LONG type = -1;
  view->OnTrackPolygon = [&](TObject*, LONG Type, SAFEARRAY* Points) {
    type = Type;
    // The handler receives an array of its own and has to destroy it, as the test does below.
    kept = Points;
  };
  fake->FirePoints(DISPID_TrackPolygon, 2, {1, 2, 3, 4, 5, 6});
  ASSERT_NE(kept, nullptr);  // outlives the event's own array
  EXPECT_EQ(type, 2);
  ASSERT_EQ(kept->rgsabound[0].cElements, 6u);
  EXPECT_EQ(static_cast<const double*>(kept->pvData)[5], 6.0);
  SafeArrayDestroy(kept);
  fake->FirePoints(DISPID_TrackPolyline, 1, {1, 2, 3, 4});  // no handler: the copy is freed
}

TEST_F(Lucern3Test, ACircleStaysACircle) {
  std::vector<std::vector<double>> circles;
  view->OnTrackCircle = [&](TObject*, LONG Type, double X, double Y, double R) {
    circles.push_back({double(Type), X, Y, R});
  };
  view->BeginTrackCircle(50, 40, 10);
  // The circle is tracked as an ellipse in its square, centre less and plus radius: 50 - 10, 40 -
  // 10, 50 + 10, 40 + 10.
  EXPECT_EQ(Numbers(Last(DISPID_BeginTrackEllipse)), (std::vector<double>{40, 30, 60, 50}));

  // The bottom-right handle dragged: the box (40, 30)-(80, 50) implies centre (60, 40), radius 20.
  const std::size_t before = fake->calls.size();
  // Type 1 comes while the drag is still going on. The handler hears of the circle, but the
  // control's box is left alone.
  fake->Fire(DISPID_TrackEllipse, {Variant(LONG(1)), 40.0, 30.0, 80.0, 50.0});
  EXPECT_EQ(fake->calls.size(), before);  // no restart while dragging
  fake->Fire(DISPID_TrackEllipse, {Variant(LONG(2)), 40.0, 30.0, 80.0, 50.0});
  EXPECT_EQ(circles, (std::vector<std::vector<double>>{{1, 60, 40, 20}, {2, 60, 40, 20}}));
  // At the end the 40 x 20 box is replaced by the square of the reported circle, 60 - 20, 40 - 20,
  // 60 + 20, 40 + 20, so that the shape on screen is round again.
  EXPECT_EQ(Numbers(Last(DISPID_BeginTrackEllipse)), (std::vector<double>{40, 20, 80, 60}));

  view->MoveTrack(5, -5);
  // The move starts from the corrected square (40, 20)-(80, 60), not from the box the drag left.
  EXPECT_EQ(Numbers(Last(DISPID_BeginTrackEllipse)), (std::vector<double>{45, 15, 85, 55}));
}

TEST_F(Lucern3Test, MoveTrackShiftsTheRunningShape) {
  struct Case {
    const char* name;
    std::function<void()> begin;
    DISPID id;
    // Only positions shift. A polygon moves every x by 5 and every y by -2, a sector keeps 30, 60
    // and 0.5, and a simple pie keeps its radius 4 and both angles.
    std::vector<double> moved;  // by (5, -2)
  };
  SAFEARRAY* points = Points({0, 0, 10, 0, 10, 10});
  const std::vector<Case> cases = {
      {"rectangle", [&] { view->BeginTrackRectangle(10, 10, 20, 30); }, DISPID_BeginTrackRectangle,
       {15, 8, 25, 28}},
      {"polygon", [&] { view->BeginTrackPolygon(points); }, DISPID_BeginTrackPolygon, {5, -2, 15, -2, 15, 8}},
      {"sector", [&] { view->BeginTrackSector(0, 0, 10, 10, 30, 60, 0.5); }, DISPID_BeginTrackSector,
       {5, -2, 15, 8, 30, 60, 0.5}},
      {"simple pie", [&] { view->BeginTrackSimplePie(10, 10, 4, 30, 60); }, DISPID_BeginTrackSimplePie,
       {15, 8, 4, 30, 60}},
      // The geometry a drag reported is what moves.
      {"dragged line",
       [&] {
         // Begun at (0, 0)-(1, 1) but reported at (1, 2)-(3, 4) when the drag ended. The move
         // gives (6, 0)-(8, 2), so it starts from the report.
         view->BeginTrackLine(0, 0, 1, 1);
         fake->Fire(DISPID_TrackLine, {Variant(LONG(2)), 1.0, 2.0, 3.0, 4.0});
       },
       DISPID_BeginTrackLine, {6, 0, 8, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.begin();
    view->MoveTrack(5, -2);
    // MoveTrack has to reach the control as the shape's own BeginTrack call with the shifted
    // geometry.
    EXPECT_EQ(Numbers(Last(c.id)), c.moved);
  }
  SafeArrayDestroy(points);
}

// A plain TEST without the fixture: no FakeLucern2Class lives here, so the view has no Lucern2 to
// create.
TEST(Lucern3Install, WithoutLucern2TheControlCannotBeMade) {
  InitVclTesting();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  TForm form(nullptr);
  // The failure has to surface from the constructor itself, not at the first use of the view.
  EXPECT_THROW(new TLucern3(&form), EOleSysError);
  CoUninitialize();
}

}  // namespace
