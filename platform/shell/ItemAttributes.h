#pragma once
// The attributes of an item, from the object it names.

#include <string>
#include <vector>

#include "platform/shell/ItemIdLists.h"
#include "platform/shell/ShellInterfaces.h"

namespace shell {

// The bits of `requested` that the object named by the absolute list `items` has. Sub-folders
// are looked for only when asked, and removable, optical and network drives have them unseen.
SFGAOF AttributesOf(const std::vector<Item>& items, SFGAOF requested);
// Whether the folder holds a sub-folder whose name does not begin with ".".
bool HasSubfolder(const std::string& folder);

}  // namespace shell
