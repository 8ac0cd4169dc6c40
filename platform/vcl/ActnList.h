#pragma once
// Actions: named commands with a caption, hint, enabled and visible state and a shortcut, kept
// in action lists. Controls and menu items linked to an action show its state and run it when
// clicked; a form runs an action whose shortcut is pressed.

#include <functional>
#include <vector>

#include "platform/vcl/GraphicsObjects.h"  // TNotifyEvent
#include "platform/vcl/rtl/Component.h"
#include "platform/vcl/rtl/ShortCuts.h"

class TCustomActionList;

class TBasicAction : public TComponent {
 public:
  using TComponent::TComponent;
  // Runs OnExecute; false when there is none.
  virtual bool Execute();
  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

  // Linked clients hear every change of the action's state.
  void RegisterChanges(TObject* Client, std::function<void()> Changed);
  void UnRegisterChanges(TObject* Client);

 protected:
  void Change();

 private:
  std::vector<std::pair<TObject*, std::function<void()>>> clients_;
};

class TContainedAction : public TBasicAction {
 public:
  using TBasicAction::TBasicAction;
  ~TContainedAction() override;
  TCustomActionList* ActionList() const { return actionList_; }
  void SetActionList(TCustomActionList* Value);
  const String& Category() const { return category_; }
  void SetCategory(const String& Value) { category_ = Value; }
  int Index() const;

 private:
  TCustomActionList* actionList_ = nullptr;
  String category_;
};

class TCustomAction : public TContainedAction {
 public:
  using TContainedAction::TContainedAction;
  bool Execute() override;

  const String& Caption() const { return caption_; }
  void SetCaption(const String& Value);
  const String& Hint() const { return hint_; }
  void SetHint(const String& Value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  bool Checked() const { return checked_; }
  void SetChecked(bool Value);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut Value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);

 private:
  String caption_;
  String hint_;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  TShortCut shortCut_ = scNone;
  int imageIndex_ = -1;
};

class TAction : public TCustomAction {
 public:
  using TCustomAction::TCustomAction;
};

// Carries the hint of the control under the mouse to whoever shows hints (a status bar).
class THintAction : public TCustomAction {
 public:
  using TCustomAction::TCustomAction;
};

class TCustomActionList : public TComponent {
 public:
  using TComponent::TComponent;
  ~TCustomActionList() override;

  int ActionCount() const { return static_cast<int>(actions_.size()); }
  TContainedAction* Actions(int Index) const { return actions_.at(Index); }
  // Runs the enabled action whose shortcut is ShortCut; true when one ran.
  bool IsShortCut(TShortCut ShortCut);
  std::function<void(TBasicAction* Action, bool& Handled)> OnExecute;

 private:
  friend class TContainedAction;
  std::vector<TContainedAction*> actions_;
};

class TActionList : public TCustomActionList {
 public:
  using TCustomActionList::TCustomActionList;
};
