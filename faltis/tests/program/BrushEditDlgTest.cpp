// The brush dialog: the gradient and hatch lists, brushes kept exactly as loaded, the colour
// swap, the colour choice and the help topic by style.

#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "faltis/Brusheditfrm.h"
#include "faltis/tests/program/MainformTesting.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kyttrackbar.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbregistry.h"

namespace {

// Compares the eight fields that Brush fills in. A field added to TLayerBrush has to be added here
// too, or the dialog could lose it unnoticed.
bool SameBrush(const TLayerBrush& a, const TLayerBrush& b) {
  return a.pri_color == b.pri_color && a.pri_alpha == b.pri_alpha && a.sec_color == b.sec_color &&
         a.sec_alpha == b.sec_alpha && a.style == b.style && a.texture == b.texture &&
         a.gradient_type == b.gradient_type && a.hatch_number == b.hatch_number;
}

// The two colours differ, and so do the two alphas, so an exchange between them shows up in a
// comparison. The texture is set although the tests use only styles 1 and 3, to prove that the
// dialog carries it through.
TLayerBrush Brush(int Style, std::uint32_t Gradient, std::uint32_t Hatch) {
  TLayerBrush brush;
  brush.pri_color = 0x102030;
  brush.pri_alpha = 200;
  brush.sec_color = 0xA0B0C0;
  brush.sec_alpha = 60;
  brush.style = Style;
  brush.texture = u"/somewhere/wood.jpg";
  brush.gradient_type = Gradient;
  brush.hatch_number = Hatch;
  return brush;
}

class BrushEditDlg : public MainformTest {
 protected:
  void SetUp() override {
    MainformTest::SetUp();
    dialog_ = new TBrushEditDlg(nullptr);
  }
  void TearDown() override {
    // The handler may refer to local variables of the test that set it, so it is removed before
    // anything else is torn down. The dialog has no owner and is deleted here, while the main
    // form's fixture still stands.
    SetModalFormHandler(u"BrushEditDlg", nullptr);
    delete dialog_;
    MainformTest::TearDown();
  }
  TBrushEditDlg* dialog_ = nullptr;
};

TEST_F(BrushEditDlg, ListsShowTheBrushAndKeepWhatTheyCannotShow) {
  struct Case {
    int style;
    std::uint32_t gradient, hatch;
    int shown;  // the list position; -1 selects nothing
  };
  // Gradient types 0 and 4 sit at their own positions, 5 and 6 share position 4 with type 4, and 7
  // and 8 follow at 5 and 6. Type 12 has no entry. Hatch numbers equal their positions up to 51,
  // so 60 selects nothing.
  for (const Case& test : std::vector<Case>{{1, 0, 9, 0},
                                            {1, 4, 9, 4},
                                            {1, 5, 9, 4},
                                            {1, 6, 9, 4},
                                            {1, 7, 9, 5},
                                            {1, 8, 9, 6},
                                            {1, 12, 9, -1},
                                            {3, 2, 0, 0},
                                            {3, 2, 51, 51},
                                            {3, 2, 60, -1}}) {
    SCOPED_TRACE(std::to_string(test.style) + " " + std::to_string(test.gradient) + " " + std::to_string(test.hatch));
    const TLayerBrush brush = Brush(test.style, test.gradient, test.hatch);
    dialog_->SetBrush(brush);
    TKytComboBox* list = test.style == 1 ? dialog_->GradDir : dialog_->HatchType;
    EXPECT_TRUE(list->Visible());
    EXPECT_FALSE((test.style == 1 ? dialog_->HatchType : dialog_->GradDir)->Visible());
    EXPECT_EQ(list->ItemIndex(), test.shown);
    EXPECT_EQ(dialog_->Caption(), test.style == 1 ? u"Edit gradient" : u"Edit hatch");
    // Reading back must not go by the list position: type 5 is shown at position 4 but must return
    // as 5, and type 12 must survive although nothing is selected.
    EXPECT_TRUE(SameBrush(dialog_->GetBrush(), brush));
  }
  // The hatch entries are labelled from one, while the numbers and positions start at zero.
  dialog_->SetBrush(Brush(3, 2, 51));
  EXPECT_EQ(dialog_->HatchType->Text(), u"52");
}

TEST_F(BrushEditDlg, ChoosingFromTheListsWritesTheirType) {
  dialog_->SetBrush(Brush(1, 7, 0));
  EXPECT_EQ(dialog_->GradDir->Text(), u"Cylynder 1");
  dialog_->GradDir->SetItemIndex(4);
  EXPECT_EQ(dialog_->GetBrush().gradient_type, 4u);
  // Position 6 stands for type 8, so a choice has to be translated back and not stored as the bare
  // position. Position 4, which three types share when shown, writes 4.
  dialog_->GradDir->SetItemIndex(6);
  EXPECT_EQ(dialog_->GetBrush().gradient_type, 8u);
  // Hatch 60 starts with no selection; choosing an entry must replace the kept number.
  dialog_->SetBrush(Brush(3, 0, 60));
  dialog_->HatchType->SetItemIndex(17);
  EXPECT_EQ(dialog_->GetBrush().hatch_number, 17u);
  dialog_->Alpha1->SetValue(10);
  dialog_->Alpha2->SetValue(20);
  EXPECT_EQ(dialog_->GetBrush().pri_alpha, 10);
  EXPECT_EQ(dialog_->GetBrush().sec_alpha, 20);
}

TEST_F(BrushEditDlg, SwappingExchangesTheColoursNotTheAlphas) {
  dialog_->SetBrush(Brush(1, 0, 0));
  InjectClick(dialog_->BtnExchange, 5, 5);
  const TLayerBrush swapped = dialog_->GetBrush();
  EXPECT_EQ(swapped.pri_color, 0xA0B0C0u);
  EXPECT_EQ(swapped.sec_color, 0x102030u);
  EXPECT_EQ(swapped.pri_alpha, 200);
  EXPECT_EQ(swapped.sec_alpha, 60);
  EXPECT_EQ(dialog_->Color1Btn->Color(), TColor(0xA0B0C0));
}

TEST_F(BrushEditDlg, AColourChosenInTheDialogGoesToItsPanel) {
  dialog_->SetBrush(Brush(3, 0, 4));
  // Answers are queued before the click that opens the colour dialog. The leading 1 accepts and
  // the leading 0 in the second answer cancels, so 0x654321 must be dropped and the primary colour
  // stay 0x102030.
  QueueDialogAnswer({1, {}, 0, 0x123456});
  InjectClick(dialog_->Color2Btn, 5, 5);
  QueueDialogAnswer({0, {}, 0, 0x654321});
  InjectClick(dialog_->Color1Btn, 5, 5);
  EXPECT_EQ(dialog_->GetBrush().sec_color, 0x123456u);
  EXPECT_EQ(dialog_->GetBrush().pri_color, 0x102030u);
  EXPECT_EQ(dialog_->Color2Btn->Color(), TColor(0x123456));
  const std::vector<ShownDialog> shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, u"Color");
}

TEST_F(BrushEditDlg, OkAcceptsAndF1OpensTheTopicOfTheStyle) {
  ZorbRegistry(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quenta\\").WriteString(u"HelpPath", ZORB_SOURCE_DIR u"/resources/help");
  ZorbRegistry(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quenta\\").WriteInteger(u"HelpType", 1);
  std::vector<bool> accepted;
  for (int style : {1, 3}) {
    dialog_->SetBrush(Brush(style, 0, 0));
    // Runs while Execute has the dialog open, so the captured references are still valid. It has
    // to close the dialog itself: the gradient run ends with OK and the hatch run with Cancel,
    // which gives the expected true and false.
    SetModalFormHandler(u"BrushEditDlg", [&](TCustomForm*) {
      dialog_->OKBtn->SetFocus();
      InjectKey(VK_F1);
      // Opened pages add up over both runs, so the second run expects two.
      Opened(style == 1 ? 1 : 2);
      InjectClick(style == 1 ? dialog_->OKBtn : dialog_->CancelBtn, 10, 10);
    });
    accepted.push_back(dialog_->Execute());
  }
  EXPECT_EQ(accepted, (std::vector<bool>{true, false}));
  const auto opened = Opened(2);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[0][0].find("filling.htm#gradient"), std::string::npos) << opened[0][0];
  EXPECT_NE(opened[1][0].find("filling.htm#hatch"), std::string::npos) << opened[1][0];
}

TEST_F(BrushEditDlg, TheHatchListHoldsFiftyThreeThumbnails) {
  EXPECT_EQ(dialog_->HatchList->Count(), 53);
  EXPECT_EQ(dialog_->HatchList->Width(), 172);
  EXPECT_EQ(dialog_->HatchList->Height(), 17);
  // 52 entries cover positions 0 to 51, which agrees with 51 being the last hatch number the list
  // can show.
  EXPECT_EQ(dialog_->HatchType->GetItems()->Count(), 52);
}

}  // namespace
