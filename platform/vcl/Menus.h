#pragma once
// Menus: trees of TMenuItem shown as a form's menu bar (TMainMenu) or at a point (TPopupMenu).
// A menu keeps a menu handle built from its visible items (a "-" caption is a separator, a
// shortcut shows as "caption\tCtrl+S"). With OwnerDraw, or Images, items measure and paint
// themselves: MeasureItem and AdvancedDrawItem, which raise OnMeasureItem and
// OnAdvancedDrawItem (without a handler an item has the plain look, with its image). A chosen
// item's Click runs before Popup returns; the menu bar's choice reaches the form as WM_COMMAND.

#include <functional>
#include <vector>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/MenuHandles.h"
#include "platform/vcl/rtl/Component.h"
#include "platform/vcl/rtl/Messages.h"
#include "platform/vcl/rtl/ShortCuts.h"

class TMenu;
class TMenuItem;
class TBasicAction;
class TCustomImageList;
class TChangeLink;

enum class TOwnerDrawStateFlag {
  odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive, odNoAccel,
  odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;
constexpr auto odSelected = TOwnerDrawStateFlag::odSelected, odGrayed = TOwnerDrawStateFlag::odGrayed,
               odDisabled = TOwnerDrawStateFlag::odDisabled, odChecked = TOwnerDrawStateFlag::odChecked,
               odFocused = TOwnerDrawStateFlag::odFocused, odDefault = TOwnerDrawStateFlag::odDefault,
               odHotLight = TOwnerDrawStateFlag::odHotLight, odInactive = TOwnerDrawStateFlag::odInactive,
               odNoAccel = TOwnerDrawStateFlag::odNoAccel;

enum TPopupAlignment { paLeft, paRight, paCenter };
enum TFindItemKind { fkCommand, fkHandle, fkShortCut };

using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State)>;
using TMenuChangeEvent = std::function<void(TObject* Sender, TMenuItem* Source, bool Rebuild)>;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  // Frees the sub-items and leaves the parent.
  ~TMenuItem() override;

  const String& Caption() const { return caption_; }
  void SetCaption(const String& Value);
  bool Checked() const { return checked_; }
  // Checking a RadioItem unchecks the radio items of its GroupIndex beside it.
  void SetChecked(bool Value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  bool Default() const { return default_; }
  void SetDefault(bool Value);
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool Value);
  BYTE GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(BYTE Value);
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool Value) { autoCheck_ = Value; }
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut Value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  const String& Hint() const { return hint_; }
  void SetHint(const String& Value) { hint_ = Value; }
  TBasicAction* Action() const { return action_; }
  // The item follows the action's caption, hint, state, shortcut and image, and runs it on Click.
  void SetAction(TBasicAction* Value);

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int Index) const { return items_.at(static_cast<size_t>(Index)); }
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const;
  void SetMenuIndex(int Value);
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  // Takes the item out without freeing it.
  void Delete(int Index);
  void Remove(TMenuItem* Item);
  // Frees every sub-item.
  void Clear();
  int IndexOf(TMenuItem* Item) const;
  // The sub-item with this caption ("&" ignored, without case).
  TMenuItem* Find(const String& ACaption) const;
  bool IsLine() const { return caption_ == u"-"; }
  TMenu* GetParentMenu() const;
  // The WM_COMMAND number of the item.
  UINT Command() const { return command_; }
  // The handle of the sub-menu that lists the item's children.
  HMENU Handle();

  // Toggles an AutoCheck item, then runs OnClick, or else the action. Nothing when disabled.
  virtual void Click();
  // The plain size, then OnMeasureItem.
  virtual void MeasureItem(TCanvas* ACanvas, int& Width, int& Height);
  // OnAdvancedDrawItem, or else the plain look with the item's image.
  virtual void AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel);

  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

 protected:
  // Tells the menu that this item (Rebuild: its list of sub-items) changed.
  virtual void MenuChanged(bool Rebuild);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TMenu;
  void FillHandle();
  void ActionChanged();
  void TurnSiblingsOff();

  String caption_;
  bool checked_ = false, enabled_ = true, visible_ = true, default_ = false, radioItem_ = false, autoCheck_ = false;
  BYTE groupIndex_ = 0;
  TShortCut shortCut_ = scNone;
  int imageIndex_ = -1;
  String hint_;
  TBasicAction* action_ = nullptr;
  UINT command_;
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on the menu's root item
  HMENU handle_ = nullptr;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;

  TMenuItem* Items() const { return items_; }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);
  bool OwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool Value);
  // The menu's handle, brought up to date with the items.
  HMENU Handle();

  TMenuItem* FindItem(UINT Value, TFindItemKind Kind) const;
  // Clicks the item with this command; false when there is none.
  bool DispatchCommand(WORD ACommand);
  // Clicks the enabled, visible item whose ShortCut the key is; true when one ran.
  bool IsShortCut(TWMKey& Message);
  // Measures and paints the items again.
  void UpdateItems();

  TMenuChangeEvent OnChange;

 protected:
  // Raises OnChange.
  virtual void DoChange(TMenuItem* Source, bool Rebuild);
  virtual void MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild);
  virtual bool IsBar() const { return false; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TMenuItem;
  TMenuItem* items_;
  TCustomImageList* images_ = nullptr;
  TChangeLink* imageChangeLink_;
  bool ownerDraw_ = false;
  bool dirty_ = true;
};

// A form's menu bar (TCustomForm::SetMenu): its top-level items are the bar's entries.
class TMainMenu : public TMenu {
 public:
  using TMenu::TMenu;

 protected:
  bool IsBar() const override { return true; }
  void MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) override;
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner);

  // Raises OnPopup, shows the menu at the screen point and returns once it closed (after the
  // chosen item's Click).
  virtual void Popup(int X, int Y);
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* Value) { popupComponent_ = Value; }
  // Shown on its control's context-menu request (right click, menu key).
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool Value) { autoPopup_ = Value; }
  TPopupAlignment Alignment() const { return alignment_; }
  void SetAlignment(TPopupAlignment Value) { alignment_ = Value; }
  TPoint PopupPoint() const { return popupPoint_; }

  TNotifyEvent OnPopup;

 protected:
  virtual void DoPopup(TObject* Sender);

 private:
  TComponent* popupComponent_ = nullptr;
  bool autoPopup_ = true;
  TPopupAlignment alignment_ = paLeft;
  TPoint popupPoint_{-1, -1};
};

// The caption without its accelerator marks ("&&" stays one "&").
String StripHotkey(const String& Text);
