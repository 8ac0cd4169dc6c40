// The library's control on a form through the wrapper TLucern2: created by CLSID, active in place
// in a child window, its events reaching the form with the wrapper as Sender, its extent following
// the wrapper's bounds, and nothing left of it once the form is gone.

#include <gtest/gtest.h>

#include <memory>

#include "BuildPaths.h"
#include "interfaces/ZorbLucernControl.h"
#include "platform/com/Apartment.h"
#include "platform/com/ObjectCreation.h"
#include "platform/com/testing/ServerLibraryTesting.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/WindowTesting.h"
#include "platform/win/WindowHandles.h"

namespace {

// One test takes the built library through a whole hosting cycle: load, register, show on a form,
// send mouse input, resize and tear down. Library() loads the shared object on first use and keeps
// that one instance for the rest of the process. The class registration sends CLSID_Lucern2 to
// that library's own factory, so it has to be in place before the wrapper needs its control.
// Teardown runs in reverse, and the library must then report that it can unload.
const comtest::ServerLibrary& Library() {
  static const comtest::ServerLibrary library(ZORB_BINARY_DIR "/lib/libZorbLucern2.so");
  return library;
}

TEST(LucernHosting, AFormHostsTheLibrarysControlAndFreesIt) {
  InitVclTesting();
  ASSERT_TRUE(Library().Loaded());
  CoInitialize(nullptr);
  DWORD cookie = 0;
  ASSERT_EQ(RegisterProcessClass(
                CLSID_Lucern2,
                [](REFIID riid, void** object) {
                  return Library().Factory(CLSID_Lucern2)->CreateInstance(nullptr, riid, object);
                },
                &cookie),
            S_OK);
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 200, 200);
  form->Show();
  // The form owns the wrapper, so the raw pointer is valid only until form.reset().
  auto* lucern = new TLucern2(form.get());
  lucern->SetBounds(10, 10, 100, 100);
  lucern->SetParent(form.get());

  HWND window = nullptr;
  ComPtr<IOleWindow> ole;
  ASSERT_EQ(lucern->DefaultInterface()->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(ole.GetAddressOf())), S_OK);
  ASSERT_EQ(ole->GetWindow(&window), S_OK);
  EXPECT_EQ(GetParent(window), lucern->Handle());

  TObject* downSender = nullptr;
  TObject* trackSender = nullptr;
  std::vector<double> box;
  lucern->OnMouseDown = [&](TObject* Sender, LONG, LONG, double, double) { downSender = Sender; };
  lucern->OnTrackRectangle = [&](TObject* Sender, LONG, double Left, double Top, double Right, double Bottom) {
    trackSender = Sender;
    box = {Left, Top, Right, Bottom};
  };
  SAFEARRAY* picture = nullptr;
  // Four channels by 100 columns by 100 rows, the layout SetImage takes.
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {100, 0}, {100, 0}};
  picture = SafeArrayCreate(VT_UI1, 3, bounds);
  lucern->SetImage(&picture);
  SafeArrayDestroy(picture);
  // Centring on (50, 50) in a 100 x 100 window makes client pixels equal picture pixels, so the
  // mouse position can be compared with the event's coordinates directly.
  lucern->SetCenterX(50);
  lucern->SetCenterY(50);
  lucern->SetTracking(4);
  // Press and release at the same point give a rectangle without area, so left equals right and
  // top equals bottom.
  InjectMouse(window, TestMouse::Down, 20, 30);
  InjectMouse(window, TestMouse::Up, 20, 30);
  EXPECT_EQ(downSender, lucern);
  EXPECT_EQ(trackSender, lucern);
  EXPECT_EQ(box, (std::vector<double>{20, 30, 20, 30}));

  // Extents are in hundredths of a millimetre, 2540 to the inch. At 96 pixels to the inch, 48
  // pixels are half an inch, 1270, and 96 pixels are 2540.
  lucern->SetBounds(10, 10, 48, 96);
  ComPtr<IOleObject> object;
  ASSERT_EQ(lucern->DefaultInterface()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(object.GetAddressOf())), S_OK);
  SIZEL extent{};
  object->GetExtent(DVASPECT_CONTENT, &extent);
  EXPECT_EQ(extent.cx, 1270);
  EXPECT_EQ(extent.cy, 2540);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 48);
  EXPECT_EQ(client.bottom, 96);
  // Both interface pointers must go before the form does; a reference still held would keep the
  // control alive and CanUnloadNow would not answer S_OK.
  object = nullptr;
  ole = nullptr;

  form.reset();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(Library().CanUnloadNow(), S_OK);
  CoRevokeClassObject(cookie);
  CoUninitialize();
}

}  // namespace
