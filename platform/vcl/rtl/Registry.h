#pragma once
// TRegistry: one open key at a time under a root key, with typed values. Paths use "\"; a path
// that starts with "\" is taken from the root key, any other from the open key (or the root
// when none is open). Reads do not convert: a value of another type raises ERegistryException,
// as does a failed write. Strings come back as stored (REG_EXPAND_SZ unexpanded); floats are
// 8-byte binary values holding a double; booleans are DWORDs, any non-zero one true.

#include "platform/vcl/rtl/SysObject.h"
#include "platform/win/Registry.h"

class TStrings;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry : public TObject {
 public:
  explicit TRegistry(REGSAM AAccess = KEY_ALL_ACCESS) : access_(AAccess) {}
  ~TRegistry() override;

  HKEY RootKey() const { return rootKey_; }
  // Closes the open key.
  void SetRootKey(HKEY Value);
  REGSAM Access() const { return access_; }
  void SetAccess(REGSAM Value) { access_ = Value; }
  HKEY CurrentKey() const { return currentKey_; }
  const String& CurrentPath() const { return currentPath_; }

  // Opens Key with Access (creating every missing key of the path when CanCreate) and makes it
  // the open key; false leaves the previous key open.
  bool OpenKey(const String& Key, bool CanCreate);
  void CloseKey();
  bool KeyExists(const String& Key);
  bool ValueExists(const String& Name);
  // The open key's direct subkeys / values; the list is emptied first.
  void GetKeyNames(TStrings* Strings);
  void GetValueNames(TStrings* Strings);
  bool DeleteValue(const String& Name);
  // Deletes Key with everything below it.
  bool DeleteKey(const String& Key);

  // A missing string value reads as "".
  String ReadString(const String& Name);
  int ReadInteger(const String& Name);
  bool ReadBool(const String& Name);
  double ReadFloat(const String& Name);
  void WriteString(const String& Name, const String& Value);
  void WriteInteger(const String& Name, int Value);
  void WriteBool(const String& Name, bool Value);
  void WriteFloat(const String& Name, double Value);

 private:
  // The key a path starts from, and the path without its leading "\".
  HKEY BaseKey(const String& Key, String& Path) const;
  void ReadValue(const String& Name, DWORD expectedType, void* data, DWORD size);
  void WriteValue(const String& Name, DWORD type, const void* data, DWORD size);

  HKEY rootKey_ = HKEY_CURRENT_USER;
  REGSAM access_;
  HKEY currentKey_ = nullptr;
  String currentPath_;
};
