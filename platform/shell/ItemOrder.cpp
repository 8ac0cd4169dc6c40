/*
 * Orders items by the rank of their kind and then by name, and lists item by item until two items
 * differ or one list ends.
 */
#include "platform/shell/ItemOrder.h"

#include "platform/shell/NameOrder.h"

namespace shell {

namespace {

int Rank(ItemKind kind) {
  switch (kind) {
    case ItemKind::Home:
      return 0;
    case ItemKind::Computer:
      return 1;
    case ItemKind::Network:
      return 2;
    case ItemKind::Controls:
      return 3;
    case ItemKind::BitBucket:
      return 4;
    case ItemKind::Drive:
    // Kinds that share a rank are ordered by name alone.
    case ItemKind::Share:
    case ItemKind::Folder:
      return 5;
    case ItemKind::File:
      return 6;
  }
  return 7;
}

}  // namespace

int CompareItems(const Item& a, const Item& b) {
  const int rankA = Rank(a.kind), rankB = Rank(b.kind);
  if (rankA != rankB) return rankA < rankB ? -1 : 1;
  // Puts "/" ahead of the other drives without asking CompareNames. Two "/" drives must compare
  // equal, or std::sort would get an inconsistent order.
  if (a.kind == ItemKind::Drive && (a.name == "/" || b.name == "/")) {
    return a.name == b.name ? 0 : a.name == "/" ? -1 : 1;
  }
  return CompareNames(a.name, b.name);
}

int CompareItemLists(std::span<const Item> a, std::span<const Item> b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (const int order = CompareItems(a[i], b[i])) return order;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace shell
