// The text effects dialog on text contents: the conversion of the shadow distances between the
// layer's font size and the sample's, the rotation grid, the shorter form without rotation and
// the delayed redraw on the test clock.

#include <gtest/gtest.h>

#include "faltis/Textfeatures.h"
#include "faltis/tests/program/MainformTesting.h"
#include "kyt/Kytbutton.h"
#include "kyt/KytColorDialogForm.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytedit.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kyttrackbar.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/win/Clock.h"

namespace {

// Drives the text effects dialog with text contents and checks both what it shows and what it
// writes back. Several tests build a text with Text and pass it to EditAndApply, which loads it,
// runs the dialog with a handler that moves controls and presses OK, and then applies the result
// to the same text. Others set controls directly and look at the dialog's sample or its preview.
// One dialog lives for a whole test, so a second round starts from the state the first one left.
class TextEffectsDlg : public MainformTest {
 protected:
  void SetUp() override {
    MainformTest::SetUp();
    dialog_ = new TAdvTextDlg(nullptr);
  }
  void TearDown() override {
    // The handler holds the test and works on its dialog, so it is dropped before the dialog is
    // deleted.
    SetModalFormHandler(u"AdvTextDlg", nullptr);
    delete dialog_;
    MainformTest::TearDown();
  }
  // Loads the text, lets Drive act on the shown dialog, presses OK and applies.
  void EditAndApply(TTextContent& Text, const std::function<void(TAdvTextDlg*)>& Drive = nullptr) {
    dialog_->SetTextContent(&Text);
    // Set before Execute, because the handler acts while the dialog is shown. Its click on OK is
    // what ends the dialog; without a Drive that click is all it does.
    SetModalFormHandler(u"AdvTextDlg", [this, Drive](TCustomForm*) {
      if (Drive) Drive(dialog_);
      InjectClick(dialog_->OKBtn, 10, 10);
    });
    // A failing ASSERT leaves only this helper: nothing is applied then, but the calling test
    // still runs its own checks.
    ASSERT_TRUE(dialog_->Execute());
    dialog_->ApplyTo(&Text);
  }
  static std::unique_ptr<TTextContent> Text(double FontSize, double ShadowX, double ShadowY, double Rotation) {
    auto text = std::make_unique<TTextContent>();
    text->FontSize = FontSize;
    text->ShadowX = ShadowX;
    text->ShadowY = ShadowY;
    text->Rotation = Rotation;
    return text;
  }
  // The calls add up over the dialog's life, so a test compares with a count it took beforehand.
  int SetImageCalls() const { return int(Fake(dialog_->Preview)->Of(DISPID_SetImage).size()); }

  TAdvTextDlg* dialog_ = nullptr;
};

// The bars have their zero at 20 and show the distance at the sample's size of 30: 20 + 10 x 30 /
// 60 = 25 and 20 - 4 x 30 / 60 = 18.
TEST_F(TextEffectsDlg, DistancesShowAtTheSampleSizeAndComeBackUnchanged) {
  auto text = Text(60, 10, -4, 0);
  EditAndApply(*text, [](TAdvTextDlg* dialog) {
    EXPECT_EQ(dialog->DistanceX->Value(), 25);
    EXPECT_EQ(dialog->DistanceY->Value(), 18);
  });
  EXPECT_EQ(text->ShadowX, 10);
  EXPECT_EQ(text->ShadowY, -4);
}

TEST_F(TextEffectsDlg, OnlyTheValuesTheUserMovedAreWrittenBack) {
  // 10 x 30 / 10 is beyond the track bar; the bar clamps, yet nothing untouched changes.
  auto text = Text(10, 10, 2, 7);
  EditAndApply(*text);
  EXPECT_EQ(text->ShadowX, 10);
  EXPECT_EQ(text->ShadowY, 2);
  EXPECT_EQ(text->Rotation, 7);
  EditAndApply(*text, [](TAdvTextDlg* dialog) { dialog->DistanceX->SetValue(30); });
  // Position 30 is 10 past the bar's zero at the sample's size, so a font size of 10 gets 10 x 10
  // / 30 = 3.33. The other two values stay exact because their bars were not moved.
  EXPECT_FLOAT_EQ(float(text->ShadowX), 10.0f * 10.0f / 30.0f);
  EXPECT_EQ(text->ShadowY, 2);
  EXPECT_EQ(text->Rotation, 7);
}

// No factor leads from the sample's size to a size of 0, so even bars the user moved must leave
// the distances alone.
TEST_F(TextEffectsDlg, AFontSizeOfZeroChangesNoDistance) {
  auto text = Text(0, 5, 6, 0);
  EditAndApply(*text, [](TAdvTextDlg* dialog) {
    dialog->DistanceX->SetValue(3);
    dialog->DistanceY->SetValue(33);
  });
  EXPECT_EQ(text->ShadowX, 5);
  EXPECT_EQ(text->ShadowY, 6);
}

TEST_F(TextEffectsDlg, RotationsOnTheGridKeepTheirAngle) {
  // The position an angle opens on, and the angle written when the user moves there.
  for (const auto& [angle, position, written] : std::vector<std::tuple<double, int, double>>{
           {0, 30, 0}, {6, 31, 6}, {174, 59, 174}, {180, 60, 180}, {-180, 0, -180}, {7, 31, 6}, {-7, 28, -12}}) {
    SCOPED_TRACE(angle);
    auto text = Text(30, 0, 0, angle);
    dialog_->SetTextContent(text.get());
    // One step is 6 degrees and position 30 is upright. Angles between two steps go to the lower
    // one: (7 + 180) / 6 = 31.2 opens on 31, which is 6 degrees, and (-7 + 180) / 6 = 28.8 opens
    // on 28, which is -12.
    EXPECT_EQ(dialog_->Rotation->Value(), position);
    EXPECT_EQ(dialog_->Sample()->Rotation, written);
    // 33 degrees opens on none of the listed positions, so each SetValue is a real move, and a
    // missing write would show as 33.
    auto moved = Text(30, 0, 0, 33);
    EditAndApply(*moved, [to = position](TAdvTextDlg* dialog) { dialog->Rotation->SetValue(to); });
    EXPECT_EQ(moved->Rotation, written);
  }
}

TEST_F(TextEffectsDlg, ATextAroundOpensWithoutTheRotationRow) {
  const int full = dialog_->ClientHeight();
  dialog_->SetRotationVisible(false);
  EXPECT_EQ(dialog_->ClientHeight(), full - 52);
  for (TControl* control : std::initializer_list<TControl*>{dialog_->RotationLbl, dialog_->Rotation, dialog_->_180Lbl,
                                                            dialog_->__180Lbl, dialog_->NullLblDn})
    EXPECT_FALSE(control->Visible());
  // The form gets shorter at its lower end, so the OK button has to move up with it to stay
  // reachable.
  EXPECT_TRUE(dialog_->OKBtn->Top() + dialog_->OKBtn->Height() <= dialog_->ClientHeight());
  dialog_->SetRotationVisible(true);
  EXPECT_EQ(dialog_->ClientHeight(), full);
  EXPECT_TRUE(dialog_->Rotation->Visible());
}

TEST_F(TextEffectsDlg, MovingAlphaRedrawsOnce100MsAfterTheLastMove) {
  TestClock clock(1000);
  SetClock(&clock);
  const int before = SetImageCalls();
  // Each move comes 60 ms after the one before and starts the 100 ms wait again. Were the wait not
  // restarted, a redraw would already fall into this loop.
  for (int value : {100, 90, 80, 70}) {
    dialog_->Alpha->SetValue(value);
    clock.Advance(60);
    Application->ProcessMessages();
  }
  EXPECT_EQ(SetImageCalls(), before);
  // 60 ms have passed since the last move, so these 40 complete the 100.
  clock.Advance(40);
  Application->ProcessMessages();
  EXPECT_EQ(SetImageCalls(), before + 1);
  clock.Advance(500);
  Application->ProcessMessages();
  EXPECT_EQ(SetImageCalls(), before + 1);
  EXPECT_EQ(dialog_->Sample()->ShadowAlpha, 70);
  // The test clock is a local variable and must be taken out before it goes out of scope.
  SetClock(nullptr);
}

TEST_F(TextEffectsDlg, WithoutBackgroundTheSampleLiesOnLightGrey) {
  for (const bool background : {false, true}) {
    dialog_->ShowBgCb->SetChecked(background);
    dialog_->Render();
    SAFEARRAY* shown = Shown(dialog_->Preview);
    ASSERT_NE(shown, nullptr);
    const bool grey = PixelOf(shown, 1, 1) == RGB(0xF0, 0xF0, 0xF0) && PixelOf(shown, 143, 150) == RGB(0xF0, 0xF0, 0xF0);
    EXPECT_EQ(grey, !background);
  }
}

TEST_F(TextEffectsDlg, TheShadowColourComesFromTheColourDialog) {
  auto text = Text(30, 4, 4, 0);
  text->ShadowColor = 0x112233;
  EditAndApply(*text, [](TAdvTextDlg* dialog) {
    // The colour dialog opens inside the click on ColorBtn, so its handler has to be in place
    // first. TearDown clears only the outer dialog's handler, hence the reset after the click.
    SetModalFormHandler(u"frmColorDialog", [](TCustomForm* Form) {
      auto* colors = static_cast<TfrmColorDialog*>(Form);
      colors->FixedHex->SetText(u"FF8000");
      InjectClick(colors->btnOk, 10, 10);
    });
    InjectClick(dialog->ColorBtn, 5, 5);
    SetModalFormHandler(u"frmColorDialog", nullptr);
  });
  // The hex field reads red, green, blue, while the stored colour has red in its lowest byte:
  // FF8000 becomes 0x0080FF.
  EXPECT_EQ(text->ShadowColor, 0x0080FFu);
  EXPECT_EQ(dialog_->ColorBtn->Color(), TColor(0x0080FF));
}

TEST_F(TextEffectsDlg, OtherContentsAreIgnored) {
  auto text = Text(30, 4, 4, 0);
  text->ShadowAlpha = 40;
  dialog_->SetTextContent(text.get());
  TRectContent rect;
  dialog_->SetTextContent(&rect);
  dialog_->SetTextContent(nullptr);
  EXPECT_EQ(dialog_->Alpha->Value(), 40);
  // The change has to outlast two calls of ApplyTo that have no text to write to, and still reach
  // the text in the third.
  dialog_->Alpha->SetValue(90);
  dialog_->ApplyTo(&rect);
  dialog_->ApplyTo(nullptr);
  dialog_->ApplyTo(text.get());
  EXPECT_EQ(text->ShadowAlpha, 90);
}

}  // namespace
