/*
 * Answers the registry calls by turning an HKEY into a key path and running a callback on the hive
 * that holds it. Resolve finds the open key; ReadKey and ChangeKey check its access, then look up
 * the path inside the store's Read or Change. An open key keeps names and not a pointer into the
 * tree, so a key deleted meanwhile is noticed at the next call and gives ERROR_KEY_DELETED. The
 * table of open keys has its own mutex, which is released before a store is entered. Opened keys
 * stay in the table until RegCloseKey.
 */
#include "platform/win/Registry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/win/WinErrors.h"
#include "platform/win/internal/RegistryStore.h"

namespace {

// An open key: its predefined root, the names below it, and the access it was opened with.
// `store` is the hive's file: an opened key stays with the registry folder it was opened in, as
// a handle stays with its hive; a predefined root follows the folder of the moment.
struct OpenKey {
  HKEY root = nullptr;
  std::vector<String> path;
  // The `desired` mask as the caller gave it; ReadKey and ChangeKey test it on later calls.
  REGSAM access = 0;
  RegistryStore* store = nullptr;
};

struct OpenKeys {
  std::mutex lock;
  // Shared, so that a look-up hands out the key without copying its path.
  std::map<UINT_PTR, std::shared_ptr<const OpenKey>> keys;
  UINT_PTR next = 0x20000;  // only grows: a closed key's value is never given out again
};

// The table is not destroyed at exit, so threads that still use keys then do not meet a dead
// mutex.
OpenKeys& Keys() {
  static auto* keys = new OpenKeys;
  return *keys;
}

// A predefined root is not in the table: it gets a temporary key with an empty path and full
// access. For an opened key the shared pointer keeps the entry usable for the whole call, even if
// another thread closes the key. Null means an unknown or closed key.
std::shared_ptr<const OpenKey> Resolve(HKEY key) {
  if (RegistryStore* store = StoreOf(key))
    return std::make_shared<const OpenKey>(OpenKey{key, {}, KEY_ALL_ACCESS, store});
  OpenKeys& keys = Keys();
  std::lock_guard guard(keys.lock);
  const auto found = keys.keys.find(reinterpret_cast<UINT_PTR>(key));
  return found == keys.keys.end() ? nullptr : found->second;
}

HKEY Register(OpenKey key) {
  auto shared = std::make_shared<const OpenKey>(std::move(key));
  OpenKeys& keys = Keys();
  std::lock_guard guard(keys.lock);
  // The first two opened keys get 0x20000 and 0x20004.
  const UINT_PTR value = keys.next;
  keys.next += 4;
  keys.keys.emplace(value, std::move(shared));
  return reinterpret_cast<HKEY>(value);
}

// The key's path extended by `subKey` ("a\b", a trailing "\" allowed); false when malformed.
bool Extend(const OpenKey& base, LPCWSTR subKey, std::vector<String>& path) {
  path = base.path;
  std::u16string_view rest = subKey ? subKey : u"";
  // Drops one trailing backslash only: "a\b\" is taken as "a\b".
  if (!rest.empty() && rest.back() == u'\\') rest.remove_suffix(1);
  std::vector<String> names;
  if (!SplitKeyPath(rest, names)) return false;
  path.insert(path.end(), names.begin(), names.end());
  return true;
}

// An empty path gives the hive's root, and the first missing name gives null. Call it inside a
// store's Read or Change, as the callers here do, and do not keep the pointer afterwards.
RegistryKey* FindKey(RegistryHive& hive, const std::vector<String>& path) {
  RegistryKey* key = &hive.Root();
  for (const String& name : path) {
    if (!(key = key->Subkey(name))) return nullptr;
  }
  return key;
}

// A null name means the same as an empty one, which is how the key's default value is addressed.
std::u16string_view NameOf(LPCWSTR name) { return name ? name : u""; }

// Copies a name with its terminator into a buffer of `*size` characters; on success `*size`
// becomes the name's length. ERROR_MORE_DATA when it does not fit.
LSTATUS CopyName(const String& name, LPWSTR buffer, LPDWORD size) {
  if (!buffer || !size) return ERROR_INVALID_PARAMETER;
  // The buffer must also hold the terminator: "abc" needs a size of 4. With 3 nothing is written;
  // on success the size becomes 3.
  if (*size <= name.size()) return ERROR_MORE_DATA;
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = 0;
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Hands out a value's type and bytes the way Windows does: the size alone without a buffer,
// ERROR_MORE_DATA with the size needed for a short one.
LSTATUS CopyData(const RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  // The type is set before the size is checked, so a caller also learns it from a size query or a
  // short buffer.
  if (type) *type = value.type;
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  if (!dataSize) return ERROR_SUCCESS;
  const auto needed = static_cast<DWORD>(value.data.size());
  // For 8 bytes of data and a buffer of 4, the size becomes 8 and no byte is copied, so the caller
  // can retry with a larger buffer.
  if (data && *dataSize < needed) {
    *dataSize = needed;
    return ERROR_MORE_DATA;
  }
  if (data) std::copy(value.data.begin(), value.data.end(), data);
  *dataSize = needed;
  return ERROR_SUCCESS;
}

// Runs a read on the key behind `key` (+ `subKey`), after the access check.
template <class Read>
LSTATUS ReadKey(HKEY key, REGSAM needed, Read read) {
  const auto open = Resolve(key);
  if (!open) return ERROR_INVALID_HANDLE;
  // One common bit is enough, so callers pass a single right. KEY_READ (0x20019) holds
  // KEY_QUERY_VALUE (0x1) and passes; it lacks KEY_SET_VALUE (0x2) and is refused by ChangeKey.
  if (!(open->access & needed)) return ERROR_ACCESS_DENIED;
  RegistryStore* store = open->store;
  return store->Read([&](RegistryHive&) -> LSTATUS {
    RegistryKey* found = store->KeyOf(reinterpret_cast<UINT_PTR>(key), open->path);
    if (!found) return ERROR_KEY_DELETED;
    // The callback's signature decides: one that also needs the store takes it as a second
    // parameter. The choice must be made at compile time, since the other call would not compile.
    if constexpr (std::is_invocable_v<Read, RegistryKey&, RegistryStore&>) {
      return read(*found, *store);
    } else {
      return read(*found);
    }
  });
}

// Runs a change on the key behind `key`, after the access check.
template <class Change>
LSTATUS ChangeKey(HKEY key, REGSAM needed, Change change) {
  const auto open = Resolve(key);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & needed)) return ERROR_ACCESS_DENIED;
  // The path is walked inside the callback, so the key comes from the same tree the change is
  // applied to. The callback must set `changed` to say whether it altered anything.
  return open->store->Change([&](RegistryHive& hive, bool& changed) -> LSTATUS {
    RegistryKey* found = FindKey(hive, open->path);
    return found ? change(*found, changed) : ERROR_KEY_DELETED;
  });
}

// Hives are stored as text in regedit's export syntax, where a line break inside a name would
// split its entry. Names are therefore checked before anything is written.
bool HoldsLineBreak(std::u16string_view name) {
  return name.find_first_of(u"\r\n") != std::u16string_view::npos;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM desired, PHKEY result) {
  const auto base = Resolve(key);
  if (!base) return ERROR_INVALID_HANDLE;
  // The store comes from the base key and not from a new look-up, so the subkey stays in the same
  // hive file.
  OpenKey opened{base->root, {}, desired, base->store};
  if (!Extend(*base, subKey, opened.path)) return ERROR_FILE_NOT_FOUND;
  const bool exists = base->store->Read(
      [&](RegistryHive& hive) { return FindKey(hive, opened.path) != nullptr; });
  // On failure `*result` is left untouched and nothing enters the table.
  if (!exists) return ERROR_FILE_NOT_FOUND;
  *result = Register(std::move(opened));
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM desired,
                        LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  const auto base = Resolve(key);
  if (!base) return ERROR_INVALID_HANDLE;
  OpenKey created{base->root, {}, desired, base->store};
  if (!Extend(*base, subKey, created.path) || HoldsLineBreak(NameOf(subKey))) {
    return ERROR_INVALID_PARAMETER;
  }
  bool madeNew = false;
  // The right to create subkeys is needed on `key` even when the subkey turns out to exist.
  const LSTATUS status = ChangeKey(key, KEY_CREATE_SUB_KEY, [&](RegistryKey& start, bool& changed) {
    RegistryKey* current = &start;
    // `start` is already the base key, so only the added names are walked. With a base of
    // "Software" and a subKey of "A\B", the path has three names and the loop handles indexes 1
    // and 2.
    for (std::size_t i = base->path.size(); i < created.path.size(); ++i) {
      bool made = false;
      current = &current->CreateSubkey(created.path[i], made);
      madeNew |= made;
    }
    changed = madeNew;
    return ERROR_SUCCESS;
  });
  if (status != ERROR_SUCCESS) return status;
  // One new level is enough for REG_CREATED_NEW_KEY; REG_OPENED_EXISTING_KEY means the whole path
  // was there.
  if (disposition) *disposition = madeNew ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = Register(std::move(created));
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  // The predefined roots have no table entry to remove, so closing them succeeds and they remain
  // usable.
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT)
    return ERROR_SUCCESS;
  OpenKeys& keys = Keys();
  std::lock_guard guard(keys.lock);
  // Closing the same key twice gives ERROR_INVALID_HANDLE the second time.
  return keys.keys.erase(reinterpret_cast<UINT_PTR>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegFlushKey(HKEY key) {
  return Resolve(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;  // writes are already durable
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize) {
  return ReadKey(key, KEY_QUERY_VALUE, [&](RegistryKey& found, RegistryStore& store) -> LSTATUS {
    const RegistryValue* value = store.ValueOf(found, NameOf(valueName));
    return value ? CopyData(*value, type, data, dataSize) : ERROR_FILE_NOT_FOUND;
  });
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data,
                       DWORD dataSize) {
  // Null data with size 0 is allowed and stores an empty value.
  if ((!data && dataSize) || HoldsLineBreak(NameOf(valueName))) return ERROR_INVALID_PARAMETER;
  RegistryValue value{String(NameOf(valueName)), type,
                      std::vector<BYTE>(data, data ? data + dataSize : data)};
  return ChangeKey(key, KEY_SET_VALUE, [&](RegistryKey& found, bool& changed) {
    const RegistryValue* old = found.Value(value.name);
    // Setting the same type and bytes again counts as no change.
    changed = !old || old->type != value.type || old->data != value.data;
    // `old` is compared before this line, because storing the value may replace what it points to.
    if (changed) found.SetValue(std::move(value));
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  return ChangeKey(key, KEY_SET_VALUE, [&](RegistryKey& found, bool& changed) -> LSTATUS {
    changed = found.DeleteValue(NameOf(valueName));
    // A missing value leaves `changed` false and is reported as an error.
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

namespace {

// Deletes `subKey` below `key`; `wholeTree` allows subkeys below it.
LSTATUS DeleteSubkey(HKEY key, LPCWSTR subKey, bool wholeTree) {
  const auto base = Resolve(key);
  if (!base) return ERROR_INVALID_HANDLE;
  std::vector<String> path;
  if (!Extend(*base, subKey, path)) return ERROR_FILE_NOT_FOUND;
  // A subKey that adds no name would mean the open key itself. For a root the path would even be
  // empty, and back() below needs at least one name.
  if (path.size() == base->path.size()) return ERROR_INVALID_PARAMETER;
  // Copied, because pop_back destroys the element.
  const String last = path.back();
  path.pop_back();
  return base->store->Change([&](RegistryHive& hive, bool& changed) -> LSTATUS {
    RegistryKey* parent = FindKey(hive, path);
    RegistryKey* target = parent ? parent->Subkey(last) : nullptr;
    if (!target) return ERROR_FILE_NOT_FOUND;
    // Only subkeys block the plain delete; values go with the key.
    if (!wholeTree && !target->Subkeys().empty()) return ERROR_ACCESS_DENIED;
    changed = parent->DeleteSubkey(last);
    return ERROR_SUCCESS;
  });
}

}  // namespace

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) { return DeleteSubkey(key, subKey, false); }

LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
  if (!NameOf(subKey).empty()) return DeleteSubkey(key, subKey, true);
  return ChangeKey(key, KEY_SET_VALUE, [&](RegistryKey& found, bool& changed) {
    // Read before the key is replaced: afterwards both lists are empty and the answer would be
    // lost.
    changed = !found.Values().empty() || !found.Subkeys().empty();
    // A fresh key with the same name takes its place, so the key itself survives and open handles
    // on it still resolve.
    found = RegistryKey(found.Name());
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD,
                      LPWSTR keyClass, LPDWORD classSize, LPFILETIME lastWriteTime) {
  return ReadKey(key, KEY_ENUMERATE_SUB_KEYS, [&](RegistryKey& found) -> LSTATUS {
    if (index >= found.Subkeys().size()) return ERROR_NO_MORE_ITEMS;
    // The index counts positions in the present order. If a caller deletes index 0 of "A", "B",
    // "C" and then asks for 1, it gets "C" and misses "B".
    const auto& subkey = *std::next(found.Subkeys().begin(), index)->second;
    // Keys here have no class and no write time, so callers get an empty string, size 0 and a zero
    // time.
    if (keyClass && classSize && *classSize > 0) keyClass[0] = 0;
    if (classSize) *classSize = 0;
    if (lastWriteTime) *lastWriteTime = FILETIME{};
    return CopyName(subkey.Name(), name, nameSize);
  });
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameSize, LPDWORD,
                      LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  return ReadKey(key, KEY_QUERY_VALUE, [&](RegistryKey& found) -> LSTATUS {
    if (index >= found.Values().size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = found.Values()[index];
    // The name is copied first, so a short data buffer returns ERROR_MORE_DATA with the name size
    // already changed. For "abc" it is now 3, and a retry must set it back to at least 4.
    if (const LSTATUS status = CopyName(value.name, valueName, valueNameSize)) return status;
    return CopyData(value, type, data, dataSize);
  });
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
                         LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                         LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                         LPDWORD securityDescriptorSize, LPFILETIME lastWriteTime) {
  return ReadKey(key, KEY_QUERY_VALUE, [&](RegistryKey& found) -> LSTATUS {
    // Name lengths are in characters without the terminator, so a buffer for RegEnumKeyExW or
    // RegEnumValueW needs one more. Data lengths are in bytes. An empty key gives 0 for all three.
    DWORD longestKey = 0, longestName = 0, longestData = 0;
    for (const auto& [name, subkey] : found.Subkeys()) {
      longestKey = std::max(longestKey, static_cast<DWORD>(subkey->Name().size()));
    }
    for (const RegistryValue& value : found.Values()) {
      longestName = std::max(longestName, static_cast<DWORD>(value.name.size()));
      longestData = std::max(longestData, static_cast<DWORD>(value.data.size()));
    }
    if (keyClass && classSize && *classSize > 0) keyClass[0] = 0;
    if (classSize) *classSize = 0;
    if (subKeys) *subKeys = static_cast<DWORD>(found.Subkeys().size());
    if (maxSubKeyLength) *maxSubKeyLength = longestKey;
    if (maxClassLength) *maxClassLength = 0;
    if (values) *values = static_cast<DWORD>(found.Values().size());
    if (maxValueNameLength) *maxValueNameLength = longestName;
    if (maxValueLength) *maxValueLength = longestData;
    if (securityDescriptorSize) *securityDescriptorSize = 0;
    if (lastWriteTime) *lastWriteTime = FILETIME{};
    return ERROR_SUCCESS;
  });
}
