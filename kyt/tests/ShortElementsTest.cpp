// Elements shorter than the controls expect (fewer pictures, colours, data words or fonts than
// they read, masked or not): every skinned control and the form frame still bind, lay out and
// paint in every state.

#include "kyt/Kytappperfect.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytgroupbox.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytradiobutton.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/VclTesting.h"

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

// Paints the control at rest, hot, pressed, released, with Enter held and disabled.
void PaintEveryState(TWinControl* C) {
  Shot(C);
  C->Perform(CM_MOUSEENTER, 0, 0);
  Shot(C);
  Press(C, mbLeft, 3, 3);
  Shot(C);
  Release(C, mbLeft, 3, 3);
  Shot(C);
  C->Perform(WM_KEYDOWN, VK_RETURN, 0);
  Shot(C);
  C->Perform(WM_KEYUP, VK_RETURN, 0);
  C->Perform(CM_MOUSELEAVE, 0, 0);
  C->SetEnabled(false);
  Shot(C);
  C->SetEnabled(true);
}

void SweepButton(ControlForm& f) {
  auto images = SolidImages(6, 6, {clAqua});
  auto masks = SolidImages(6, 6, {clGray});
  auto* button = f.Add<TKytButton>(10, 10, 75, 23);
  button->SetCaption(u"Burn");
  button->SetImageList(images.get());
  button->SetMaskImageList(masks.get());
  button->SetImageIndex(0);
  button->SetSkinRegion(true);
  button->SetSkinContainer(f.container);
  ASSERT_NE(button->SkinElement(), nullptr);
  for (TKytButtonStyle style : {bsButton, bsChecks, bsChecksHotlight, bsHotlight}) {
    button->SetBtnStyle(style);
    PaintEveryState(button);
  }
  delete button;  // before the image lists
}

// A control that binds one element of its own name and has a caption: check box, radio button,
// panel, label.
template <class Control>
void SweepControl(ControlForm& f) {
  auto* control = f.Add<Control>(10, 40, 120, 30);
  control->SetCaption(u"&Caption");
  control->SetSkinContainer(f.container);
  if constexpr (requires { control->SkinElement(); })
    ASSERT_NE(control->SkinElement(), nullptr);
  else
    ASSERT_NE(control->Element(), nullptr);
  PaintEveryState(control);
}

void SweepGroupBox(ControlForm& f) {
  auto* box = f.Add<TKytGroupBox>(10, 10, 150, 80);
  box->SetCaption(u"Drive");
  auto* inside = f.Add<TKytCheckBox>(8, 30, 100, 17, box);
  box->SetSkinContainer(f.container);
  inside->SetSkinContainer(f.container);
  ASSERT_NE(box->Element(), nullptr);
  for (TKytPositionCaption position : {pLeft, pCenter, pRight}) {
    box->SetPositionCaption(position);
    PaintEveryState(box);
  }
  box->SetBounds(10, 10, 3, 2);  // smaller than its frame: it grows back to the minimum size
  Shot(box);
}

// The frame paints its whole window: caption, borders and buttons at rest, hovered and pressed,
// active and inactive, in each look; an MDI frame with a maximised child, so that the child's
// buttons are drawn in the menu-bar row too.
void SweepFrame(ControlForm& f) {
  TForm* form = f.form;
  form->SetCaption(u"A frame of a short element");
  form->SetFormStyle(fsMDIForm);
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(menu);
  file->SetCaption(u"File");
  menu->Items()->Add(file);
  form->SetMenu(menu);
  auto* child = new TForm(form);
  child->SetFormStyle(fsMDIChild);
  child->SetParent(form);
  child->SetWindowState(wsMaximized);
  auto* frame = new TKytAppPerfect(form);
  frame->SetMaximizeBtn(true);
  frame->SetMinimizeBtn(true);
  frame->SetChangeSkinBtn(true);
  frame->SetShowIcon(true);
  frame->SetSkinContainer(f.container);
  ASSERT_NE(frame->Element(), nullptr);
  auto paint = [form] {
    form->Perform(WM_NCPAINT, 1, 0);
    delete GrabControl(form);
  };
  for (TKytAppPerfectStyle style : {asRect, asRoundRect, asRect3D}) {
    frame->SetStyle(style);
    for (bool active : {true, false}) {
      form->Perform(WM_NCACTIVATE, active ? 1 : 0, 0);
      paint();
      for (int slot = 0; slot < 7; ++slot) {
        TKytAppPerfectButton* button = frame->Button(slot);
        if (!button) continue;
        button->Hover = true;
        paint();
        button->Pressed = true;
        paint();
        button->Hover = button->Pressed = false;
      }
    }
  }
  // The mouse over every point of the caption and menu-bar rows finds the buttons from their new
  // rectangles.
  for (int y : {10, 30})
    for (int x = 0; x < form->Width(); ++x)
      form->Perform(WM_NCHITTEST, 0, PointToLParam(form->Left() + x, form->Top() + y));
  form->Perform(WM_NCMOUSELEAVE, 0, 0);
  frame->SetMinToTrayBtn(true);
  paint();
}

}  // namespace

TEST(KytShortElements, EveryControlBindsAndPaintsWithWhatTheElementHas) {
  const Shape shapes[] = {
      {0, 0, 0, 0, false}, {0, 0, 0, 0, true},    {1, 1, 1, 1, false},  {1, 1, 1, 1, true},
      {7, 3, 2, 0, false}, {9, 4, 3, 1, true},    {16, 9, 8, 1, false}, {33, 9, 8, 1, true},
      {63, 9, 7, 1, true}, {64, 16, 16, 2, true},
  };
  const struct Subject {
    const char* element;
    void (*sweep)(ControlForm&);
  } subjects[] = {
      {"TKytButton", SweepButton},
      {"TKytCheckBox", SweepControl<TKytCheckBox>},
      {"TKytRadioButton", SweepControl<TKytRadioButton>},
      {"TKytGroupBox", SweepGroupBox},
      {"TKytPanel", SweepControl<TKytPanel>},
      {"TKytLabel", SweepControl<TKytLabel>},
      {"TKytAppPerfect", SweepFrame},
  };
  for (const Shape& s : shapes) {
    kytskin::SkinSpec skin;
    skin.version = 1;
    skin.productId = 2;
    for (const Subject& subject : subjects) skin.elements.push_back(ShortElement(subject.element, s));
    const String path = WriteSkinFile(skin);
    for (const Subject& subject : subjects) {
      SCOPED_TRACE(std::string(subject.element) + ", " + std::to_string(s.pictures) + " pictures, masked " +
                   std::to_string(s.masked));
      ControlForm f;
      f.container->SetPath(path);
      subject.sweep(f);
    }
  }
}
