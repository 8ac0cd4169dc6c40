// TLucern3 over the installed view: lib/libZorbLucern2.so registered in the test's registry and
// created by its ProgID, shown, dragged and ended as the cover program does.

#include <gtest/gtest.h>

#include <memory>

#include "interfaces/ZorbLucern3.h"
#include "platform/com/ObjectCreation.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Vcl.h"
#include "platform/vcl/WindowTesting.h"
#include "platform/win/WinStrings.h"

namespace {

constexpr COLORREF kPicture = RGB(200, 40, 0);
constexpr COLORREF kBack = 0x404040;

// A (4, w, h) picture of one colour.
SAFEARRAY* Picture(LONG width, LONG height) {
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {ULONG(width), 0}, {ULONG(height), 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_UI1, 3, bounds);
  auto* data = static_cast<BYTE*>(array->pvData);
  for (LONG i = 0; i < width * height; ++i) {
    data[4 * i] = GetBValue(kPicture), data[4 * i + 1] = GetGValue(kPicture), data[4 * i + 2] = GetRValue(kPicture);
    data[4 * i + 3] = 255;
  }
  return array;
}

class Lucern3LibraryTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { InitVclTesting(); }
  Lucern3LibraryTest() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    registered = RegisterServerLibrary(library) == S_OK;
    if (!registered) return;
    form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 200, 200);
    form->Show();
    view = new TLucern3(form.get());
    view->SetBounds(0, 0, 100, 100);
    view->SetParent(form.get());
    view->SetformatShowBorder(false);
    view->SetformatBackColor1(kBack);
    // A 60 x 40 picture about its middle at zoom 1: client (20, 30) is picture (0, 0).
    SAFEARRAY* picture = Picture(60, 40);
    view->SetImage(picture);
    SafeArrayDestroy(picture);
    view->SetviewCenterX(30);
    view->SetviewCenterY(20);
    Application->ProcessMessages();
    ComPtr<IOleWindow> ole;
    view->DefaultInterface()->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(ole.GetAddressOf()));
    if (ole) ole->GetWindow(&window);
  }
  ~Lucern3LibraryTest() override {
    form.reset();
    if (registered) UnregisterServerLibrary(library);
    CoUninitialize();
  }
  COLORREF Pixel(int x, int y) {
    std::unique_ptr<TBitmap> grab(GrabControl(view));
    return static_cast<COLORREF>(grab->Canvas()->Pixels(x, y));
  }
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
  EXPECT_EQ(Pixel(50, 50), kPicture);
  EXPECT_EQ(Pixel(21, 31), kPicture);
  EXPECT_EQ(Pixel(10, 10), kBack);
  EXPECT_EQ(Pixel(90, 80), kBack);
  EXPECT_EQ(view->formatBackColor1(), kBack);
  view->SetAutoRefresh(false);
  view->SetviewCenterX(0);  // the picture's left edge to the middle
  view->Refresh();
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
    if (Type == 2) box = {L, T, R, B};
  };
  view->BeginTrackRectangle(10, 10, 30, 20);
  EXPECT_NE(view->trackState(), 0);
  Drag(50, 50, 60, 55);  // the bottom-right handle, picture (30, 20), to picture (40, 25)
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
  EXPECT_EQ(circles[0], (std::vector<double>{25, 18, 15}));
  // The handles now stand on the circle's square (10, 3)-(40, 33): its corner drags again.
  Drag(60, 63, 62, 63);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[1], (std::vector<double>{26, 18, 16}));
}

}  // namespace
