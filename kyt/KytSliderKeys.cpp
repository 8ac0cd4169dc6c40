/*
 * Turns one key message into a value change, a focus move or an event call; the arrows pass Value
 * plus or minus one unchecked, so the limits are left to SetValue.
 */
#include "kyt/KytSliderKeys.h"

#include "platform/vcl/Forms.h"

bool SliderKeyDown(TControl* Control, TMessage& Message, bool Vertical, std::int64_t Value, std::int64_t MinValue,
                   std::int64_t MaxValue, const TKytSliderShortCutEvent& OnShortCut,
                   const std::function<void(std::int64_t)>& SetValue) {
  const WORD key = static_cast<WORD>(Message.WParam);
  switch (key) {
    case VK_TAB: {
      TControl* owner = dynamic_cast<TControl*>(Control->Owner());
      TForm* form = nullptr;
      // Climbs from the owner if that is a control, otherwise from Control itself; without a form
      // the key is still consumed.
      for (TControl* c = owner ? owner : Control; c && !form; c = c->Parent()) form = dynamic_cast<TForm*>(c);
      if (form) form->Perform(WM_NEXTDLGCTL, 0, 0);
      Message.Result = 0;
      return false;
    }
    case VK_END: return SetValue(MaxValue), false;
    case VK_HOME: return SetValue(MinValue), false;
    case VK_LEFT:
    case VK_RIGHT:
      if (!Vertical) return SetValue(Value + (key == VK_RIGHT ? 1 : -1)), false;
      break;
    case VK_UP:
    case VK_DOWN:
      if (Vertical) return SetValue(Value + (key == VK_UP ? 1 : -1)), false;
      break;
    default:
      break;
  }
  TWMKey record = MessageAs<TWMKey>(Message);
  // Cleared so that only a handler's own 7 hands the key on.
  record.Result = 0;
  if (OnShortCut) OnShortCut(Control, record);
  return record.Result == 7;
}
