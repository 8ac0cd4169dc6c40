#pragma once
// Item-ID lists: a run of items, each a 16-bit byte count (the count included) and its bytes,
// ended by a zero count. An absolute list runs from the desktop (the empty list) to the object.
// Our items hold a kind byte and the name's UTF-8 bytes.

#include <string>
#include <string_view>
#include <vector>

#include "platform/win/WinTypes.h"

struct SHITEMID {
  USHORT cb;
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using PIDLIST_RELATIVE = ITEMIDLIST*;
using PCUIDLIST_RELATIVE = const ITEMIDLIST*;
using PITEMID_CHILD = ITEMIDLIST*;
using PCUITEMID_CHILD = const ITEMIDLIST*;
using PCUITEMID_CHILD_ARRAY = const PCUITEMID_CHILD*;

namespace shell {

enum class ItemKind : BYTE {
  Home = 1,       // $HOME, at the desktop
  Computer = 2,   // the drives
  Network = 3,    // the mounted network shares
  Controls = 4,   // Control Panel: empty
  BitBucket = 5,  // Recycle Bin: empty
  Drive = 6,      // in Computer: "/", an optical device, or a mount point
  Share = 7,      // in Network: a mount point
  Folder = 8,     // a folder, or a link to one
  File = 9,       // anything else
};

struct Item {
  ItemKind kind;
  std::string_view name;
};

struct OwnedItem {
  ItemKind kind;
  std::string name;
  Item View() const { return {kind, name}; }
};

// Reads a list that is given in, within the task-memory block that holds it (else by its counts
// alone). False for a count that is too small or runs past the block, an unknown kind, or a name
// no folder could hold ("", ".", "..", or with a "/" or a zero byte).
bool DecodeIdList(LPCITEMIDLIST list, std::vector<Item>& items);

// Where a list may go on after its last item.
enum class Continuation { Places, Drives, Shares, Entries, Nothing };
Continuation ContinuationAfter(ItemKind kind);
inline constexpr Continuation kDesktopContinuation = Continuation::Places;
// Whether `items` may follow a list that allows `from`; gives what the whole allows next.
bool FollowsFrom(Continuation& from, const std::vector<Item>& items);

// A new list in task memory, null when memory runs out or a name is too long for an item.
LPITEMIDLIST BuildIdList(const std::vector<Item>& items);

}  // namespace shell
