/*
 * Implements actions, the lists that hold them and the notices that keep linked clients up to
 * date. A setter that really changes a value calls Change, which runs the callback of each
 * registered client. Execution passes from the enabled check to the list's handler and then to the
 * action's own. An action and its list point at each other, and SetActionList is the one place
 * that updates both sides.
 */
#include "platform/vcl/ActnList.h"

#include <algorithm>

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

void TBasicAction::RegisterChanges(TObject* Client, std::function<void()> Changed) {
  // A client holds at most one callback; registering again replaces it.
  UnRegisterChanges(Client);
  clients_.emplace_back(Client, std::move(Changed));
}

void TBasicAction::UnRegisterChanges(TObject* Client) {
  std::erase_if(clients_, [Client](const auto& entry) { return entry.first == Client; });
}

void TBasicAction::Change() {
  // Callbacks may register or unregister clients, which would invalidate iteration over clients_
  // itself. A client removed midway is still called from this copy, so it must outlive the round.
  auto clients = clients_;
  for (const auto& entry : clients) entry.second();
}

TContainedAction::~TContainedAction() { SetActionList(nullptr); }

void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (actionList_ == Value) return;
  if (actionList_ != nullptr) std::erase(actionList_->actions_, this);
  actionList_ = Value;
  if (actionList_ != nullptr) actionList_->actions_.push_back(this);
}

int TContainedAction::Index() const {
  // Without a list there is no position, hence -1.
  if (actionList_ == nullptr) return -1;
  auto& actions = actionList_->actions_;
  return static_cast<int>(std::find(actions.begin(), actions.end(), this) - actions.begin());
}

bool TCustomAction::Execute() {
  if (!enabled_) return false;
  if (ActionList() != nullptr && ActionList()->OnExecute) {
    bool handled = false;
    ActionList()->OnExecute(this, handled);
    if (handled) return true;
  }
  return TContainedAction::Execute();
}

void TCustomAction::SetCaption(const String& Value) {
  // An equal value sends no notice, which also ends the loop when a client writes the same value
  // back.
  if (caption_ == Value) return;
  caption_ = Value;
  Change();
}

void TCustomAction::SetHint(const String& Value) {
  if (hint_ == Value) return;
  hint_ = Value;
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (enabled_ == Value) return;
  enabled_ = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (visible_ == Value) return;
  visible_ = Value;
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  if (checked_ == Value) return;
  checked_ = Value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (shortCut_ == Value) return;
  shortCut_ = Value;
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (imageIndex_ == Value) return;
  imageIndex_ = Value;
  Change();
}

TCustomActionList::~TCustomActionList() {
  // SetActionList erases from actions_, so the loop walks a copy.
  for (TContainedAction* action : std::vector(actions_)) action->SetActionList(nullptr);
}

bool TCustomActionList::IsShortCut(TShortCut ShortCut) {
  for (TContainedAction* contained : actions_) {
    auto* action = dynamic_cast<TCustomAction*>(contained);
    if (action == nullptr || action->ShortCut() != ShortCut || ShortCut == scNone) continue;
    // OnUpdate may enable or disable the action, so it runs before the check. The first match
    // decides: if it is disabled, later actions with the same shortcut are not tried.
    if (action->OnUpdate) action->OnUpdate(action);
    return action->Enabled() && action->Execute();
  }
  return false;
}
