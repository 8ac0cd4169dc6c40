/*
 * Builds a modal message box in code, fits it to its text and returns the result of the button
 * that closed it. ShowMessageDlg passes the skin container, the message, the kind and the buttons
 * in that order, and each step relies on what the earlier ones stored or resized. The constructor
 * loads the localised strings first, since the caption and the buttons take their texts from them.
 * Size is settled by an exchange: the rich edit requests the height its text needs, the form
 * grows, and the panels' resize events move icons and buttons along.
 */
#include "faltis/Zorbmessagedlg.h"

#include <algorithm>
#include <memory>

#include "faltis/Zorbglossa.h"
#include "faltis/Zorbvisualstyle.h"
#include "kyt/Kytappperfect.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytmaskedimage.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytskincontainer.h"
#include "kyt/Kytskinform.h"
#include "kyt/Kytskinlinks.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/Colors.h"
#include "platform/win/Processes.h"
#include "platform/win/WinUser.h"

TfrmMessageDlg* frmMessageDlg = nullptr;

namespace {

constexpr int kButtonWidth = 81, kButtonHeight = 25, kGap = 5;
// Width to height ratio that SetMessage and edMsgResizeRequest use when they resize the form.
constexpr double kAspect = 1.96875;

// The buttons in the order they are laid out, whatever the order of the set.
struct ButtonKind {
  // The caption is a pointer to member, read from the box being filled, so it gives the localised
  // text; the result travels in the button's Tag to the modal result.
  TMsgDlgBtn bit;
  String TfrmMessageDlg::*caption;
  int result;
};

// Only web and mail addresses open: a file name in a message is no link to follow.
bool MayOpen(const String& Link) {
  String lower;
  for (const char16_t c : Link) lower += c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
  for (const std::u16string_view scheme : {u"http://", u"https://", u"mailto:"})
    if (lower.starts_with(scheme)) return true;
  return false;
}

}  // namespace

TfrmMessageDlg::TfrmMessageDlg(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmMessageDlg");
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  SetColor(clBtnFace);
  Font()->SetName(u"MS Sans Serif");
  Font()->SetHeight(-11);
  SetFormStyle(fsStayOnTop);
  SetPosition(poOwnerFormCenter);
  SetClientWidth(307);
  SetClientHeight(133);
  // The sizing code below sets widths and heights without limits of its own; these constraints
  // bound both the shrinking and the growing.
  Constraints()->MinWidth = 280;
  Constraints()->MaxWidth = 640;
  Constraints()->MinHeight = 140;
  Constraints()->MaxHeight = 480;
  // Lets the form see Escape before the focused button does, as OnKeyDown needs.
  SetKeyPreview(true);

  // The form owns the components created with it as owner and frees them, so the raw pointers need
  // no cleanup.
  SkinForm = new TKytSkinForm(this);
  SkinForm->SetName(u"SkinForm");
  SkinLinks = new TKytSkinLinks(this);
  SkinLinks->SetName(u"SkinLinks");

  pnlBtns = new TKytPanel(this);
  pnlBtns->SetName(u"pnlBtns");
  pnlBtns->SetParent(this);
  pnlBtns->SetAlign(alBottom);
  pnlBtns->SetHeight(42);
  pnlBtns->SetBevelOuter(bvNone);
  pnlBtns->SetCaption(u"");
  // Can run before SetButtons; with no buttons yet the layout loop does nothing.
  pnlBtns->OnResize = [this](TObject*) { LayoutButtons(); };
  pnlBottom = new TKytPanel(this);
  pnlBottom->SetName(u"pnlBottom");
  pnlBottom->SetParent(this);
  pnlBottom->SetAlign(alBottom);
  pnlBottom->SetHeight(2);
  pnlBottom->SetBevelOuter(bvLowered);
  pnlBottom->SetCaption(u"");
  pnlBottom->SetSkinPostfix(u"_Delimeter");
  pnlMain = new TKytPanel(this);
  pnlMain->SetName(u"pnlMain");
  pnlMain->SetParent(this);
  pnlMain->SetAlign(alClient);
  pnlMain->SetColor(clWhite);
  pnlMain->SetBevelOuter(bvNone);
  pnlMain->SetCaption(u"");
  pnlMain->SetSkinPostfix(u"_MasterTop");
  pnlMain->OnResize = [this](TObject*) { CentreIcons(); };

  imgMessDlg1 = Icon(u"imgMessDlg1", u"warning");
  imgMessDlg2 = Icon(u"imgMessDlg2", u"error");
  imgMessDlg3 = Icon(u"imgMessDlg3", u"confirmation");
  imgMessDlg5 = Icon(u"imgMessDlg5", u"information");

  edMsg = new TRichEdit(this);
  edMsg->SetName(u"edMsg");
  edMsg->SetParent(this);
  edMsg->SetBorderStyle(bsNone);
  edMsg->SetReadOnly(true);
  edMsg->SetColor(clWhite);
  edMsg->SetBounds(64, 8, 233, 57);
  edMsg->SetAnchors({akLeft, akTop, akRight});
  edMsg->SetWordWrap(true);
  edMsg->OnResizeRequest = [this](TObject*, TRect Rect) { edMsgResizeRequest(Rect); };
  // Passes the focus on to the panel, so the read-only text shows no caret.
  edMsg->OnEnter = [this](TObject*) {
    if (pnlMain->CanFocus()) pnlMain->SetFocus();
  };

  KytAppPerfect1 = MakeDialogFrame(this, u"frmMessageDlg");
  AlphaBlendTimer = MakeFadeTimer(this, 10);

  OnShow = [this](TObject*) { FormShow(); };
  OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
    if (Key == VK_ESCAPE) SetModalResult(mrCancel);
  };
  Loaded();

  TranslateForm(this);
  // Each row joins a field to its key and its English text. The fields have to be filled before
  // SetDialogKind and SetButtons copy them into captions.
  const std::pair<String*, std::pair<const char16_t*, const char16_t*>> texts[] = {
      {&msgCaptionInfo, {u"msgCaptionInfo", u"Information"}},
      {&msgCaptionConfirm, {u"msgCaptionConfirm", u"Confirmation"}},
      {&msgCaptionWarning, {u"msgCaptionWarning", u"Warning"}},
      {&msgCaptionError, {u"msgCaptionError", u"Error"}},
      {&btnYes, {u"btnYes", u"Yes"}},
      {&btnNo, {u"btnNo", u"No"}},
      {&btnOk, {u"btnOk", u"OK"}},
      {&btnCancel, {u"btnCancel", u"Cancel"}},
      {&btnAbort, {u"btnAbort", u"Abort"}},
      {&btnRetry, {u"btnRetry", u"Retry"}},
      {&btnIgnore, {u"btnIgnore", u"Ignore"}},
      {&btnError, {u"btnError", u"Error Report"}},
      {&btnAll, {u"btnAll", u"All"}},
      {&btnNoToAll, {u"btnNoToAll", u"No to all"}},
      {&btnYesToAll, {u"btnYesToAll", u"Yes to all"}},
      {&btnHelp, {u"btnHelp", u"Help"}},
      {&btnSave, {u"btnSave", u"Save"}},
      {&btnSaveAll, {u"btnSaveAll", u"Save all"}},
      {&btnSaveAs, {u"btnSaveAs", u"Save as..."}},
      {&btnNotSave, {u"btnNotSave", u"Not save"}},
      {&btnOpen, {u"btnOpen", u"Open"}},
      {&btnOpenFolder, {u"btnOpenFolder", u"Open folder..."}},
      {&msgShowAgain, {u"msgShowAgain", u"Don't show this message again"}},
      {&msgTimer, {u"msgTimer", u"(%1)"}},
  };
  for (const auto& [text, lookup] : texts) *text = GetLangString(lookup.first, this, lookup.second);

  edMsg->SetCursor(crArrow);
  // Adds to the mask already set, so the notifications enabled earlier go on. ENM_REQUESTRESIZE
  // drives edMsgResizeRequest, and ENM_LINK brings the link notices that WndProc handles.
  edMsg->Perform(EM_SETEVENTMASK, 0, edMsg->Perform(EM_GETEVENTMASK, 0, 0) | ENM_REQUESTRESIZE | ENM_LINK);
  // Turned on before SetMessage puts in the text, so that links in it are detected.
  edMsg->Perform(EM_AUTOURLDETECT, 1, 0);
}

TKytMaskedImage* TfrmMessageDlg::Icon(const char16_t* Name, const char16_t* Picture) {
  TKytMaskedImage* image = new TKytMaskedImage(this);
  image->SetName(Name);
  image->SetParent(pnlMain);
  // The icon ends at 7 + 48 = 55, clear of the text, which starts at 64.
  image->SetBounds(7, 21, 48, 48);
  image->SetVisible(false);
  image->SetTransparent(true);
  // Without a picture file the image stays empty and the box still works.
  if (const String file = ResourceFile(u"faltis/box/" + String(Picture), u"png"); !file.empty())
    image->Picture()->LoadFromFile(file);
  image->SetSkinLinks(SkinLinks);
  return image;
}

// The numbers in the icon names do not follow the kinds: kind 2 gives imgMessDlg5 and kind 3 gives
// imgMessDlg3.
TKytMaskedImage* TfrmMessageDlg::KindIcon(int Kind) const {
  switch (Kind) {
    case 0: return imgMessDlg1;
    case 1: return imgMessDlg2;
    case 2: return imgMessDlg5;
    case 3: return imgMessDlg3;
    default: return nullptr;
  }
}

void TfrmMessageDlg::SetSkinContainer(TKytSkinContainer* Value) {
  // Kept for the buttons, which SetButtons creates later, and for the test in FormShow.
  FSkinContainer = Value;
  SkinForm->SetSkinContainer(Value);
  SkinLinks->SetSkinContainer(Value);
  KytAppPerfect1->SetSkinContainer(Value);
  pnlMain->SetSkinContainer(Value);
  pnlBottom->SetSkinContainer(Value);
  // The edit takes no container, so it copies the panel's colour once the panel has its skin. Its
  // font has to equal the form's, because SetMessage measures the text with the latter.
  edMsg->SetColor(pnlMain->Color());
  edMsg->Font()->Assign(Font());
}

void TfrmMessageDlg::SetMessage(const String& Text) {
  edMsg->SetText(Text);
  // Only a text on one line, the empty one included, fits the form here; longer ones are left to
  // edMsgResizeRequest.
  if (edMsg->Perform(EM_GETLINECOUNT, 0, 0) != 1) return;
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Font());
  // The spare width. With an edit 233 wide and a text 100 wide, d is 233 - 100 - 5 = 128, so the
  // form loses 128 in width and 128 / 1.96875 = 65 in height, as far as the constraints allow.
  const int d = edMsg->ClientWidth() - measure.Canvas()->TextWidth(Text) - kGap;
  // Both are read before the first change, since a narrower edit may wrap anew and alter the
  // height through edMsgResizeRequest.
  const int width = Width(), height = Height();
  SetWidth(width - d);
  SetHeight(height - static_cast<int>(d / kAspect));
}

void TfrmMessageDlg::SetDialogKind(TMsgDlgType Kind) {
  if (TKytMaskedImage* icon = KindIcon(Kind)) {
    FKind = Kind;
    icon->SetVisible(true);
    icon->SetTop((pnlMain->Height() - icon->Height()) / 2);
  } else {
    // 4 stands for every kind without an icon and keeps the captions table below from being
    // indexed past its end.
    FKind = 4;
    edMsg->SetLeft(2 * kGap);
    edMsg->SetWidth(pnlMain->Width() - 4 * kGap);
  }
  // In the order of the kinds, 0 to 3.
  const String* captions[] = {&msgCaptionWarning, &msgCaptionError, &msgCaptionInfo, &msgCaptionConfirm};
  SetCaption(FKind < 4 ? *captions[FKind] : Application->Title());
}

void TfrmMessageDlg::SetButtons(TMsgDlgButtons Buttons) {
  const ButtonKind kinds[] = {
      {mbYes, &TfrmMessageDlg::btnYes, mrYes},        {mbYesToAll, &TfrmMessageDlg::btnYesToAll, mrYesToAll},
      {mbNo, &TfrmMessageDlg::btnNo, mrNo},           {mbNoToAll, &TfrmMessageDlg::btnNoToAll, mrNoToAll},
      {mbOK, &TfrmMessageDlg::btnOk, mrOk},           {mbCancel, &TfrmMessageDlg::btnCancel, mrCancel},
      {mbAbort, &TfrmMessageDlg::btnAbort, mrAbort},  {mbRetry, &TfrmMessageDlg::btnRetry, mrRetry},
      {mbIgnore, &TfrmMessageDlg::btnIgnore, mrIgnore}, {mbHelp, &TfrmMessageDlg::btnHelp, 11},
      {mbAll, &TfrmMessageDlg::btnAll, mrAll},
  };
  // Walking the table and not the set fixes the order: No and Yes are always laid out as Yes, No.
  // Call this once per box, as the buttons are appended to FButtons.
  for (const ButtonKind& kind : kinds) {
    if (!Buttons.Contains(kind.bit)) continue;
    TKytButton* button = new TKytButton(this);
    button->SetParent(pnlBtns);
    button->SetCaption(this->*kind.caption);
    button->SetTag(kind.result);
    FButtons.push_back(button);
  }
  for (TKytButton* button : FButtons) {
    button->SetHeight(kButtonHeight);
    button->SetWidth(kButtonWidth);
    button->SetTop(pnlBtns->Height() / 2 - button->Height() / 2);
    // Any button, Help included, closes the box, because a modal result other than zero ends
    // ShowModal.
    button->OnClick = [this, button](TObject*) { SetModalResult(static_cast<int>(button->Tag())); };
    button->SetSkinContainer(FSkinContainer);
  }
  // Three buttons need 5 + 86 * 3 = 263 and fit a client width of 307; four need 349 and widen it.
  // This has to follow SetMessage, which may narrow the form again.
  const int row = kGap + (kButtonWidth + kGap) * static_cast<int>(FButtons.size());
  if (ClientWidth() < row) SetClientWidth(row);
  // Needed even when the width is unchanged, as no resize event then places the new buttons.
  LayoutButtons();
}

void TfrmMessageDlg::LayoutButtons() {
  const int n = static_cast<int>(FButtons.size());
  const int step = kButtonWidth + kGap;
  // Centres the row. Two buttons in a width of 307 take 177, which leaves 65 before the row and
  // puts them at 70 and 156, with 70 free on either side.
  for (int i = 0; i < n; ++i) FButtons[i]->SetLeft((pnlBtns->ClientWidth() - (kGap + step * n)) / 2 + step * i + kGap);
}

void TfrmMessageDlg::CentreIcons() {
  // Hidden icons are moved too. In a panel 89 high an icon of 48 gets the top 20.
  for (TKytMaskedImage* icon : {imgMessDlg1, imgMessDlg2, imgMessDlg3, imgMessDlg5})
    if (icon) icon->SetTop((pnlMain->Height() - icon->Height()) / 2);
}

void TfrmMessageDlg::edMsgResizeRequest(const TRect& Rect) {
  edMsg->SetBoundsRect(Rect);
  // The text may fill the panel less 20. In a panel 89 high there is room for 69, so a text of 129
  // has an excess of 60.
  const int excess = Rect.Height() - (pnlMain->Height() - 4 * kGap);
  if (excess > 0) {
    // Only half the excess is added, because the form widens too and the text then wraps into
    // fewer lines; if it still does not fit, the edit asks again. A height of 160 with an excess
    // of 60 becomes 190, and the width at least 374.
    SetHeight(Height() + excess / 2);
    SetWidth(std::max(Width(), static_cast<int>(Height() * kAspect)));
  }
  // Centred last, with the heights left by the resizing above.
  edMsg->SetTop((pnlMain->Height() - edMsg->Height()) / 2);
}

void TfrmMessageDlg::FormShow() {
  // Decided when the box is shown, because the container is set only after construction.
  if (!FSkinContainer || !FSkinContainer->GetValid()) {
    ApplyFormChrome(KytAppPerfect1);
    ApplyVisualStyle(this);
  }
  StartFadeIn(this, AlphaBlendTimer);
  edMsg->Repaint();
}

void TfrmMessageDlg::WndProc(TMessage& Message) {
  // The rich edit notifies its parent, which is this form. LParam is read as a pointer only after
  // the message is known to be WM_NOTIFY.
  if (Message.Msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(Message.LParam)->code == EN_LINK) {
    const ENLINK& link = *reinterpret_cast<ENLINK*>(Message.LParam);
    if (link.msg == WM_LBUTTONDOWN) {
      // The notice carries only a character range, so the link is selected to read its text; a
      // range from 10 to 30 gives 20 characters.
      edMsg->SetSelStart(link.chrg.cpMin);
      edMsg->SetSelLength(link.chrg.cpMax - link.chrg.cpMin);
      const String target = edMsg->SelText();
      if (MayOpen(target)) ShellExecuteW(Handle(), u"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
  }
  TForm::WndProc(Message);
}

int ShowMessageDlg(const String& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons, TKytSkinContainer* Container) {
  // Has no owner component, so the unique_ptr alone destroys the box.
  std::unique_ptr<TfrmMessageDlg> box = std::make_unique<TfrmMessageDlg>(nullptr);
  frmMessageDlg = box.get();
  box->SetSkinContainer(Container);
  box->SetMessage(Text);
  box->SetDialogKind(Kind);
  box->SetButtons(Buttons);
  // The result is copied out before the box is destroyed.
  const int result = box->ShowModal();
  box.reset();
  frmMessageDlg = nullptr;
  return result;
}
