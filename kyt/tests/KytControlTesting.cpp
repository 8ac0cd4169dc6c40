/*
 * Puts controls on a form that need not be shown, gives them a skin or a theme, sends them mouse
 * messages and reads back what they paint. A test builds the form, adds its control, calls Skin or
 * Theme on the shared container, and then compares pixels from Shot. The form owns the controls,
 * the container and the theme manager, so deleting it frees them all.
 */
#include "kyt/tests/KytControlTesting.h"

#include <cstdlib>

#include "BuildPaths.h"
#include "kyt/testing/TestSkins.h"

namespace kyttest {

namespace {

// Named picture resources ("MY_BTNS24GRAY", the generated "RGB") come from the resources the
// build puts beside the programs.
[[maybe_unused]] const bool resources =
    setenv("ZORB_RESOURCE_DIR", ZORB_BINARY_DIR "/bin/resources", 1) == 0;

}  // namespace

ControlForm::ControlForm(bool WithThemeManager) {
  // Made before the container and manager so that their theme calls reach it. The destructor
  // deletes the form while the recorder, a member, is still alive.
  if (WithThemeManager) recorder = std::make_unique<UxThemeRecorder>();
  form = new TForm(nullptr);
  form->SetBounds(0, 0, 320, 200);
  form->SetColor(kFormColor);
  form->HandleNeeded();
  container = new TKytSkinContainer(form);
  if (WithThemeManager) {
    manager = new TZorbThemeManager(form);
    container->SetThemeManager(manager);
  }
}

ControlForm::~ControlForm() { delete form; }

void ControlForm::Skin() { container->SetPath(WriteSkinFile(TestSkinBytes())); }

void ControlForm::Skin(const kytskin::ElementSpec& Element) { Skin(std::vector<kytskin::ElementSpec>{Element}); }

void ControlForm::Skin(std::vector<kytskin::ElementSpec> Elements) {
  kytskin::SkinSpec skin;
  skin.version = 1;
  skin.productId = 2;
  skin.elements = std::move(Elements);
  container->SetPath(WriteSkinFile(skin));
}

void ControlForm::Theme() { container->SetUseThema(true); }

std::unique_ptr<TBitmap> Shot(TWinControl* Control) {
  // Fuchsia marks what the control leaves unpainted.
  auto bitmap = Filled(Control->Width(), Control->Height(), clFuchsia);
  Control->PaintTo(bitmap->Canvas()->Handle(), 0, 0);
  return bitmap;
}

TSize TextSize(TFont* Font, const String& Text) {
  TBitmap bitmap;
  bitmap.SetSize(1, 1);
  bitmap.Canvas()->Font()->Assign(Font);
  return bitmap.Canvas()->TextExtent(Text);
}

std::unique_ptr<TImageList> SolidImages(int Width, int Height, const std::vector<TColor>& Colors) {
  auto list = std::make_unique<TImageList>(Width, Height);
  for (TColor color : Colors) {
    auto image = Filled(Width, Height, color);
    list->Add(image.get(), nullptr);
  }
  return list;
}

kytskin::ElementSpec IndicatorElement(const std::string& Name, int Element, int Count,
                                      bool Masked) {
  kytskin::ElementSpec element = TestElement(Name, Element, Masked);
  std::vector<bmp::Pixels> pictures;
  for (int i = 0; i < Count; ++i)
    pictures.push_back(SolidPicture(8, 8, PictureColor(Element, i), !Masked));
  // Masks come after all the pictures: with Count 3, pictures are 0 to 2 and masks 3 to 5. Each
  // row has 8 words, so y * 8 is its first pixel.
  for (int i = 0; Masked && i < Count; ++i) {
    bmp::Pixels mask = SolidPicture(8, 8, 0xFFFFFF, false);
    for (int y = 0; y < 8; ++y) mask.words[static_cast<size_t>(y) * 8] = 0;
    pictures.push_back(mask);
  }
  kytskin::PackedPictures packed = kytskin::PackPictures(pictures);
  element.bitmap = kytskin::MakeBitmapBlock(packed.bitmap);
  element.rects = std::move(packed.rects);
  return element;
}

namespace {

UINT MouseMessage(TMouseButton Button, bool Down) {
  switch (Button) {
    case mbRight:
      return Down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case mbMiddle:
      return Down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
      return Down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  }
}

}  // namespace

void Press(TWinControl* Control, TMouseButton Button, int X, int Y) {
  // The left button alone reports its key flag; Release sends none, as the button is up by then.
  Control->Perform(MouseMessage(Button, true), Button == mbLeft ? MK_LBUTTON : 0,
                   PointToLParam(X, Y));
}

void Release(TWinControl* Control, TMouseButton Button, int X, int Y) {
  Control->Perform(MouseMessage(Button, false), 0, PointToLParam(X, Y));
}

}  // namespace kyttest
