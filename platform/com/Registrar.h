#pragma once
// Writing and removing keys under HKEY_CLASSES_ROOT with the registrar's key modes: a plain key
// is written and removed; a ForceRemove key is removed whole before it is written; a NoRemove key
// is written but never removed (the parents AppID and CLSID).

#include <utility>
#include <vector>

#include "platform/com/HResult.h"

enum class KeyMode { Plain, ForceRemove, NoRemove };

struct RegistrarKey {
  String path;  // below HKEY_CLASSES_ROOT, parts joined with a backslash
  KeyMode mode = KeyMode::Plain;
  bool hasDefault = false;
  String defaultValue;
  std::vector<std::pair<String, String>> values;  // named REG_SZ values
};

// Writes the keys in order; the first failure ends it and is returned.
HRESULT RegisterKeys(const std::vector<RegistrarKey>& keys);
// Removes the keys that are not NoRemove, last first; keys already gone are no failure.
HRESULT UnregisterKeys(const std::vector<RegistrarKey>& keys);
