/*
 * Creates the skin, shadow, translator and timer components with fixed or given names and hands
 * them back for the form to keep. Skin and language come from dmCommon, and the helpers that read
 * it work without it, leaving the component unconnected.
 */
#include "brennor/FormHead.h"

#include "brennor/Common.h"
#include "kyt-media/KytFormShadow.h"
#include "platform/langpack/siComp.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "platform/win/WinUser.h"

TspDynamicSkinForm* FixedSkinForm(TComponent* Owner, TspSkinData* Skin) {
  auto* Form = new TspDynamicSkinForm(Owner);
  Form->SetName(u"spDynamicSkinForm1");
  Form->SetSizeable(false);
  Form->SetBorderIcons({});
  if (Skin) Form->SetSkinData(Skin);
  return Form;
}

TspDynamicSkinForm* DialogSkinForm(TForm* Form, TspSkinData* Skin) {
  TspDynamicSkinForm* made = FixedSkinForm(Form, Skin);
  // The handler captures the form by pointer, so the form must outlive the skin component, which
  // it owns. Marking the key handled ends its processing here.
  made->OnShortCut = [Form](TWMKey& Msg, bool& Handled) {
    if (Msg.CharCode() != VK_ESCAPE) return;
    Form->SetModalResult(mrCancel);
    Handled = true;
  };
  return made;
}

TKytFormShadow* FormShadow(TForm* Form) {
  auto* Shadow = new TKytFormShadow(Form);
  Shadow->SetName(u"KytFormShadow");
  if (dmCommon) Shadow->SetSkinData(dmCommon->spSkinData1);
  return Shadow;
}

TsiLang* FormLang(TComponent* Owner) {
  auto* Lang = new TsiLang(Owner);
  Lang->SetName(u"siLang1");
  if (dmCommon) Lang->SetLangDispatcher(dmCommon->siLangDispatcher1);
  return Lang;
}

TTimer* StoppedTimer(TComponent* Owner, const String& Name, UINT Interval, TNotifyEvent OnTimer) {
  auto* Timer = new TTimer(Owner);
  Timer->SetName(Name);
  // Disabled before the interval and handler are set, so it cannot tick half configured.
  Timer->SetEnabled(false);
  Timer->SetInterval(Interval);
  Timer->OnTimer = std::move(OnTimer);
  return Timer;
}
