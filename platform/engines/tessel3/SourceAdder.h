#pragma once
// ItemAdd: puts a file or a folder of the computer into a folder of the compilation.

#include <string>

#include "platform/engines/tessel3/ItemTree.h"

namespace tessel3 {

struct AddOptions {
  std::string mask = "*.*";  // "Sort File Ext": which files of a folder are taken
  bool merge = false;        // "CD File Replace Mode" 9266: merge into a folder of the same name
};

// Adds `path` under `folder`. Returns 0, 3882 when the name is taken (and no merge applies) or
// 3850 when the path, or a file inside the folder, cannot be read. File links give their target's
// content; links to folders and special files are not followed. On success `added` is the item.
// A folder path ending in "/" adds the folder's content into `folder` (names there are kept,
// folders merged); `added` is then `folder`.
int AddSource(ItemTree& tree, Item& folder, const std::string& path, const AddOptions& options,
              Item** added = nullptr);

// Whether a file name matches a "Sort File Ext" mask; "*.*", "*" and "" match every name.
bool MatchesMask(const std::string& name, const std::string& mask);

}  // namespace tessel3
