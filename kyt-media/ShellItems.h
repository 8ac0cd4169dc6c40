#pragma once
// The shell item records of the browsers' file lists, the index stacks of the thumbnail thread,
// and the shell queries and texts the browsers build on.

#include "platform/shell/ShellInterfaces.h"
#include "platform/vcl/rtl/Lists.h"
#include "platform/win/FindFiles.h"

// What both records show of an item, read once the list first shows it. A record owns its lists
// and is never copied.
struct TShellItemShown {
  String DisplayName;
  String TypeName;
  String ModifiedText;
  int IconIndex = 0;
  DWORD Attributes = 0;

  TShellItemShown() = default;
  TShellItemShown(const TShellItemShown&) = delete;
  TShellItemShown& operator=(const TShellItemShown&) = delete;
};

// One entry of the explorer's and the file viewer's lists.
struct TShellItem : TShellItemShown {
  LPITEMIDLIST FullPidl = nullptr;      // from the desktop
  LPITEMIDLIST RelativePidl = nullptr;  // in the listed folder
  bool DetailsPending = true;
  long long SizeKB = 0;
  ~TShellItem();
};
using PShellItem = TShellItem*;
using TShellItemExp = TShellItem;
using PShellItemExp = TShellItem*;

// One entry of the skinned viewer's list.
struct TspFVShellItem : TShellItemShown {
  LPITEMIDLIST AbsolutePIDL = nullptr;
  LPITEMIDLIST RelativePIDL = nullptr;
  bool NeedDetails = true;
  long long SizeK = 0;
  ~TspFVShellItem();
};
using PspFVShellItem = TspFVShellItem*;

// Where the core finds the fields the two records name differently.
template <class Record>
struct ShellRecordFields;
template <>
struct ShellRecordFields<TShellItem> {
  static constexpr auto Absolute = &TShellItem::FullPidl;
  static constexpr auto Relative = &TShellItem::RelativePidl;
  static constexpr auto Pending = &TShellItem::DetailsPending;
  static constexpr auto Size = &TShellItem::SizeKB;
};
template <>
struct ShellRecordFields<TspFVShellItem> {
  static constexpr auto Absolute = &TspFVShellItem::AbsolutePIDL;
  static constexpr auto Relative = &TspFVShellItem::RelativePIDL;
  static constexpr auto Pending = &TspFVShellItem::NeedDetails;
  static constexpr auto Size = &TspFVShellItem::SizeK;
};

// The thumbnail thread's queues of list positions (last in, first out).
class TTStackExp : public TStack {};
class TKytFWStack : public TStack {};

// The system image list index of an absolute list; 0 when the shell gives none.
int GetShellIconIndex(LPCITEMIDLIST list, bool large, bool open);
inline int ShellIconIndex(LPCITEMIDLIST list, bool large, bool open) {
  return GetShellIconIndex(list, large, open);
}
// The shell's type name of an absolute list.
String GetShellTypeName(LPCITEMIDLIST list);
bool ShellItemIsFolder(IShellFolder* folder, LPCITEMIDLIST relative);
bool ShellItemHasSubfolders(IShellFolder* folder, LPCITEMIDLIST relative);
inline bool ShellItemHasSubFolders(IShellFolder* folder, LPCITEMIDLIST relative) {
  return ShellItemHasSubfolders(folder, relative);
}
// The folder's name of a relative list: for parsing, else in the form `form` (SHGDN_NORMAL for
// the explorer, SHGDN_INFOLDER for the viewers). "0" when the folder gives none.
String GetItemDisplayName(IShellFolder* folder, LPCITEMIDLIST relative, bool forParsing,
                          SHGDNF form);
// The name of an absolute list, asked of its parent folder (bound with SHBindToParent: the
// caller's list is never written); of `desktop` when no parent can be bound.
String GetShellDisplayName(IShellFolder* desktop, LPCITEMIDLIST absolute, bool forParsing,
                           SHGDNF form);
// Whether two lists name the same object for `folder` (0 in the low 16 bits of CompareIDs).
bool SameShellItem(IShellFolder* folder, LPCITEMIDLIST a, LPCITEMIDLIST b);
// The signed 16-bit code of CompareIDs (column 0); 0 when the call fails.
int CompareShellIds(IShellFolder* folder, LPCITEMIDLIST a, LPCITEMIDLIST b);

bool EitherNonZero(DWORD a, DWORD b);
// 1 when a < b, 0 when equal, -1 when a > b: indexes from the largest down.
int CompareIndexesDescending(int a, int b);
// "A" plus the lowest set bit among bits 0 to 25; "[" when none is set.
char16_t DriveLetterFromUnitMask(DWORD unitMask);
// Every run of backslashes becomes one.
String CollapseBackslashes(const String& path);
// The joined path: one "/" between the parts, never two.
String JoinPath(const String& folder, const String& name);

// Kilobytes of a size: the explorer's (ceil of bytes / 1024) and the viewers' (bytes / 1000,
// at least 1).
long long ExplorerSizeKB(unsigned long long bytes);
long long ViewerSizeKB(unsigned long long bytes);
// "2 kB", scaled to "MB", "GB" and "TB" past 1024 (halves rounded up); the viewers' "2KB".
String ExplorerSizeText(long long kilobytes);
String ViewerSizeText(long long kilobytes);
// "R", "H", "S" and "A" for the read-only, hidden, system and archive bits, in that order.
String AttributeLetters(DWORD attributes);
// The local date and time of a write time in the user's short date and long time form; empty for
// a zero time or one that does not convert.
String ModifiedTextOf(const FILETIME& lastWrite);
