#pragma once
// The control on a form for tests: created by CLSID through the wrapper, active in place in a
// 100 x 100 window, with every event it fires logged.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "interfaces/ZorbLucernControl.h"
#include "lucern/tests/LucernTesting.h"
#include "platform/com/Apartment.h"
#include "platform/com/ObjectCreation.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/CursorFunctions.h"
#include "platform/vcl/WindowTesting.h"
#include "platform/vcl/WindowFunctions.h"

namespace lucerntest {

// An event as the wrapper received it: its DISPID and its arguments as doubles (a point array
// as its coordinates).
struct Event {
  DISPID id;
  std::vector<double> arguments;
};

class TLoggingLucern : public TLucern2 {
 public:
  using TLucern2::TLucern2;
  std::vector<Event> events;
  std::vector<RECT> positions;  // what OnPosRectChange reported
  CLucern2* Object() { return static_cast<CLucern2*>(DefaultInterface()); }
  HWND ControlWindow() {
    HWND window = nullptr;
    if (InPlaceObject()) InPlaceObject()->GetWindow(&window);
    return window;
  }
  // The events of one DISPID.
  std::vector<std::vector<double>> Of(DISPID id) const {
    std::vector<std::vector<double>> found;
    for (const Event& e : events)
      if (e.id == id) found.push_back(e.arguments);
    return found;
  }

 protected:
  void InvokeEvent(DISPID id, const std::vector<Variant>& arguments) override {
    Event event{id, {}};
    for (const Variant& a : arguments) {
      if (a.vt == VT_I4) event.arguments.push_back(a.lVal);
      if (a.vt == VT_R8) event.arguments.push_back(a.dblVal);
      if (a.vt == (VT_BYREF | VT_UI1)) {
        auto* points = reinterpret_cast<SAFEARRAY*>(a.pbVal);
        const auto* data = static_cast<const double*>(points->pvData);
        for (ULONG i = 0; i < points->rgsabound[0].cElements; ++i) event.arguments.push_back(data[i]);
      }
    }
    events.push_back(event);
    TLucern2::InvokeEvent(id, arguments);
  }
  void PosRectChanged(const RECT& rect) override { positions.push_back(rect); }
};

class LucernHost : public ::testing::Test {
 protected:
  void SetUp() override {
    InitVclTesting();
    CoInitialize(nullptr);
    ASSERT_EQ(RegisterProcessClass(
                  CLSID_Lucern2,
                  [](REFIID riid, void** object) { return CLucern2::Instantiate(nullptr, riid, object); },
                  &cookie_),
              S_OK);
    form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 300, 300);
    form->Show();
    lucern = new TLoggingLucern(form.get());
    lucern->SetBounds(0, 0, 100, 100);
    lucern->SetParent(form.get());
    control = lucern->Object();
    window = lucern->ControlWindow();
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    form.reset();
    CoRevokeClassObject(cookie_);
    CoUninitialize();
  }

  // A 100 x 100 picture shown at zoom 1 about its middle, so client pixels are picture pixels.
  void ShowPicture(LONG width = 100, LONG height = 100) {
    SetGradient(control, width, height);
    control->put_CenterX(50);
    control->put_CenterY(50);
  }
  void Press(int x, int y, bool right = false) { InjectMouse(window, TestMouse::Down, x, y, {}, right); }
  void Drag(int x, int y) { InjectMouse(window, TestMouse::Move, x, y, {ssLeft}); }
  void Release(int x, int y, bool right = false) { InjectMouse(window, TestMouse::Up, x, y, {}, right); }

  std::unique_ptr<TForm> form;
  TLoggingLucern* lucern = nullptr;
  CLucern2* control = nullptr;
  HWND window = nullptr;

 private:
  DWORD cookie_ = 0;
};

}  // namespace lucerntest
