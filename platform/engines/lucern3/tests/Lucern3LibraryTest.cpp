// TLucern3 over the installed view: lib/libZorbLucern2.so registered in the test's registry and
// created by its ProgID, shown, dragged and ended as the cover program does; what the members set
// is read back from the control itself.

#include <gtest/gtest.h>

#include <memory>

#include "BuildPaths.h"
#include "interfaces/ZorbLucern3.h"
#include "platform/com/ObjectCreation.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Vcl.h"
#include "platform/vcl/WindowTesting.h"
#include "platform/win/WinStrings.h"

namespace {

constexpr COLORREF kPicture = RGB(200, 40, 0);
// Its three channels are equal, so it reads the same in either byte order.
constexpr COLORREF kBack = 0x404040;

// A (4, w, h) picture of one colour.
SAFEARRAY* Picture(LONG width, LONG height) {
  // The first dimension varies fastest in memory, so the four bytes of a pixel lie together and
  // the pixels of a row follow one another.
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {ULONG(width), 0}, {ULONG(height), 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_UI1, 3, bounds);
  auto* data = static_cast<BYTE*>(array->pvData);
  for (LONG i = 0; i < width * height; ++i) {
    // The bytes go blue, green, red and then 255: kPicture, RGB(200, 40, 0), is stored as 0, 40,
    // 200, 255.
    data[4 * i] = GetBValue(kPicture), data[4 * i + 1] = GetGValue(kPicture), data[4 * i + 2] = GetRValue(kPicture);
    data[4 * i + 3] = 255;
  }
  return array;
}

// Gives each test a freshly registered library and a visible form with a 100 x 100 view on it. If
// the registration fails the constructor stops early, and form, view and window stay null.
class Lucern3LibraryTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { InitVclTesting(); }
  Lucern3LibraryTest() {
    // COM has to be initialized before the view creates its control.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    registered = RegisterServerLibrary(library) == S_OK;
    if (!registered) return;
    form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 200, 200);
    form->Show();
    // The form owns the view, so no test deletes it.
    view = new TLucern3(form.get());
    view->SetBounds(0, 0, 100, 100);
    view->SetParent(form.get());
    // Without a border and with a plain back colour, the pixels the tests read are either kPicture
    // or kBack.
    view->SetformatShowBorder(false);
    view->SetformatBackColor1(kBack);
    // A 60 x 40 picture about its middle at zoom 1: client (20, 30) is picture (0, 0).
    SAFEARRAY* picture = Picture(60, 40);
    view->SetImage(picture);
    // The array goes away before anything is checked, so the pixel tests also show that the view
    // doesn't depend on the caller's array.
    SafeArrayDestroy(picture);
    view->SetviewCenterX(30);
    view->SetviewCenterY(20);
    Application->ProcessMessages();
    ComPtr<IOleWindow> ole;
    // Drag sends its mouse input straight to the control's own window. The handle stays null if
    // the control has no IOleWindow, which is why the drag tests assert it first.
    view->DefaultInterface()->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(ole.GetAddressOf()));
    if (ole) ole->GetWindow(&window);
  }
  ~Lucern3LibraryTest() override {
    // The order matters: the form takes the view and its control with it while the library is
    // still registered and COM still initialized.
    form.reset();
    if (registered) UnregisterServerLibrary(library);
    CoUninitialize();
  }
  // The control the view made, as its own interface.
  ComPtr<ILucern2> Control() {
    // Another interface of the same object the view drives. Through it a test can set or read the
    // control without going through TLucern3; it is null if the query fails.
    ComPtr<ILucern2> control;
    view->DefaultInterface()->QueryInterface(IID_ILucern2, reinterpret_cast<void**>(control.GetAddressOf()));
    return control;
  }
  COLORREF Pixel(int x, int y) {
    // The grabbed bitmap belongs to the caller, so it is freed here after the one pixel is read.
    std::unique_ptr<TBitmap> grab(GrabControl(view));
    return static_cast<COLORREF>(grab->Canvas()->Pixels(x, y));
  }
  // Takes client coordinates and passes through the midpoint, so the control sees a move before
  // the one at the end point: (50, 50) to (60, 55) goes by way of (55, 52).
  void Drag(int fromX, int fromY, int toX, int toY) {
    InjectMouse(window, TestMouse::Down, fromX, fromY);
    InjectMouse(window, TestMouse::Move, (fromX + toX) / 2, (fromY + toY) / 2, {ssLeft});
    InjectMouse(window, TestMouse::Move, toX, toY, {ssLeft});
    InjectMouse(window, TestMouse::Up, toX, toY);
  }

  const String library = Utf8ToString(ZORB_BINARY_DIR "/lib/libZorbLucern2.so");
  bool registered = false;
  std::unique_ptr<TForm> form;
  TLucern3* view = nullptr;
  HWND window = nullptr;
};

TEST_F(Lucern3LibraryTest, ShowsThePictureAtItsCentreOnTheBackColour) {
  ASSERT_TRUE(registered);
  ASSERT_NE(window, nullptr);
  // The picture covers client x 20 to 79 and y 30 to 69. (50, 50) is its middle and (21, 31) lies
  // just inside its top-left corner, while (10, 10) and (90, 80) fall outside.
  EXPECT_EQ(Pixel(50, 50), kPicture);
  EXPECT_EQ(Pixel(21, 31), kPicture);
  EXPECT_EQ(Pixel(10, 10), kBack);
  EXPECT_EQ(Pixel(90, 80), kBack);
  EXPECT_EQ(view->formatBackColor1(), kBack);
  // With automatic refresh off, the new centre is shown by the explicit Refresh below.
  view->SetAutoRefresh(false);
  view->SetviewCenterX(0);  // the picture's left edge to the middle
  view->Refresh();
  // Picture x 0 now stands at client 50, so 30 lies left of the picture and 60 inside it.
  EXPECT_EQ(Pixel(30, 50), kBack);
  EXPECT_EQ(Pixel(60, 50), kPicture);
}

TEST_F(Lucern3LibraryTest, MouseAndTrackEventsComeInPictureCoordinates) {
  ASSERT_NE(window, nullptr);
  std::vector<double> down, box;
  view->OnMouseDown = [&](TObject* Sender, LONG, LONG, double X, double Y) {
    EXPECT_EQ(Sender, view);
    down = {X, Y};
  };
  view->OnTrackRectangle = [&](TObject*, LONG Type, double L, double T, double R, double B) {
    // Type 2 reports the end of a drag. The reports made during it are left out, so `box` holds
    // the final geometry.
    if (Type == 2) box = {L, T, R, B};
  };
  view->BeginTrackRectangle(10, 10, 30, 20);
  EXPECT_NE(view->trackState(), 0);
  Drag(50, 50, 60, 55);  // the bottom-right handle, picture (30, 20), to picture (40, 25)
  // Picture coordinates are client coordinates less (20, 30) here, so the press at (50, 50)
  // arrives as (30, 20).
  EXPECT_EQ(down, (std::vector<double>{30, 20}));
  EXPECT_EQ(box, (std::vector<double>{10, 10, 40, 25}));
  view->EndTrack();
  EXPECT_EQ(view->trackState(), 0);
}

TEST_F(Lucern3LibraryTest, ADraggedCircleComesBackAsACircle) {
  ASSERT_NE(window, nullptr);
  std::vector<std::vector<double>> circles;
  view->OnTrackCircle = [&](TObject*, LONG Type, double X, double Y, double R) {
    if (Type == 2) circles.push_back({X, Y, R});
  };
  view->BeginTrackCircle(20, 20, 10);          // the square (10, 10)-(30, 30)
  Drag(50, 60, 60, 56);                         // its bottom-right corner to picture (40, 26)
  ASSERT_EQ(circles.size(), 1u);
  // The drag leaves the box (10, 10)-(40, 26). Its centre is (25, 18), and half its longer side,
  // 30 / 2, gives the radius 15.
  EXPECT_EQ(circles[0], (std::vector<double>{25, 18, 15}));
  // The handles now stand on the circle's square (10, 3)-(40, 33): its corner drags again.
  Drag(60, 63, 62, 63);
  ASSERT_EQ(circles.size(), 2u);
  // The corner goes to picture (42, 33), so the box (10, 3)-(42, 33) is 32 wide and 30 high:
  // centre (26, 18), radius 16.
  EXPECT_EQ(circles[1], (std::vector<double>{26, 18, 16}));
}

// Tracking values of the control: no shape, a line, a box.
constexpr LONG kNoShape = 0, kLine = 2, kBox = 4;

TEST_F(Lucern3LibraryTest, MembersSetTheControl) {
  ComPtr<ILucern2> control = Control();
  ASSERT_NE(control, nullptr);
  // What the control reports afterwards, as a number.
  const auto real = [&](HRESULT (ILucern2::*get)(double*)) {
    // Reads the control directly. The view's own getter could hide a setter that never reached the
    // control.
    double value = 0;
    (control.Get()->*get)(&value);
    return value;
  };
  const auto flag = [&](HRESULT (ILucern2::*get)(VARIANT_BOOL*)) {
    VARIANT_BOOL value = VARIANT_FALSE;
    (control.Get()->*get)(&value);
    return double(value);
  };
  const auto tracking = [&] {
    // Starts at -1, so a failed call can't pass for kNoShape.
    LONG value = -1;
    control->get_Tracking(&value);
    return double(value);
  };
  // Expected values are doubles so that reals, flags and track kinds fit one table; VARIANT_TRUE
  // becomes -1.
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<double()> read;
    double expected;
  };
  const std::vector<Case> cases = {
      {"viewCenterX", [&] { view->SetviewCenterX(12.5); }, [&] { return real(&ILucern2::get_CenterX); }, 12.5},
      {"viewCenterY", [&] { view->SetviewCenterY(7); }, [&] { return real(&ILucern2::get_CenterY); }, 7},
      {"viewZoom", [&] { view->SetviewZoom(0.25); }, [&] { return real(&ILucern2::get_Zoom); }, 0.25},
      {"viewAspect", [&] { view->SetviewAspect(2); }, [&] { return real(&ILucern2::get_Aspect); }, 2},
      {"formatShowBorder", [&] { view->SetformatShowBorder(true); },
       [&] { return flag(&ILucern2::get_ShowBorder); }, VARIANT_TRUE},
      {"AutoRefresh", [&] { view->SetAutoRefresh(false); }, [&] { return flag(&ILucern2::get_AutoRefresh); },
       VARIANT_FALSE},
      {"BeginTrackLine", [&] { view->BeginTrackLine(1, 2, 3, 4); }, tracking, kLine},
      {"BeginTrackRectangle", [&] { view->BeginTrackRectangle(1, 2, 3, 4); }, tracking, kBox},
  };
  // The cases share one view and run in order, each checked right after its own setter.
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(c.read(), c.expected) << c.name;
  }
}

TEST_F(Lucern3LibraryTest, GettersReadTheView) {
  ComPtr<ILucern2> control = Control();
  ASSERT_NE(control, nullptr);
  // The reverse of MembersSetTheControl: the values change behind the view's back, so a getter
  // answering from what was last set through the view would fail.
  control->put_CenterX(3.5);
  control->put_CenterY(4.5);
  control->put_Zoom(2.0);
  control->put_ShowBorder(VARIANT_FALSE);
  control->put_AutoRefresh(VARIANT_FALSE);
  EXPECT_EQ(view->viewCenterX(), 3.5);
  EXPECT_EQ(view->viewCenterY(), 4.5);
  EXPECT_EQ(view->viewZoom(), 2.0);
  // Nothing in the test or the fixture sets the aspect, so this is the control's default.
  EXPECT_EQ(view->viewAspect(), -1.0);
  EXPECT_FALSE(view->formatShowBorder());
  EXPECT_FALSE(view->AutoRefresh());
  EXPECT_EQ(view->trackState(), 0);
  view->BeginTrackRectangle(1, 2, 3, 4);
  EXPECT_NE(view->trackState(), 0);
}

TEST_F(Lucern3LibraryTest, TheBackColourIsAPlainBackgroundReadBackAsSet) {
  ComPtr<ILucern2> control = Control();
  ASSERT_NE(control, nullptr);
  LONG style = 0;
  OLE_COLOR colour = 0;
  control->get_BackStyle(&style);
  control->get_BackColor(&colour);
  // The fixture set only formatBackColor1, so that setter must have chosen this background style
  // as well as the colour.
  EXPECT_EQ(style, 1);
  EXPECT_EQ(colour, kBack);
  control->put_BackColor(0x123456);
  // The control now holds another colour, yet the view reports the one it was given: this getter
  // doesn't read the control's BackColor.
  EXPECT_EQ(view->formatBackColor1(), kBack);
}

TEST_F(Lucern3LibraryTest, EndTrackEndsTheShapeAndItsKind) {
  ComPtr<ILucern2> control = Control();
  ASSERT_NE(control, nullptr);
  view->BeginTrackLine(0, 0, 5, 5);
  view->EndTrack();
  LONG kind = -1;
  control->get_Tracking(&kind);
  EXPECT_EQ(kind, kNoShape);
  EXPECT_EQ(view->trackState(), 0);
  // MoveTrack works by beginning the shape again at its new place, so after EndTrack it must not
  // bring the old line back.
  view->MoveTrack(1, 1);  // nothing runs
  control->get_Tracking(&kind);
  EXPECT_EQ(kind, kNoShape);
}

TEST_F(Lucern3LibraryTest, MoveTrackShiftsTheRunningShape) {
  ASSERT_NE(window, nullptr);
  std::vector<double> box;
  view->OnTrackRectangle = [&](TObject*, LONG Type, double L, double T, double R, double B) {
    if (Type == 2) box = {L, T, R, B};
  };
  view->BeginTrackRectangle(10, 10, 30, 20);
  view->MoveTrack(5, 5);
  Drag(55, 55, 60, 57);  // the bottom-right handle, now at picture (35, 25), to picture (40, 27)
  // The move made the box (15, 15)-(35, 25). The drag changes only the bottom-right corner, so the
  // shifted top-left (15, 15) has to be in the result.
  EXPECT_EQ(box, (std::vector<double>{15, 15, 40, 27}));
  // The geometry the drag reported is what moves next.
  view->MoveTrack(-5, 3);
  Drag(55, 60, 57, 61);  // that corner at picture (35, 30) to picture (37, 31)
  // The dragged box (15, 15)-(40, 27) moved by (-5, 3) is (10, 18)-(35, 30), and the drag then
  // takes its corner to (37, 31).
  EXPECT_EQ(box, (std::vector<double>{10, 18, 37, 31}));
}

TEST_F(Lucern3LibraryTest, TheControlAnswersTheCanvassDispids) {
  ILucern3* canvas = view->ControlInterface();
  ASSERT_NE(canvas, nullptr);
  // Calls a member by DISPID the way a late-bound client does, and expects it to succeed. With an
  // argument it is a put, without one a get.
  const auto invoke = [&](DISPID id, WORD flags, Variant* argument) {
    DISPID put = DISPID_PROPERTYPUT;
    // A property put must name its single argument DISPID_PROPERTYPUT; a get passes no arguments
    // and no names.
    DISPPARAMS params{argument, argument ? &put : nullptr, argument ? 1u : 0u, argument ? 1u : 0u};
    Variant result;
    EXPECT_EQ(canvas->Invoke(id, IID_NULL, 0, flags, &params, &result, nullptr, nullptr), S_OK) << id;
    return result;
  };
  Variant centre(24.0), colour(LONG(0x404040)), scheme(LONG(1));
  invoke(DISPID_viewCenterX, DISPATCH_PROPERTYPUT, &centre);
  double x = 0;
  // Read from the control, which shows that the put went through the dispatch object and the view
  // down to it.
  Control()->get_CenterX(&x);
  EXPECT_EQ(x, 24);
  invoke(DISPID_formatBackColor1, DISPATCH_PROPERTYPUT, &colour);
  EXPECT_EQ(invoke(DISPID_formatBackColor1, DISPATCH_PROPERTYGET, nullptr).lVal, 0x404040);
  invoke(DISPID_trackColorScheme, DISPATCH_PROPERTYPUT, &scheme);
  EXPECT_EQ(view->trackColorScheme(), 1);
  EXPECT_EQ(invoke(DISPID_trackState, DISPATCH_PROPERTYGET, nullptr).lVal, 0);
  view->BeginTrackLine(0, 0, 1, 1);
  // The state is the kind of the running shape, and 2 is a line.
  EXPECT_EQ(invoke(DISPID_trackState, DISPATCH_PROPERTYGET, nullptr).lVal, 2);
  EXPECT_EQ(invoke(DISPID_viewZoom, DISPATCH_PROPERTYGET, nullptr).dblVal, 1.0);
}

}  // namespace
