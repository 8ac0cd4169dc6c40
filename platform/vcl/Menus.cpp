/*
 * Keeps menus as trees of items and mirrors them into the menu handles used for drawing and
 * tracking. A changed property travels up from its item to the root, which knows the owning menu;
 * that menu marks itself dirty and reports the change. The entries are refilled the next time the
 * menu's own Handle is called, so they must be fetched through it to be current. Each entry
 * carries a pointer to its item, which lets the measure and draw callbacks find their way back. A
 * chosen command or matching shortcut is searched for in the tree and ends in the item's Click.
 */
#include "platform/vcl/Menus.h"

#include <algorithm>
#include <set>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/MenuPrivate.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

// Command numbers in use; a new item takes the lowest free one, so they fit WM_COMMAND's word.
std::set<UINT>& Commands() {
  // Built on first use, so an item constructed during static initialisation finds it ready.
  static std::set<UINT> commands;
  return commands;
}

// Walks the sorted set until the first gap: with 1, 2 and 4 in use, 4 does not match the expected
// 3, so 3 is returned. Counting starts at 1 because 0 means that nothing was chosen.
UINT NewCommand() {
  UINT command = 1;
  for (UINT used : Commands()) {
    if (used != command) break;
    ++command;
  }
  Commands().insert(command);
  return command;
}

// One table serves both directions, so a flag survives the trip to owner-draw state and back. Bits
// not listed here are dropped.
constexpr std::pair<UINT, TOwnerDrawStateFlag> kDrawStates[] = {
    {ODS_SELECTED, odSelected}, {ODS_GRAYED, odGrayed},     {ODS_DISABLED, odDisabled},
    {ODS_CHECKED, odChecked},   {ODS_FOCUS, odFocused},     {ODS_DEFAULT, odDefault},
    {ODS_HOTLIGHT, odHotLight}, {ODS_INACTIVE, odInactive}, {ODS_NOACCEL, odNoAccel}};

TOwnerDrawState ToOwnerDrawState(UINT itemState) {
  TOwnerDrawState state;
  for (const auto& [bit, flag] : kDrawStates)
    if (itemState & bit) state << flag;
  return state;
}

UINT ToItemState(TOwnerDrawState state) {
  UINT itemState = 0;
  for (const auto& [bit, flag] : kDrawStates)
    if (state.Contains(flag)) itemState |= bit;
  return itemState;
}

// The item's entry as its menu handle lists it.
MenuEntry EntryOf(TMenuItem* item, bool ownerDraw) {
  // The sub-menu is left unset; FillHandle and AdvancedDrawItem add it when the item has children.
  MenuEntry entry;
  if (item->IsLine()) entry.type |= MFT_SEPARATOR;
  if (ownerDraw) entry.type |= MFT_OWNERDRAW;
  if (item->RadioItem()) entry.type |= MFT_RADIOCHECK;
  if (!item->Enabled()) entry.state |= MFS_GRAYED;
  if (item->Checked()) entry.state |= MFS_CHECKED;
  if (item->Default()) entry.state |= MFS_DEFAULT;
  entry.id = item->Command();
  entry.text = item->Caption();
  if (item->ShortCut() != scNone) entry.text += u"\t" + ShortCutToText(item->ShortCut());
  entry.data = reinterpret_cast<ULONG_PTR>(item);
  return entry;
}

// Runs an item's drawing code on a canvas over the menu window's device context.
template <class Body>
void OnCanvas(HDC dc, Body body) {
  TCanvas canvas;
  canvas.SetHandle(dc);
  body(&canvas);
  // The device context belongs to the caller, so the canvas lets go of it before being destroyed.
  canvas.SetHandle(nullptr);
}

}  // namespace

// Drops single ampersands and turns a doubled one into one: "&File" gives "File" and "Save &&
// Exit" gives "Save & Exit". One at the very end is dropped.
String StripHotkey(const String& Text) {
  String result;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'&' && i + 1 < Text.size()) ++i;
    else if (Text[i] == u'&') continue;
    result += Text[i];
  }
  return result;
}

// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), command_(NewCommand()) {}

// Destroying comes first so that removing the children reports no changes from here. Each child's
// destructor removes it from items_, which is what ends the loop. The command number is released
// last and may then go to a new item.
TMenuItem::~TMenuItem() {
  Destroying();
  while (!items_.empty()) delete items_.back();
  if (parent_) parent_->Remove(this);
  SetAction(nullptr);
  if (handle_) {
    if (HMENU__* menu = menus::Find(handle_)) menu->entries.clear();  // sub-menus are their items'
    DestroyMenu(handle_);
  }
  Commands().erase(command_);
}

void TMenuItem::SetCaption(const String& Value) {
  if (caption_ == Value) return;
  caption_ = Value;
  MenuChanged(IsLine() != (Value == u"-"));
}

// Unchecks the other radio items of the same group under this parent. It sets the field directly
// and reports each item that really changed.
void TMenuItem::TurnSiblingsOff() {
  if (!parent_) return;
  for (TMenuItem* sibling : parent_->items_)
    if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_ && sibling->checked_) {
      sibling->checked_ = false;
      sibling->MenuChanged(false);
    }
}

void TMenuItem::SetChecked(bool Value) {
  if (checked_ == Value) return;
  checked_ = Value;
  // Unchecking a radio item does not check another, so a group may have none checked.
  if (Value && radioItem_) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetEnabled(bool Value) {
  if (enabled_ == Value) return;
  enabled_ = Value;
  MenuChanged(false);
}

void TMenuItem::SetVisible(bool Value) {
  if (visible_ == Value) return;
  visible_ = Value;
  // Asks for a rebuild because hidden items get no entry, so the number of entries changes.
  MenuChanged(true);
}

// At most one item under a parent stays default: setting one clears all its siblings first.
void TMenuItem::SetDefault(bool Value) {
  if (default_ == Value) return;
  if (Value && parent_)
    for (TMenuItem* sibling : parent_->items_) sibling->default_ = false;
  default_ = Value;
  MenuChanged(false);
}

void TMenuItem::SetRadioItem(bool Value) {
  if (radioItem_ == Value) return;
  radioItem_ = Value;
  // An item that is already checked when it becomes a radio item, or when it changes group, must
  // switch off the others to keep one checked per group.
  if (checked_ && radioItem_) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetGroupIndex(BYTE Value) {
  if (groupIndex_ == Value) return;
  groupIndex_ = Value;
  if (checked_ && radioItem_) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (shortCut_ == Value) return;
  shortCut_ = Value;
  MenuChanged(false);
}

void TMenuItem::SetImageIndex(int Value) {
  if (imageIndex_ == Value) return;
  imageIndex_ = Value;
  MenuChanged(false);
}

// The item unregisters from the old action before taking the new one. The free notification lets
// Notification clear the pointer when the action goes away. Setting null detaches but keeps the
// values last copied from the action.
void TMenuItem::SetAction(TBasicAction* Value) {
  if (action_ == Value) return;
  if (action_) {
    action_->UnRegisterChanges(this);
    action_->RemoveFreeNotification(this);
  }
  action_ = Value;
  if (!action_) return;
  action_->FreeNotification(this);
  action_->RegisterChanges(this, [this] { ActionChanged(); });
  ActionChanged();
}

// Copies into the fields directly and reports once, instead of once per property. It asks for a
// rebuild because visibility may be among the changes. Actions that are not a TCustomAction supply
// nothing to copy.
void TMenuItem::ActionChanged() {
  auto* action = dynamic_cast<TCustomAction*>(action_);
  if (!action) return;
  caption_ = action->Caption();
  hint_ = action->Hint();
  enabled_ = action->Enabled();
  visible_ = action->Visible();
  checked_ = action->Checked();
  shortCut_ = action->ShortCut();
  imageIndex_ = action->ImageIndex();
  MenuChanged(true);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Only drops the pointer; SetAction would call methods on an action that is going away.
  if (Operation == opRemove && AComponent == action_) action_ = nullptr;
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(const_cast<TMenuItem*>(this)) : -1; }

// Values out of range go to the nearest end. The parent is saved because Delete clears parent_.
// The index is the final position: moving A to 2 in A, B, C leaves B, C, then inserts A at the
// end.
void TMenuItem::SetMenuIndex(int Value) {
  if (!parent_) return;
  TMenuItem* parent = parent_;
  const int count = parent->Count();
  Value = std::clamp(Value, 0, count - 1);
  if (Value == MenuIndex()) return;
  parent->Delete(MenuIndex());
  parent->Insert(Value, this);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// An item can have one parent at a time and must be removed before it is inserted elsewhere. An
// index equal to Count appends. Both checks run before anything changes.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (Item->parent_) throw EMenuError(u"Menu inserted twice");
  if (Index < 0 || Index > Count()) throw EMenuError(u"Menu index out of range");
  items_.insert(items_.begin() + Index, Item);
  Item->parent_ = this;
  MenuChanged(true);
}

// Takes the item out of the list without freeing it, so the caller is responsible for it
// afterwards.
void TMenuItem::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EMenuError(u"Menu index out of range");
  TMenuItem* item = items_[static_cast<size_t>(Index)];
  items_.erase(items_.begin() + Index);
  item->parent_ = nullptr;
  if ((ComponentState() & csDestroying) == 0) MenuChanged(true);
}

void TMenuItem::Remove(TMenuItem* Item) {
  const int index = IndexOf(Item);
  if (index < 0) throw EMenuError(u"Menu item not found");
  Delete(index);
}

// Unlike Delete, this frees the items. Each destructor takes its item out of items_, so the loop
// ends.
void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();
}

int TMenuItem::IndexOf(TMenuItem* Item) const {
  auto it = std::find(items_.begin(), items_.end(), Item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Looks at direct children only. Hotkey marks and case do not matter, so "open" finds "&Open".
TMenuItem* TMenuItem::Find(const String& ACaption) const {
  for (TMenuItem* item : items_)
    if (SameText(StripHotkey(item->caption_), StripHotkey(ACaption))) return item;
  return nullptr;
}

// Only the root item has menu_ set, by the TMenu constructor, so the search climbs to the top.
// Items not yet attached to a menu give null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->parent_) item = item->parent_;
  return item->menu_;
}

void TMenuItem::MenuChanged(bool Rebuild) {
  TMenu* menu = GetParentMenu();
  if (!menu || (menu->ComponentState() & csDestroying)) return;
  menu->MenuChanged(this, this, Rebuild);
}

// Creates the handle on first use and keeps it for the item's lifetime. It does not list the
// children; FillHandle does that. Only the root of a bar menu gets a bar handle, all others get a
// pop-up one.
HMENU TMenuItem::Handle() {
  if (!handle_) {
    TMenu* menu = GetParentMenu();
    handle_ = !parent_ && menu && menu->IsBar() ? CreateMenu() : CreatePopupMenu();
    HMENU__* found = menus::Find(handle_);
    // The callbacks take the item from the entry's data, so one pair set on the handle serves
    // every entry in it.
    found->ownerDraw.measure = [](const MenuEntry& entry, HDC dc, bool, int& width, int& height) {
      OnCanvas(dc, [&](TCanvas* canvas) { reinterpret_cast<TMenuItem*>(entry.data)->MeasureItem(canvas, width, height); });
    };
    found->ownerDraw.draw = [](const MenuEntry& entry, HDC dc, const RECT& rect, UINT itemState, bool barItem) {
      OnCanvas(dc, [&](TCanvas* canvas) {
        reinterpret_cast<TMenuItem*>(entry.data)
            ->AdvancedDrawItem(canvas, TRect(rect.left, rect.top, rect.right, rect.bottom), ToOwnerDrawState(itemState), barItem);
      });
    };
  }
  return handle_;
}

// Rebuilds the entries from the items, sub-menus included. Hidden items are skipped, so positions
// can differ from item indexes: with A, hidden B and C, entry 1 is C.
void TMenuItem::FillHandle() {
  TMenu* menu = GetParentMenu();
  // An image list also turns on owner drawing, since the items then have to paint their images
  // themselves.
  const bool ownerDraw = menu && (menu->OwnerDraw() || menu->Images());
  HMENU__* found = menus::Find(Handle());
  found->entries.clear();
  for (TMenuItem* item : items_) {
    if (!item->visible_) continue;
    MenuEntry entry = EntryOf(item, ownerDraw);
    if (!item->items_.empty()) {
      item->FillHandle();
      entry.subMenu = item->Handle();
    }
    found->entries.push_back(std::move(entry));
  }
}

void TMenuItem::Click() {
  if (!enabled_) return;
  // A radio item always ends up checked, so clicking it twice does not clear it; other items
  // toggle. The state changes before OnClick runs, so the handler sees the new value.
  if (autoCheck_) SetChecked(!checked_ || radioItem_);
  if (OnClick) OnClick(this);
  else if (action_) action_->Execute();
}

// Starts from the plain size and makes room for images: a list 16 high gives rows of at least 20.
// On the bar, an item with an image also grows by the image width plus 3, the same amount
// AdvancedDrawItem shifts the text. OnMeasureItem comes last and can override the result.
void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height) {
  const bool topLevel = parent_ && !parent_->parent_;
  TMenu* menu = GetParentMenu();
  const bool bar = topLevel && menu && menu->IsBar();
  MenuEntry entry = EntryOf(this, true);
  entry.text = StripHotkey(entry.text);
  menus::MeasurePlain(entry, ACanvas->Handle(), bar, Width, Height);
  if (TCustomImageList* images = menu ? menu->Images() : nullptr; images && !IsLine()) {
    Height = std::max(Height, images->Height() + 4);
    if (bar && imageIndex_ >= 0) Width += images->Width() + 3;
  }
  if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

// A handler replaces the default drawing completely, image included.
void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel) {
  if (OnAdvancedDrawItem) {
    OnAdvancedDrawItem(this, ACanvas, ARect, State);
    return;
  }
  TMenu* menu = GetParentMenu();
  TCustomImageList* images = menu ? menu->Images() : nullptr;
  MenuEntry entry = EntryOf(this, true);
  if (!items_.empty()) entry.subMenu = Handle();
  const bool withImage = images && imageIndex_ >= 0 && imageIndex_ < images->Count();
  if (withImage) State >> odChecked;  // the image stands for the check mark
  TRect text = ARect;
  if (withImage && TopLevel) text.Left += images->Width() + 3;
  HMENU background = parent_ ? parent_->Handle() : nullptr;
  menus::DrawPlain(entry, ACanvas->Handle(), RECT{text.Left, text.Top, text.Right, text.Bottom}, ToItemState(State),
                   TopLevel && menu && menu->IsBar(), menus::Background(background));
  // Centres the image vertically: in a row at top 10 and 22 high, an image 16 high is drawn at 13.
  if (withImage) images->Draw(ACanvas, ARect.Left + 2, ARect.Top + (ARect.Height() - images->Height()) / 2, imageIndex_, enabled_);
}

// TMenu

TMenu::TMenu(TComponent* AOwner)
    : TComponent(AOwner), items_(new TMenuItem(this)), imageChangeLink_(new TChangeLink) {
  items_->menu_ = this;
  imageChangeLink_->OnChange = [this](TObject*) { UpdateItems(); };
}

// Destroying first keeps the image list's removal from raising OnChange. The link is deleted only
// after SetImages has unregistered it from the list.
TMenu::~TMenu() {
  Destroying();
  SetImages(nullptr);
  delete imageChangeLink_;
}

void TMenu::SetImages(TCustomImageList* Value) {
  if (images_ == Value) return;
  if (images_) {
    images_->UnRegisterChanges(imageChangeLink_);
    images_->RemoveFreeNotification(this);
  }
  images_ = Value;
  if (images_) {
    images_->RegisterChanges(imageChangeLink_);
    images_->FreeNotification(this);
  }
  // Setting or clearing the list changes the item sizes and whether they are owner-drawn, so the
  // entries must be refilled.
  UpdateItems();
}

void TMenu::SetOwnerDraw(bool Value) {
  if (ownerDraw_ == Value) return;
  ownerDraw_ = Value;
  UpdateItems();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) SetImages(nullptr);
}

// Several changes in a row cost one refill, done here. The handle itself stays the same, so
// holders of it see the new entries.
HMENU TMenu::Handle() {
  HMENU handle = items_->Handle();
  if (dirty_) {
    dirty_ = false;
    items_->FillHandle();
  }
  return handle;
}

// Searches depth first, each item before its children, including hidden and disabled ones. It
// compares the handle_ field rather than calling Handle, so a search creates no handles.
TMenuItem* TMenu::FindItem(UINT Value, TFindItemKind Kind) const {
  std::function<TMenuItem*(TMenuItem*)> search = [&](TMenuItem* parent) -> TMenuItem* {
    for (TMenuItem* item : parent->items_) {
      const bool match = (Kind == fkCommand && item->Command() == Value) ||
                         (Kind == fkHandle && item->handle_ == reinterpret_cast<HMENU>(static_cast<UINT_PTR>(Value))) ||
                         (Kind == fkShortCut && item->ShortCut() == Value);
      if (match) return item;
      if (TMenuItem* found = search(item)) return found;
    }
    return nullptr;
  };
  return search(items_);
}

// Returns true when the command belongs to this menu, even if the item is disabled and its Click
// does nothing.
bool TMenu::DispatchCommand(WORD ACommand) {
  TMenuItem* item = FindItem(ACommand, fkCommand);
  if (!item) return false;
  item->Click();
  return true;
}

bool TMenu::IsShortCut(TWMKey& Message) {
  const TShortCut shortCut = ::ShortCut(Message.CharCode(), KeyboardStateToShiftState());
  // Without this, an unmapped key would match the first item that has no shortcut.
  if (shortCut == scNone) return false;
  std::function<TMenuItem*(TMenuItem*)> search = [&](TMenuItem* parent) -> TMenuItem* {
    for (TMenuItem* item : parent->items_) {
      // Skips the whole branch, so shortcuts below a hidden or disabled item do not work either.
      if (!item->Visible() || !item->Enabled()) continue;
      if (item->ShortCut() == shortCut) return item;
      if (TMenuItem* found = search(item)) return found;
    }
    return nullptr;
  };
  TMenuItem* item = search(items_);
  if (!item) return false;
  item->Click();
  return true;
}

// A null source tells OnChange that the menu as a whole changed rather than one item.
void TMenu::UpdateItems() { MenuChanged(this, nullptr, false); }

void TMenu::DoChange(TMenuItem* Source, bool Rebuild) {
  if (OnChange) OnChange(this, Source, Rebuild);
}

void TMenu::MenuChanged(TObject*, TMenuItem* Source, bool Rebuild) {
  // Set even while the menu is being destroyed; only the report is suppressed then.
  dirty_ = true;
  if (ComponentState() & csDestroying) return;
  DoChange(Source, Rebuild);
}

void TMainMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  TMenu::MenuChanged(Sender, Source, Rebuild);
  if (auto* window = dynamic_cast<TWinControl*>(Owner()); window && window->HandleAllocated()) {
    // Refills the entries before the redraw, because the bar is painted from the handle's entries
    // and would otherwise show the old ones. Without a window handle this waits until someone asks
    // for Handle.
    Handle();
    DrawMenuBar(window->Handle());
  }
}

// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {
  // The function captures nothing, so each new pop-up menu stores an equivalent one. It returns
  // false without showing anything when AutoPopup is off.
  ShowPopupMenuHook = [](TPopupMenu* menu, TControl* component, TPoint at) {
    if (!menu->AutoPopup()) return false;
    menu->SetPopupComponent(component);
    menu->Popup(at.X, at.Y);
    return true;
  };
}

void TPopupMenu::DoPopup(TObject* Sender) {
  if (OnPopup) OnPopup(Sender);
}

// OnPopup runs before Handle is called, so changes it makes to the items show up in the menu about
// to open. TPM_RETURNCMD makes the call return the chosen command, which is dispatched only after
// the menu has closed; 0 means it was cancelled.
void TPopupMenu::Popup(int X, int Y) {
  popupPoint_ = TPoint(X, Y);
  DoPopup(this);
  const UINT align = alignment_ == paRight ? TPM_RIGHTALIGN : alignment_ == paCenter ? TPM_CENTERALIGN : TPM_LEFTALIGN;
  const UINT command = TrackPopupMenu(Handle(), align | TPM_RIGHTBUTTON | TPM_RETURNCMD, X, Y, 0, nullptr, nullptr);
  if (command) DispatchCommand(static_cast<WORD>(command));
}
