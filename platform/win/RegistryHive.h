#pragma once
// One registry hive in memory, and its text in regedit's export syntax (UTF-8): "[key]" lines,
// then `"name"="text"`, `@=` (the default value), `dword:`, `hex:`, `hex(2):`, `hex(7):`,
// `hex(b):` and `hex(N):` values. Keys are written sorted without case, values in creation
// order, so the same contents always give the same bytes.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/WinTypes.h"

struct RegistryValue {
  String name;  // empty: the default value
  DWORD type = 0;
  std::vector<BYTE> data;
  bool operator==(const RegistryValue&) const = default;
};

struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::u16string_view left, std::u16string_view right) const;
};

// Names compare without case and keep the spelling they were created with.
class RegistryKey {
 public:
  explicit RegistryKey(String name = {}) : name_(std::move(name)) {}

  const String& Name() const { return name_; }
  RegistryKey* Subkey(std::u16string_view name) const;
  // Finds or makes the subkey; `created` tells which.
  RegistryKey& CreateSubkey(std::u16string_view name, bool& created);
  bool DeleteSubkey(std::u16string_view name);
  const std::map<String, std::unique_ptr<RegistryKey>, NoCaseLess>& Subkeys() const {
    return subkeys_;
  }

  const RegistryValue* Value(std::u16string_view name) const;
  // Replaces the value in its place, or appends it.
  void SetValue(RegistryValue value);
  bool DeleteValue(std::u16string_view name);
  const std::vector<RegistryValue>& Values() const { return values_; }

  bool operator==(const RegistryKey& other) const;

 private:
  String name_;
  std::vector<RegistryValue> values_;
  std::map<String, std::unique_ptr<RegistryKey>, NoCaseLess> subkeys_;
};

class RegistryHive {
 public:
  // `rootName` is the predefined key's name, "HKEY_CURRENT_USER" for instance.
  explicit RegistryHive(String rootName);

  RegistryKey& Root() { return root_; }
  const RegistryKey& Root() const { return root_; }
  // The key at a path of names separated by "\", or null.
  RegistryKey* Find(std::u16string_view path);

  // Reads .reg text into an empty hive. Answers false at the first line it cannot read, keeping
  // what came before it; `badLine` (1-based) names that line.
  bool Parse(std::string_view text, std::size_t* badLine = nullptr);
  std::string Write() const;

  bool operator==(const RegistryHive& other) const { return root_ == other.root_; }

 private:
  String rootName_;
  RegistryKey root_;
};

// Splits "a\b\c" into its names; false for an empty name anywhere.
bool SplitKeyPath(std::u16string_view path, std::vector<String>& names);
