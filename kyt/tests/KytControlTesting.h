#pragma once
// What the tests of the skinned controls share: an offscreen form to put them on, a picture of
// what a control paints, text sizes as the layer measures them, and a form with a skin
// container that can be skinned or themed.

#include <memory>

#include "kyt/Kytskincontainer.h"
#include "kyt/Zorbthememanager.h"
#include "kyt/tests/KytTestSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/UxThemeRecorder.h"
#include "platform/win/Clock.h"

namespace kyttest {

// A test clock for the process while it lives; Run advances it in 10 ms steps, handling the
// messages after each.
struct Clocked {
  TestClock clock{1000};
  Clocked() { SetClock(&clock); }
  ~Clocked() { SetClock(nullptr); }
  void Run(int Milliseconds) {
    for (int t = 0; t < Milliseconds; t += 10) {
      clock.Advance(10);
      Application->ProcessMessages();
    }
  }
};

// The colour of the forms the controls stand on: what shows through transparent parts.
constexpr TColor kFormColor = 0x336699;

// A form with a window, a skin container (no skin until SetPath) and, when asked, a theme
// manager on the recording uxtheme.
struct ControlForm {
  explicit ControlForm(bool WithThemeManager = false);
  ~ControlForm();

  template <class Control>
  Control* Add(int Left, int Top, int Width, int Height, TWinControl* Parent = nullptr) {
    auto* control = new Control(form);
    control->SetParent(Parent ? Parent : form);
    control->SetBounds(Left, Top, Width, Height);
    return control;
  }
  // Loads the generated test skin.
  void Skin();
  // A skin of one element, or of several (a control's element and the ones it links).
  void Skin(const kytskin::ElementSpec& Element);
  void Skin(std::vector<kytskin::ElementSpec> Elements);
  // The theme manager opens classes and UseTheme is on.
  void Theme();

  std::unique_ptr<UxThemeRecorder> recorder;
  TForm* form;
  TKytSkinContainer* container;
  TZorbThemeManager* manager = nullptr;
};

// What the control paints, at its own size.
std::unique_ptr<TBitmap> Shot(TWinControl* Control);
// A text's size in a font, as the layer measures it.
TSize TextSize(TFont* Font, const String& Text);
// An image list of Count images Width × Height, image i filled with Colors[i].
std::unique_ptr<TImageList> SolidImages(int Width, int Height, const std::vector<TColor>& Colors);
// An indicator element (check box, radio button) of Count solid 8 × 8 pictures in
// PictureColor(Element, i); masked, their masks follow, white but for a black first column.
kytskin::ElementSpec IndicatorElement(const std::string& Name, int Element, int Count, bool Masked);
// Mouse and key messages as the window receives them.
void Press(TWinControl* Control, TMouseButton Button, int X, int Y);
void Release(TWinControl* Control, TMouseButton Button, int X, int Y);

}  // namespace kyttest
