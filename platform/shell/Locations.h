#pragma once
// Where the namespace's lists lead: the canonical list of a path, and the path, parsing name
// and display name of a list.
//
// Desktop (the empty list) holds Home ($HOME), Computer, Network, Control Panel, Recycle Bin and
// the entries of the XDG desktop folder. A path below $HOME lists as Home > components, else as
// Network > its share, or Computer > the drive holding it > components.

#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/ItemIdLists.h"
#include "platform/win/WinTypes.h"

namespace shell {

std::string HomeFolder();
// The XDG desktop folder, or $HOME when it is missing.
std::string DesktopFolder();
// Whether the XDG desktop folder exists (its entries are then listed at the desktop).
bool HasDesktopFolder();

// "::{GUID}" of Computer, Network, Control Panel and Recycle Bin; empty for other kinds.
std::u16string_view PlaceParsingName(ItemKind kind);
// The place a "::{GUID}" names; false for any other text.
bool PlaceOfParsingName(std::u16string_view name, ItemKind& kind);

// Whether `path` (absolute, with "." and ".." resolved) names an object, which is then
// described by its canonical items. An optical drive's device names the drive.
bool ItemsOfPath(const std::string& path, std::vector<OwnedItem>& items);
// "/a/./b/../c" -> "/a/c"; a relative path is taken from `base`.
std::string NormalisedPath(const std::string& base, const std::string& path);

// The file-system path of a valid absolute list; empty for the virtual places and for a drive
// without a disc.
std::string PathOfItems(const std::vector<Item>& items);
// The full path or "::{GUID}"; a drive without a disc gives its device.
String ParsingNameOf(const std::vector<Item>& items);
// The last item's name as a person sees it: a file's whole name, a drive's label, "Home" ...
String NormalNameOf(const std::vector<Item>& items);

}  // namespace shell
