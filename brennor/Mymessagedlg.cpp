/*
 * Shows message boxes with a choice of icon, up to three buttons, an optional check box and an
 * optional link. The Show functions at the end each create a fresh TfrmDlg, fill it, set up its
 * buttons, apply a colour scheme and run it modally. Button results follow from the button
 * captions, so the texts must be loaded and the check row made visible or hidden before the
 * buttons are set up. On showing, the box grows to fit its message and may start a countdown that
 * presses the first button by itself.
 */
#include "brennor/Mymessagedlg.h"

#include <memory>

#include "brennor/Common.h"
#include "brennor/FormHead.h"
#include "platform/langpack/siComp.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/PngImageList.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbheader.h"

TfrmDlg* frmDlg = nullptr;

namespace {

// IconPicture returns indexes up to 5, so all six pictures are needed.
constexpr int kIconCount = 6;

// Picture of ilIcons for an icon kind.
int IconPicture(int IconKind) {
  // The picture order differs from the kind order: kind 4 takes picture 5 and kind 6 takes picture
  // 3. A kind outside 2 to 6 falls back to picture 2.
  switch (IconKind) {
    case 2: return 0;
    case 3: return 1;
    case 4: return 5;
    case 5: return 4;
    case 6: return 3;
    default: return 2;
  }
}

// The three buttons differ only in name and left edge; SetUpButtons later moves or hides them.
// Without dmCommon the button simply gets no skin data.
TspSkinButton* MakeButton(TfrmDlg* Form, const char16_t* Name, int Left) {
  auto* button = new TspSkinButton(Form);
  button->SetName(Name);
  button->SetParent(Form);
  button->SetBounds(Left, 124, 100, 25);
  if (dmCommon) button->SetSkinData(dmCommon->spSkinData1);
  return button;
}

// The owner of a box: the application's main form once there is one.
TComponent* BoxOwner() { return Application->MainForm(); }

}  // namespace

TfrmDlg::TfrmDlg(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmDlg");
  SetBorderStyle(bsSingle);
  SetBorderIcons({});
  SetPosition(poScreenCenter);

  spDynamicSkinForm1 = FixedSkinForm(this, dmCommon ? dmCommon->spSkinData1 : nullptr);
  spDynamicSkinForm1->SetDraggable(false);
  SetClientWidth(353);
  SetClientHeight(158);

  pnlTop = new TPanel(this);
  pnlTop->SetName(u"pnlTop");
  pnlTop->SetParent(this);
  pnlTop->SetBounds(0, 0, 353, 113);
  pnlTop->SetBevelOuter(bvNone);
  pnlTop->SetBorderWidth(3);
  pnlTop->SetColor(clWhite);
  pnlTop->SetCaption(u"");

  imgIcon = new TImage(this);
  imgIcon->SetName(u"imgIcon");
  imgIcon->SetParent(pnlTop);
  imgIcon->SetBounds(8, 13, 60, 85);

  Label1 = new TLabel(this);
  Label1->SetName(u"Label1");
  Label1->SetParent(pnlTop);
  Label1->Constraints()->MinWidth = 269;
  Label1->Constraints()->MinHeight = 85;
  Label1->SetBounds(76, 13, 269, 85);
  Label1->SetWordWrap(true);
  Label1->SetLayout(tlCenter);
  Label1->SetTransparent(true);
  Label1->SetAutoSize(true);

  lblLink = new TspSkinStdLabel(this);
  lblLink->SetName(u"lblLink");
  lblLink->SetParent(pnlTop);
  lblLink->SetBounds(258, 94, 87, 13);
  lblLink->SetAlignment(taRightJustify);
  lblLink->SetLink(true);
  lblLink->SetUseSkinFont(false);
  lblLink->DefaultFont()->SetStyle({fsBold, fsUnderline});
  lblLink->DefaultFont()->SetColor(clNavy);
  lblLink->SetCursor(crHandPoint);
  lblLink->SetVisible(false);
  // The address is read at the click, so SetLink can supply it after construction. Following the
  // link also ends the box, with the same result as cancelling.
  lblLink->OnClick = [this](TObject*) {
    OpenUrlInBrowser(FLinkAddress);
    CloseWith(mrCancel);
  };

  spSkinBevel1 = new TspSkinBevel(this);
  spSkinBevel1->SetName(u"spSkinBevel1");
  spSkinBevel1->SetParent(pnlTop);
  spSkinBevel1->SetShape(bsBottomLine);
  spSkinBevel1->SetBounds(0, 111, 353, 2);

  MyButton1 = MakeButton(this, u"MyButton1", 20);
  MyButton2 = MakeButton(this, u"MyButton2", 127);
  MyButton3 = MakeButton(this, u"MyButton3", 235);
  // The results are read at the click, not captured here, because SetUpButtons decides them later.
  // The third button has no such field: it gives mrCancel whatever its caption says.
  MyButton1->OnClick = [this](TObject*) { CloseWith(FResult1); };
  MyButton2->OnClick = [this](TObject*) { CloseWith(FResult2); };
  MyButton3->OnClick = [this](TObject*) { CloseWith(mrCancel); };

  chInFuture = new TspSkinCheckRadioBox(this);
  chInFuture->SetName(u"chInFuture");
  chInFuture->SetParent(this);
  chInFuture->SetBounds(8, 117, 353, 17);
  chInFuture->SetVisible(false);
  bRequeried = new TspSkinBevel(this);
  bRequeried->SetName(u"bRequeried");
  bRequeried->SetParent(this);
  bRequeried->SetShape(bsTopLine);
  bRequeried->SetBounds(0, 134, 353, 2);
  bRequeried->SetVisible(false);
  if (dmCommon) {
    for (TspSkinCustomControl* control : std::initializer_list<TspSkinCustomControl*>{chInFuture, bRequeried, spSkinBevel1, lblLink})
      control->SetSkinData(dmCommon->spSkinData1);
  }

  ilIcons = new TspPNGImageList(this);
  ilIcons->SetName(u"ilIcons");
  ilIcons->SetWidth(60);
  ilIcons->SetHeight(85);
  // Pictures are added in file number order, since IconPicture's return values are positions in
  // this list.
  for (int i = 0; i < kIconCount; ++i) ilIcons->AddPngFile(ResourceFile(u"brennor/box/" + IntToStr(i), u"png"));

  // Created stopped with a one-second interval; FormShow enables it if a countdown is wanted.
  tmSkip = StoppedTimer(this, u"tmSkip", 1000, [this](TObject* Sender) { tmSkipTimer(Sender); });

  siLang1 = FormLang(this);
  KytFormShadow = FormShadow(this);

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  spDynamicSkinForm1->OnShortCut = [this](TWMKey& Msg, bool& Handled) { FormShortCut(Msg, Handled); };
  Loaded();
}

// SetUpButtons recognises buttons by comparing captions with these fields. This has to run first
// wherever a button set is used, or the captions and the results derived from them would not be
// the loaded ones.
void TfrmDlg::LoadButtonTexts() {
  msgInfoCancel = LoadLangText(siLang1, u"msgInfoCancel", u"Cancel");
  msgInfoNo = LoadLangText(siLang1, u"msgInfoNo", u"No");
  msgInfoContinue = LoadLangText(siLang1, u"msgInfoContinue", u"Continue");
  msgInfoRetry = LoadLangText(siLang1, u"msgInfoRetry", u"Retry");
  msgOK = LoadLangText(siLang1, u"msgOK", u"OK");
  msgInfoYes = LoadLangText(siLang1, u"msgInfoYes", u"Yes");
  msgSkip = LoadLangText(siLang1, u"msgSkip", u"Skip");
  msgSkipAll = LoadLangText(siLang1, u"msgSkipAll", u"Skip all");
  msgHelp = LoadLangText(siLang1, u"msgHelp", u"Help");
}

void TfrmDlg::SetIcon(int IconKind) {
  TBitmap picture;
  picture.SetWidth(60);
  picture.SetHeight(85);
  picture.Canvas()->Brush()->SetColor(clWhite);
  picture.Canvas()->FillRect(TRect(0, 0, 60, 85));
  const int index = IconPicture(IconKind);
  // An index past the loaded pictures leaves the white rectangle instead of drawing outside the
  // list.
  if (index < ilIcons->Count()) ilIcons->DrawAlpha(picture.Canvas(), 0, 0, index);
  imgIcon->Picture()->SetGraphic(&picture);
  imgIcon->SetTag(index);
}

// The base is kept apart from the visible caption so that each countdown tick can rebuild the
// title instead of appending to the previous number.
void TfrmDlg::SetCaptionBase(const String& Value) {
  FCaptionBase = Value;
  SetCaption(Value);
}

void TfrmDlg::SetLink(const String& Text, const String& Address) {
  FLinkAddress = Address;
  lblLink->SetCaption(Text);
  lblLink->SetVisible(true);
}

// Run this once per box, after the visibility of bRequeried is settled: with the check row shown,
// every call adds another 13 to the height. The row's line at 134 puts the buttons at 143 instead
// of 124, in a client area of 171 instead of 158.
void TfrmDlg::SetUpButtons(const String& Text1, const String& Text2, const String& Text3) {
  if (bRequeried->Visible()) {
    for (TspSkinButton* button : {MyButton1, MyButton2, MyButton3}) button->SetTop(bRequeried->Top() + 9);
    SetClientHeight(ClientHeight() + 13);
  }
  MyButton1->SetCaption(Text1);
  MyButton2->SetCaption(Text2);
  MyButton3->SetCaption(Text3);

  // Order matters: the two special OK pairs must be tested before the general OK case, which would
  // otherwise swallow them. OK with Skip all yields mrOk and mrIgnore, while OK with Cancel yields
  // mrOk and mrCancel. Captions that match no case leave the results as they were.
  if (Text1 == msgInfoYes) SetResults(mrYes, mrNo);
  else if (Text1 == msgOK && Text2 == msgSkipAll) SetResults(mrOk, mrIgnore);
  else if (Text1 == msgOK && Text2 == msgHelp) SetResults(mrOk, mrRetry);
  else if (Text1 == msgOK || Text1 == msgInfoRetry || Text1 == msgInfoContinue) SetResults(mrOk, mrCancel);
  else if (Text1 == msgSkip) SetResults(mrYes, mrYesToAll);

  const int half = ClientWidth() / 2;
  // A lone button is centred: (353 - 100) / 2 puts it at 126. If the first text is empty too, the
  // third button is the one kept, so it closes with mrCancel even when it reads Continue.
  if (Text2.empty()) {
    MyButton2->SetVisible(false);
    if (!Text1.empty()) {
      MyButton3->SetVisible(false);
      MyButton1->SetLeft((ClientWidth() - MyButton1->Width()) / 2);
    } else {
      MyButton1->SetVisible(false);
      MyButton3->SetLeft((ClientWidth() - MyButton3->Width()) / 2);
    }
  } else if (Text3.empty()) {
    // Two buttons sit either side of the middle with a gap of 6: half is 176, so they start at 73
    // and 179. Three buttons keep their designed places.
    MyButton3->SetVisible(false);
    MyButton1->SetLeft(half - MyButton1->Width() - 3);
    MyButton2->SetLeft(half + 3);
  }
}

void TfrmDlg::FormShow(TObject*) {
  // A message taller than the designed label grows the box; what is below the panel moves down.
  const int growth = spSkinBevel1->Height() + Label1->Height() + 2 * Label1->Top() - pnlTop->Height();
  // At the minimum label height the sum is 2 + 85 + 26 - 113 = 0 and the layout stays. A label 111
  // high gives 26, so the panel becomes 139 high and the bevel moves to 137.
  if (growth != 0) {
    SetClientHeight(ClientHeight() + growth);
    pnlTop->SetHeight(pnlTop->Height() + growth);
    spSkinBevel1->SetTop(pnlTop->Height() - spSkinBevel1->Height());
    lblLink->SetTop(lblLink->Top() + growth);
    for (TControl* control : std::initializer_list<TControl*>{MyButton1, MyButton2, MyButton3, chInFuture, bRequeried})
      control->SetTop(control->Top() + growth);
  }
  tmSkip->SetEnabled(FCountdown);
}

// Stops the countdown with the box, so no later tick sets a result on a closed form.
void TfrmDlg::FormClose(TObject*, TCloseAction&) { tmSkip->SetEnabled(false); }

// Escape gives mrCancel even for button sets without a Cancel button, so callers can receive it
// from a Yes/No box too.
void TfrmDlg::FormShortCut(TWMKey& Msg, bool& Handled) {
  if (Msg.CharCode() == VK_ESCAPE) {
    CloseWith(mrCancel);
    Handled = true;
  }
}

void TfrmDlg::tmSkipTimer(TObject*) {
  // The zero is shown for a full tick before the box closes. Starting from 2, the ticks show (1),
  // then (0), and the third closes the box as if the first button had been clicked.
  if (FSeconds <= 0) {
    CloseWith(FResult1);
    return;
  }
  --FSeconds;
  SetCaption(FCaptionBase + u" (" + IntToStr(FSeconds) + u")");
}

// A result of 0 (texts the result rule does not know) leaves the box open.
void TfrmDlg::CloseWith(int Result) { SetModalResult(Result); }

// Outside the table: a lone "OK" that closes with 2, so the box can always be closed.
void TfrmDlg::SetUpButtonSet(int ButtonSet) {
  // The order must match the enum below, whose values index this array. None lies one past the end
  // and has to be tested before any lookup.
  const String* texts[] = {&msgInfoCancel, &msgInfoNo, &msgInfoContinue, &msgInfoRetry, &msgOK,
                           &msgInfoYes,    &msgSkip,   &msgSkipAll,      &msgHelp};
  enum { Cancel, No, Continue, Retry, OK, Yes, Skip, SkipAll, Help, None };
  static const int sets[10][3] = {{OK, Cancel, None},     {Yes, No, None},      {Yes, No, Cancel},
                                  {OK, None, None},       {None, None, Continue}, {Retry, Cancel, None},
                                  {Skip, SkipAll, Cancel}, {Continue, Cancel, None}, {OK, Help, None},
                                  {OK, SkipAll, None}};
  if (ButtonSet < 1 || ButtonSet > 10) {
    SetUpButtons(String(), String(), msgOK);
    return;
  }
  // Set numbers start at 1, rows at 0. Set 7 becomes Skip, Skip all and Cancel, which SetUpButtons
  // turns into mrYes and mrYesToAll, with mrCancel on the third button.
  const int* set = sets[ButtonSet - 1];
  auto text = [&](int i) { return set[i] == None ? String() : *texts[set[i]]; };
  SetUpButtons(text(0), text(1), text(2));
}

namespace {

// A box with its caption, text and icon; the button set-up follows.
TfrmDlg* NewBox(TComponent* Owner, const String& Caption, const String& Text, int IconKind) {
  auto* box = new TfrmDlg(Owner);
  box->SetCaptionBase(Caption);
  box->Label1->SetCaption(Text);
  box->SetIcon(IconKind);
  return box;
}

}  // namespace

int ShowMessageBox(const String& Caption, const String& Text, int IconKind, int ButtonSet, int SchemeNumber,
                   const String& SchemeName) {
  // A state of 0 means no check row, and it also keeps ShowMessageBoxEx from writing an answer
  // back.
  std::int16_t state = 0;
  return ShowMessageBoxEx(Caption, Text, IconKind, ButtonSet, state, String(), SchemeNumber, SchemeName);
}

// CheckState works both ways. On entry 0 hides the check row, 1 shows it unchecked and any other
// value shows it checked; on return a nonzero state becomes 2 for checked or 1 for unchecked,
// whichever way the box was closed.
int ShowMessageBoxEx(const String& Caption, const String& Text, int IconKind, int ButtonSet, std::int16_t& CheckState,
                     const String& CheckText, int SchemeNumber, const String& SchemeName) {
  std::unique_ptr<TfrmDlg> box(NewBox(BoxOwner(), Caption, Text, IconKind));
  box->LoadButtonTexts();
  box->chInFuture->SetVisible(CheckState != 0);
  box->chInFuture->SetChecked(CheckState != 1);
  box->chInFuture->SetCaption(CheckText);
  // Has to precede SetUpButtonSet, which makes room for the check row only if this line is already
  // visible.
  box->bRequeried->SetVisible(CheckState != 0);
  box->SetUpButtonSet(ButtonSet);
  ApplyColorScheme(box.get(), SchemeNumber, SchemeName);
  const int result = box->ShowModal();
  if (CheckState != 0) CheckState = box->chInFuture->Checked() ? 2 : 1;
  return result;
}

int ShowOwnedMessageBox(TComponent* Owner, const String& Caption, const String& Text, int IconKind,
                        const String& Button1, const String& Button2, int SchemeNumber,
                        const String& SchemeName) {
  std::unique_ptr<TfrmDlg> box(NewBox(Owner, Caption, Text, IconKind));
  box->chInFuture->SetVisible(false);
  box->chInFuture->SetCaption(String());
  box->bRequeried->SetVisible(false);
  box->SetUpButtons(Button1, Button2, String());
  // Replaces whatever SetUpButtons derived from the captions. The first button gives mrCancel, the
  // same as Escape, and the second gives mrOk.
  box->SetResults(mrCancel, mrOk);
  ApplyColorScheme(box.get(), SchemeNumber, SchemeName);
  return box->ShowModal();
}

int ShowLinkMessageBox(const String& Caption, const String& Text, int IconKind, int ButtonSet, int SchemeNumber,
                       const String& LinkText, const String& LinkAddress, const String& SchemeName) {
  std::unique_ptr<TfrmDlg> box(NewBox(BoxOwner(), Caption, Text, IconKind));
  box->LoadButtonTexts();
  box->SetLink(LinkText, LinkAddress);
  // Sets 9 and 10 are turned into 0 here, which produces the lone OK. That OK, the link and Escape
  // all return mrCancel, so the caller cannot tell them apart.
  box->SetUpButtonSet(ButtonSet >= 1 && ButtonSet <= 8 ? ButtonSet : 0);
  ApplyColorScheme(box.get(), SchemeNumber, SchemeName);
  return box->ShowModal();
}
