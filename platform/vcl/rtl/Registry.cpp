/*
 * Wraps the Windows registry calls around a single open key and its path, which change together in
 * OpenKey and CloseKey. BaseKey decides for OpenKey, KeyExists and DeleteKey where a path begins,
 * while the value calls work on the open key alone, so OpenKey has to succeed before them. Lookups
 * and deletions answer false on failure; reads and writes raise ERegistryException, except that
 * ReadString gives an empty string when the value cannot be queried. The object owns the open
 * handle and closes it on destruction.
 */
#include "platform/vcl/rtl/Registry.h"

#include <cstring>
#include <vector>

#include "platform/vcl/rtl/StringList.h"
#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinErrors.h"

namespace {

[[noreturn]] void Fail(const char16_t* what, const String& name) {
  throw ERegistryException(String(what) + u" '" + name + u"'");
}

String WithoutTrailingDelimiter(String path) {
  while (!path.empty() && path.back() == u'\\') path.pop_back();
  return path;
}

}  // namespace

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY Value) {
  // Setting the same root again keeps the open key; a real change closes it, so that key and root
  // do not belong to different trees.
  if (rootKey_ == Value) return;
  CloseKey();
  rootKey_ = Value;
}

// "\Software\App\" gives the root key and "Software\App"; "App" gives the open key, or the root
// when none is open. An empty Key counts as relative and leaves an empty path, which stands for
// the base key itself.
HKEY TRegistry::BaseKey(const String& Key, String& Path) const {
  const bool relative = Key.empty() || Key.front() != u'\\';
  Path = WithoutTrailingDelimiter(relative ? Key : Key.substr(1));
  return relative && currentKey_ ? currentKey_ : rootKey_;
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate) {
  String path;
  const HKEY base = BaseKey(Key, path);
  // With no key open, a relative path runs from the root and must not be joined to the old path.
  const bool relativeToOpenKey = base == currentKey_ && currentKey_;
  HKEY opened = nullptr;
  const LSTATUS status = CanCreate ? RegCreateKeyExW(base, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                     access_, nullptr, &opened, nullptr)
                                   : RegOpenKeyExW(base, path.c_str(), 0, access_, &opened);
  if (status != ERROR_SUCCESS) return false;
  // Built before CloseKey empties currentPath_: with "Software" open, "App" gives "Software\App".
  const String fullPath = relativeToOpenKey && !path.empty() ? currentPath_ + u"\\" + path
                          : relativeToOpenKey                ? currentPath_
                                                             : path;
  // The old key is closed only now because base may be that very handle, and because a failed open
  // must leave it in use.
  CloseKey();
  currentKey_ = opened;
  currentPath_ = fullPath;
  return true;
}

void TRegistry::CloseKey() {
  if (currentKey_) RegCloseKey(currentKey_);
  currentKey_ = nullptr;
  currentPath_.clear();
}

bool TRegistry::KeyExists(const String& Key) {
  String path;
  const HKEY base = BaseKey(Key, path);
  HKEY opened = nullptr;
  // Asks for KEY_READ whatever access_ is, and leaves the open key alone.
  if (RegOpenKeyExW(base, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

bool TRegistry::ValueExists(const String& Name) {
  return currentKey_ && RegQueryValueExW(currentKey_, Name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

namespace {

// Fills Strings with the names an enumeration call gives for index 0, 1, ... until it fails.
template <class Enumerate>
void FillNames(TStrings* Strings, Enumerate enumerate) {
  Strings->BeginUpdate();
  Strings->Clear();
  std::vector<char16_t> name(256);
  for (DWORD index = 0;; ++index) {
    // Goes in as the room in the buffer and comes back as the name's length without its
    // terminator, so it is set anew for each call.
    DWORD size = static_cast<DWORD>(name.size());
    LSTATUS status = enumerate(index, name.data(), &size);
    // The same index is asked once more with a resized buffer, so the name is not skipped; the
    // buffer keeps its new size for the names that follow.
    if (status == ERROR_MORE_DATA) {
      name.resize(size + 1);
      size = static_cast<DWORD>(name.size());
      status = enumerate(index, name.data(), &size);
    }
    // Running past the last name and any other failure both end the loop, and EndUpdate still
    // follows.
    if (status != ERROR_SUCCESS) break;
    Strings->Add(String(name.data(), size));
  }
  Strings->EndUpdate();
}

}  // namespace

void TRegistry::GetKeyNames(TStrings* Strings) {
  FillNames(Strings, [this](DWORD index, LPWSTR name, LPDWORD size) {
    return RegEnumKeyExW(currentKey_, index, name, size, nullptr, nullptr, nullptr, nullptr);
  });
}

void TRegistry::GetValueNames(TStrings* Strings) {
  FillNames(Strings, [this](DWORD index, LPWSTR name, LPDWORD size) {
    return RegEnumValueW(currentKey_, index, name, size, nullptr, nullptr, nullptr, nullptr);
  });
}

bool TRegistry::DeleteValue(const String& Name) {
  return currentKey_ && RegDeleteValueW(currentKey_, Name.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::DeleteKey(const String& Key) {
  String path;
  const HKEY base = BaseKey(Key, path);
  // Both "" and "\" end up here; the latter would otherwise name the whole root key.
  if (path.empty()) return false;  // never the key itself
  return RegDeleteTreeW(base, path.c_str()) == ERROR_SUCCESS;
}

String TRegistry::ReadString(const String& Name) {
  DWORD type = REG_NONE, size = 0;
  if (!currentKey_ || RegQueryValueExW(currentKey_, Name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return String();
  if (type != REG_SZ && type != REG_EXPAND_SZ) Fail(u"Invalid data type for", Name);
  // The size is in bytes and the stored text may lack a terminator, so one zeroed character is
  // added: 10 bytes give 6 characters.
  std::vector<char16_t> text(size / sizeof(char16_t) + 1, u'\0');
  DWORD bytes = static_cast<DWORD>(text.size() * sizeof(char16_t));
  if (RegQueryValueExW(currentKey_, Name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &bytes) !=
      ERROR_SUCCESS)
    Fail(u"Failed to get data for", Name);
  return String(text.data());  // up to the first terminator
}

void TRegistry::ReadValue(const String& Name, DWORD expectedType, void* data, DWORD size) {
  DWORD type = REG_NONE, got = 0;
  if (!currentKey_ || RegQueryValueExW(currentKey_, Name.c_str(), nullptr, &type, nullptr, &got) != ERROR_SUCCESS)
    Fail(u"Failed to get data for", Name);
  // Checked before the data is fetched, because data points at a variable of exactly size bytes. A
  // binary value of 4 bytes is thus refused as a double.
  if (type != expectedType || got != size) Fail(u"Invalid data type for", Name);
  if (RegQueryValueExW(currentKey_, Name.c_str(), nullptr, &type, static_cast<LPBYTE>(data), &got) != ERROR_SUCCESS)
    Fail(u"Failed to get data for", Name);
}

int TRegistry::ReadInteger(const String& Name) {
  DWORD value = 0;
  ReadValue(Name, REG_DWORD, &value, sizeof value);
  // The bits are taken as signed, mirroring WriteInteger: -1 is stored as 0xFFFFFFFF and comes
  // back as -1.
  return static_cast<int>(value);
}

bool TRegistry::ReadBool(const String& Name) { return ReadInteger(Name) != 0; }

double TRegistry::ReadFloat(const String& Name) {
  double value = 0;
  ReadValue(Name, REG_BINARY, &value, sizeof value);
  return value;
}

void TRegistry::WriteValue(const String& Name, DWORD type, const void* data, DWORD size) {
  if (!currentKey_ ||
      RegSetValueExW(currentKey_, Name.c_str(), 0, type, static_cast<const BYTE*>(data), size) != ERROR_SUCCESS)
    Fail(u"Failed to set data for", Name);
}

void TRegistry::WriteString(const String& Name, const String& Value) {
  // The terminator is stored too: "abc" takes (3 + 1) * 2 = 8 bytes.
  WriteValue(Name, REG_SZ, Value.c_str(), static_cast<DWORD>((Value.size() + 1) * sizeof(char16_t)));
}

void TRegistry::WriteInteger(const String& Name, int Value) {
  const DWORD value = static_cast<DWORD>(Value);
  WriteValue(Name, REG_DWORD, &value, sizeof value);
}

void TRegistry::WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

void TRegistry::WriteFloat(const String& Name, double Value) { WriteValue(Name, REG_BINARY, &Value, sizeof Value); }
