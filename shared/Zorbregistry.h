#pragma once
// ZorbRegistry: single settings under one key. Every call opens the key, does its one thing and
// closes it again; reads run with read access and fall back to the caller's default, writes
// create the missing keys of the path. A value of another type than the read expects raises
// ERegistryException.

#include <memory>

#include "platform/vcl/rtl/Registry.h"

class TStrings;

class ZorbRegistry {
 public:
  ZorbRegistry(HKEY RootKey, const String& KeyPath);
  ~ZorbRegistry();
  ZorbRegistry(const ZorbRegistry&) = delete;
  ZorbRegistry& operator=(const ZorbRegistry&) = delete;

  String ReadString(const String& Name, const String& Default);
  int ReadInteger(const String& Name, int Default);
  bool ReadBool(const String& Name, bool Default);
  double ReadFloat(const String& Name, double Default);
  // A key that cannot be opened or created writes nothing and reports nothing.
  void WriteString(const String& Name, const String& Value);
  void WriteInteger(const String& Name, int Value);
  void WriteBool(const String& Name, bool Value);
  void WriteFloat(const String& Name, double Value);

  bool ValueExists(const String& Name);
  bool KeyExists(const String& SubKey);
  bool DeleteValue(const String& Name);
  // Removes the subkey with everything below it.
  bool DeleteKey(const String& SubKey);
  // The value names of the key; the key is not created.
  void ReadNames(TStrings* List);
  // The direct subkeys; a missing key is created.
  void ReadSubKeys(TStrings* List);

 private:
  std::unique_ptr<TRegistry> registry_;
  String keyPath_;
};
