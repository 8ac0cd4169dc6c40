#pragma once
// A spin edit of either kind on a shown offscreen form, with a test clock for its timers and
// the button's halves, band and wheel at hand.

#include <vector>

#include "kyt/KytSpinFrame.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/VclTesting.h"

namespace kyttest {

// Types Text into the focused window, key by key.
void Type(const String& Text);

template <class Spin>
struct SpinForm {
  ControlForm f;
  Spin* spin;
  int changes = 0;

  explicit SpinForm(bool Themed = false) : f(Themed) {
    f.form->Show();
    spin = f.Add<Spin>(10, 10, 100, 24);
    spin->OnChange = [this](TObject*) { ++changes; };
  }
  TKytSpinButton* Button() { return spin->SpinButton(); }
  // The button is 20 high in the plain 3D look: the upper half above row 10, the band rows
  // 9 to 11, the lower half below.
  void Down(int Y) { Press(Button(), mbLeft, 5, Y); }
  void Move(int Y) { Button()->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(5, Y)); }
  void Up(int Y) { Release(Button(), mbLeft, 5, Y); }
  void Wheel(int Delta, TShiftState Shift = {}) {
    spin->SetFocus();
    InjectWheel(spin->InnerEdit(), 5, 5, Delta, Shift);
  }
  String Text() { return spin->InnerEdit()->Text(); }
};

}  // namespace kyttest
