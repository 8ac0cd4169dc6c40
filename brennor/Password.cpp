/*
 * Builds a small modal dialog with a question, a masked edit and two buttons whose modal results
 * end it. The caller changes the question's text before showing the dialog; FormShow then fits the
 * window to the wrapped text and gives the edit the focus. Enter in the edit is turned into a
 * click on OK, so both ways of confirming take the same path.
 */
#include "brennor/Password.h"

#include "brennor/Common.h"
#include "brennor/FormHead.h"
#include "brennor/Placing.h"
#include "platform/langpack/siComp.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinUser.h"

TfrmPassword* frmPassword = nullptr;

TfrmPassword::TfrmPassword(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmPassword");
  SetCaption(u"Password");
  SetBorderStyle(bsSingle);
  SetBorderIcons({});
  SetPosition(poOwnerFormCenter);
  Font()->SetName(u"Tahoma");
  Font()->SetSize(8);
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  spDynamicSkinForm1 = DialogSkinForm(this, skin);
  KytFormShadow = FormShadow(this);
  siLang1 = FormLang(this);
  SetClientWidth(394);
  SetClientHeight(116);

  lblMessage = Made(new TLabel(this), u"lblMessage", this);
  lblMessage->Constraints()->MinWidth = 378;
  lblMessage->Constraints()->MinHeight = 39;
  lblMessage->SetBounds(8, 8, 378, 39);
  lblMessage->SetAnchors({akLeft, akTop, akRight});
  lblMessage->SetWordWrap(true);
  lblMessage->SetAutoSize(true);
  lblMessage->SetTransparent(true);
  lblMessage->SetCaption(u"The file %1 is password-protected.\n\nPlease type the password:");
  edPassword = Made(new TspSkinEdit(this), u"edPassword", this);
  edPassword->SetSkinData(skin);
  edPassword->SetBounds(8, 51, 378, 23);
  edPassword->SetAnchors({akLeft, akTop, akRight});
  edPassword->SetMasked(true);
  edPassword->EditBox()->OnKeyPress = [this](TObject* Sender, char16_t& Key) {
    edPasswordKeyPress(Sender, Key);
  };
  // Anchored to the bottom alone, the buttons move down by themselves when FormShow makes the
  // window taller.
  const auto button = [&](TspSkinButton** made, const char16_t* name, const char16_t* caption,
                          int left, int result) {
    *made = Made(new TspSkinButton(this), name, this);
    (*made)->SetSkinData(skin);
    (*made)->SetBounds(left, 83, 100, 25);
    (*made)->SetAnchors({akBottom});
    (*made)->SetCaption(caption);
    (*made)->SetModalResult(result);
  };
  button(&btnOK, u"btnOK", u"OK", 93, mrOk);
  button(&btnCancel, u"btnCancel", u"Cancel", 201, mrCancel);
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  Loaded();
}

void TfrmPassword::FormShow(TObject*) {
  // A question that wraps to more lines makes the window taller, and the edit moves down with
  // it rather than cover the question's last lines.
  const int extra = lblMessage->Top() + lblMessage->Height() + 4 - edPassword->Top();
  // A label 39 high gives 8 + 39 + 4 - 51 = 0 and nothing moves; one 65 high gives 26, so the edit
  // goes to 77. Showing the same text again gives 0, so repeated shows do not add up, and a
  // shorter text takes the room back.
  SetClientHeight(ClientHeight() + extra);
  edPassword->SetTop(edPassword->Top() + extra);
  // The form is not on screen yet: the edit takes the focus as it shows.
  SetActiveControl(edPassword->EditBox());
}

void TfrmPassword::edPasswordKeyPress(TObject*, char16_t& Key) {
  if (Key != u'\r') return;
  // Clearing the key keeps the edit from handling Enter itself.
  Key = 0;
  // Enter acts as a click on OK, after the key has been handled.
  PostMessageW(btnOK->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  // The release follows at the same point inside the button; press and release together make the
  // click that gives mrOk.
  PostMessageW(btnOK->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}
