/*
 * Builds a font picker in code and keeps its controls in step with a sample label. The sample's
 * font is the state being edited: FormShow copies it into the controls, and the change handlers
 * write back to it and call ReportChange. FUpdating silences handlers while code itself sets
 * controls, and FShown holds back reports while the form is hidden. The constructor must build the
 * controls before it fills the font and colour lists.
 */
#include "kyt/KytFontDialogForm.h"

#include <cstdint>

#include "kyt/KytDialogFrame.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/WindowFunctions.h"

// Parallel to FontColorValues: one index names the same colour in both arrays and in ColorCombo,
// so they have to be reordered together.
String FontColorNames[kNamedColorCount];
TColor FontColorValues[kNamedColorCount];

namespace {

// Fills both arrays during static initialization, ahead of any dialog created once the program
// runs.
struct TFontColorTables {
  TFontColorTables() {
    for (int i = 0; i < kNamedColorCount; ++i) {
      FontColorNames[i] = kKytColorTable[i].Name;
      FontColorValues[i] = kKytColorTable[i].Value;
    }
  }
};
// Exists for its constructor's effect. It is defined after the two arrays, so the strings it
// assigns to are already constructed.
const TFontColorTables fontColorTablesFilled;

// Form is both owner and parent, so the label is freed together with it.
TLabel* MakeLabel(TfrmFontDialog* Form, const char16_t* Name, int Left, int Top,
                  const char16_t* Caption) {
  auto* label = new TLabel(Form);
  label->SetName(Name);
  label->SetParent(Form);
  label->SetLeft(Left);
  label->SetTop(Top);
  label->SetAlignment(taRightJustify);
  label->SetCaption(Caption);
  return label;
}

// The fixed left edge and width line the spins up in one column. The minimum is left at the
// control's default unless the caller sets one.
TKytSpin* MakeSpin(TfrmFontDialog* Form, const char16_t* Name, int Top, int Height, int Max) {
  auto* spin = PlaceDialogControl<TKytSpin>(Form, Form, Name, 303, Top, 49, Height);
  spin->SetMax(Max);
  spin->Font()->SetName(u"MS Sans Serif");
  spin->Font()->SetHeight(-11);
  spin->SetSBFaceColorEnd(clBlack);
  spin->SetSBActiveFaceColorEnd(clBlack);
  spin->SetSBDownFaceColorEnd(clBlack);
  return spin;
}

// A separator line is a panel 2 pixels thick in one direction, whose lowered bevel gives the
// groove.
TKytPanel* MakeSeparator(TfrmFontDialog* Form, const char16_t* Name, int Left, int Top, int Width,
                         int Height) {
  auto* panel = PlaceDialogControl<TKytPanel>(Form, Form, Name, Left, Top, Width, Height);
  panel->SetBevelInner(bvLowered);
  panel->SetBevelOuter(bvNone);
  panel->SetCaption(u"");
  panel->SetSkinPostfix(u"_Delimeter");
  return panel;
}

// Lower-cased for the name search: the Latin letters only.
String Lowered(const String& Text) {
  String lowered = Text;
  // Letters outside A to Z pass unchanged, so the search stays case-sensitive for accented or
  // Cyrillic names.
  for (char16_t& c : lowered)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lowered;
}

// Faces reported with another character set, such as RUSSIAN_CHARSET, are left out of the list.
bool TakenCharset(BYTE Charset) {
  switch (Charset) {
    case ANSI_CHARSET:
    case DEFAULT_CHARSET:
    case SYMBOL_CHARSET:
    case SHIFTJIS_CHARSET:
    case HANGEUL_CHARSET:
    case GB2312_CHARSET:
    case CHINESEBIG5_CHARSET:
    case OEM_CHARSET:
      return true;
    default:
      return false;
  }
}

// TrueType faces in the character sets the dialog lists.
int EnumFontsProc(const LOGFONTW* Font, const TEXTMETRICW*, DWORD FontType, LPARAM Data) {
  auto* sink = reinterpret_cast<std::vector<std::pair<String, TCharsetObject*>>*>(Data);
  // Returning 1 goes on with the enumeration; 0 would end it at the first face skipped.
  if (FontType != TRUETYPE_FONTTYPE || !TakenCharset(Font->lfCharSet)) return 1;
  // The raw pointer has no owner until FillFontList moves it into FCharsets.
  sink->emplace_back(String(Font->lfFaceName), new TCharsetObject(Font->lfCharSet, FontType));
  return 1;
}

}  // namespace

// Kind doubles as the index of the icon in ilFontDialog, and -1 means no icon. The list takes
// TrueType faces alone, so its entries get 0.
TCharsetObject::TCharsetObject(BYTE Charset, DWORD FontType)
    : Charset(Charset),
      Kind(static_cast<signed char>(FontType == RASTER_FONTTYPE     ? 1
                                    : FontType == TRUETYPE_FONTTYPE ? 0
                                                                    : -1)),
      FontType(FontType) {}

TfrmFontDialog::TfrmFontDialog(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmFontDialog");
  BuildControls();
  // Called by hand because the controls are created in code and not streamed from a form resource,
  // where the framework would call it.
  Loaded();
  FillFontList();
  // Must be set before the loop below and before FindFontColorIndex, which both stop at this
  // count.
  FColorCount = kNamedColorCount;
  // Sorts the global arrays in place; the upper bound is inclusive. The combo is filled
  // afterwards, so that its rows match the array indices.
  SortColors(FontColorNames, FontColorValues, 0, kNamedColorCount - 1);
  // The object slot carries the colour value itself, so there is nothing behind the pointer to
  // follow or free.
  for (int i = 0; i < FColorCount; ++i)
    ColorCombo->GetItems()->AddObject(
        FontColorNames[i],
        reinterpret_cast<TObject*>(static_cast<std::intptr_t>(FontColorValues[i])));
  SkinLinks->Register(ilFontDialog);
}

// The list hears nothing of its emptying, which must happen before its faces' objects go.
TfrmFontDialog::~TfrmFontDialog() {
  FontName->OnSelect = nullptr;
  FontName->Items()->Clear();
  // Done here because the form's base destructor frees its components, the image list and the
  // links among them.
  SkinLinks->Unregister(ilFontDialog);
  delete FAppPerfect;
  FAppPerfect = nullptr;
}

// The order matters in places: the image list exists before the buttons that use it, and the
// sample's outer panel before the label placed in it.
void TfrmFontDialog::BuildControls() {
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetCaption(u"Select Font");
  SetColor(clBtnFace);
  Font()->SetName(u"MS Sans Serif");
  Font()->SetHeight(-11);
  SetPosition(poMainFormCenter);
  SetClientWidth(456);
  SetClientHeight(269);
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  OnShortCut = [this](TWMKey& Msg, bool& Handled) { FormShortCut(Msg, Handled); };

  ilFontDialog = new TImageList(this);
  ilFontDialog->SetName(u"ilFontDialog");
  // FontNameDrawItem relies on the height of 16 to centre the icons.
  ilFontDialog->SetSize(16, 16);
  LoadPictures();

  Label1 = MakeLabel(this, u"Label1", 8, 16, u"Name:");
  eFontName = PlaceDialogControl<TKytEdit>(this, this, u"eFontName", 43, 12, 193, 22);
  eFontName->SetCursor(crIBeam);
  eFontName->OnChange = [this](TObject* Sender) { eFontNameChange(Sender); };
  FontName = PlaceDialogControl<TKytCheckListBox>(this, this, u"FontName", 43, 40, 193, 180);
  FontName->SetTabStop(true);
  FontName->SetItemHeight(16);
  FontName->SetCheck(false);
  // eFontNameChange takes the first name not below the typed text, which is the right one only in
  // a sorted list.
  FontName->SetSorted(true);
  FontName->SetBorderColor(clBtnShadow);
  FontName->SetActBorderColor(cl3DDkShadow);
  FontName->OnDrawItem = [this](TCanvas* Canvas, int Index, const TRect& Rect, bool Selected) {
    FontNameDrawItem(Canvas, Index, Rect, Selected);
  };
  FontName->OnSelect = [this](TObject* Sender, int Index, bool Selected) {
    FontNameSelect(Sender, Index, Selected);
  };
  FontName->OnShortCut = [this](TObject* Sender, TWMKey& Key) { FontNameShortCut(Sender, Key); };
  KytPanel1 = MakeSeparator(this, u"KytPanel1", 246, 12, 2, 208);

  Label2 = MakeLabel(this, u"Label2", 276, 16, u"Size:");
  FontSize = MakeSpin(this, u"FontSize", 12, 23, 140);
  FontSize->SetMin(1);
  // The start value is set before OnChange is attached, so it does not run the handler.
  FontSize->SetValue(8);
  FontSize->OnChange = [this](TObject* Sender) { FontSizeChange(Sender); };
  // Pointers to the members let one loop create the buttons and store them. They are 23 pixels
  // apart, at 356, 379, 402 and 425, and use images 3 to 6.
  TKytButton** buttons[4] = {&btnBold, &btnItalic, &btnUnderline, &btnStrikeout};
  const char16_t* buttonNames[4] = {u"btnBold", u"btnItalic", u"btnUnderline", u"btnStrikeout"};
  for (int i = 0; i < 4; ++i) {
    TKytButton* button =
        PlaceDialogControl<TKytButton>(this, this, buttonNames[i], 356 + 23 * i, 12, 23, 22);
    button->SetTabStop(false);
    button->SetBtnStyle(bsChecks);
    button->SetImageList(ilFontDialog);
    button->SetImageIndex(3 + i);
    button->SetSkinPostfix(u"_Flat");
    button->OnClick = [this](TObject* Sender) { btnBoldClick(Sender); };
    *buttons[i] = button;
  }

  Label7 = MakeLabel(this, u"Label7", 272, 44, u"Color:");
  ColorCombo = PlaceDialogControl<TKytComboBox>(this, this, u"ColorCombo", 303, 40, 145, 22);
  ColorCombo->SetStyle(sDrobDownList);
  ColorCombo->SetItemHeight(16);
  ColorCombo->SetDownBtnFaceColor(clBtnShadow);
  ColorCombo->SetDownBtnFaceColorEnd(clBtnFace);
  ColorCombo->OnDrawItem = [this](TCanvas* Canvas, int Index, const TRect& Rect, bool Selected) {
    ColorComboDrawItem(Canvas, Index, Rect, Selected);
  };
  ColorCombo->OnClick = [this](TObject* Sender) { ColorComboClick(Sender); };
  ColorCombo->OnShortCut = [this](TObject* Sender, TWMKey& Key) { FontNameShortCut(Sender, Key); };
  Label3 = MakeLabel(this, u"Label3", 276, 72, u"Red:");
  FixedR = MakeSpin(this, u"FixedR", 67, 22, 255);
  Label4 = MakeLabel(this, u"Label4", 267, 99, u"Green:");
  FixedG = MakeSpin(this, u"FixedG", 93, 22, 255);
  Label5 = MakeLabel(this, u"Label5", 275, 125, u"Blue:");
  FixedB = MakeSpin(this, u"FixedB", 120, 22, 255);
  // The three components share a handler, which reads them together as one colour.
  for (TKytSpin* spin : {FixedR, FixedG, FixedB})
    spin->OnChange = [this](TObject* Sender) { FixedRGBChange(Sender); };
  Label6 = MakeLabel(this, u"Label6", 269, 151, u"Alpha:");
  spAlpha = MakeSpin(this, u"spAlpha", 146, 22, 255);
  spAlpha->SetValue(100);
  spAlpha->OnChange = [this](TObject* Sender) { spAlphaChange(Sender); };

  pnlSampleO = PlaceDialogControl<TKytPanel>(this, this, u"pnlSampleO", 258, 176, 191, 43);
  pnlSampleO->SetBevelOuter(bvLowered);
  pnlSampleO->SetCaption(u"");
  pnlSampleO->SetSkinPostfix(u"_Delimeter");
  // Inset by one pixel on each side: 189 x 41 inside a panel of 191 x 43, leaving room for the
  // bevel.
  pnlSample = PlaceDialogControl<TKytLabel>(this, pnlSampleO, u"pnlSample", 1, 1, 189, 41);
  pnlSample->SetAlign(alClient);
  pnlSample->SetColor(clBtnFace);
  pnlSample->Font()->SetName(u"Arial");
  pnlSample->Font()->SetHeight(-11);
  pnlSample->Font()->SetColor(clBlack);
  pnlSample->Font()->SetCharset(RUSSIAN_CHARSET);
  pnlSample->SetAlignment(taCenter);
  pnlSample->SetLayout(tlCenter);
  pnlSample->SetCaption(u"Sample Text");
  KytPanel2 = MakeSeparator(this, u"KytPanel2", 4, 227, 445, 2);

  btnOk = MakeDialogButton(this, u"btnOk", 279, 235, 81, u"Ok",
                           [this](TObject* Sender) { btnOkClick(Sender); });
  btnCancel = MakeDialogButton(this, u"btnCancel", 367, 235, 81, u"Cancel",
                               [this](TObject* Sender) { btnCancelClick(Sender); });
  AlphaBlandTimer = MakeFadeTimer(this, [this](TObject* Sender) { AlphaBlandTimerTimer(Sender); });
  SkinForm = new TKytSkinForm(this);
  SkinForm->SetName(u"SkinForm");
  SkinLinks = new TKytSkinLinks(this);
  SkinLinks->SetName(u"SkinLinks");
}

// Images: 0 a TrueType face, 1 a raster face, 2 another kind, 3 to 6 bold, italic, underline and
// strikeout. A missing picture leaves the list empty.
void TfrmFontDialog::LoadPictures() {
  try {
    TBitmap strip;
    strip.LoadFromResourceName(0, u"KYT_FONTDIALOG");
    // Fuchsia pixels become transparent, and the strip is cut into images of the list's width.
    ilFontDialog->AddMasked(&strip, clFuchsia);
  } catch (const std::exception&) {
  }
}

// Works in two steps: the enumeration only collects, and the list is filled afterwards within one
// update.
void TfrmFontDialog::FillFontList() {
  std::vector<std::pair<String, TCharsetObject*>> faces;
  HDC dc = GetDC(nullptr);
  // With no face name given, GDI reports one font per family and not its separate styles.
  EnumFontsW(dc, nullptr, EnumFontsProc, reinterpret_cast<LPARAM>(&faces));
  ReleaseDC(nullptr, dc);
  TCheckListItems* items = FontName->Items();
  items->BeginUpdate();
  for (auto& [name, charset] : faces) {
    // FCharsets becomes the owner, while the list item keeps a plain pointer. The list must
    // therefore be emptied before FCharsets goes.
    FCharsets.emplace_back(charset);
    items->AddObject(name, charset);
  }
  items->EndUpdate();
}

// While the form is hidden it is enough to store the font, since FormShow reads it on the next
// show.
void TfrmFontDialog::SetDialogFont(TFont* Font) {
  pnlSample->Font()->Assign(Font);
  if (Visible()) FormShow(this);
}

void TfrmFontDialog::FormShow(TObject*) {
  eFontName->SetText(pnlSample->Font()->Name());
  // Setting the text can run eFontNameChange, which may put a listed face into the sample. Copying
  // the text back makes the sample use the name the edit shows.
  pnlSample->Font()->SetName(eFontName->Text());
  FontSize->SetValue(pnlSample->Font()->Size());
  const TFontStyles style = pnlSample->Font()->Style();
  btnBold->SetDown(style.Contains(fsBold));
  btnItalic->SetDown(style.Contains(fsItalic));
  btnUnderline->SetDown(style.Contains(fsUnderline));
  btnStrikeout->SetDown(style.Contains(fsStrikeOut));
  const TColor color = pnlSample->Font()->Color();
  // A colour not in the table gives -1, which ColorComboDrawItem shows as "Custom".
  ColorCombo->SetItemIndex(FindFontColorIndex(color));
  ShowFontRGB(color);
  if (FAlphaBlendShow) {
    StartDialogFadeIn(this, AlphaBlandTimer);
  }
  // Set last, so that filling the controls on opening is not reported as a change by the user.
  FShown = true;
}

void TfrmFontDialog::FormHide(TObject*) { FShown = false; }

void TfrmFontDialog::AlphaBlandTimerTimer(TObject*) { FinishDialogFadeIn(this, AlphaBlandTimer); }

void TfrmFontDialog::ReportChange() {
  if (FShown && FOnFontChange) FOnFontChange(this);
}

// Copies name and character set of the selected face to the sample; with no selection the sample
// keeps its font.
void TfrmFontDialog::SampleFromSelection() {
  const int index = FontName->ItemIndex();
  if (index < 0 || index >= FontName->Items()->Count()) return;
  pnlSample->Font()->SetName(FontName->Items()->Strings(index));
  if (auto* charset = static_cast<TCharsetObject*>(FontName->Items()->Objects(index)))
    pnlSample->Font()->SetCharset(charset->Charset);
}

// Selects the first face not below the typed text and completes the text to it, the added part
// selected for typing over.
void TfrmFontDialog::eFontNameChange(TObject*) {
  // Runs before the guard on purpose of order: a nested call, raised by SetText further down,
  // still brings the sample in step and then returns.
  SampleFromSelection();
  if (FUpdating) return;
  FUpdating = true;
  // Remembered so that the end can tell whether another face was selected; typing that stays on
  // the same face is not reported.
  const int before = FontName->ItemIndex();
  const String typed = eFontName->Text();
  const String lowered = Lowered(typed);
  TCheckListItems* items = FontName->Items();
  for (int i = 0; i < items->Count(); ++i) {
    const String name = items->Strings(i);
    // For "ar" in a list of Algerian, Arial and Batang, Algerian is below and is skipped, and
    // Arial is taken.
    if (Lowered(name) < lowered) continue;
    FontName->SetItemIndex(i);
    // Completes on a matching prefix: "ar" becomes "Arial" with 3 characters selected from
    // position 2. "ax" selects Batang but leaves the text as typed. Empty text matches the first
    // face.
    if (Lowered(name.substr(0, typed.size())) == lowered) {
      eFontName->SetText(name);
      if (TEdit* edit = eFontName->InnerEdit()) {
        edit->SetSelStart(static_cast<int>(typed.size()));
        edit->SetSelLength(static_cast<int>(name.size() - typed.size()));
      }
    }
    // The completed text raised no change when it was already whole.
    SampleFromSelection();
    break;
  }
  FUpdating = false;
  if (FontName->ItemIndex() != before) ReportChange();
}

void TfrmFontDialog::FontNameSelect(TObject*, int Index, bool Selected) {
  // A selection made by the search in eFontNameChange arrives with FUpdating set and must not
  // replace what is being typed.
  if (!Selected || FUpdating || Index < 0 || Index >= FontName->Items()->Count()) return;
  eFontName->SetText(FontName->Items()->Strings(Index));
  ReportChange();
}

void TfrmFontDialog::FontNameDrawItem(TCanvas* Canvas, int Index, const TRect& Rect, bool) {
  Canvas->FillRect(Rect);
  const auto* charset = static_cast<TCharsetObject*>(FontName->Items()->Objects(Index));
  const int itemHeight = FontName->ItemHeight();
  if (charset && charset->Kind >= 0)
    ilFontDialog->Draw(Canvas, Rect.Left, Rect.Top + (itemHeight - 16) / 2, charset->Kind);
  // A positive height counts the whole character cell, so 16 fits the default row height.
  Canvas->Font()->SetHeight(16);
  const String name = FontName->Items()->Strings(Index);
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  // The name of a symbol font would be unreadable in its own glyphs, so it is written in the
  // list's font, followed by a sample in the face.
  if (charset && charset->Charset == SYMBOL_CHARSET) {
    Canvas->Font()->SetName(FontName->Font()->Name());
    Canvas->Font()->SetCharset(FontName->Font()->Charset());
    Canvas->TextOut(Rect.Left + 18, Rect.Top + (itemHeight - Canvas->TextHeight(name)) / 2, name);
    // Measured while the list's font is still set; after the switch below, the width would be that
    // of the symbol glyphs.
    const int x = Canvas->TextWidth(name) + 24;
    Canvas->Font()->SetName(name);
    Canvas->Font()->SetCharset(SYMBOL_CHARSET);
    const String sample = u"AaBbCcDdEe";
    Canvas->TextOut(x, Rect.Top + (itemHeight - Canvas->TextHeight(sample)) / 2, sample);
    return;
  }
  Canvas->Font()->SetName(name);
  if (charset) Canvas->Font()->SetCharset(charset->Charset);
  Canvas->TextOut(Rect.Left + 18, Rect.Top + (itemHeight - Canvas->TextHeight(name)) / 2, name);
}

// Serves both the font list and the colour combo, so that Enter and Escape close the dialog from
// within them too.
void TfrmFontDialog::FontNameShortCut(TObject*, TWMKey& Key) {
  if (Key.CharCode() == VK_RETURN) btnOkClick(this);
  if (Key.CharCode() == VK_ESCAPE) btnCancelClick(this);
}

void TfrmFontDialog::FormShortCut(TWMKey& Msg, bool&) {
  if (Msg.CharCode() == VK_RETURN) btnOkClick(this);
  if (Msg.CharCode() == VK_ESCAPE) btnCancelClick(this);
}

void TfrmFontDialog::FontSizeChange(TObject*) {
  // Skips changes made by code, which would otherwise write back to the sample and be reported.
  if (FUpdating) return;
  pnlSample->Font()->SetSize(static_cast<int>(FontSize->GetValue()));
  ReportChange();
}

// Handles all four style buttons: the whole set is rebuilt from their current state, so it does
// not matter which one was clicked.
void TfrmFontDialog::btnBoldClick(TObject*) {
  TFontStyles style;
  if (btnBold->Down()) style << fsBold;
  if (btnItalic->Down()) style << fsItalic;
  if (btnUnderline->Down()) style << fsUnderline;
  if (btnStrikeout->Down()) style << fsStrikeOut;
  pnlSample->Font()->SetStyle(style);
  ReportChange();
}

void TfrmFontDialog::ColorComboClick(TObject*) {
  const int index = ColorCombo->ItemIndex();
  if (index < 0 || index >= FColorCount) return;
  // The spins are set with FUpdating on, so they do not pass the colour on themselves; the next
  // line has to set it on the sample.
  ShowFontRGB(FontColorValues[index]);
  SetSampleColor(FontColorValues[index]);
  ReportChange();
}

// An index outside the table stands for a colour with no name and is drawn with the sample's
// current colour.
void TfrmFontDialog::ColorComboDrawItem(TCanvas* Canvas, int Index, const TRect& Rect, bool) {
  Canvas->FillRect(Rect);
  String text = u"Custom";
  TColor color = pnlSample->Font()->Color();
  if (Index >= 0 && Index < FColorCount) {
    text = ColorCombo->GetItems()->Strings(Index);
    color = FontColorValues[Index];
  }
  const int height = Rect.Height();
  // The colour box is a square as high as the row. In a row of 16 it spans 1 to 15 and the text
  // starts at 18.
  RECT textRect{Rect.Left + height + 2, Rect.Top, Rect.Right, Rect.Bottom};
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  DrawText(Canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &textRect,
           DT_NOPREFIX | DT_BOTTOM | DT_SINGLELINE);
  Canvas->Brush()->SetColor(color);
  Canvas->Rectangle(Rect.Left + 1, Rect.Top + 1, Rect.Left + height - 1, Rect.Bottom - 1);
}

void TfrmFontDialog::FixedRGBChange(TObject*) {
  if (FUpdating) return;
  // Packed with red in the lowest byte: red 255, green 128 and blue 0 give 0x0080FF.
  const auto color =
      static_cast<TColor>((FixedR->GetValue() & 0xFF) | (FixedG->GetValue() & 0xFF) << 8 |
                          (FixedB->GetValue() & 0xFF) << 16);
  ColorCombo->SetItemIndex(FindFontColorIndex(color));
  SetSampleColor(color);
  // Going from one unnamed colour to another leaves the index at -1, so the box has to be
  // repainted explicitly.
  ColorCombo->Invalidate();
  ReportChange();
}

// A font has no alpha, so the value stays in the spin and the listener is merely told of the
// change.
void TfrmFontDialog::spAlphaChange(TObject*) { ReportChange(); }

void TfrmFontDialog::btnOkClick(TObject*) { SetModalResult(mrOk); }

// The sample font keeps the edited values, so the caller has to check the modal result before
// using it.
void TfrmFontDialog::btnCancelClick(TObject*) { SetModalResult(mrCancel); }

// Compares the exact value; where two names share one colour, the first in sorted order is
// returned.
int TfrmFontDialog::FindFontColorIndex(TColor Color) const {
  for (int i = 0; i < FColorCount; ++i)
    if (FontColorValues[i] == Color) return i;
  return -1;
}

void TfrmFontDialog::SetSampleColor(TColor Color) { pnlSample->Font()->SetColor(Color); }

void TfrmFontDialog::ShowFontRGB(TColor Color) {
  if (FUpdating) return;
  // Without the guard, each SetValue could run FixedRGBChange on a mix of old and new parts. Going
  // from red to blue, the sample would turn black after the first step.
  FUpdating = true;
  FixedR->SetValue(Color & 0xFF);
  FixedG->SetValue(Color >> 8 & 0xFF);
  FixedB->SetValue(Color >> 16 & 0xFF);
  FUpdating = false;
}
