#pragma once
// Walking, copying, joining and freeing item-ID lists. Every list lives in the shell allocator.
// A list is walked within the allocator block that holds it (else by its counts alone); a count
// that runs past its block makes the list unreadable: size 0, no last item, no copy.

#include "platform/shell/ItemIdLists.h"

// The item after the first one; null for null, for the terminator and for a count past its block.
LPITEMIDLIST NextItemID(LPCITEMIDLIST list);
// 0 for null or an unreadable list; else the items' counts plus 2 for the terminator.
int GetPidlSize(LPCITEMIDLIST list);
// The last item (the list itself when it is empty); null for null or an unreadable list.
LPITEMIDLIST GetLastItemID(LPCITEMIDLIST list);
// `size` bytes of the shell allocator with the first four (at most `size`) zeroed; null on failure.
LPITEMIDLIST AllocPidl(int size);
LPITEMIDLIST CopyPidl(LPCITEMIDLIST list);
// `a` without its terminator, then `b`; a null `a` gives a copy of `b`; null when either is
// unreadable or memory runs out.
LPITEMIDLIST ConcatPidls(LPCITEMIDLIST a, LPCITEMIDLIST b);
// Frees a list with the shell allocator; null is ignored.
void DisposePIDL(LPITEMIDLIST list);
// The items of `list` up to (not including) item number `count`, as a new list.
LPITEMIDLIST CopyPidlPrefix(LPCITEMIDLIST list, int count);
// The number of items; -1 for an unreadable list.
int PidlItemCount(LPCITEMIDLIST list);
