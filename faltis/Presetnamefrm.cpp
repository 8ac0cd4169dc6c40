/*
 * Builds a small modal dialog in code that asks for a preset name. Execute clears the edit and the
 * accepted flag, shows the form and returns the flag, which OKBtnClick alone sets. GetPresetName
 * then reads the text straight from the edit, so it is meant to follow an Execute that returned
 * true.
 */
#include "faltis/Presetnamefrm.h"

#include "faltis/Exportimagedlg.h"
#include "faltis/General.h"
#include "faltis/Mainform.h"
#include "faltis/Zorbglossa.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytedit.h"
#include "kyt/Kytlabel.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytskinform.h"

TPresetNameDlg* PresetNameDlg = nullptr;

TPresetNameDlg::TPresetNameDlg(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"PresetNameDlg");
  SetCaption(u"PresetNameDlg");
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(274);
  SetClientHeight(89);
  // Lets the form see Escape in OnKeyDown before the focused control does.
  SetKeyPreview(true);
  SkinForm = new TKytSkinForm(this);
  SkinForm->SetName(u"SkinForm");
  Panel = new TKytPanel(this);
  Panel->SetName(u"Panel");
  Panel->SetParent(this);
  Panel->SetAlign(alClient);
  Panel->SetCaption(u"");
  EnterPresetNameLbl = new TKytLabel(this);
  EnterPresetNameLbl->SetName(u"EnterPresetNameLbl");
  EnterPresetNameLbl->SetParent(Panel);
  EnterPresetNameLbl->SetAutoSize(false);
  EnterPresetNameLbl->SetBounds(8, 8, 258, 16);
  EnterPresetNameLbl->SetAlignment(taCenter);
  EnterPresetNameLbl->SetCaption(u"Enter Preset Name");
  fPresetName = new TKytEdit(this);
  fPresetName->SetName(u"fPresetName");
  fPresetName->SetParent(Panel);
  fPresetName->SetBounds(8, 28, 258, 21);
  fPresetName->OnKeyPress = [](TObject*, char16_t& Key) {
    // A key of 0 drops the character before the edit takes it. Pasted text does not come through
    // here.
    if (ForbiddenNameChars.find(Key) != String::npos) Key = 0;
  };
  const auto button = [this](const char16_t* Name, const char16_t* Caption, int Left) {
    TKytButton* made = new TKytButton(this);
    made->SetName(Name);
    made->SetParent(Panel);
    made->SetCaption(Caption);
    made->SetBounds(Left, 58, 75, 24);
    return made;
  };
  OKBtn = button(u"OKBtn", u"OK", 58);
  OKBtn->OnClick = [this](TObject* Sender) { OKBtnClick(Sender); };
  CancelBtn = button(u"CancelBtn", u"Cancel", 141);
  CancelBtn->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  // Shortcuts are handled ahead of the focused control, so Enter accepts the name wherever the
  // focus is.
  OnShortCut = [this](TWMKey& Key, bool& Handled) {
    if (Key.CharCode() == VK_RETURN) {
      OKBtnClick(OKBtn);
      Handled = true;
    } else if (Key.CharCode() == VK_F1) {
      ShowHelpTopic(u"::/ProgramInterface/presets.htm");
      Handled = true;
    }
  };
  OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
    if (Key == VK_ESCAPE) SetModalResult(mrCancel);
  };
  Loaded();
  // Without a main form the dialog simply gets no skin container here.
  if (MainFrm) SetSkinContainer(MainFrm->MainContainer);
  TranslateForm(this);
}

void TPresetNameDlg::SetSkinContainer(TKytSkinContainer* Value) {
  fPresetName->SetSkinContainer(Value);
  SkinForm->SetSkinContainer(Value);
  OKBtn->SetSkinContainer(Value);
  CancelBtn->SetSkinContainer(Value);
  Panel->SetSkinContainer(Value);
}

bool TPresetNameDlg::Execute() {
  fPresetName->SetText(u"");
  // Cleared on each run, as the form can be shown again: Cancel, Escape and closing the window
  // then all return false.
  FAccepted = false;
  ShowModal();
  return FAccepted;
}

String TPresetNameDlg::GetPresetName() const { return fPresetName->Text(); }

// An empty name is accepted as well, so the caller has to deal with it.
void TPresetNameDlg::OKBtnClick(TObject*) {
  FAccepted = true;
  SetModalResult(mrOk);
}
