/*
 * Builds a small fixed-size modal box in code and fills in at display time what may vary. The
 * constructor creates the panels, labels and button and stores the running module's path in
 * VersionFile; FormShow, wired to OnShow, then reads that file's version record and decides which
 * labels are visible. The two link handlers pass an address to the shell, and OK, Escape or Return
 * ends the box through the modal result.
 */
#include "faltis/Aboutform.h"

#include <vector>

#include "faltis/General.h"
#include "faltis/Mainform.h"
#include "faltis/Zorbglossa.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytpanel.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/Modules.h"
#include "platform/win/Processes.h"
#include "platform/win/VersionInfo.h"
#include "platform/win/WinUser.h"

TfrmAbout* frmAbout = nullptr;

namespace {

// Form->PnTop must exist before the first call, because it becomes the parent; Form is the owner
// and frees the label. Auto-sizing is turned off before the bounds are set, so the given rectangle
// holds whatever the length of the text.
TLabel* Label(TfrmAbout* Form, const char16_t* Name, const char16_t* Caption, TRect Bounds) {
  TLabel* label = new TLabel(Form);
  label->SetName(Name);
  label->SetParent(Form->PnTop);
  label->SetCaption(Caption);
  label->SetTransparent(true);
  label->SetAutoSize(false);
  label->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  return label;
}

// Each handler sets the whole style set, so leaving the label takes the underline away and keeps
// the bold. The lambdas keep the bare pointer, which is valid as long as the label they are
// attached to.
void MakeLink(TLabel* Link) {
  Link->SetCursor(crHandPoint);
  Link->Font()->SetStyle({fsBold});
  Link->Font()->SetColor(clActiveCaption);
  Link->OnMouseEnter = [Link](TObject*) { Link->Font()->SetStyle({fsBold, fsUnderline}); };
  Link->OnMouseLeave = [Link](TObject*) { Link->Font()->SetStyle({fsBold}); };
}

}  // namespace

TfrmAbout::TfrmAbout(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmAbout");
  SetCaption(u"ABOUT");
  SetBorderStyle(bsSingle);
  SetBorderIcons({});
  SetPosition(poMainFormCenter);
  SetClientWidth(292);
  SetClientHeight(151);
  SetColor(TColor(0xF7EFEC));
  Font()->SetColor(TColor(0x5A3729));
  WCHAR path[4096] = {};
  // The call returns the number of characters written, which sets the string's length; on failure
  // it returns 0 and VersionFile is empty.
  VersionFile = String(path, GetModuleFileNameW(nullptr, path, 4096));

  PnMain = new TKytPanel(this);
  PnMain->SetName(u"PnMain");
  PnMain->SetParent(this);
  PnMain->SetAlign(alClient);
  PnMain->SetCaption(u"");
  PnMain->SetBorderColor(TColor(0xAC9E97));
  PnMain->SetSkinPostfix(u"_FormBack");
  PnTop = new TKytPanel(this);
  PnTop->SetName(u"PnTop");
  PnTop->SetParent(PnMain);
  PnTop->SetBounds(0, 0, 304, 110);
  PnTop->SetCaption(u"");
  PnTop->SetBevelOuter(bvNone);
  PnTop->SetBorderColor(TColor(0xAC9E97));
  PnTop->SetSkinPostfix(u"_FormBack");
  LblCaption = Label(this, u"LblCaption", u"Zorb Faltis", TRect(0, 8, 292, 24));
  LblCaption->SetAlignment(taCenter);
  LblCaption->Font()->SetStyle({fsBold});
  LblVersion = Label(this, u"LblVersion", u"LblVersion", TRect(0, 26, 292, 40));
  LblVersion->SetAlignment(taCenter);
  LblVersion->Font()->SetColor(clBlack);
  AboutText = Label(this, u"AboutText",
                    u"You can send all your questions, suggestions and other comments concerning "
                    u"this software to "
                    u"our e-mail address or use our web site.",
                    TRect(10, 44, 282, 86));
  AboutText->SetWordWrap(true);
  AboutText->Font()->SetColor(clBlack);
  lblEmail = Label(this, u"lblEmail", u"send e-mail", TRect(10, 90, 140, 104));
  MakeLink(lblEmail);
  lblEmail->OnClick = [this](TObject* Sender) { lblEmailClick(Sender); };
  lblWeb = Label(this, u"lblWeb", u"visit web site", TRect(150, 90, 282, 104));
  lblWeb->SetAlignment(taRightJustify);
  MakeLink(lblWeb);
  lblWeb->OnClick = [this](TObject* Sender) { lblWebClick(Sender); };
  PnSplit = new TKytPanel(this);
  PnSplit->SetName(u"PnSplit");
  PnSplit->SetParent(PnMain);
  PnSplit->SetBounds(0, 111, 292, 2);
  PnSplit->SetCaption(u"");
  PnSplit->SetBevelOuter(bvLowered);
  btnOK = new TKytButton(this);
  btnOK->SetName(u"btnOK");
  btnOK->SetParent(PnMain);
  btnOK->SetCaption(u"OK");
  // Centred in the client width: (292 - 80) / 2 = 106.
  btnOK->SetBounds(106, 119, 80, 25);
  btnOK->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
    if (Key == VK_ESCAPE || Key == VK_RETURN) SetModalResult(mrOk);
  };
  Loaded();
  TranslateForm(this);
  if (MainFrm) SetSkinContainer(MainFrm->MainContainer);
}

void TfrmAbout::SetSkinContainer(TKytSkinContainer* Value) {
  PnMain->SetSkinContainer(Value);
  PnSplit->SetSkinContainer(Value);
  btnOK->SetSkinContainer(Value);
  PnTop->SetSkinContainer(Value);
}

void TfrmAbout::FormShow(TObject*) {
  PnTop->BringToFront();
  lblWeb->SetVisible(!MakerWebAddress().empty());
  lblEmail->SetVisible(!SupportAddress().empty());
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(VersionFile.c_str(), &handle);
  std::vector<BYTE> block(size);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // The order of the tests matters: the block is empty when size is 0, and the query needs a
  // loaded block. A failure at any step hides the label, which would otherwise show its
  // placeholder text.
  if (size == 0 || !GetFileVersionInfoW(VersionFile.c_str(), handle, size, block.data()) ||
      !VerQueryValueW(block.data(), u"\\", reinterpret_cast<LPVOID*>(&info), &length) || !info) {
    LblVersion->SetVisible(false);
    return;
  }
  // The version sits in two 32-bit words of two halves each. With MS 0x00020005 and LS 0x00010003
  // the caption is "ver. 2.5.1"; the last half, 3, is left out. info points into block, so it must
  // be read before block goes away.
  LblVersion->SetCaption(u"ver. " + IntToStr(HIWORD(info->dwFileVersionMS)) + u"." +
                         IntToStr(LOWORD(info->dwFileVersionMS)) + u"." +
                         IntToStr(HIWORD(info->dwFileVersionLS)));
  LblVersion->SetVisible(true);
}

void TfrmAbout::lblWebClick(TObject*) {
  const String address = MakerWebAddress();
  if (!address.empty())
    ShellExecuteW(Handle(), u"open", address.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void TfrmAbout::lblEmailClick(TObject*) {
  const String link = BuildSupportMailTo(2, u"*Enter your question here*");
  // No test for an empty address here: FormShow hides the label when SupportAddress is empty, so
  // there is nothing to click.
  ShellExecuteW(Handle(), u"open", link.c_str(), nullptr, nullptr, SW_SHOW);
}
