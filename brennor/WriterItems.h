#pragma once
// Reading the data writer's item cursor: the answers of its moves and the current item's
// properties, as the task window's walks use them.

#include "interfaces/ZorbTessel3Lib.h"

// operationLastError after a move: found, no child (the cursor stays), no next sibling.
constexpr LONG kItemFound = 3840;
constexpr LONG kNoChildren = 3845;
constexpr LONG kNoNext = 3847;

inline LONG LastError(IDataWriter3* dw) {
  LONG error = 0;
  dw->get_operationLastError(&error);
  return error;
}
inline LONG CurrentID(IDataWriter3* dw) {
  LONG id = 0;
  dw->get_itemID(&id);
  return id;
}
inline String ItemText(IDataWriter3* dw, HRESULT (IDataWriter3::*getter)(BSTR*)) {
  Bstr value;
  (dw->*getter)(value.ReleaseAndGetAddressOf());
  return value.ToString();
}
// The current item's name: the last part of its place on the disc.
inline String ItemName(IDataWriter3* dw) {
  Bstr name;
  dw->ExtractFileName(Bstr(ItemText(dw, &IDataWriter3::get_itemDestination)).Get(),
                      name.ReleaseAndGetAddressOf());
  return name.ToString();
}
