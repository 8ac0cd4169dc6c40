/*
 * Builds a colour dialog in code and keeps one colour in step across two colour grids, a colour
 * cube, three spins, a hex field and a list of names. A change in one of them runs its handler,
 * which passes the colour on to the others, partly through FollowCube and ShowRGB. FUpdatingRGB
 * and FUpdatingHex stop the spins and the hex field from answering changes made by the code
 * itself. The brush of FixedNewColor holds the current choice until OK copies it to FColor. The
 * colour and the flags for the enabled pages must be set before the form is shown, because
 * FormShow reads them to fill the list and the controls.
 */
#include "kyt/KytColorDialogForm.h"

#include <cstdint>

#include "kyt/KytDialogFrame.h"
#include "kyt/base/KytColorNames.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// The form owns the label and frees it, while Parent decides where it shows and what Left and Top
// are measured from.
TLabel* MakeLabel(TfrmColorDialog* Form, TWinControl* Parent, const char16_t* Name, int Left,
                  int Top, const char16_t* Caption) {
  auto* label = new TLabel(Form);
  label->SetName(Name);
  label->SetParent(Parent);
  label->SetLeft(Left);
  label->SetTop(Top);
  label->SetCaption(Caption);
  return label;
}

// Meant to sit across the top edge of a frame like the caption of a group box. lblReference covers
// 3 to 16 while its frame starts at 9, so the label interrupts the line, and the blanks around the
// caption keep the text off it.
TKytLabel* MakeGroupLabel(TfrmColorDialog* Form, const char16_t* Name, int Left, int Top, int Width,
                          const char16_t* Caption) {
  auto* label = PlaceDialogControl<TKytLabel>(Form, Form, Name, Left, Top, Width, 13);
  label->SetColor(clBtnFace);
  label->SetCaption(Caption);
  return label;
}

// Serves both as a group frame and, at a thickness of 2 with a lowered inner bevel, as a dividing
// line.
TKytPanel* MakeFrame(TfrmColorDialog* Form, TWinControl* Parent, const char16_t* Name, int Left,
                     int Top, int Width, int Height, TBevelCut Inner, TBevelCut Outer) {
  auto* panel = PlaceDialogControl<TKytPanel>(Form, Parent, Name, Left, Top, Width, Height);
  panel->SetBevelInner(Inner);
  panel->SetBevelOuter(Outer);
  panel->SetCaption(u"");
  return panel;
}

// With no outline, the brush alone makes up the swatch. The brush colour is also data:
// btnOKDrawImageClick reads the result from it.
TShape* MakeSwatch(TfrmColorDialog* Form, TWinControl* Parent, const char16_t* Name, int Top) {
  auto* shape = PlaceDialogControl<TShape>(Form, Parent, Name, 79, Top, 65, 25);
  shape->Pen()->SetStyle(psClear);
  return shape;
}

// The clear brush leaves just the outline, one pixel up and left of the grid that is placed at 41,
// 39.
TShape* MakeGridFrame(TfrmColorDialog* Form, TWinControl* Parent, const char16_t* Name, int Size) {
  auto* shape = PlaceDialogControl<TShape>(Form, Parent, Name, 40, 38, Size, Size);
  shape->Brush()->SetStyle(bsClear);
  shape->Pen()->SetColor(cl3DDkShadow);
  return shape;
}

TKytPage* MakePage(TfrmColorDialog* Form, TKytTabControl* Control, const char16_t* Name,
                   const char16_t* Caption) {
  auto* page = new TKytPage(Form);
  page->SetName(Name);
  page->SetCaption(Caption);
  page->SetTabControl(Control);
  return page;
}

// FormShow keeps the colour itself in the item's object slot, cast to a pointer. The slot must
// therefore not be used as an object or freed; this cast is the way to read it.
TColor ItemColor(TStrings* Items, int Index) {
  return static_cast<TColor>(reinterpret_cast<std::intptr_t>(Items->Objects(Index)));
}

}  // namespace

TfrmColorDialog::TfrmColorDialog(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmColorDialog");
  BuildControls();
  Loaded();
  // The two halves of the table are sorted apart so that the system colours stay together from
  // kNamedColorCount on. FormShow cuts the list at that index, and a single sort over everything
  // would mix the halves. Both bounds are inclusive.
  SortColors(ColorNames, ColorValues, 0, kNamedColorCount - 1);
  SortColors(ColorNames, ColorValues, kNamedColorCount, kColorTableCount - 1);
  if (ivPicker) {
    ivPicker->SetShowBorder(false);
    ivPicker->SetWindowStyle(0);
  }
  Screen->SetCursors(crKytPipette, LoadCursor(nullptr, u"PIPETTE"));
}

TfrmColorDialog::~TfrmColorDialog() {
  // The frame hooks this form's window procedure: it goes while the form is whole.
  delete FAppPerfect;
  FAppPerfect = nullptr;
  ReleaseScreenPixels();
}

// The handlers of the controls made here are attached after their properties are set, so setting
// up cannot call a handler that uses controls not yet created. The cube's handler, for example,
// reaches the spins, the hex field and the name list, all made further down.
void TfrmColorDialog::BuildControls() {
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetCaption(u"Select Color");
  SetColor(clBtnFace);
  Font()->SetName(u"MS Sans Serif");
  Font()->SetHeight(-11);
  SetPosition(poMainFormCenter);
  SetClientWidth(449);
  SetClientHeight(338);
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnShortCut = [this](TWMKey& Msg, bool& Handled) { FormShortCut(Msg, Handled); };

  PageControl1 = PlaceDialogControl<TKytTabControl>(this, this, u"PageControl1", 8, 8, 263, 284);
  PageControl1->SetColor(clBtnFace);
  PageControl1->SetBorderColor(clBlack);
  PageControl1->HotFont()->SetName(u"MS Sans Serif");
  FixedTabSheet = MakePage(this, PageControl1, u"FixedTabSheet", u"Fixed");
  // 177 is the grid's 175 plus one pixel of outline on each side.
  Shape9 = MakeGridFrame(this, FixedTabSheet, u"Shape9", 177);
  ColorGridModel =
      PlaceDialogControl<TKytColorGrid>(this, FixedTabSheet, u"ColorGridModel", 41, 39, 175, 175);
  ColorGridModel->SetStyle(clgFixed);
  ColorGridModel->SetShowHint(false);
  ColorGridModel->OnChange = [this](TColor Color) { ColorGridModelChange(Color); };
  SystemTabSheet = MakePage(this, PageControl1, u"SystemTabSheet", u"System");
  Shape10 = MakeGridFrame(this, SystemTabSheet, u"Shape10", 175);
  SysColorGridModel = PlaceDialogControl<TKytColorGrid>(this, SystemTabSheet, u"SysColorGridModel",
                                                        41, 39, 175, 175);
  SysColorGridModel->SetStyle(clgSystem);
  SysColorGridModel->OnChange = [this](TColor Color) { SysColorGridModelChange(Color); };
  ModelsTabSheet = MakePage(this, PageControl1, u"ModelsTabSheet", u"Models");
  RGBModelFrame =
      PlaceDialogControl<TKytColorModel>(this, ModelsTabSheet, u"RGBModelFrame", 12, 8, 230, 245);
  RGBModelFrame->OnChange = [this](TObject* Sender) { RGBModelFrameupdTimerTimer(Sender); };

  KytPanel1 = MakeFrame(this, this, u"KytPanel1", 280, 9, 2, 283, bvLowered, bvNone);
  KytPanel2 = MakeFrame(this, this, u"KytPanel2", 8, 299, 434, 2, bvLowered, bvNone);

  KytPanel3 = MakeFrame(this, this, u"KytPanel3", 290, 9, 153, 77, bvRaised, bvLowered);
  lblReference = MakeGroupLabel(this, u"lblReference", 299, 3, 56, u" Reference ");
  Label8 = MakeLabel(this, KytPanel3, u"Label8", 12, 18, u"Old Color");
  Label9 = MakeLabel(this, KytPanel3, u"Label9", 12, 45, u"New Color");
  FixedOldColor = MakeSwatch(this, KytPanel3, u"FixedOldColor", 14);
  FixedNewColor = MakeSwatch(this, KytPanel3, u"FixedNewColor", 38);

  KytPanel4 = MakeFrame(this, this, u"KytPanel4", 290, 99, 152, 104, bvRaised, bvLowered);
  Label1 = MakeGroupLabel(this, u"Label1", 299, 93, 65, u" Components ");
  Label10 = MakeLabel(this, KytPanel4, u"Label10", 12, 21, u"Red");
  Label11 = MakeLabel(this, KytPanel4, u"Label11", 12, 46, u"Green");
  Label12 = MakeLabel(this, KytPanel4, u"Label12", 12, 71, u"Blue");
  // Pointers to the three members let one loop build the spins and still fill FixedR, FixedG and
  // FixedB.
  TKytSpin** spins[3] = {&FixedR, &FixedG, &FixedB};
  const char16_t* spinNames[3] = {u"FixedR", u"FixedG", u"FixedB"};
  for (int i = 0; i < 3; ++i) {
    // The step of 25 matches the labels beside the spins: the third spin is at 17 + 50 = 67, next
    // to the label at 71.
    TKytSpin* spin =
        PlaceDialogControl<TKytSpin>(this, KytPanel4, spinNames[i], 79, 17 + 25 * i, 65, 20);
    spin->SetMax(255);
    spin->SetSBFaceColorEnd(clBlack);
    spin->SetSBActiveFaceColorEnd(clBlack);
    spin->SetSBDownFaceColorEnd(clBlack);
    // All three spins share these handlers, whatever the names say; the key handlers only tell
    // FixedRGBChange whether a key is down.
    spin->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
      FixedRKeyDown(Sender, Key, Shift);
    };
    spin->OnKeyUp = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
      FixedRKeyUp(Sender, Key, Shift);
    };
    spin->OnChange = [this](TObject* Sender) { FixedRGBChange(Sender); };
    *spins[i] = spin;
  }

  KytPanel5 = MakeFrame(this, this, u"KytPanel5", 290, 214, 152, 35, bvRaised, bvLowered);
  lblHex = MakeGroupLabel(this, u"lblHex", 299, 207, 13, u" # ");
  FixedHex = PlaceDialogControl<TKytEdit>(this, KytPanel5, u"FixedHex", 8, 7, 135, 21);
  FixedHex->SetCursor(crIBeam);
  FixedHex->OnKeyPress = [this](TObject* Sender, char16_t& Key) { FixedHexKeyPress(Sender, Key); };
  FixedHex->OnChange = [this](TObject* Sender) { FixedHexChange(Sender); };

  BuildPicker();

  Label13 = MakeLabel(this, this, u"Label13", 291, 254, u"Name");
  FixedName = PlaceDialogControl<TKytComboBox>(this, this, u"FixedName", 291, 271, 151, 21);
  FixedName->SetStyle(sDrobDownList);
  FixedName->SetDownBtnFaceColor(clBtnShadow);
  FixedName->SetDownBtnFaceColorEnd(clBtnFace);
  FixedName->OnDrawItem = [this](TCanvas* Canvas, int Index, const TRect& Rect, bool Selected) {
    FixedNameDrawItem(Canvas, Index, Rect, Selected);
  };
  FixedName->OnShortCut = [this](TObject* Sender, TWMKey& Key) { FixedNameShortCut(Sender, Key); };
  FixedName->OnClick = [this](TObject* Sender) { FixedNameClick(Sender); };

  btnOk = MakeDialogButton(this, u"btnOk", 289, 307, 73, u"OK",
                           [this](TObject* Sender) { btnOKDrawImageClick(Sender); });
  btnCancel = MakeDialogButton(this, u"btnCancel", 369, 307, 73, u"Cancel",
                               [this](TObject* Sender) { btnCancelDrawImageClick(Sender); });
  AlphaBlandTimer = MakeFadeTimer(this, [this](TObject* Sender) { AlphaBlandTimerTimer(Sender); });
  SkinForm = new TKytSkinForm(this);
  SkinForm->SetName(u"SkinForm");
}

void TfrmColorDialog::FormShow(TObject*) {
  // Picks the half-open range of table entries to list. Without system colours it ends where they
  // begin; with system colours alone it starts there. In the other cases the range stays as it
  // was.
  if (!FSystemEnabled) {
    FNameEnd = kNamedColorCount;
  } else if (!FFixedEnabled && !FModelsEnabled) {
    FFirstName = kNamedColorCount;
  }
  TStrings* items = FixedName->GetItems();
  // Emptied first, so that showing the form again does not add the names twice.
  items->Clear();
  for (int i = FFirstName; i < FNameEnd; ++i)
    items->AddObject(ColorNames[i],
                     reinterpret_cast<TObject*>(static_cast<std::intptr_t>(ColorValues[i])));
  FixedOldColor->Brush()->SetColor(FColor);
  FixedNewColor->Brush()->SetColor(FColor);
  // A system colour reference shows its present value in the cube, the spins and the hex field.
  const TColor rgb = static_cast<TColor>(ColorToRGB(FColor));
  RGBModelFrame->SetMyColor2(rgb);
  ShowRGB(rgb);
  ColorGridModel->SetColor(FColor);
  // A colour without a name gives -1, which FixedNameDrawItem shows as "Custom".
  FixedName->SetItemIndex(FindColorIndex(FColor));
  if (FFixedEnabled || FSystemEnabled || FModelsEnabled) {
    PageControl1->SetActivePageIndex(0);
  } else {
    PageControl1->SetActivePage(FixedTabSheet);
  }
  if (FAlphaBlendShow) {
    StartDialogFadeIn(this, AlphaBlandTimer);
  }
}

void TfrmColorDialog::AlphaBlandTimerTimer(TObject*) { FinishDialogFadeIn(this, AlphaBlandTimer); }

// Takes the colour from the grid, not from the argument. Fixed colours go to the cube and to
// ShowRGB as they are, unlike system colours, which must be resolved first.
void TfrmColorDialog::ColorGridModelChange(TColor) {
  const TColor color = ColorGridModel->GetColor();
  SetNewColor(color);
  FixedName->SetItemIndex(FindColorIndex(color));
  FixedName->Invalidate();
  RGBModelFrame->SetMyColor2(color);
  ShowRGB(color);
}

// OK then returns the reference itself.
void TfrmColorDialog::SysColorGridModelChange(TColor) {
  // The swatch gets the unresolved reference, and that is what OK picks up. The cube, the spins
  // and the hex field need red, green and blue parts, so they get the resolved value.
  const TColor color = SysColorGridModel->GetColor();
  SetNewColor(color);
  FixedName->SetItemIndex(FindColorIndex(color));
  FixedName->Invalidate();
  RGBModelFrame->SetMyColor2(static_cast<TColor>(ColorToRGB(color)));
  ShowRGB(RGBModelFrame->GetMyColor2());
}

// A system colour chosen by name yields its present value, not the reference.
void TfrmColorDialog::FixedNameClick(TObject*) {
  const int index = FixedName->ItemIndex();
  // An index of -1 means that nothing is selected, and there is no item to read a colour from.
  if (index < 0 || index >= FixedName->GetItems()->Count()) return;
  const TColor color = ItemColor(FixedName->GetItems(), index);
  RGBModelFrame->SetMyColor2(static_cast<TColor>(ColorToRGB(color)));
  // The system grid gets the colour as listed, possibly a reference, while the fixed grid gets the
  // resolved value read back from the cube.
  SysColorGridModel->SetColor(color);
  const TColor target = RGBModelFrame->GetMyColor2();
  ColorGridModel->SetColor(target);
  ShowRGB(target);
  // Done last so that the swatch ends up with the resolved value, even if setting a grid were to
  // run its change handler and store the reference.
  SetNewColor(target);
}

void TfrmColorDialog::RGBModelFrameupdTimerTimer(TObject*) { FollowCube(); }

// Spreads the cube's present colour to the other controls but does not set the cube, so it can
// answer the cube's own change event without starting another. The spin and hex handlers call it
// after moving the cube, with their own flag still set, so ShowRGB leaves the control being edited
// alone.
void TfrmColorDialog::FollowCube() {
  const TColor color = RGBModelFrame->GetMyColor();
  SetNewColor(color);
  ShowRGB(color);
  ColorGridModel->SetColor(color);
  FixedName->SetItemIndex(FindColorIndex(color));
  FixedName->Invalidate();
}

void TfrmColorDialog::FixedRKeyDown(TObject*, WORD&, TShiftState) { FKeyHeld = true; }

void TfrmColorDialog::FixedRKeyUp(TObject*, WORD&, TShiftState) { FKeyHeld = false; }

TColor TfrmColorDialog::SpinColor() {
  // Red is the lowest byte, as in a Windows COLORREF: 255, 128 and 0 give 255 + 128 * 256 = 33023.
  // The masks keep a value outside 0 to 255 from spilling into the next part.
  return static_cast<TColor>((FixedR->GetValue() & 0xFF) | (FixedG->GetValue() & 0xFF) << 8 |
                             (FixedB->GetValue() & 0xFF) << 16);
}

// Typed values make the cube jump; the arrow buttons make it glide, and its steps come back here.
void TfrmColorDialog::FixedRGBChange(TObject*) {
  if (FUpdatingRGB) return;
  // Stays set until FollowCube is done, so the hex field is refreshed while the spins keep what
  // the user entered.
  FUpdatingRGB = true;
  const TColor color = SpinColor();
  if (FKeyHeld) {
    RGBModelFrame->SetMyColor2(color);
  } else {
    RGBModelFrame->SetMyColor(color);
  }
  FollowCube();
  FUpdatingRGB = false;
  FixedName->Invalidate();
}

void TfrmColorDialog::FixedHexChange(TObject*) {
  if (FUpdatingHex) return;
  FUpdatingHex = true;
  String text = FixedHex->Text();
  // The key filter limits typing, but pasted text can be longer: "FF8000AA" is cut to "FF8000".
  // The flag is already set, so the change caused by SetText returns at once.
  if (text.size() > 6) {
    text.resize(6);
    FixedHex->SetText(text);
  }
  // Text that does not convert changes nothing else, so the other controls keep the last valid
  // colour while the user is still typing.
  if (TColor color = 0; HexTextToColor(text, color)) {
    RGBModelFrame->SetMyColor2(color);
    FollowCube();
  }
  FUpdatingHex = false;
  FixedHex->Invalidate();
}

void TfrmColorDialog::FixedHexKeyPress(TObject*, char16_t& Key) {
  // A negative key state means that Ctrl is down. Such combinations and Backspace must pass, or
  // the digit test below would swallow them.
  if (GetKeyState(VK_CONTROL) < 0 || Key == u'\b') return;
  const bool digit =
      (Key >= u'0' && Key <= u'9') || (Key >= u'A' && Key <= u'F') || (Key >= u'a' && Key <= u'f');
  TEdit* edit = FixedHex->InnerEdit();
  // A full field still takes a digit when some text is selected, since the digit replaces it.
  // Setting Key to 0 discards the character.
  const bool room = FixedHex->Text().size() != 6 || (edit && edit->SelLength() > 0);
  if (!digit || !room) Key = 0;
}

void TfrmColorDialog::FixedNameDrawItem(TCanvas* Canvas, int Index, const TRect& Rect, bool) {
  // Has to come before the brush is changed for the swatch below, as it fills the row with the
  // colour the canvas arrives with.
  Canvas->FillRect(Rect);
  String text = u"Custom";
  // The fallback for an index outside the list: the colour now in the spins, under the text
  // "Custom".
  TColor color = SpinColor();
  if (Index >= 0 && Index < FixedName->GetItems()->Count()) {
    text = FixedName->GetItems()->Strings(Index);
    color = ItemColor(FixedName->GetItems(), Index);
  }
  // The row height sets the size of the swatch. In a row 16 high it spans 1 to 15 from the left
  // and the text starts at 18.
  const int height = Rect.Height();
  RECT textRect{Rect.Left + height + 2, Rect.Top, Rect.Right, Rect.Bottom};
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  // DT_NOPREFIX draws an ampersand as it is instead of underlining the next letter.
  DrawText(Canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &textRect,
           DT_NOPREFIX | DT_LEFT | DT_TOP);
  Canvas->Brush()->SetColor(color);
  Canvas->Rectangle(Rect.Left + 1, Rect.Top + 1, Rect.Left + height - 1, Rect.Bottom - 1);
}

void TfrmColorDialog::btnOKDrawImageClick(TObject*) {
  // Can be a system colour reference if the last choice came from the system grid. Cancel does not
  // touch FColor, so the colour set before showing remains.
  FColor = FixedNewColor->Brush()->Color();
  SetModalResult(mrOk);
}

void TfrmColorDialog::btnCancelDrawImageClick(TObject*) { SetModalResult(mrCancel); }

// Lets Return and Escape close the dialog from the form's shortcut event. Handled is left as it
// came in.
void TfrmColorDialog::FormShortCut(TWMKey& Msg, bool&) {
  if (Msg.CharCode() == VK_RETURN) btnOKDrawImageClick(this);
  if (Msg.CharCode() == VK_ESCAPE) btnCancelDrawImageClick(this);
}

// The name list has a shortcut event of its own, so the same two keys are answered here as well.
void TfrmColorDialog::FixedNameShortCut(TObject*, TWMKey& Key) {
  if (Key.CharCode() == VK_RETURN) btnOKDrawImageClick(this);
  if (Key.CharCode() == VK_ESCAPE) btnCancelDrawImageClick(this);
}

void TfrmColorDialog::ShowRGB(TColor Color) {
  // Expects a resolved colour: a system reference is negative and would give negative parts. 33023
  // splits into 33023 % 256 = 255, 33023 / 256 % 256 = 128 and 33023 / 65536 = 0.
  const int red = Color % 256, green = Color / 256 % 256, blue = Color / 65536;
  // Without the flag, setting red would run FixedRGBChange at once, and that would build a colour
  // from the new red and the old green and blue. When the flag is already set, a spin is the
  // source and must not be overwritten.
  if (!FUpdatingRGB) {
    FUpdatingRGB = true;
    FixedR->SetValue(red);
    FixedG->SetValue(green);
    FixedB->SetValue(blue);
    FUpdatingRGB = false;
  }
  if (!FUpdatingHex) {
    FUpdatingHex = true;
    FixedHex->SetText(ColorHexText(static_cast<TColor>(red | green << 8 | blue << 16)));
    FUpdatingHex = false;
  }
}

void TfrmColorDialog::SetNewColor(TColor Color) { FixedNewColor->Brush()->SetColor(Color); }

int TfrmColorDialog::FindColorIndex(TColor Color) {
  TStrings* items = FixedName->GetItems();
  for (int i = 0; i < items->Count(); ++i) {
    const TColor value = ItemColor(items, i);
    // Matches a system reference to itself and a plain colour to a reference's present value. The
    // first hit wins, and as named colours are listed before system ones, a plain colour found in
    // both gets its ordinary name.
    if (value == Color || static_cast<TColor>(ColorToRGB(value)) == Color) return i;
  }
  return -1;
}
