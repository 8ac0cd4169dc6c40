#include "brennor/FollowAction.h"

#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/ActnList.h"

void FollowAction(TspSkinButton* Button, TCustomAction* Action) {
  // The action it showed before must not move it any more.
  if (TBasicAction* old = Button->Action()) old->UnRegisterChanges(Button);
  Button->SetAction(Action);
  const auto show = [Button, Action] {
    Button->SetCaption(Action->Caption());
    Button->SetVisible(Action->Visible());
    Button->SetEnabled(Action->Enabled());
  };
  Action->RegisterChanges(Button, show);
  show();
}
