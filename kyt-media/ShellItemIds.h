#pragma once
// The item-ID list routines of the shell browsers (platform/shell/ItemIdRoutines.h), with the
// skinned viewer's names.

#include "platform/shell/ItemIdRoutines.h"

// The same routines under the skinned viewer's names.
inline LPITEMIDLIST PIDLNext(LPCITEMIDLIST list) { return NextItemID(list); }
inline int PIDLSize(LPCITEMIDLIST list) { return GetPidlSize(list); }
inline LPITEMIDLIST PIDLLast(LPCITEMIDLIST list) { return GetLastItemID(list); }
inline LPITEMIDLIST PIDLAlloc(int size) { return AllocPidl(size); }
inline LPITEMIDLIST PIDLCopy(LPCITEMIDLIST list) { return CopyPidl(list); }
inline LPITEMIDLIST PIDLConcat(LPCITEMIDLIST parent, LPCITEMIDLIST child) {
  return ConcatPidls(parent, child);
}
