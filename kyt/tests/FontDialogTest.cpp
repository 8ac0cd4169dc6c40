// The Kyt font dialog on an installed test font list: the name search and completion, the
// faces drawn in the list, colours by name and by value, and the component's captions, looks,
// limits, opacity and change reports through Execute.

#include <string>
#include <vector>

#include "kyt/Kytfontdialog.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

// Each face is here for a reason: Courier is a raster font, while Garamond and Arabic Type have
// character sets the dialog leaves out. Arial and Arial Black share a beginning for the completion
// tests. The list is installed by pointer, so it has to outlive each Fonts object.
const std::vector<TestFontFace> kFaces = {
    {u"Arial", {ANSI_CHARSET}},       {u"Arial Black", {ANSI_CHARSET}},
    {u"Bookman", {ANSI_CHARSET}},     {u"Courier", {ANSI_CHARSET}, RASTER_FONTTYPE},
    {u"Garamond", {RUSSIAN_CHARSET}}, {u"Symbol", {SYMBOL_CHARSET}},
    {u"Tahoma", {ANSI_CHARSET}},      {u"Arabic Type", {ARABIC_CHARSET}},
};

// The installed test fonts while it lives.
struct Fonts {
  Fonts() {
    InitVclTesting();
    SetTestFontList(&kFaces);
  }
  ~Fonts() { SetTestFontList(nullptr); }
};

// A font dialog window, shown without a modal loop, its change reports counted.
struct FontForm {
  // Declared before the form is made, so the faces are in place when the dialog reads them. The
  // destructor deletes the form first, and this member goes after it.
  Fonts fonts;
  TfrmFontDialog* form;
  int reports = 0;
  explicit FontForm(const String& Face = u"Tahoma") {
    form = new TfrmFontDialog(nullptr);
    TFont font;
    font.SetName(Face);
    font.SetColor(clBlack);
    form->SetDialogFont(&font);
    // Hooked after the starting font is set, so that assignment isn't counted in reports.
    form->FOnFontChange = [this](TObject*) { ++reports; };
    form->Show();
  }
  ~FontForm() { delete form; }
  String Selected() const {
    const int index = form->FontName->ItemIndex();
    return index < 0 ? String(u"(none)") : form->FontName->Items()->Strings(index);
  }
  // Subtracting 32 turns a lower case letter into its key code, 97 to 65 for "a", while the text
  // sent keeps its case.
  void Type(const String& Text) {
    for (char16_t c : Text)
      InjectKey(static_cast<WORD>(c >= u'a' && c <= u'z' ? c - 32 : c), {}, String(1, c));
  }
  TEdit* Edit() const { return form->eFontName->InnerEdit(); }
};

}  // namespace

TEST(KytFontDialogForm, ListsTheTrueTypeFacesOfTheTakenCharacterSets) {
  FontForm f;
  std::vector<String> names;
  for (int i = 0; i < f.form->FontName->Items()->Count(); ++i)
    names.push_back(f.form->FontName->Items()->Strings(i));
  // Five of the eight test faces remain.
  EXPECT_EQ(names,
            (std::vector<String>{u"Arial", u"Arial Black", u"Bookman", u"Symbol", u"Tahoma"}));
  EXPECT_EQ(f.Selected(), u"Tahoma");
  EXPECT_EQ(f.form->eFontName->Text(), u"Tahoma");
  EXPECT_EQ(f.form->ColorCombo->GetItems()->Count(), 140);
  EXPECT_EQ(f.form->ColorCombo->GetItems()->Strings(0), u"White");
  EXPECT_EQ(f.form->ColorCombo->GetItems()->Strings(139), u"Black");
}

TEST(KytFontDialogForm, TypingSelectsAndCompletesTheFirstFaceAtOrAfterTheText) {
  FontForm f;
  f.form->eFontName->SetFocus();
  // With the whole name selected, the first key replaces "Tahoma" and doesn't add to it.
  f.Edit()->SelectAll();
  f.Type(u"a");
  EXPECT_EQ(f.Selected(), u"Arial");
  f.Type(u"r");
  EXPECT_EQ(f.Selected(), u"Arial");
  EXPECT_EQ(f.form->eFontName->Text(), u"Arial");
  // After "ar" the field reads "Arial" with "ial" selected, start 2 and length 3, so the next key
  // typed replaces the completed part.
  EXPECT_EQ(f.Edit()->SelStart(), 2);
  EXPECT_EQ(f.Edit()->SelLength(), 3);
  EXPECT_EQ(f.form->GetDialogFont()->Name(), u"Arial");
  // The second letter finds the same face again, and an unchanged font isn't reported.
  EXPECT_EQ(f.reports, 1);  // Tahoma to Arial once

  // A name that begins a longer one selects the shorter.
  f.Edit()->SelectAll();
  f.Type(u"arial");
  EXPECT_EQ(f.Selected(), u"Arial");
  EXPECT_EQ(f.form->eFontName->Text(), u"Arial");  // the face's own spelling
  // Nothing is left to complete, so nothing is selected.
  EXPECT_EQ(f.Edit()->SelLength(), 0);

  // After every font: nothing changes.
  f.Edit()->SelectAll();
  // "zz" sorts behind Tahoma, the last face, so the search finds no face at or after it.
  f.Type(u"zz");
  EXPECT_EQ(f.Selected(), u"Arial");

  // Deleting the whole name selects the first font, wholly selected.
  f.form->FontName->SetItemIndex(2);
  f.Edit()->SelectAll();
  InjectKey(VK_DELETE);
  EXPECT_EQ(f.Selected(), u"Arial");
  EXPECT_EQ(f.form->eFontName->Text(), u"Arial");
  // With no typed text all of the name counts as completion, so the selection runs from 0 over its
  // five letters.
  EXPECT_EQ(f.Edit()->SelStart(), 0);
  EXPECT_EQ(f.Edit()->SelLength(), 5);
}

TEST(KytFontDialogForm, ChoosingANameInTheListFillsTheField) {
  FontForm f;
  f.form->FontName->SetItemIndex(2);
  // The handler is called directly with index 2, matching the selection just set. The field, the
  // dialog font and the reports must all follow from it.
  f.form->FontName->OnSelect(f.form->FontName, 2, true);
  EXPECT_EQ(f.form->eFontName->Text(), u"Bookman");
  EXPECT_EQ(f.form->GetDialogFont()->Name(), u"Bookman");
  EXPECT_GE(f.reports, 1);
}

TEST(KytFontDialogForm, FacesAreDrawnInTheirOwnFontAndSymbolsBesideTheListFont) {
  FontForm f;
  TCanvasRecorder recorder;
  std::unique_ptr<TBitmap> shot = Shot(f.form->FontName);
  // Text may be drawn through either of two calls, so both are collected. The pointers find
  // returns point into this vector, which must not change after the first search.
  std::vector<TRecordedCall> texts;
  for (const TRecordedCall& call : recorder.Calls())
    if (call.Name == "ExtTextOutW" || call.Name == "TextOutW") texts.push_back(call);
  auto find = [&](const String& Text) -> const TRecordedCall* {
    for (const TRecordedCall& call : texts)
      if (call.Text == Text) return &call;
    return nullptr;
  };
  const TRecordedCall* bookman = find(u"Bookman");
  ASSERT_NE(bookman, nullptr);
  EXPECT_EQ(bookman->FontFace, u"Bookman");
  const TRecordedCall* symbol = find(u"Symbol");
  ASSERT_NE(symbol, nullptr);
  // A symbol font can't spell its own name legibly, so the name is drawn in the list's font and a
  // sample in the symbol font follows it.
  EXPECT_EQ(symbol->FontFace, f.form->FontName->Font()->Name());
  const TRecordedCall* sample = find(u"AaBbCcDdEe");
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->FontFace, u"Symbol");
  ASSERT_FALSE(sample->Args.empty());
  // The expected place is measured, not fixed: the width of "Symbol" in the list's font at height
  // 16, plus 24.
  TBitmap scratch;
  scratch.Canvas()->Font()->SetName(f.form->FontName->Font()->Name());
  scratch.Canvas()->Font()->SetHeight(16);
  EXPECT_EQ(sample->Args[0], scratch.Canvas()->TextWidth(u"Symbol") + 24);
}

TEST(KytFontDialogForm, ColoursByNameAndByValue) {
  FontForm f;
  const int red = f.form->ColorCombo->GetItems()->IndexOf(u"Red");
  ASSERT_GE(red, 0);
  // Reset so that the count below covers the colour choice alone.
  f.reports = 0;
  f.form->ColorCombo->SetItemIndex(red);
  f.form->ColorCombo->OnClick(f.form->ColorCombo);
  EXPECT_EQ(f.form->FixedR->GetValue(), 255);
  EXPECT_EQ(f.form->FixedG->GetValue(), 0);
  EXPECT_EQ(f.form->FixedB->GetValue(), 0);
  EXPECT_EQ(f.form->GetDialogFont()->Color(), Rgb(255, 0, 0));
  // Choosing a name sets three channel fields, yet it must come out as one report.
  EXPECT_EQ(f.reports, 1);

  f.form->FixedR->SetValue(1);
  f.form->FixedG->SetValue(2);
  f.form->FixedB->SetValue(3);
  // No named colour is 1, 2, 3, so the combo has no selected item and draws "Custom" in its place.
  EXPECT_EQ(f.form->ColorCombo->ItemIndex(), -1);
  EXPECT_EQ(f.form->GetDialogFont()->Color(), Rgb(1, 2, 3));
  TCanvasRecorder recorder;
  Shot(f.form->ColorCombo);
  bool custom = false;
  for (const TRecordedCall& call : recorder.Named("DrawTextW")) custom |= call.Text == u"Custom";
  EXPECT_TRUE(custom);
}

TEST(KytFontDialogForm, ASystemColourShowsCustom) {
  Fonts fonts;
  TfrmFontDialog form(nullptr);
  TFont font;
  font.SetName(u"Arial");
  // A system colour is a constant that stands for a setting, not an RGB value. The dialog must
  // hand it back unresolved, so the final check compares with clWindowText itself.
  font.SetColor(clWindowText);
  form.SetDialogFont(&font);
  form.Show();
  EXPECT_EQ(form.ColorCombo->ItemIndex(), -1);
  EXPECT_EQ(form.GetDialogFont()->Color(), clWindowText);
}

TEST(KytFontDialogForm, TheFadeInEndsOpaqueAfterTheFirstTick) {
  // The test clock comes before the form, so that the fade timer runs on it and the form is gone
  // before the clock is.
  Clocked clock;
  Fonts fonts;
  TfrmFontDialog form(nullptr);
  form.FAlphaBlendShow = true;
  form.Show();
  // Fully transparent until the first tick at 10 ms, which sets 255, turns blending off and stops
  // the timer.
  EXPECT_EQ(form.AlphaBlendValue(), 0);
  clock.Run(10);
  EXPECT_EQ(form.AlphaBlendValue(), 255);
  EXPECT_FALSE(form.AlphaBlend());
  EXPECT_FALSE(form.AlphaBlandTimer->Enabled());
}

namespace {

// The component on an owner form; the handler answers its window once shown.
struct Dialog {
  Fonts fonts;
  ControlForm f;
  TKytFontDialog* d;
  std::vector<std::string> events;
  explicit Dialog(std::function<void(TfrmFontDialog*)> Answer) {
    // The owner form f deletes the component, so there is no delete here.
    d = new TKytFontDialog(f.form);
    // Handlers are kept by window name, not by component. Answer is copied into the handler, but
    // what Answer itself captures by reference must still live when Execute runs.
    SetModalFormHandler(u"frmFontDialog", [Answer](TCustomForm* Form) {
      Answer(static_cast<TfrmFontDialog*>(Form));
    });
  }
  // Takes the handler away so that it can't answer a dialog in a later test.
  ~Dialog() { SetModalFormHandler(u"frmFontDialog", nullptr); }
};

}  // namespace

TEST(KytFontDialog, CaptionsKeepTheWindowsTextsUnlessTheFirstIsGiven) {
  std::vector<String> shown;
  Dialog b([&](TfrmFontDialog* F) {
    // Read in the order of the caption indexes, which isn't the order of the label numbers: Label7
    // is index 3 and the sample panel index 8.
    shown = {F->Caption(),         F->Label1->Caption(),   F->Label2->Caption(),
             F->Label7->Caption(), F->Label3->Caption(),   F->Label4->Caption(),
             F->Label5->Caption(), F->Label6->Caption(),   F->pnlSample->Caption(),
             F->btnOk->Caption(),  F->btnCancel->Caption()};
    // A handler has to give the window a result, here or by a click on a button, as that is what
    // ends a modal window.
    F->SetModalResult(mrCancel);
  });
  b.d->Execute();
  EXPECT_EQ(shown,
            (std::vector<String>{u"Select Font", u"Name:", u"Size:", u"Color:", u"Red:", u"Green:",
                                 u"Blue:", u"Alpha:", u"Sample Text", u"Ok", u"Cancel"}));
  TKytFontDialog::TCaptions texts;
  // Starts at 1 to leave the first caption empty. The other ten are then ignored as a group, and
  // they take effect once texts[0] is filled in.
  for (int i = 1; i < TKytFontDialog::kCaptionCount; ++i) texts[i] = u"T" + IntToStr(i);
  b.d->SetCaptions(texts);
  b.d->Execute();
  EXPECT_EQ(shown[0], u"Select Font");
  EXPECT_EQ(shown[1], u"Name:");
  texts[0] = u"Schrift";
  b.d->SetCaptions(texts);
  b.d->Execute();
  EXPECT_EQ(shown[0], u"Schrift");
  EXPECT_EQ(shown[8], u"T8");
  EXPECT_EQ(shown[10], u"T10");
}

TEST(KytFontDialog, PressedStyleButtonsAreThirtyDarker) {
  TColor down = 0, downEnd = 0;
  Dialog b([&](TfrmFontDialog* F) {
    down = F->btnBold->DownFaceColor();
    downEnd = F->btnStrikeout->EndDownFaceColor();
    F->SetModalResult(mrCancel);
  });
  b.d->SetColorFace(Rgb(236, 233, 216));
  b.d->SetColorFaceEnd(Rgb(20, 100, 40));
  b.d->Execute();
  // The end colour derives from ColorFace: 236, 233, 216 less 30 each is 206, 203, 186. The start
  // colour derives from ColorFaceEnd, where red 20 is held at 0 and does not wrap round.
  EXPECT_EQ(downEnd, Rgb(206, 203, 186));
  EXPECT_EQ(down, Rgb(0, 70, 10));
  // The default faces: the system button face, resolved before darkening.
  Dialog plain([&](TfrmFontDialog* F) {
    downEnd = F->btnBold->EndDownFaceColor();
    F->SetModalResult(mrCancel);
  });
  plain.d->Execute();
  const COLORREF face = ColorToRGB(clBtnFace);
  // The same rule as the dialog's, channel by channel, on the resolved colour, because the value
  // of clBtnFace depends on the system.
  auto less30 = [](int Channel) { return Channel < 30 ? 0 : Channel - 30; };
  EXPECT_EQ(downEnd, Rgb(less30(face & 0xFF), less30(face >> 8 & 0xFF), less30(face >> 16 & 0xFF)));
}

TEST(KytFontDialog, AlphaIsHeldToAByte) {
  Dialog b([](TfrmFontDialog* F) { F->SetModalResult(mrCancel); });
  EXPECT_EQ(b.d->Alpha(), 255);
  const struct {
    int given, stored;
  } cases[] = {{300, 255}, {-5, 0}, {128, 128}, {255, 255}, {0, 0}};
  // One component takes all the values in turn, so each assignment has to replace what the one
  // before it stored.
  for (const auto& c : cases) {
    b.d->SetAlpha(c.given);
    EXPECT_EQ(b.d->Alpha(), c.stored) << c.given;
  }
}

TEST(KytFontDialog, ConfirmingReturnsTheFontAndTheCallersAlphaWhenItsFieldIsHidden) {
  bool alphaShown = true;
  Dialog b([&](TfrmFontDialog* F) {
    alphaShown = F->spAlpha->Visible();
    F->FontSize->SetValue(20);
    // A real click on Ok, so that the button's own path to a true result is tested too.
    InjectClick(F->btnOk, 10, 10);
  });
  b.d->SetAlpha(200);
  TFont font;
  font.SetName(u"Bookman");
  b.d->SetFont(&font);
  EXPECT_TRUE(b.d->Execute());
  EXPECT_FALSE(alphaShown);
  // The hidden alpha field must not write over the 200 the caller set, while the size typed in the
  // same window is taken.
  EXPECT_EQ(b.d->Alpha(), 200);
  EXPECT_EQ(b.d->Font()->Name(), u"Bookman");
  EXPECT_EQ(b.d->Font()->Size(), 20);

  Dialog shown([](TfrmFontDialog* F) {
    F->spAlpha->SetValue(42);
    F->FontSize->SetValue(30);
    F->SetModalResult(mrCancel);
  });
  shown.d->SetAlphaShow(true);
  EXPECT_FALSE(shown.d->Execute());
  // Cancelled, so neither the 42 nor the size 30 may reach the component, even with the alpha
  // field shown.
  EXPECT_EQ(shown.d->Alpha(), 255);
  EXPECT_NE(shown.d->Font()->Size(), 30);
}

TEST(KytFontDialog, SizeLimits) {
  const struct {
    int min, max;
    std::int64_t shownMin, shownMax;
  } cases[] = {{6, 72, 6, 72}, {0, 0, 1, 140}, {-3, 0, 1, 140}};
  for (const auto& c : cases) {
    // Zero is none of the expected limits, so the checks fail if the handler never runs.
    std::int64_t min = 0, max = 0;
    Dialog b([&](TfrmFontDialog* F) {
      min = F->FontSize->Min();
      max = F->FontSize->Max();
      F->SetModalResult(mrCancel);
    });
    b.d->SetMinFontSize(c.min);
    b.d->SetMaxFontSize(c.max);
    b.d->Execute();
    EXPECT_EQ(min, c.shownMin);
    EXPECT_EQ(max, c.shownMax);
  }
}

TEST(KytFontDialog, ChangesAreReportedOnlyOnceTheWindowIsShown) {
  std::vector<int> sizes;
  Dialog b([](TfrmFontDialog* F) {
    F->FontSize->SetValue(14);
    F->SetModalResult(mrCancel);
  });
  // Runs before the handler answers, while reports are still held back, so the 11 must not appear
  // in sizes; the 14 set afterwards must.
  b.d->OnShow = [&](TObject*) { b.d->Form()->FontSize->SetValue(11); };
  b.d->OnChanging = [&](TObject* Sender, TFont* Font, int Alpha) {
    // The sender is the component and not its window.
    EXPECT_EQ(Sender, b.d);
    EXPECT_EQ(Alpha, 255);
    sizes.push_back(Font->Size());
  };
  b.d->Execute();
  EXPECT_EQ(sizes, std::vector<int>{14});
}
