/*
 * Writes and deletes class registration keys from a list of entries, turning registry status codes
 * into HRESULTs. Registration walks the list forwards and removal backwards, so a parent listed
 * before its children is created first and deleted last. Neither undoes earlier entries on
 * failure.
 */
#include "platform/com/Registrar.h"

#include "platform/win/Windows.h"

namespace {

HRESULT Result(LSTATUS status) {
  return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(static_cast<DWORD>(status));
}

// A null name sets the key's default value. The size counts the terminating null: "ab" is stored
// as three characters.
HRESULT SetText(HKEY key, const WCHAR* name, const String& value) {
  return Result(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR))));
}

}  // namespace

HRESULT RegisterKeys(const std::vector<RegistrarKey>& keys) {
  for (const RegistrarKey& entry : keys) {
    // The result is ignored, so a key that does not exist yet does not stop registration.
    if (entry.mode == KeyMode::ForceRemove) RegDeleteTreeW(HKEY_CLASSES_ROOT, entry.path.c_str());
    HKEY key = nullptr;
    HRESULT hr = Result(RegCreateKeyExW(HKEY_CLASSES_ROOT, entry.path.c_str(), 0, nullptr, 0,
                                        KEY_WRITE, nullptr, &key, nullptr));
    if (FAILED(hr)) return hr;
    if (entry.hasDefault) hr = SetText(key, nullptr, entry.defaultValue);
    // After a failure the remaining values are skipped, but the key is still closed below.
    for (const auto& [name, value] : entry.values)
      if (SUCCEEDED(hr)) hr = SetText(key, name.c_str(), value);
    RegCloseKey(key);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT UnregisterKeys(const std::vector<RegistrarKey>& keys) {
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    if (it->mode == KeyMode::NoRemove) continue;
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, it->path.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return Result(status);
  }
  return S_OK;
}
