#pragma once
// The order of lists: at the desktop Home, Computer, Network, Control Panel, Recycle Bin, then
// its entries; in Computer "/" first; in a folder, folders before files by name (NameOrder.h);
// a list before its descendants.

#include <span>

#include "platform/shell/ItemIdLists.h"

namespace shell {

// Two items of the same folder: negative, zero or positive.
int CompareItems(const Item& a, const Item& b);
// Two lists below the same folder.
int CompareItemLists(std::span<const Item> a, std::span<const Item> b);

}  // namespace shell
