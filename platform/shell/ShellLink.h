#pragma once
// The shell's link object. Shortcuts here are symbolic links of any name (".lnk" included):
// IPersistFile::Load takes the link, IShellLinkA::GetIDList gives its target's list.

#include "platform/com/Unknown.h"
#include "platform/shell/ItemIdLists.h"

inline constexpr CLSID CLSID_ShellLink = MakeGuid("{00021401-0000-0000-C000-000000000046}");

struct IShellLinkA : IUnknown {
  static constexpr IID Iid = MakeGuid("{000214EE-0000-0000-C000-000000000046}");
  // The target's canonical list; fails when the target is missing.
  virtual HRESULT GetIDList(PIDLIST_ABSOLUTE* list) = 0;
};

constexpr DWORD STGM_READ = 0x00000000;

struct IPersistFile : IUnknown {
  static constexpr IID Iid = MakeGuid("{0000010B-0000-0000-C000-000000000046}");
  // A symbolic link (at most 40 hops to its end); any other file fails.
  virtual HRESULT Load(const WCHAR* fileName, DWORD mode) = 0;
};
inline constexpr IID IID_IShellLinkA = IShellLinkA::Iid;
inline constexpr IID IID_IPersistFile = IPersistFile::Iid;

// Makes the shell's classes creatable in this process (the link object), gives items their
// context menu and makes "shell32.dll" loadable for its icons. Call once at start.
HRESULT RegisterShellClasses();
