// Shell items: icons, attributes, names and item-ID lists.

#include <cstring>

#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"
#include "platform/shell/ItemIdRoutines.h"
#include "platform/shell/ShellApi.h"
#include "shared/Zorbshell.h"

namespace ZorbUTILS {

namespace {

bool HasAttribute(IShellFolder* folder, PCUITEMID_CHILD item, SFGAOF attribute) {
  // The variable carries the wanted bit in and the folder's answer out, so success of the call
  // alone proves nothing and the bit is tested again.
  SFGAOF attributes = attribute;
  return folder && SUCCEEDED(folder->GetAttributesOf(1, &item, &attributes)) &&
         (attributes & attribute) != 0;
}

}  // namespace

int ImageIndex(PCIDLIST_ABSOLUTE List, bool Large, bool Open) {
  // Zeroed so that a failed query, whose result is not checked, leaves index 0.
  SHFILEINFOW info{};
  const UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX | (Large ? SHGFI_LARGEICON : SHGFI_SMALLICON) |
                     (Open ? SHGFI_OPENICON : 0);
  // SHGFI_PIDL makes the function read its first argument as an item-ID list, which is why the
  // cast to a string pointer is needed.
  SHGetFileInfoW(reinterpret_cast<LPCWSTR>(List), 0, &info, sizeof info, flags);
  return info.iIcon;
}

bool IsFolder(IShellFolder* Folder, PCUITEMID_CHILD Item) {
  return HasAttribute(Folder, Item, SFGAO_FOLDER);
}

bool HasChildrenFolders(IShellFolder* Folder, PCUITEMID_CHILD Item) {
  return HasAttribute(Folder, Item, SFGAO_HASSUBFOLDER);
}

String DisplayName(IShellFolder* Folder, PCUITEMID_CHILD Item, bool ForParsing) {
  STRRET name{};
  if (!Folder || FAILED(Folder->GetDisplayNameOf(Item, ForParsing ? SHGDN_FORPARSING : SHGDN_NORMAL, &name)))
    return {};
  // This shell hands out wide names only.
  if (name.uType != STRRET_WSTR || !name.pOleStr) return {};
  // The name is copied before its buffer, which the caller of GetDisplayNameOf owns, is freed.
  String text = name.pOleStr;
  CoTaskMemFree(name.pOleStr);
  return text;
}

String DisplayNameABS(IShellFolder* Folder, PCUIDLIST_RELATIVE List, bool ForParsing) {
  // With three items, the first two are bound as a folder and the third is named inside it. A
  // single item, or a parent that cannot be bound, is named by Folder directly.
  const int items = PidlItemCount(List);
  if (Folder && items > 1) {
    // The folder above the last item, bound from a copy: the caller's list stays as it is.
    LPITEMIDLIST parent = CopyPidlPrefix(List, items - 1);
    ComPtr<IShellFolder> subFolder;
    const HRESULT bound =
        parent ? Folder->BindToObject(parent, nullptr, IID_IShellFolder,
                                      reinterpret_cast<void**>(subFolder.ReleaseAndGetAddressOf()))
               : E_FAIL;
    ::DisposePIDL(parent);
    if (SUCCEEDED(bound) && subFolder) return DisplayName(subFolder.Get(), GetLastItemID(List), ForParsing);
  }
  return DisplayName(Folder, List, ForParsing);
}

LPITEMIDLIST CreatePIDL(int Size) { return AllocPidl(Size); }

// The leading :: selects the global routine; without it the function would call itself.
void DisposePIDL(LPITEMIDLIST List) { ::DisposePIDL(List); }

LPITEMIDLIST NextPIDL(LPCITEMIDLIST List) { return NextItemID(List); }

int PIDLSize(LPCITEMIDLIST List) { return GetPidlSize(List); }

LPITEMIDLIST CopyPIDL(LPCITEMIDLIST List) { return CopyPidl(List); }

LPITEMIDLIST CopyITEMID(IMalloc* Allocator, LPCITEMIDLIST Item) {
  if (!Allocator || !Item) return nullptr;
  // An item starts with its own length in two bytes, read by memcpy because items need not be
  // aligned. A length of 20 copies 22 bytes: the item and the two bytes after it, which behind a
  // list's last item are the terminator. The copy comes from Allocator and must be freed through
  // it.
  USHORT count;
  std::memcpy(&count, Item, sizeof count);
  const std::size_t size = count + sizeof(USHORT);
  void* copy = Allocator->Alloc(size);
  if (copy) std::memcpy(copy, Item, size);
  return static_cast<LPITEMIDLIST>(copy);
}

// Passes on the answer of GetLastItemID, the call DisplayNameABS uses to find the item to name.
LPITEMIDLIST StripLastID(LPCITEMIDLIST List) { return GetLastItemID(List); }

LPITEMIDLIST ConcatPIDLs(LPCITEMIDLIST First, LPCITEMIDLIST Second) { return ConcatPidls(First, Second); }

}  // namespace ZorbUTILS
