#pragma once
// What a folder lists, and the enumerator that hands it out.

#include <vector>

#include "platform/shell/ItemIdLists.h"
#include "platform/shell/ShellInterfaces.h"

namespace shell {

// The children of the folder named by the absolute list `folder`, in CompareIDs order.
// Hidden entries are those whose names begin with "."; a file-system folder that cannot be read
// fails with its error.
HRESULT ListFolder(const std::vector<Item>& folder, SHCONTF flags,
                   std::vector<OwnedItem>& children);

HRESULT CreateItemEnumerator(std::vector<OwnedItem> children, IEnumIDList** enumerator);

}  // namespace shell
