#pragma once
// The folder object of every place in the namespace. It holds its absolute list and works from
// any thread.

#include <vector>

#include "platform/shell/ItemIdLists.h"
#include "platform/shell/ShellInterfaces.h"

namespace shell {

// The folder named by a valid absolute list.
HRESULT CreateShellFolder(std::vector<OwnedItem> absolute, REFIID riid, void** object);

// Reads a list given to the folder `folder`: false when it is malformed or cannot follow it.
bool DecodeBelow(const std::vector<OwnedItem>& folder, LPCITEMIDLIST list,
                 std::vector<Item>& items);

// The context menu of an item, given by the library's user-interface part (null when none).
using ContextMenuFactory = HRESULT (*)(HWND owner, const std::vector<Item>& absolute, REFIID riid,
                                       void** object);
void SetContextMenuFactory(ContextMenuFactory factory);

}  // namespace shell
