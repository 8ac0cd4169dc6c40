/*
 * Answers class lookups from the default values of keys under HKEY_CLASSES_ROOT. One helper opens
 * a key, reads its text and closes it; the public functions build the key paths and turn absent
 * text into their own error codes. A CLSID leads to a library path, passed on to obtain the class
 * object, or to a ProgID, and a ProgID leads back to a CLSID.
 */
#include "platform/com/ClassRegistry.h"

#include <optional>

#include "platform/com/ObjectCreation.h"
#include "platform/com/ServerLibraries.h"
#include "platform/com/TaskMemory.h"
#include "platform/win/Windows.h"

namespace {

// The text default value of HKEY_CLASSES_ROOT\path; nothing when the key or value is missing.
std::optional<String> DefaultText(const String& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::nullopt;
  std::optional<String> text;
  DWORD type = REG_NONE;
  DWORD size = 0;
  // This first query fetches only type and size, so a value that is not text is turned away before
  // a buffer is made.
  if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    String read(size / sizeof(WCHAR), u'\0');
    if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(read.data()),
                         &size) == ERROR_SUCCESS) {
      // The size counts bytes and may include terminators: "abc" stored with its NUL reports 8,
      // giving 4 units, trimmed to 3.
      read.resize(size / sizeof(WCHAR));
      while (!read.empty() && read.back() == u'\0') read.pop_back();
      text = std::move(read);
    }
  }
  RegCloseKey(key);
  return text;
}

}  // namespace

HRESULT GetRegisteredClassObject(REFCLSID clsid, REFIID riid, void** factory) {
  *factory = nullptr;
  const std::optional<String> path =
      DefaultText(u"CLSID\\" + GuidToString(clsid) + u"\\InprocServer32");
  if (!path) return REGDB_E_CLASSNOTREG;
  return GetServerLibraryClassObject(*path, clsid, riid, factory);
}

HRESULT GetRegisteredProgIdClass(const String& progId, CLSID* clsid) {
  *clsid = CLSID_NULL;
  String name = progId;
  // A version-independent ProgID names its current version; a few steps at most, against loops.
  for (int step = 0; step < 8; ++step) {
    const std::optional<String> current = DefaultText(name + u"\\CurVer");
    // A name without CurVer, or one that names itself, is the final one.
    if (!current || *current == name) break;
    name = *current;
  }
  const std::optional<String> text = DefaultText(name + u"\\CLSID");
  const std::optional<GUID> found = text ? GuidFromString(*text) : std::nullopt;
  // A missing CLSID key and text that is not a GUID end alike, with *clsid left at CLSID_NULL.
  if (!found) return CO_E_CLASSSTRING;
  *clsid = *found;
  return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
  if (progId == nullptr) return E_INVALIDARG;
  *progId = nullptr;
  const std::optional<String> name = DefaultText(u"CLSID\\" + GuidToString(clsid) + u"\\ProgID");
  if (!name) return REGDB_E_CLASSNOTREG;
  *progId = TaskMemoryString(*name);
  return *progId == nullptr ? E_OUTOFMEMORY : S_OK;
}
