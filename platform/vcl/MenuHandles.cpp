// Menu handles: the live menus, their entries and information, and the user32 calls on them.

#include "platform/vcl/MenuHandles.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/vcl/Controls.h"
#include "platform/vcl/MenuPrivate.h"
#include "platform/vcl/WindowState.h"

namespace {

std::unordered_map<HMENU, std::unique_ptr<HMENU__>>& Menus() {
  static std::unordered_map<HMENU, std::unique_ptr<HMENU__>> menus;
  return menus;
}

// The handle is the address of the heap object itself, so it stays valid when the map rehashes. It
// is taken before the move, which empties the local pointer.
HMENU NewMenu(bool bar) {
  auto menu = std::make_unique<HMENU__>();
  menu->bar = bar;
  HMENU handle = menu.get();
  Menus().emplace(handle, std::move(menu));
  return handle;
}

// The entry an item reference names: by position, or by command searched through sub-menus.
std::pair<HMENU__*, size_t> Locate(HMENU menu, UINT item, bool byPosition) {
  HMENU__* found = menus::Find(menu);
  if (!found) return {nullptr, 0};
  if (byPosition) return item < found->entries.size() ? std::pair{found, static_cast<size_t>(item)} : std::pair<HMENU__*, size_t>{nullptr, 0};
  for (size_t i = 0; i < found->entries.size(); ++i) {
    const MenuEntry& entry = found->entries[i];
    // Depth first, in entry order: a sub-menu is searched where it stands, and its own entry never
    // matches by command. With entries 5, a sub-menu holding 7, and 7, a search for 7 returns the
    // one inside the sub-menu. The owner is returned with the index because it may not be the menu
    // that was asked.
    if (entry.subMenu) {
      if (auto inner = Locate(entry.subMenu, item, false); inner.first) return inner;
    } else if (entry.id == item) {
      return {found, i};
    }
  }
  return {nullptr, 0};
}

}  // namespace

// Looks the handle up as a key without dereferencing it, so a handle already destroyed gives null
// instead of a read of freed memory.
HMENU__* menus::Find(HMENU menu) {
  auto it = Menus().find(menu);
  return it == Menus().end() ? nullptr : it->second.get();
}

HMENU CreateMenu() { return NewMenu(true); }
HMENU CreatePopupMenu() { return NewMenu(false); }

BOOL IsMenu(HMENU menu) { return menus::Find(menu) != nullptr; }

BOOL DestroyMenu(HMENU menu) {
  auto it = Menus().find(menu);
  if (it == Menus().end()) return FALSE;
  // Taken out of the map before the sub-menus are destroyed: the recursion erases from the same
  // map, and a menu reached again through its own entries is no longer found, which ends the
  // recursion.
  std::unique_ptr<HMENU__> owned = std::move(it->second);
  Menus().erase(it);
  for (const MenuEntry& entry : owned->entries)
    if (entry.subMenu) DestroyMenu(entry.subMenu);
  return TRUE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR text) {
  HMENU__* found = menus::Find(menu);
  if (!found) return FALSE;
  MenuEntry entry;
  entry.type = flags & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_RADIOCHECK);
  // Either disabling flag becomes the full MFS_GRAYED, while the other bits have equal values in
  // both sets and pass through. MF_DISABLED | MF_CHECKED (0x2 | 0x8) gives 0x3 | 0x8 = 0xB.
  entry.state = (flags & (MF_GRAYED | MF_DISABLED) ? MFS_GRAYED : 0) | (flags & (MF_CHECKED | MF_HILITE | MF_DEFAULT));
  if (flags & MF_POPUP) {
    entry.subMenu = reinterpret_cast<HMENU>(idNewItem);
    // The entry is added only at the end, so this failure leaves the menu unchanged.
    if (!menus::Find(entry.subMenu)) return FALSE;
  } else {
    entry.id = static_cast<UINT>(idNewItem);
  }
  // For an owner-drawn entry the text argument is a plain value for the owner; it is kept as item
  // data and not read as a string.
  if (flags & MF_OWNERDRAW) entry.data = reinterpret_cast<ULONG_PTR>(text);
  else if (text && !(flags & MF_SEPARATOR)) entry.text = text;
  found->entries.push_back(std::move(entry));
  return TRUE;
}

BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  HMENU__* found = menus::Find(menu);
  if (!found || !info) return FALSE;
  MenuEntry entry;
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) entry.type = info->fType & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_RADIOCHECK);
  if (info->fMask & MIIM_STATE) entry.state = info->fState;
  if (info->fMask & MIIM_ID) entry.id = info->wID;
  if (info->fMask & MIIM_SUBMENU) entry.subMenu = info->hSubMenu;
  if (info->fMask & MIIM_DATA) entry.data = info->dwItemData;
  // Separator() reads the type, so the type must be set before this test.
  if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData && !entry.Separator()) entry.text = info->dwTypeData;
  size_t position = found->entries.size();
  if (byPosition) {
    // A position past the end appends: with three entries, item 7 becomes 3.
    position = std::min<size_t>(item, position);
  } else if (auto [owner, index] = Locate(menu, item, false); owner == found) {
    position = index;
  }
  found->entries.insert(found->entries.begin() + static_cast<std::ptrdiff_t>(position), std::move(entry));
  return TRUE;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info) {
  auto [owner, index] = Locate(menu, item, byPosition);
  if (!owner || !info) return FALSE;
  const MenuEntry& entry = owner->entries[index];
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = entry.type;
  if (info->fMask & MIIM_STATE) info->fState = entry.state;
  if (info->fMask & MIIM_ID) info->wID = entry.id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = entry.subMenu;
  if (info->fMask & MIIM_DATA) info->dwItemData = entry.data;
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    // The length reported here leaves out the terminator, so a caller must add one before passing
    // the buffer size back in cch.
    if (!info->dwTypeData || info->cch == 0) {
      info->cch = static_cast<UINT>(entry.text.size());
    } else {
      // One place is kept for the terminator; cch is at least 1 here, so the subtraction cannot
      // wrap. A text of 10 characters with cch 8 copies 7, ends the buffer at index 7 and sets cch
      // to 7.
      const size_t n = std::min<size_t>(entry.text.size(), info->cch - 1);
      std::copy_n(entry.text.begin(), n, info->dwTypeData);
      info->dwTypeData[n] = u'\0';
      info->cch = static_cast<UINT>(n);
    }
  }
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  auto [owner, index] = Locate(menu, position, (flags & MF_BYPOSITION) != 0);
  if (!owner) return FALSE;
  // Read before the erase, which destroys the entry holding it.
  HMENU sub = owner->entries[index].subMenu;
  owner->entries.erase(owner->entries.begin() + static_cast<std::ptrdiff_t>(index));
  if (sub) DestroyMenu(sub);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  HMENU__* found = menus::Find(menu);
  return found ? static_cast<int>(found->entries.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  HMENU__* found = menus::Find(menu);
  if (!found || position < 0 || static_cast<size_t>(position) >= found->entries.size()) return static_cast<UINT>(-1);
  const MenuEntry& entry = found->entries[static_cast<size_t>(position)];
  return entry.subMenu ? static_cast<UINT>(-1) : entry.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  HMENU__* found = menus::Find(menu);
  if (!found || position < 0 || static_cast<size_t>(position) >= found->entries.size()) return nullptr;
  return found->entries[static_cast<size_t>(position)].subMenu;
}

BOOL SetMenuInfo(HMENU menu, const MENUINFO* info) {
  HMENU__* found = menus::Find(menu);
  if (!found || !info) return FALSE;
  if (info->fMask & MIM_BACKGROUND) found->info.hbrBack = info->hbrBack;
  if (info->fMask & MIM_STYLE) found->info.dwStyle = info->dwStyle;
  if (info->fMask & MIM_MAXHEIGHT) found->info.cyMax = info->cyMax;
  if (info->fMask & MIM_HELPID) found->info.dwContextHelpID = info->dwContextHelpID;
  if (info->fMask & MIM_MENUDATA) found->info.dwMenuData = info->dwMenuData;
  // The same record, flag included, is passed down, so the settings reach every level below. A
  // sub-menu's result does not affect this one's.
  if (info->fMask & MIM_APPLYTOSUBMENUS)
    for (const MenuEntry& entry : found->entries)
      if (entry.subMenu) SetMenuInfo(entry.subMenu, info);
  return TRUE;
}

BOOL GetMenuInfo(HMENU menu, MENUINFO* info) {
  HMENU__* found = menus::Find(menu);
  if (!found || !info) return FALSE;
  // The copy below overwrites the whole record, so the caller's own size and mask are saved and
  // put back. The mask does not limit what is returned: all the other fields are filled.
  const DWORD size = info->cbSize, mask = info->fMask;
  *info = found->info;
  info->cbSize = size;
  info->fMask = mask;
  return TRUE;
}

BOOL DrawMenuBar(HWND window) {
  TWinControl* control = FindControl(window);
  if (!control || !control->Window()) return FALSE;
  // The flag marks the frame as stale for the next paint; Qt's update() only queues that paint, so
  // nothing is drawn before this returns.
  control->Window()->frameInvalid = true;
  control->Window()->widget->update();
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND window, const RECT*) {
  if (!menus::Find(menu)) return FALSE;
  const UINT command = menus::Track(menu, QPoint(x, y), flags);
  // Tested before the zero check, so the caller gets the command itself and no message is sent.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
  if (command == 0) return FALSE;
  // The control is looked up only after the menu has closed, so no pointer to it is held while the
  // menu runs. The result is TRUE for a chosen command even when no control is found to receive
  // it.
  if (TWinControl* control = FindControl(window)) control->Perform(WM_COMMAND, command, 0);
  return TRUE;
}
