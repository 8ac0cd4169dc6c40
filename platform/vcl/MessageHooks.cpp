/*
 * Stores hooks in one map keyed by control and offers a message to that control's hooks until one
 * handles it. The map is created on first use and has no lock, so all calls must come from one
 * thread.
 */
#include "platform/vcl/MessageHooks.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/vcl/MessageHooksPrivate.h"

namespace {

struct Hooks {
  std::unordered_map<const TControl*, std::vector<std::pair<int, TMessageHook>>> byControl;
  // One counter serves all controls, so an id is not reused for another control.
  int next = 1;
};

Hooks& All() {
  static Hooks hooks;
  return hooks;
}

}  // namespace

int AddMessageHook(TControl* Control, TMessageHook Hook) {
  Hooks& hooks = All();
  hooks.byControl[Control].emplace_back(hooks.next, std::move(Hook));
  return hooks.next++;
}

void RemoveMessageHook(TControl* Control, int Id) {
  Hooks& hooks = All();
  const auto found = hooks.byControl.find(Control);
  if (found == hooks.byControl.end()) return;
  std::erase_if(found->second, [Id](const auto& hook) { return hook.first == Id; });
  // Dropping an emptied list keeps the early exit on an empty map in RunMessageHooks working.
  if (found->second.empty()) hooks.byControl.erase(found);
}

bool RunMessageHooks(const TControl* Control, TMessage& Message) {
  Hooks& hooks = All();
  if (hooks.byControl.empty()) return false;
  const auto found = hooks.byControl.find(Control);
  if (found == hooks.byControl.end()) return false;
  // A hook may remove itself or others while it runs.
  const auto list = found->second;
  for (auto hook = list.rbegin(); hook != list.rend(); ++hook) {
    // Looked up afresh each round: a hook removed by an earlier one is skipped, and one added
    // meanwhile waits for the next message.
    const auto now = hooks.byControl.find(Control);
    if (now == hooks.byControl.end()) return false;
    const bool present = std::any_of(now->second.begin(), now->second.end(), [&](const auto& h) { return h.first == hook->first; });
    if (present && hook->second(Message)) return true;
  }
  return false;
}

void DropMessageHooks(const TControl* Control) {
  Hooks& hooks = All();
  if (!hooks.byControl.empty()) hooks.byControl.erase(Control);
}
