/*
 * Checks which properties ApplyColorScheme changes on a form, and which controls it leaves alone.
 * Each test builds a SchemeForm, whose controls start from one marker colour wherever an untouched
 * state is to be proved, applies a scheme by name and compares the results. The fixture fixes the
 * system's button face first, because the expected shades of the "Gradient" scheme depend on it.
 * The other two tests cover names that must do nothing and a scheme whose colours are constants.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kyt/Kytappperfect.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytchecklistbox.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytedit.h"
#include "kyt/Kytfloatspin.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytpopupmenu.h"
#include "kyt/Kytradiobutton.h"
#include "kyt/Kytslider.h"
#include "kyt/Kytspin.h"
#include "kyt/Kyttreeview.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"
#include "shared/Zorbheader.h"

namespace {

// Not a listed class, though it is a button.
class TMyButton : public TKytButton {
 public:
  using TKytButton::TKytButton;
};

// D1 is 210 and D2 is 180 in each channel, 30 and 60 below the face; L is white. Equal channels
// make the byte order of TColor irrelevant. Changing the face colour in SetUp means working these
// out again.
constexpr TColor L = 0xFFFFFF, D1 = 0xD2D2D2, D2 = 0xB4B4B4;  // of a (240, 240, 240) face
// Differs from every numeric colour the schemes are expected to set, so a control still showing it
// was not touched.
constexpr TColor kDesigned = 0x123456;

// A form owning one Kyt control of every class that exists, some placed on a panel.
struct SchemeForm {
  // Must stay the first member: the initializers below run in declaration order and use it as
  // owner. It also frees the controls it owns, so the raw pointers that follow must not be
  // deleted.
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  // Declared before the controls that name it as their parent.
  TKytPanel* panel = Add<TKytPanel>();
  TKytAppPerfect* frame = new TKytAppPerfect(form.get());
  TKytPopupMenu* menu = new TKytPopupMenu(form.get());
  TKytButton* button = Add<TKytButton>(0, panel);
  TKytButton* tagOne = Add<TKytButton>(1);
  TKytButton* tagMinusTen = Add<TKytButton>(-10);
  TMyButton* subclass = Add<TMyButton>();
  TKytRadioButton* radio = Add<TKytRadioButton>(0, panel);
  TKytCheckBox* check = Add<TKytCheckBox>();
  TKytComboBox* combo = Add<TKytComboBox>();
  TKytComboBox* comboMinusOne = Add<TKytComboBox>(-1);
  TKytEdit* edit = Add<TKytEdit>();
  TKytSpin* spin = Add<TKytSpin>();
  TKytFloatSpin* floatSpin = Add<TKytFloatSpin>();
  TKytListView* list = Add<TKytListView>();
  TKytListView* listMinusTen = Add<TKytListView>(-10);
  TKytTreeView* tree = Add<TKytTreeView>();
  TKytSlider* slider = Add<TKytSlider>();
  TKytSlider* progress = Add<TKytSlider>();
  TKytSlider* inner = Add<TKytSlider>();
  TKytCheckListBox* checkList = Add<TKytCheckListBox>();
  // Made at run time by another owner: never reached.
  TKytButton* foreign = new TKytButton(panel);

  SchemeForm() {
    // A child of the panel but not a component of the form, so it shows that the scheme goes by
    // owner and not by the tree of parents.
    foreign->SetParent(panel);
    // Two of the three sliders get a type of their own, since the fixed-grey scheme treats them
    // differently; `slider` keeps its default type.
    progress->SetType(tProgress);
    inner->SetType(tInnerSlider);
    // The cast gives all elements of the braced list one type, without which the loop would not
    // compile.
    for (TKytButton* b : {button, tagOne, tagMinusTen, static_cast<TKytButton*>(subclass), foreign})
      b->SetFaceColor(kDesigned);
    combo->SetBtnFaceColor(kDesigned);
    comboMinusOne->SetBtnFaceColor(kDesigned);
    list->SetScrollFaceColor(kDesigned);
    listMinusTen->SetScrollFaceColor(kDesigned);
    slider->SetThumbColor(kDesigned);
    form->SetColor(kDesigned);
  }

  template <class T>
  T* Add(LONG_PTR tag = 0, TWinControl* parent = nullptr) {
    // The form is the owner whatever the parent, so a control placed on the panel is still one the
    // scheme should reach.
    auto* control = new T(form.get());
    control->SetParent(parent ? parent : form.get());
    control->SetTag(tag);
    return control;
  }
};

class ColorSchemes : public ::testing::Test {
 protected:
  void SetUp() override {
    InitVclTesting();
    // Gives the tests a known face colour in place of the system's own.
    SetSysColor(COLOR_BTNFACE, RGB(240, 240, 240));
  }
  // System colours outlive a single test, so they are put back for whatever runs next.
  void TearDown() override { ResetSysColors(); }
};

TEST_F(ColorSchemes, GradientDerivesFromTheButtonFace) {
  SchemeForm f;
  ApplyColorScheme(f.form.get(), 0, u"Gradient");
  // The table reads the colours as it is built, so it has to come after the scheme is applied.
  // Some rows expect system colour constants, which the scheme should store as such and not as
  // shades of the face.
  const struct {
    const char* what;
    TColor got, expected;
  } cases[] = {
      {"frame start", f.frame->ColorCaptionStart(), L},
      {"frame finish", f.frame->ColorCaptionFinish(), D1},
      {"button face", f.button->FaceColor(), L},
      {"button end", f.button->EndFaceColor(), D1},
      {"button end down", f.button->EndDownFaceColor(), D2},
      {"button border", f.button->BorderColor(), clBtnShadow},
      {"button active border", f.button->ActiveBorderColor(), cl3DDkShadow},
      {"radio face", f.radio->FaceColor(), D1},
      {"radio active face", f.radio->ActiveFaceColor(), D2},
      {"radio face end", f.radio->FaceColorEnd(), clWindow},
      {"check face", f.check->FaceColor(), D1},
      {"check active face", f.check->ActiveFaceColor(), D2},
      {"combo button", f.combo->BtnFaceColor(), L},
      {"combo button end", f.combo->BtnFaceColorEnd(), D1},
      {"combo down end", f.combo->DownBtnFaceColorEnd(), D2},
      {"edit border", f.edit->BorderColor(), clBtnShadow},
      {"edit active border", f.edit->ActiveBorderColor(), cl3DDkShadow},
      {"spin face", f.spin->SBFaceColor(), L},
      {"spin face end", f.spin->SBFaceColorEnd(), D1},
      {"spin down end", f.spin->SBDownFaceColorEnd(), D2},
      {"float spin face", f.floatSpin->SBFaceColor(), L},
      {"float spin active end", f.floatSpin->SBActiveFaceColorEnd(), D2},
      {"list scroll", f.list->ColorScrollFace(), L},
      {"list header end", f.list->ColorHeaderEnd(), D1},
      {"list active header end", f.list->ColorHeaderActiveEnd(), D2},
      {"tree border", f.tree->ColorBorder(), clBtnShadow},
      {"tree active border", f.tree->ColorBorderActive(), cl3DDkShadow},
      {"slider thumb", f.slider->ThumbColor(), L},
      {"slider thumb end", f.slider->ThumbColorEnd(), D1},
      {"slider active thumb end", f.slider->ActiveThumbColorEnd(), D2},
      {"slider active line", f.slider->ActiveLineColor(), clBtnFace},
      {"check list scroll", f.checkList->ScrollFaceColor(), L},
      {"check list scroll end", f.checkList->ScrollFaceColorEnd(), D1},
      {"check list down end", f.checkList->DownScrollFaceColorEnd(), D2},
      {"check list active border", f.checkList->ActBorderColor(), clBtnShadow},
      // Kept: tags that opt out, a subclass, another owner's control, the form.
      {"button tag 1", f.tagOne->FaceColor(), kDesigned},
      {"button tag -10", f.tagMinusTen->FaceColor(), kDesigned},
      {"subclass", f.subclass->FaceColor(), kDesigned},
      {"foreign", f.foreign->FaceColor(), kDesigned},
      {"combo tag -1", f.comboMinusOne->BtnFaceColor(), kDesigned},
      {"list tag -10", f.listMinusTen->ColorScrollFace(), kDesigned},
      {"form", f.form->Color(), kDesigned},
  };
  // EXPECT lets the loop go on after a mismatch, and `what` names the row that failed.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // Styles and flags have types of their own, so they are checked outside the colour table.
  EXPECT_TRUE(f.button->Gradient());
  EXPECT_EQ(f.button->Style(), sFlatRect);
  EXPECT_EQ(f.radio->Style(), sFlatCircle);
  EXPECT_EQ(f.frame->Style(), asRect);
  EXPECT_TRUE(f.tree->Gradient());
  EXPECT_EQ(f.slider->BorderStyle(), bsFlatRect);
}

TEST_F(ColorSchemes, OtherNamesChangeNothing) {
  // "gradients" shows that a name merely starting with a known one does not match.
  for (const char16_t* name : {u"", u"system", u"System", u"gradients"}) {
    // A fresh form for each name keeps a change made by one from showing up under the next.
    SchemeForm f;
    ApplyColorScheme(f.form.get(), 1, name);
    EXPECT_EQ(f.button->FaceColor(), kDesigned);
    EXPECT_EQ(f.combo->BtnFaceColor(), kDesigned);
    EXPECT_EQ(f.slider->ThumbColor(), kDesigned);
    EXPECT_EQ(f.form->Color(), kDesigned);
    // Catches a scheme that switches the gradient on while leaving the colours alone.
    EXPECT_FALSE(f.button->Gradient());
  }
}

TEST_F(ColorSchemes, AbsoluteColorsAreFixedGreys) {
  SchemeForm f;
  ApplyColorScheme(f.form.get(), 0, u"AbsoluteColors1");
  // The expected numbers are greys written in decimal: 15263976 is 232 * 65793, or 0xE8E8E8. The
  // button face set in SetUp plays no part in them.
  const TColor white = 0xFFFFFF;
  // Unlike "Gradient", this scheme also recolours the form and the controls with tags 1, -1 and
  // -10, so those rows expect new colours here.
  const struct {
    const char* what;
    TColor got, expected;
  } cases[] = {
      {"form", f.form->Color(), 15263976},
      {"button face", f.button->FaceColor(), white},
      {"button tag 1", f.tagOne->FaceColor(), white},
      {"button tag -10 end", f.tagMinusTen->EndFaceColor(), 14737632},
      {"button down border", f.button->DownBorderColor(), 8487297},
      {"edit face", f.edit->FaceColor(), white},
      {"edit border", f.edit->BorderColor(), 12698049},
      {"combo face", f.comboMinusOne->ActFaceColor(), white},
      {"combo down end", f.combo->DownBtnFaceColorEnd(), 13948116},
      {"spin face end", f.spin->SBFaceColorEnd(), 13948116},
      {"panel", f.panel->Color(), 15263976},
      {"panel border", f.panel->BorderColor(), 12698049},
      {"check back", f.check->GetBackColor(), 15263976},
      {"check checked", f.check->CheckedColor(), 4934475},
      {"check active checked", f.check->ActiveCheckedColor(), 4276545},
      {"check grayed", f.check->GrayedCheckedColor(), 8487297},
      {"radio checked", f.radio->CheckedColor(), 4934475},
      {"progress line", f.progress->LineColor(), 15263976},
      {"progress thumb", f.progress->ThumbColor(), 12698049},
      {"inner thumb", f.inner->ThumbColor(), white},
      {"inner thumb end", f.inner->ThumbColorEnd(), 14737632},
      {"inner active border", f.inner->ActiveBorderColor(), 8487297},
      {"list back", f.list->ColorBack(), white},
      {"list down scroll", f.list->ColorScrollFaceDown(), 13948116},
      {"frame finish", f.frame->ColorCaptionFinish(), 14342874},
      {"menu face", f.menu->FaceColor(), 15263976},
      // Not in this scheme: a plain slider, the float spin, the subclass, another owner's.
      {"slider thumb", f.slider->ThumbColor(), kDesigned},
      {"subclass", f.subclass->FaceColor(), kDesigned},
      {"foreign", f.foreign->FaceColor(), kDesigned},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // The radio button turns rectangular here, where "Gradient" gives it a flat circle.
  EXPECT_EQ(f.radio->Style(), sRect);
  EXPECT_EQ(f.check->Style(), sFlatRect);
  EXPECT_EQ(f.menu->BorderStyle(), sFlatRect);
  // The float spin has no row in the table; its gradient staying off stands for it being left
  // alone.
  EXPECT_FALSE(f.floatSpin->Gradient());
}

}  // namespace
