// Elements shorter than the controls expect (fewer pictures, colours, data words or fonts than
// they read, masked or not): every control still binds, lays out and paints in every state.

#include "kyt/Kytbutton.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytradiobutton.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"

using namespace kyttest;

namespace {

struct Shape {
  int pictures, colors, data, fonts;
  bool masked;
};

kytskin::ElementSpec ShortElement(const std::string& Name, const Shape& S) {
  kytskin::ElementSpec element;
  element.name = Name;
  element.masked = S.masked ? 1 : 0;
  std::vector<bmp::Pixels> pictures;
  for (int i = 0; i < S.pictures; ++i)
    pictures.push_back(S.masked && i >= S.pictures / 2 ? GreyRamp(8, 8)
                                                       : SolidPicture(8, 8, PictureColor(3, i)));
  if (!pictures.empty()) {
    kytskin::PackedPictures packed = kytskin::PackPictures(pictures);
    element.bitmap = kytskin::MakeBitmapBlock(packed.bitmap);
    element.rects = std::move(packed.rects);
  }
  for (int i = 0; i < S.colors; ++i)
    element.colors.push_back(static_cast<std::int32_t>(PictureColor(4, i)));
  for (int i = 0; i < S.data; ++i) element.data.push_back(i % 3);
  for (int i = 0; i < S.fonts; ++i)
    element.fonts.push_back(kytskin::MakeFont(0, -11, 400, 0, "Tahoma"));
  return element;
}

// Paints the control at rest, hot, pressed, checked and disabled.
template <class Control>
void PaintEveryState(Control* C) {
  Shot(C);
  C->Perform(CM_MOUSEENTER, 0, 0);
  Shot(C);
  Press(C, mbLeft, 3, 3);
  Shot(C);
  Release(C, mbLeft, 3, 3);
  Shot(C);
  C->SetEnabled(false);
  Shot(C);
  C->SetEnabled(true);
}

}  // namespace

TEST(KytShortElements, EveryControlBindsAndPaintsWithWhatTheElementHas) {
  const Shape shapes[] = {
      {0, 0, 0, 0, false}, {0, 0, 0, 0, true},    {1, 1, 1, 1, false},  {1, 1, 1, 1, true},
      {7, 3, 2, 0, false}, {9, 4, 3, 1, true},    {16, 9, 8, 1, false}, {33, 9, 8, 1, true},
      {63, 9, 7, 1, true}, {64, 16, 16, 2, true},
  };
  auto images = SolidImages(6, 6, {clAqua});
  auto masks = SolidImages(6, 6, {clGray});
  for (const Shape& s : shapes) {
    SCOPED_TRACE(std::to_string(s.pictures) + " pictures, masked " + std::to_string(s.masked));
    ControlForm f;
    kytskin::SkinSpec skin;
    skin.version = 1;
    skin.productId = 2;
    for (const char* name : {"TKytButton", "TKytCheckBox", "TKytRadioButton"})
      skin.elements.push_back(ShortElement(name, s));
    f.container->SetPath(WriteSkinFile(skin));
    auto* button = f.Add<TKytButton>(10, 10, 75, 23);
    button->SetCaption(u"Burn");
    button->SetImageList(images.get());
    button->SetMaskImageList(masks.get());
    button->SetImageIndex(0);
    button->SetSkinRegion(true);
    button->SetSkinContainer(f.container);
    auto* box = f.Add<TKytCheckBox>(10, 40, 120, 17);
    box->SetSkinContainer(f.container);
    auto* radio = f.Add<TKytRadioButton>(10, 60, 120, 17);
    radio->SetSkinContainer(f.container);
    ASSERT_NE(button->SkinElement(), nullptr);
    ASSERT_NE(box->SkinElement(), nullptr);
    ASSERT_NE(radio->SkinElement(), nullptr);
    PaintEveryState(button);
    PaintEveryState(box);
    PaintEveryState(radio);
    for (TKytButtonStyle style : {bsChecks, bsChecksHotlight, bsHotlight}) {
      button->SetBtnStyle(style);
      PaintEveryState(button);
    }
  }
}
