// The Kyt colour dialog component: Execute answered inside its modal loop, captions, pages and
// panels, looks reaching an open window, and the skin container and frame model going away.

#include <string>
#include <vector>

#include "kyt/Kytcolordialog.h"
#include "kyt/tests/ColorDialogTesting.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

// The dialog on an owner form; the handler answers its window once shown.
struct Dialog {
  // Declared before f and so destroyed after it: views owned by windows may log as long as the
  // form exists.
  RecordingPickers pickers;
  ControlForm f;
  // Owned by f.form, which is passed as its owner, so there is no delete here.
  TKytColorDialog* d;
  std::vector<std::string> events;
  explicit Dialog(std::function<void(TfrmColorDialog*)> Answer) {
    d = new TKytColorDialog(f.form);
    d->OnShow = [this](TObject*) { events.push_back("OnShow"); };
    d->OnClose = [this](TObject*) { events.push_back("OnClose"); };
    // The handler is found by the window's name and runs inside Execute, after OnShow. Answer is
    // copied into it because the handler outlives the constructor's parameter. It has to end the
    // modal loop, by a click, a key or a modal result.
    SetModalFormHandler(u"frmColorDialog", [this, Answer](TCustomForm* Form) {
      events.push_back("shown");
      Answer(static_cast<TfrmColorDialog*>(Form));
    });
  }
  // The handler holds this, so it must be removed before the object goes.
  ~Dialog() { SetModalFormHandler(u"frmColorDialog", nullptr); }
};

}  // namespace

// Three ways out are tried: the Cancel button, the system menu's close command, and Escape while
// the hex field has the focus.
TEST(KytColorDialog, EveryWayOfCancellingKeepsTheColour) {
  const std::function<void(TfrmColorDialog*)> cancels[] = {
      [](TfrmColorDialog* F) { InjectClick(F->btnCancel, 10, 10); },
      [](TfrmColorDialog* F) { SendMessageW(F->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); },
      [](TfrmColorDialog* F) {
        F->FixedHex->SetFocus();
        InjectKey(VK_ESCAPE);
      },
  };
  for (const auto& cancel : cancels) {
    Dialog b([&](TfrmColorDialog* F) {
      // A different colour is chosen first; otherwise an unchanged result would not show that
      // cancelling discards the choice.
      F->FixedHex->SetText(u"123456");
      cancel(F);
    });
    b.d->SetColor(Rgb(1, 2, 3));
    EXPECT_FALSE(b.d->Execute());
    EXPECT_EQ(b.d->Color(), Rgb(1, 2, 3));
    // The window exists only during Execute, so the handlers copy what they want to check into
    // locals.
    EXPECT_EQ(b.d->Form(), nullptr);
    EXPECT_EQ(b.events, (std::vector<std::string>{"OnShow", "shown", "OnClose"}));
  }
}

TEST(KytColorDialog, OkReturnsTheChoiceOrTheStartColour) {
  Dialog unchanged([](TfrmColorDialog* F) { InjectClick(F->btnOk, 10, 10); });
  unchanged.d->SetColor(Rgb(1, 2, 3));
  EXPECT_TRUE(unchanged.d->Execute());
  EXPECT_EQ(unchanged.d->Color(), Rgb(1, 2, 3));
  // This Dialog registers its handler under the same window name, so the first one has to finish
  // its Execute before this point.
  Dialog changed([](TfrmColorDialog* F) {
    F->FixedHex->SetText(u"FF8000");
    InjectClick(F->btnOk, 10, 10);
  });
  EXPECT_TRUE(changed.d->Execute());
  EXPECT_EQ(changed.d->Color(), Rgb(255, 128, 0));
}

TEST(KytColorDialog, CaptionsAndTheirDesignTexts) {
  TKytColorDialog::TCaptions texts;
  // The text's number is one above its index: index 4 holds T5, index 13 holds T14.
  for (int i = 0; i < TKytColorDialog::kCaptionCount; ++i) texts[i] = u"T" + IntToStr(i + 1);
  std::vector<String> shown;
  Dialog b([&](TfrmColorDialog* F) {
    shown = {F->Caption(),         F->FixedTabSheet->Caption(), F->lblReference->Caption(),
             F->Label1->Caption(), F->btnCancel->Caption(),     F->lblPicker->Caption()};
    F->SetModalResult(mrCancel);
  });
  b.d->SetCaptions(texts);
  // SetCaptions puts a space on either side of the texts at indexes 4 and 5, the two group
  // captions, and leaves index 6 as given.
  EXPECT_EQ(b.d->Captions()[4], u" T5 ");
  EXPECT_EQ(b.d->Captions()[5], u" T6 ");
  EXPECT_EQ(b.d->Captions()[6], u"T7");
  b.d->Execute();
  EXPECT_EQ(shown, (std::vector<String>{u"T1", u"T2", u" T5 ", u" T6 ", u"T14", u"T15"}));
  // Only the first text is emptied, yet the window falls back on its design texts throughout:
  // "Fixed" appears although index 1 still holds T2. An empty first caption thus switches off the
  // whole set.
  texts[0].clear();
  b.d->SetCaptions(texts);
  b.d->Execute();
  EXPECT_EQ(shown, (std::vector<String>{u"Select Color", u"Fixed", u" Reference ", u" Components ",
                                        u"Cancel", u" Color picker "}));
}

TEST(KytColorDialog, StyleChoosesPagesAndPanels) {
  struct Seen {
    std::vector<bool> tabs;  // Fixed, System, Models
    String first, active;
    bool hex = false, picker = false;
  } seen;
  Dialog b([&](TfrmColorDialog* F) {
    seen = {{F->FixedTabSheet->TabVisible(), F->SystemTabSheet->TabVisible(),
             F->ModelsTabSheet->TabVisible()},
            F->PageControl1->Pages(0)->Name(),
            F->PageControl1->ActivePage()->Name(),
            F->KytPanel5->Visible(),
            F->pnlPicker->Visible()};
    // The panel's place is checked only when the style shows it, here in the second run.
    if (seen.picker) {
      EXPECT_EQ(F->pnlPicker->BoundsRect(), Rect(290, 214, 442, 292));
    }
    F->SetModalResult(mrCancel);
  });
  EXPECT_EQ(b.d->Style(), (TKytColorDialogStyles{cdsFixedColors, cdsSystemColors, cdsModel}));
  b.d->Execute();
  EXPECT_EQ(seen.tabs, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(seen.hex);
  EXPECT_FALSE(seen.picker);

  b.d->SetStyle({cdsSystemColors, cdsShowPicker});
  b.d->Execute();
  EXPECT_EQ(seen.tabs, (std::vector<bool>{false, true, false}));
  // With the Fixed page left out, the system sheet is both page 0 and the active one.
  EXPECT_EQ(seen.first, u"SystemTabSheet");
  EXPECT_EQ(seen.active, u"SystemTabSheet");
  EXPECT_FALSE(seen.hex);
  EXPECT_TRUE(seen.picker);

  b.d->SetStyle({cdsShowHex});  // no page member: the Fixed page stays in view
  b.d->Execute();
  EXPECT_EQ(seen.active, u"FixedTabSheet");
  EXPECT_TRUE(seen.hex);
}

// OnShow comes before the handler's answer, so the setters run with the window already up and the
// handler sees whether they were passed on to it.
TEST(KytColorDialog, SettersReachTheOpenWindow) {
  TColor hot = 0, down = 0;
  TKytSkinContainer* bound = nullptr;
  bool gradient = false;
  Dialog b([&](TfrmColorDialog* F) {
    hot = F->FixedName->ActBtnFaceColor();
    down = F->FixedName->DownBtnFaceColor();
    bound = F->btnOk->SkinContainer();
    gradient = F->FixedR->Gradient();
    F->SetModalResult(mrCancel);
  });
  // This replaces the fixture's own OnShow, so events gets no "OnShow" entry in this test.
  b.d->OnShow = [&](TObject*) {
    b.d->SetColorFaceAct(Rgb(10, 10, 10));
    b.d->SetColorFaceDown(Rgb(20, 20, 20));
    b.d->SetSkinContainer(b.f.container);
    b.d->SetGradient(true);
  };
  b.d->Execute();
  EXPECT_EQ(hot, Rgb(10, 10, 10));
  EXPECT_EQ(down, Rgb(20, 20, 20));
  EXPECT_EQ(bound, b.f.container);
  EXPECT_TRUE(gradient);
}

TEST(KytColorDialog, ADestroyedContainerOrFrameModelIsLetGo) {
  TKytSkinContainer* bound = nullptr;
  TKytAppPerfect* frame = nullptr;
  TColor frameBorder = 0;
  Dialog b([&](TfrmColorDialog* F) {
    bound = F->SkinForm->SkinContainer();
    frame = F->FAppPerfect;
    // In the second run there is no frame model, so the border must not be read from it.
    frameBorder = frame ? frame->ColorBorder() : 0;
    F->SetModalResult(mrCancel);
  });
  auto* model = new TKytAppPerfect(b.f.form);
  model->SetColorBorder(Rgb(9, 8, 7));
  b.d->SetSkinContainer(b.f.container);
  b.d->SetAppPerfect(model);
  b.d->Execute();
  EXPECT_EQ(bound, b.f.container);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frameBorder, Rgb(9, 8, 7));
  // Both are deleted while the dialog still refers to them. It has to clear its pointers on their
  // destruction, or the second Execute would hand dangling ones to the window.
  delete model;
  delete b.f.container;
  // The fixture's pointer is cleared by hand so that it does not keep pointing at the deleted
  // container.
  b.f.container = nullptr;
  EXPECT_EQ(b.d->AppPerfect(), nullptr);
  EXPECT_EQ(b.d->SkinContainer(), nullptr);
  b.d->Execute();
  EXPECT_EQ(bound, nullptr);
  EXPECT_EQ(frame, nullptr);
}
