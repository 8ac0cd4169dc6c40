#include "brennor/FormHead.h"

#include "brennor/Common.h"
#include "platform/langpack/siComp.h"
#include "platform/skinpack/DynamicSkinForm.h"
#include "platform/vcl/Timer.h"

TspDynamicSkinForm* FixedSkinForm(TComponent* Owner, TspSkinData* Skin) {
  auto* Form = new TspDynamicSkinForm(Owner);
  Form->SetName(u"spDynamicSkinForm1");
  Form->SetSizeable(false);
  Form->SetBorderIcons({});
  if (Skin) Form->SetSkinData(Skin);
  return Form;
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
  Timer->SetEnabled(false);
  Timer->SetInterval(Interval);
  Timer->OnTimer = std::move(OnTimer);
  return Timer;
}
