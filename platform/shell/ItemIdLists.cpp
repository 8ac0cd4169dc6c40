/*
 * Converts between the packed bytes of an item-ID list and vectors of Item, and holds the rules
 * for which kinds may follow which. DecodeIdList checks each item by itself; whether the sequence
 * makes sense is a separate question, which FollowsFrom answers. BuildIdList goes the other way
 * and checks only that each name fits. Decoded names are views into the list's own bytes, so the
 * list must outlive the items.
 */
#include "platform/shell/ItemIdLists.h"

#include <cstring>
#include <limits>

#include "platform/com/TaskMemory.h"
#include "platform/com/TaskMemoryBlocks.h"

namespace shell {

namespace {

// The 16-bit count plus the kind byte, so a folder named "abc" makes an item with a count of 6.
constexpr std::size_t kItemHeader = sizeof(USHORT) + 1;

// Relies on the ItemKind values running without gaps from Home to File.
bool ValidKind(BYTE kind) {
  return kind >= static_cast<BYTE>(ItemKind::Home) && kind <= static_cast<BYTE>(ItemKind::File);
}

bool ValidName(ItemKind kind, std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return false;
  switch (kind) {
    case ItemKind::Home:
    case ItemKind::Computer:
    case ItemKind::Network:
    case ItemKind::Controls:
    case ItemKind::BitBucket:
      return name.empty();
    case ItemKind::Drive:
    case ItemKind::Share:
      // These names are absolute paths, so slashes are allowed, but a ".." component is refused:
      // "/mnt/.." fails while "/mnt/..data" passes.
      return name.starts_with('/') && name.find("/../") == std::string_view::npos &&
             !name.ends_with("/..");
    case ItemKind::Folder:
    case ItemKind::File:
      return !name.empty() && name != "." && name != ".." &&
             name.find('/') == std::string_view::npos;
  }
  return false;
}

}  // namespace

bool DecodeIdList(LPCITEMIDLIST list, std::vector<Item>& items) {
  items.clear();
  if (list == nullptr) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(list);
  std::size_t left = TaskMemoryBytesFrom(list);
  if (left == 0) left = std::numeric_limits<std::size_t>::max();
  for (;;) {
    if (left < sizeof(USHORT)) return false;
    USHORT count;
    // Copied rather than read through a USHORT pointer, since an item of odd length leaves the
    // next count unaligned.
    std::memcpy(&count, bytes, sizeof count);
    if (count == 0) return true;
    // Past this check count is at least 3, so the walk moves forward, and at most left, so the
    // subtraction below cannot wrap.
    if (count < kItemHeader || count > left || !ValidKind(bytes[sizeof(USHORT)])) return false;
    const Item item{
        static_cast<ItemKind>(bytes[sizeof(USHORT)]),
        std::string_view(reinterpret_cast<const char*>(bytes) + kItemHeader, count - kItemHeader)};
    if (!ValidName(item.kind, item.name)) return false;
    items.push_back(item);
    bytes += count;
    left -= count;
  }
}

Continuation ContinuationAfter(ItemKind kind) {
  switch (kind) {
    case ItemKind::Computer:
      return Continuation::Drives;
    case ItemKind::Network:
      return Continuation::Shares;
    case ItemKind::Home:
    case ItemKind::Drive:
    case ItemKind::Share:
    case ItemKind::Folder:
      return Continuation::Entries;
    case ItemKind::Controls:
    case ItemKind::BitBucket:
    case ItemKind::File:
      return Continuation::Nothing;
  }
  return Continuation::Nothing;
}

// Each item must be allowed by the current state and then sets the next one. Starting from Places,
// Computer then Drive then Folder ends in Entries, while Computer then Folder is refused. On
// failure, from keeps the state reached before the refused item.
bool FollowsFrom(Continuation& from, const std::vector<Item>& items) {
  for (const Item& item : items) {
    bool allowed = false;
    switch (from) {
      case Continuation::Places:
        allowed = item.kind != ItemKind::Drive && item.kind != ItemKind::Share;
        break;
      case Continuation::Drives:
        allowed = item.kind == ItemKind::Drive;
        break;
      case Continuation::Shares:
        allowed = item.kind == ItemKind::Share;
        break;
      case Continuation::Entries:
        allowed = item.kind == ItemKind::Folder || item.kind == ItemKind::File;
        break;
      case Continuation::Nothing:
        break;
    }
    if (!allowed) return false;
    from = ContinuationAfter(item.kind);
  }
  return true;
}

LPITEMIDLIST BuildIdList(const std::vector<Item>& items) {
  // Starts with the terminator, so an empty vector yields a two-byte list, which is the desktop.
  std::size_t total = sizeof(USHORT);
  for (const Item& item : items) {
    // The whole item's count must fit a USHORT, which leaves 65535 - 3 = 65532 bytes for the name.
    if (item.name.size() > std::numeric_limits<USHORT>::max() - kItemHeader) return nullptr;
    total += kItemHeader + item.name.size();
  }
  auto* bytes = static_cast<unsigned char*>(CoTaskMemAlloc(total));
  if (bytes == nullptr) return nullptr;
  unsigned char* at = bytes;
  for (const Item& item : items) {
    const auto count = static_cast<USHORT>(kItemHeader + item.name.size());
    std::memcpy(at, &count, sizeof count);
    at[sizeof(USHORT)] = static_cast<BYTE>(item.kind);
    std::memcpy(at + kItemHeader, item.name.data(), item.name.size());
    at += count;
  }
  const USHORT end = 0;
  std::memcpy(at, &end, sizeof end);
  return reinterpret_cast<LPITEMIDLIST>(bytes);
}

}  // namespace shell
