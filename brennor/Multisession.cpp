/*
 * Builds a three-way question in code and runs it as a modal form for a single showing. The
 * constructor lays out a white panel with icon and message above three buttons, leaving a '%1' in
 * the message. ShowMultisessionNotice puts the disc name in its place and then shows the form, so
 * FormShow can fit the layout to the final text. The modal result of the clicked button travels
 * back through ShowModal as the return value.
 */
#include "brennor/Multisession.h"

#include <initializer_list>

#include "brennor/Common.h"
#include "brennor/FormHead.h"
#include "brennor/DiscTypes.h"
#include "brennor/Placing.h"
#include "platform/langpack/siComp.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/skinpack/PngImageList.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbstrings.h"

// Set only while a notice is being shown; ShowMultisessionNotice creates the form and clears this
// again afterwards.
TfrmMultisession* frmMultisession = nullptr;

TfrmMultisession::TfrmMultisession(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmMultisession");
  SetCaption(u"Zorb Brennor");
  SetBorderStyle(bsSingle);
  SetBorderIcons({});
  SetPosition(poOwnerFormCenter);
  Font()->SetName(u"Tahoma");
  Font()->SetSize(8);
  TspSkinData* skin = dmCommon ? dmCommon->spSkinData1 : nullptr;
  spDynamicSkinForm1 = DialogSkinForm(this, skin);
  siLang1 = FormLang(this);
  KytFormShadow = FormShadow(this);
  SetClientWidth(264);
  SetClientHeight(250);

  pnlTop = Made(new TPanel(this), u"pnlTop", this);
  pnlTop->SetBounds(0, 0, 264, 151);
  pnlTop->SetAlign(alTop);
  pnlTop->SetBevelOuter(bvNone);
  pnlTop->SetBorderWidth(3);
  pnlTop->SetColor(clWhite);
  pnlTop->SetCaption(u"");
  imgIcon = Made(new TImage(this), u"imgIcon", pnlTop);
  imgIcon->SetBounds(8, 13, 60, 85);
  TspPNGImageList icons(nullptr);
  icons.SetWidth(60);
  icons.SetHeight(85);
  icons.AddPngFile(ResourceFile(u"brennor/box/1", u"png"));
  TBitmap picture;
  picture.SetWidth(60);
  picture.SetHeight(85);
  // White matches pnlTop, so the transparent parts of the icon blend into the panel. With no
  // picture loaded the image stays a plain white rectangle.
  picture.Canvas()->Brush()->SetColor(clWhite);
  picture.Canvas()->FillRect(TRect(0, 0, 60, 85));
  if (icons.Count() > 0) icons.DrawAlpha(picture.Canvas(), 0, 0, 0);
  imgIcon->Picture()->SetGraphic(&picture);
  lblMessage = Made(new TLabel(this), u"lblMessage", pnlTop);
  lblMessage->Constraints()->MinWidth = 180;
  lblMessage->Constraints()->MinHeight = 121;
  lblMessage->SetBounds(76, 13, 180, 121);
  lblMessage->SetWordWrap(true);
  lblMessage->SetTransparent(true);
  lblMessage->SetAutoSize(true);
  lblMessage->SetCaption(
      u"You are about to record a multisession '%1' disc. Session #2 and all the consecutive "
      u"sessions might become unreadable on some DVD-drives and operating systems before Windows "
      u"XP.\n\nPlease specify the way you would like to burn this disc.");
  bvlFrame = Made(new TspSkinBevel(this), u"bvlFrame", pnlTop);
  bvlFrame->SetShape(bsBottomLine);
  bvlFrame->SetBounds(0, 149, 264, 2);
  bvlFrame->SetAnchors({akLeft, akRight, akBottom});
  bvlFrame->SetSkinData(skin);

  const struct {
    TspSkinButton** button;
    const char16_t* name;
    const char16_t* caption;
    int top;
    int result;
  } buttons[] = {{&btnContinue, u"btnContinue", u"Burn a multisession disc", 159, mrYes},
                 {&btnFinalize, u"btnFinalize", u"Burn without multisession", 188, mrNo},
                 {&btnCancel, u"btnCancel", u"Cancel burning", 217, mrCancel}};
  // Each row also stores the new button through its member pointer, which FormShow needs later to
  // move the buttons. Setting a modal result on the button is enough to close the form on a click,
  // so no click handlers are needed.
  for (const auto& row : buttons) {
    auto* button = Made(new TspSkinButton(this), row.name, this);
    button->SetSkinData(skin);
    button->SetBounds(32, row.top, 200, 25);
    button->SetCaption(row.caption);
    button->SetModalResult(row.result);
    *row.button = button;
  }
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  Loaded();
}

void TfrmMultisession::FormShow(TObject*) {
  // A message that wraps to more lines pushes the buttons down instead of covering them.
  const int excess =
      2 * lblMessage->Top() + lblMessage->Height() + bvlFrame->Height() - pnlTop->Height();
  // The label's minimum height of 121 gives 26 + 121 + 2 - 151 = -2, so nothing moves. A label 147
  // high gives 24: the panel grows to 175 and the first button goes from 159 to 183. The bevel is
  // anchored to the panel's bottom and needs no move of its own.
  if (excess <= 0) return;
  SetClientHeight(ClientHeight() + excess);
  pnlTop->SetHeight(pnlTop->Height() + excess);
  for (TControl* control : std::initializer_list<TControl*>{btnContinue, btnFinalize, btnCancel})
    control->SetTop(control->Top() + excess);
}

String MultisessionDiscName(LONG DiscType) {
  switch (DiscType) {
    case dtCDRW: return u"CD-RW";
    case dtDVDPlusR: return u"DVD+R";
    case dtDVDMinusR: return u"DVD-R";
    case dtDVDPlusRDL: return u"DVD+R Dual Layer";
    case dtDVDMinusRDL: return u"DVD-R Dual Layer";
    default: return {};
  }
}

int ShowMultisessionNotice(LONG DiscType, TComponent* Owner) {
  if (!frmMultisession) frmMultisession = new TfrmMultisession(Owner);
  TLabel* message = frmMultisession->lblMessage;
  // The caption serves as its own template, so this relies on a newly built form whose '%1' is
  // still there. It must come before ShowModal, because FormShow measures the label.
  message->SetCaption(
      ZorbUTILS::FormatString(message->Caption(), MultisessionDiscName(DiscType), u"", u""));
  const int result = frmMultisession->ShowModal();
  delete frmMultisession;
  frmMultisession = nullptr;
  return result;
}
