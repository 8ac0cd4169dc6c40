#pragma once
// The shell's folder interfaces: IShellFolder, IEnumIDList and the shell allocator IMalloc, with
// their flags and the STRRET name record.

#include "platform/com/Unknown.h"
#include "platform/shell/ItemIdLists.h"
#include "platform/win/WinTypes.h"

struct IBindCtx;
using LPBC = IBindCtx*;

using SHCONTF = DWORD;
constexpr SHCONTF SHCONTF_FOLDERS = 0x0020;
constexpr SHCONTF SHCONTF_NONFOLDERS = 0x0040;
constexpr SHCONTF SHCONTF_INCLUDEHIDDEN = 0x0080;

using SFGAOF = ULONG;
constexpr SFGAOF SFGAO_LINK = 0x00010000;
constexpr SFGAOF SFGAO_READONLY = 0x00040000;
constexpr SFGAOF SFGAO_FOLDER = 0x20000000;
constexpr SFGAOF SFGAO_FILESYSTEM = 0x40000000;
constexpr SFGAOF SFGAO_HASSUBFOLDER = 0x80000000;

using SHGDNF = DWORD;
constexpr SHGDNF SHGDN_NORMAL = 0x0000;
constexpr SHGDNF SHGDN_INFOLDER = 0x0001;
constexpr SHGDNF SHGDN_FORPARSING = 0x8000;

// A name handed back by a folder. This shell answers STRRET_WSTR only: a task-memory string the
// caller frees.
constexpr UINT STRRET_WSTR = 0;
constexpr UINT STRRET_OFFSET = 1;
constexpr UINT STRRET_CSTR = 2;
struct STRRET {
  UINT uType;
  union {
    LPWSTR pOleStr;
    UINT uOffset;
    char cStr[260];
  };
};

struct IMalloc : IUnknown {
  static constexpr IID Iid = MakeGuid("{00000002-0000-0000-C000-000000000046}");
  virtual void* Alloc(SIZE_T size) = 0;
  virtual void* Realloc(void* block, SIZE_T size) = 0;
  virtual void Free(void* block) = 0;
  // (SIZE_T)-1 for a block this allocator did not hand out.
  virtual SIZE_T GetSize(void* block) = 0;
};
using LPMALLOC = IMalloc*;

struct IEnumIDList : IUnknown {
  static constexpr IID Iid = MakeGuid("{000214F2-0000-0000-C000-000000000046}");
  // S_FALSE when fewer than `count` items were left.
  virtual HRESULT Next(ULONG count, PITEMID_CHILD* items, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
};

struct IShellFolder : IUnknown {
  static constexpr IID Iid = MakeGuid("{000214E6-0000-0000-C000-000000000046}");
  virtual HRESULT ParseDisplayName(HWND owner, LPBC bindContext, LPWSTR displayName, ULONG* eaten,
                                   PIDLIST_RELATIVE* list, ULONG* attributes) = 0;
  virtual HRESULT EnumObjects(HWND owner, SHCONTF flags, IEnumIDList** enumerator) = 0;
  virtual HRESULT BindToObject(PCUIDLIST_RELATIVE list, LPBC bindContext, REFIID riid,
                               void** object) = 0;
  // Code in the low 16 bits of a success: 0xFFFF (first before second), 0 or 1.
  virtual HRESULT CompareIDs(LPARAM column, PCUIDLIST_RELATIVE first,
                             PCUIDLIST_RELATIVE second) = 0;
  virtual HRESULT GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY items, SFGAOF* inOut) = 0;
  virtual HRESULT GetUIObjectOf(HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items, REFIID riid,
                                UINT* reserved, void** object) = 0;
  virtual HRESULT GetDisplayNameOf(PCUITEMID_CHILD item, SHGDNF flags, STRRET* name) = 0;
};
using LPSHELLFOLDER = IShellFolder*;
inline constexpr IID IID_IShellFolder = IShellFolder::Iid;
inline constexpr IID IID_IEnumIDList = IEnumIDList::Iid;
inline constexpr IID IID_IMalloc = IMalloc::Iid;
