/*
 * Asks the shell about items named by item-ID lists and turns sizes, dates, attributes and paths
 * into the values and texts the lists show. The free functions keep no state between calls, and
 * the shell queries answer a neutral value (0, false, an empty string or "0") when the shell gives
 * nothing. A relative list has meaning only with the folder it came from; an absolute one starts
 * at the desktop. Sizes take two steps: bytes become kilobytes, which a record can store, and
 * kilobytes become text.
 */
#include "kyt-media/ShellItems.h"

#include <cstdio>

#include "kyt-media/ShellItemIds.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"
#include "platform/shell/ShellApi.h"
#include "platform/shell/ShlObj.h"
#include "platform/vcl/rtl/DateUtils.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/FileNames.h"
#include "platform/win/WinStrings.h"

// The record owns both lists, so a list stored in it must not be freed anywhere else.
TShellItem::~TShellItem() {
  DisposePIDL(FullPidl);
  DisposePIDL(RelativePidl);
}

TspFVShellItem::~TspFVShellItem() {
  DisposePIDL(AbsolutePIDL);
  DisposePIDL(RelativePIDL);
}

// SHGFI_PIDL makes the call read its first argument as an item-ID list and not as a path, hence
// the cast.
int GetShellIconIndex(LPCITEMIDLIST list, bool large, bool open) {
  SHFILEINFOW info{};
  UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX;
  if (open) flags |= SHGFI_OPENICON;
  if (!large) flags |= SHGFI_SMALLICON;
  if (SHGetFileInfoW(reinterpret_cast<LPCWSTR>(list), 0, &info, sizeof info, flags) == 0) return 0;
  return info.iIcon;
}

String GetShellTypeName(LPCITEMIDLIST list) {
  SHFILEINFOW info{};
  if (SHGetFileInfoW(reinterpret_cast<LPCWSTR>(list), 0, &info, sizeof info,
                     SHGFI_PIDL | SHGFI_TYPENAME) == 0)
    return String();
  return String(info.szTypeName);
}

namespace {

bool HasAttribute(IShellFolder* folder, LPCITEMIDLIST relative, SFGAOF bit) {
  if (folder == nullptr || relative == nullptr) return false;
  // The call reads this value as the bits asked for and overwrites it with the item's bits, so the
  // wanted bit is tested again afterwards.
  SFGAOF attributes = bit;
  PCUITEMID_CHILD items[] = {relative};
  return SUCCEEDED(folder->GetAttributesOf(1, items, &attributes)) && (attributes & bit) != 0;
}

}  // namespace

bool ShellItemIsFolder(IShellFolder* folder, LPCITEMIDLIST relative) {
  return HasAttribute(folder, relative, SFGAO_FOLDER);
}

bool ShellItemHasSubfolders(IShellFolder* folder, LPCITEMIDLIST relative) {
  return HasAttribute(folder, relative, SFGAO_HASSUBFOLDER);
}

String GetItemDisplayName(IShellFolder* folder, LPCITEMIDLIST relative, bool forParsing,
                          SHGDNF form) {
  STRRET name{};
  if (folder == nullptr ||
      FAILED(folder->GetDisplayNameOf(relative, forParsing ? SHGDN_FORPARSING : form, &name)) ||
      name.uType != STRRET_WSTR || name.pOleStr == nullptr)
    return u"0";
  // The name arrives in task memory that the caller must free, so it is copied first.
  String text = name.pOleStr;
  CoTaskMemFree(name.pOleStr);
  return text;
}

String GetShellDisplayName(IShellFolder* desktop, LPCITEMIDLIST absolute, bool forParsing,
                           SHGDNF form) {
  ComPtr<IShellFolder> parent;
  PCUITEMID_CHILD last = nullptr;
  // A list of one ID is already relative to the desktop and needs no binding. For longer ones
  // `last` points into `absolute` and is not freed.
  if (absolute != nullptr && PidlItemCount(absolute) > 1 &&
      SUCCEEDED(SHBindToParent(absolute, IID_IShellFolder,
                               reinterpret_cast<void**>(parent.ReleaseAndGetAddressOf()), &last)))
    return GetItemDisplayName(parent.Get(), last, forParsing, form);
  return GetItemDisplayName(desktop, absolute, forParsing, form);
}

int CompareShellIds(IShellFolder* folder, LPCITEMIDLIST a, LPCITEMIDLIST b) {
  if (folder == nullptr) return 0;
  const HRESULT hr = folder->CompareIDs(0, a, b);
  if (FAILED(hr)) return 0;
  // The code is a signed 16-bit number: 0xFFFF must become -1, not 65535, or "less" would read as
  // "greater".
  return static_cast<short>(static_cast<unsigned>(hr) & 0xFFFF);
}

bool SameShellItem(IShellFolder* folder, LPCITEMIDLIST a, LPCITEMIDLIST b) {
  if (folder == nullptr || a == nullptr || b == nullptr) return false;
  // A failed comparison means "not the same" here, while CompareShellIds answers 0 for it.
  const HRESULT hr = folder->CompareIDs(0, a, b);
  return SUCCEEDED(hr) && (static_cast<unsigned>(hr) & 0xFFFF) == 0;
}

bool EitherNonZero(DWORD a, DWORD b) { return a != 0 || b != 0; }

int CompareIndexesDescending(int a, int b) { return a < b ? 1 : a == b ? 0 : -1; }

char16_t DriveLetterFromUnitMask(DWORD unitMask) {
  for (int bit = 0; bit < 26; ++bit) {
    if (unitMask & (1u << bit)) return static_cast<char16_t>(u'A' + bit);
  }
  // "[" is the character after "Z", the place a 27th letter would take.
  return u'[';
}

String CollapseBackslashes(const String& path) {
  String out;
  for (char16_t c : path) {
    if (c == u'\\' && !out.empty() && out.back() == u'\\') continue;
    out += c;
  }
  return out;
}

String JoinPath(const String& folder, const String& name) {
  if (folder.empty()) return name;
  String joined = folder;
  if (joined.back() != PathDelim) joined += PathDelim;
  std::size_t start = 0;
  while (start < name.size() && name[start] == PathDelim) ++start;
  return joined + name.substr(start);
}

long long ExplorerSizeKB(unsigned long long bytes) {
  // 1025 bytes give 1 + 1 = 2, and 0 bytes stay 0. Testing the remainder avoids the overflow that
  // adding 1023 first could cause.
  return static_cast<long long>(bytes / 1024 + (bytes % 1024 != 0));
}

long long ViewerSizeKB(unsigned long long bytes) {
  const long long kilobytes = static_cast<long long>(bytes / 1000);
  return kilobytes == 0 ? 1 : kilobytes;
}

String ExplorerSizeText(long long kilobytes) {
  static constexpr const char16_t* kUnits[] = {u" kB", u" MB", u" GB", u" TB"};
  std::size_t unit = 0;
  // Exactly 1024 stays "1024 kB"; 1536 becomes (1536 + 512) / 1024 = 2, "2 MB". The scaling ends
  // at TB however large the number is.
  while (unit + 1 < std::size(kUnits) && kilobytes > 1024) {
    kilobytes = (kilobytes + 512) / 1024;
    ++unit;
  }
  return IntToStr(kilobytes) + kUnits[unit];
}

String ViewerSizeText(long long kilobytes) { return IntToStr(kilobytes) + u"KB"; }

String AttributeLetters(DWORD attributes) {
  String letters;
  if (attributes & FILE_ATTRIBUTE_READONLY) letters += u'R';
  if (attributes & FILE_ATTRIBUTE_HIDDEN) letters += u'H';
  if (attributes & FILE_ATTRIBUTE_SYSTEM) letters += u'S';
  if (attributes & FILE_ATTRIBUTE_ARCHIVE) letters += u'A';
  return letters;
}

String ModifiedTextOf(const FILETIME& lastWrite) {
  if (!EitherNonZero(lastWrite.dwLowDateTime, lastWrite.dwHighDateTime)) return String();
  FILETIME local{};
  SYSTEMTIME system{};
  if (!FileTimeToLocalFileTime(&lastWrite, &local) || !FileTimeToSystemTime(&local, &system))
    return String();
  try {
    return DateTimeToStr(SystemTimeToDateTime(system));
  } catch (const EConvertError&) {
    return String();
  }
}
