/*
 * Shows the update message with a download button and a choice of how often to check again.
 * SetInfo has to come before the form is shown, because it supplies the registry keys, the address
 * and the skin path that the other methods use. FormShow reads the saved choice and FormClose
 * writes it back with the day's number, whichever way the dialog ends. The layout adapts twice:
 * FitBottomRow widens the form for long captions, and the message's resize requests change its
 * height.
 */
#include "faltis/Update.h"

#include <algorithm>

#include "faltis/Zorbglossa.h"
#include "faltis/Zorbvisualstyle.h"
#include "kyt/Kytappperfect.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytmaskedimage.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytskincontainer.h"
#include "kyt/Kytskinform.h"
#include "kyt/Kytskinlinks.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/Colors.h"
#include "platform/win/Processes.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbregistry.h"

namespace {

// The smallest heights of the message panel and of the whole form, below which a short message
// does not shrink them.
constexpr int kPanelHeight = 102, kFormHeight = 167;
// "PeriodCheck" for each position of "Check out every:".
constexpr int kPeriods[] = {1, 7, 30, 90, -1};

}  // namespace

// Accepts 9 to 2048 characters that begin with the https scheme in upper or lower case, go on with
// something other than a slash, and hold no control characters (below 0x20, or 0x7F to 0x9F).
bool IsDownloadAddress(const String& Url) {
  if (Url.size() > 2048 || Url.size() <= 8) return false;
  String scheme = Url.substr(0, 8);
  // Only the letters A to Z are lowered, whatever the locale, and only in the copied prefix; the
  // address itself stays as given.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; });
  // The length test above guarantees that index 8 exists.
  if (scheme != u"https://" || Url[8] == u'/') return false;
  return std::none_of(Url.begin(), Url.end(), [](char16_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); });
}

TfrmUpdate::TfrmUpdate(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmUpdate");
  SetCaption(u"Update version");
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  SetColor(clBtnFace);
  Font()->SetName(u"MS Sans Serif");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);
  SetClientWidth(326);
  SetClientHeight(140);
  SetKeyPreview(true);

  SkinContainer = new TKytSkinContainer(this);
  SkinContainer->SetName(u"SkinContainer");
  SkinContainer->SetProductID(2);
  SkinForm = new TKytSkinForm(this);
  SkinForm->SetName(u"SkinForm");
  SkinLinks = new TKytSkinLinks(this);
  SkinLinks->SetName(u"SkinLinks");

  pnlStep1 = new TKytPanel(this);
  pnlStep1->SetName(u"pnlStep1");
  pnlStep1->SetParent(this);
  pnlStep1->SetAlign(alTop);
  pnlStep1->SetHeight(kPanelHeight);
  pnlStep1->SetColor(clWhite);
  pnlStep1->SetBevelOuter(bvNone);
  pnlStep1->SetCaption(u"");
  Panel1 = new TKytPanel(this);
  Panel1->SetName(u"Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(alTop);
  Panel1->SetTop(kPanelHeight);
  Panel1->SetHeight(2);
  Panel1->SetBevelOuter(bvLowered);
  Panel1->SetCaption(u"");
  Panel1->SetSkinPostfix(u"_Delimeter");

  imgMessDlg5 = new TKytMaskedImage(this);
  imgMessDlg5->SetName(u"imgMessDlg5");
  imgMessDlg5->SetParent(pnlStep1);
  imgMessDlg5->SetBounds(8, 17, 48, 48);
  imgMessDlg5->SetTransparent(true);
  // Without the picture file the dialog still opens, with an empty image.
  if (const String file = ResourceFile(u"faltis/box/information", u"png"); !file.empty())
    imgMessDlg5->Picture()->LoadFromFile(file);
  imgMessDlg5->SetSkinLinks(SkinLinks);

  reMessage = new TRichEdit(this);
  reMessage->SetName(u"reMessage");
  reMessage->SetParent(pnlStep1);
  reMessage->SetBounds(64, 17, 254, 77);
  reMessage->SetBorderStyle(bsNone);
  reMessage->SetReadOnly(true);
  reMessage->SetColor(clWhite);
  reMessage->SetTabStop(false);
  reMessage->SetWordWrap(true);
  reMessage->SetAnchors({akLeft, akTop, akRight, akBottom});
  reMessage->OnResizeRequest = [this](TObject*, TRect Rect) { reMessageResizeRequest(Rect); };
  // Passes the focus on to the panel so that the message does not keep it. CanFocus is asked first
  // because SetFocus raises an exception on a control that cannot take the focus.
  reMessage->OnEnter = [this](TObject*) {
    if (pnlStep1->CanFocus()) pnlStep1->SetFocus();
  };

  lblCheck = new TLabel(this);
  lblCheck->SetName(u"lblCheck");
  lblCheck->SetParent(this);
  lblCheck->SetBounds(8, 116, 82, 13);
  lblCheck->SetCaption(u"Check out every:");
  lblCheck->SetAnchors({akLeft, akBottom});
  cbRemind = new TKytComboBox(this);
  cbRemind->SetName(u"cbRemind");
  cbRemind->SetParent(this);
  cbRemind->SetBounds(94, 112, 76, 21);
  cbRemind->SetStyle(sDrobDownList);
  // The order must match kPeriods, since FormClose uses the item's index to look up the number of
  // days.
  for (const char16_t* item : {u"day", u"week", u"month", u"three month", u"never"}) cbRemind->GetItems()->Add(item);
  cbRemind->SetItemIndex(0);
  cbRemind->SetAnchors({akLeft, akBottom});
  btnYes = new TKytButton(this);
  btnYes->SetName(u"btnYes");
  btnYes->SetParent(this);
  btnYes->SetBounds(175, 110, 88, 25);
  btnYes->SetCaption(u"Download now...");
  btnYes->SetGradient(true);
  btnYes->SetAnchors({akRight, akBottom});
  btnYes->OnClick = [this](TObject*) { btnYesClick(); };
  btnNo = new TKytButton(this);
  btnNo->SetName(u"btnNo");
  btnNo->SetParent(this);
  btnNo->SetBounds(267, 110, 53, 25);
  btnNo->SetCaption(u"Continue");
  btnNo->SetGradient(true);
  btnNo->SetAnchors({akRight, akBottom});
  btnNo->OnClick = [this](TObject*) { SetModalResult(mrNo); };

  KytAppPerfect1 = MakeDialogFrame(this, u"Update version");
  AlphaBlendTimer = MakeFadeTimer(this, 20);

  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
  OnShortCut = [this](TWMKey& Msg, bool& Handled) { FormShortCut(Msg, Handled); };
  Loaded();

  TranslateForm(this);
  // Has to follow the translation, because it measures the final captions.
  FitBottomRow();
  reMessage->SetCursor(crArrow);
  // A rich edit sends resize requests only when this flag is in its event mask; the other flags
  // are kept.
  reMessage->Perform(EM_SETEVENTMASK, 0, reMessage->Perform(EM_GETEVENTMASK, 0, 0) | ENM_REQUESTRESIZE);
}

void TfrmUpdate::FitBottomRow() {
  // The row keeps its design places while its texts fit; longer ones (another language, a wider
  // font) move the controls apart and widen the form, so that nothing is cut.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Font());
  const auto width = [&](const String& Text) { return measure.Canvas()->TextWidth(Text); };
  int widest = 0;
  for (int i = 0; i < cbRemind->GetItems()->Count(); ++i) widest = std::max(widest, width(cbRemind->GetItems()->Strings(i)));
  lblCheck->SetWidth(std::max(lblCheck->Width(), width(lblCheck->Caption())));
  const int comboLeft = std::max(cbRemind->Left(), lblCheck->Left() + lblCheck->Width() + 4);
  const int combo = std::max(cbRemind->Width(), widest + 28);
  const int yes = std::max(btnYes->Width(), width(btnYes->Caption()) + 16);
  const int no = std::max(btnNo->Width(), width(btnNo->Caption()) + 16);
  // At the design sizes the sum is 94 + 76 + 5 + 88 + 4 + 53 + 6 = 326, exactly the client width.
  // A download button of 120 makes it 358. The width is set before the buttons are placed, since
  // they are laid out from the right edge.
  SetClientWidth(std::max(ClientWidth(), comboLeft + combo + 5 + yes + 4 + no + 6));
  cbRemind->SetBounds(comboLeft, cbRemind->Top(), combo, cbRemind->Height());
  btnNo->SetBounds(ClientWidth() - 6 - no, btnNo->Top(), no, btnNo->Height());
  btnYes->SetBounds(btnNo->Left() - 4 - yes, btnYes->Top(), yes, btnYes->Height());
}

void TfrmUpdate::SetInfo(const update_info& Info) {
  FInfo = Info;
  // The skin path is read from the current user's hive, although the key's name comes from
  // MachineKey.
  SkinContainer->SetPath(ZorbRegistry(HKEY_CURRENT_USER, FInfo.MachineKey).ReadString(u"SkinPath", u""));
  SkinForm->SetSkinContainer(SkinContainer);
  SkinLinks->SetSkinContainer(SkinContainer);
  KytAppPerfect1->SetSkinContainer(SkinContainer);
  pnlStep1->SetSkinContainer(SkinContainer);
  Panel1->SetSkinContainer(SkinContainer);
  cbRemind->SetSkinContainer(SkinContainer);
  btnYes->SetSkinContainer(SkinContainer);
  btnNo->SetSkinContainer(SkinContainer);
  // The message box gets no skin container, so it copies the panel's colour once the panel has its
  // own.
  reMessage->SetColor(pnlStep1->Color());
}

void TfrmUpdate::FormShow() {
  // Without a valid skin the dialog takes the plain chrome and visual style instead.
  if (!SkinContainer->GetValid()) {
    ApplyFormChrome(KytAppPerfect1);
    ApplyVisualStyle(this);
  }
  // With nothing saved yet the choice is index 1, a week.
  const int index = ZorbRegistry(HKEY_CURRENT_USER, FInfo.UserKey).ReadInteger(u"RemaindIndex", 1);
  cbRemind->SetItemIndex(index);
  StartFadeIn(this, AlphaBlendTimer);
}

void TfrmUpdate::FormClose() {
  ZorbRegistry schedule(HKEY_CURRENT_USER, FInfo.UserKey);
  schedule.WriteInteger(u"DataCheck", UpdateToday());
  const int index = cbRemind->ItemIndex();
  schedule.WriteInteger(u"RemaindIndex", index);
  // Index 2 stores 30 and index 4 stores -1. With no item selected the index is -1, and the period
  // saved before stays.
  if (index >= 0 && index < int(std::size(kPeriods))) schedule.WriteInteger(u"PeriodCheck", kPeriods[index]);
}

// Enter starts the download whichever control has the focus, and Escape closes like the Continue
// button. Handled keeps the key from being processed further.
void TfrmUpdate::FormShortCut(TWMKey& Msg, bool& Handled) {
  if (Msg.CharCode() == VK_RETURN) {
    btnYesClick();
    Handled = true;
  } else if (Msg.CharCode() == VK_ESCAPE) {
    SetModalResult(mrNo);
    Handled = true;
  }
}

// Tries the address from FInfo first and then the one in the machine's registry; both must pass
// the same test, and if neither does, nothing happens. The dialog stays open either way.
void TfrmUpdate::btnYesClick() {
  String address;
  if (IsDownloadAddress(FInfo.DownloadUrl)) {
    address = FInfo.DownloadUrl;
  } else {
    const String fallback = ZorbRegistry(HKEY_LOCAL_MACHINE, FInfo.MachineKey).ReadString(u"IDownload", u"");
    if (IsDownloadAddress(fallback)) address = fallback;
  }
  if (!address.empty()) ShellExecuteW(Handle(), u"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TfrmUpdate::reMessageResizeRequest(const TRect& Rect) {
  // A message that needs 97 pixels in a box of 77 gives 20, and panel and form both grow by that.
  // The box is anchored to all four sides of the panel and so gets the height it asked for. A
  // negative difference shrinks them again.
  const int d = Rect.Height() - reMessage->Height();
  pnlStep1->SetHeight(std::max(kPanelHeight, pnlStep1->Height() + d));
  SetHeight(std::max(kFormHeight, Height() + d));
}
