/*
 * Reads, writes, lists and deletes settings through one TRegistry object that stays closed between
 * calls. Each public method hands a small lambda to one of two helpers, which open the key, run
 * the lambda and close the key again, also when an exception passes through. The reading helper
 * narrows the access mask for the length of the call and puts it back, so the writing helper can
 * count on the full mask set in the constructor. Because all calls share that object and its
 * current key, they must not overlap.
 */
#include "shared/Zorbregistry.h"

#include "platform/vcl/rtl/StringList.h"

// The leading backslash makes TRegistry take the path from the root key and not relative to a key
// that is open. Nothing is opened yet.
ZorbRegistry::ZorbRegistry(HKEY RootKey, const String& KeyPath)
    : registry_(std::make_unique<TRegistry>(KEY_ALL_ACCESS)), keyPath_(u"\\" + KeyPath) {
  registry_->SetRootKey(RootKey);
}

ZorbRegistry::~ZorbRegistry() = default;

namespace {

// Runs action(opened) on the key opened for reading; the access mask and the closed key come
// back also when the action raises.
template <class Action>
auto WithReadAccess(TRegistry& registry, const String& path, bool canCreate, Action action)
    -> decltype(action(true)) {
  // The guard is built before the mask changes and the key opens, so its destructor undoes both on
  // every way out.
  struct Restore {
    TRegistry& registry;
    REGSAM access;
    ~Restore() {
      registry.CloseKey();
      registry.SetAccess(access);
    }
  } restore{registry, registry.Access()};
  // The mask takes effect at the next OpenKey, so it has to be set first.
  registry.SetAccess(KEY_READ);
  const bool opened = registry.OpenKey(path, canCreate);
  // The action runs even when the key did not open, so that it can supply the default. Its result
  // is computed before the guard closes the key.
  return action(opened);
}

// Runs action() on the key opened with the full mask, when it opens.
template <class Action>
void WithFullAccess(TRegistry& registry, const String& path, bool canCreate, Action action) {
  struct Close {
    TRegistry& registry;
    ~Close() { registry.CloseKey(); }
  } close{registry};
  // If the key does not open, the action is skipped and the caller sees nothing of it.
  if (registry.OpenKey(path, canCreate)) action();
}

}  // namespace

String ZorbRegistry::ReadString(const String& Name, const String& Default) {
  return WithReadAccess(*registry_, keyPath_, false, [&](bool opened) {
    // The order of the tests matters: the value is looked up only on an opened key and read only
    // when it exists, so a missing one never reaches TRegistry's read. The other typed reads
    // follow the same pattern.
    return opened && registry_->ValueExists(Name) ? registry_->ReadString(Name) : Default;
  });
}

int ZorbRegistry::ReadInteger(const String& Name, int Default) {
  return WithReadAccess(*registry_, keyPath_, false, [&](bool opened) {
    return opened && registry_->ValueExists(Name) ? registry_->ReadInteger(Name) : Default;
  });
}

bool ZorbRegistry::ReadBool(const String& Name, bool Default) {
  return WithReadAccess(*registry_, keyPath_, false, [&](bool opened) {
    return opened && registry_->ValueExists(Name) ? registry_->ReadBool(Name) : Default;
  });
}

double ZorbRegistry::ReadFloat(const String& Name, double Default) {
  return WithReadAccess(*registry_, keyPath_, false, [&](bool opened) {
    return opened && registry_->ValueExists(Name) ? registry_->ReadFloat(Name) : Default;
  });
}

void ZorbRegistry::WriteString(const String& Name, const String& Value) {
  // Passing true creates a missing key on the first write; the typed reads pass false and so leave
  // no empty keys behind.
  WithFullAccess(*registry_, keyPath_, true, [&] { registry_->WriteString(Name, Value); });
}

void ZorbRegistry::WriteInteger(const String& Name, int Value) {
  WithFullAccess(*registry_, keyPath_, true, [&] { registry_->WriteInteger(Name, Value); });
}

void ZorbRegistry::WriteBool(const String& Name, bool Value) {
  WithFullAccess(*registry_, keyPath_, true, [&] { registry_->WriteBool(Name, Value); });
}

void ZorbRegistry::WriteFloat(const String& Name, double Value) {
  WithFullAccess(*registry_, keyPath_, true, [&] { registry_->WriteFloat(Name, Value); });
}

bool ZorbRegistry::ValueExists(const String& Name) {
  // A missing key and a missing value both answer false.
  return WithReadAccess(*registry_, keyPath_, false, [&](bool opened) { return opened && registry_->ValueExists(Name); });
}

bool ZorbRegistry::KeyExists(const String& SubKey) {
  return WithReadAccess(*registry_, keyPath_, false, [&](bool opened) { return opened && registry_->KeyExists(SubKey); });
}

bool ZorbRegistry::DeleteValue(const String& Name) {
  // Stays false when the key cannot be opened, so that case looks the same as a failed deletion.
  bool deleted = false;
  WithFullAccess(*registry_, keyPath_, false, [&] { deleted = registry_->DeleteValue(Name); });
  return deleted;
}

bool ZorbRegistry::DeleteKey(const String& SubKey) {
  bool deleted = false;
  // The parent is not created just to delete something below it.
  WithFullAccess(*registry_, keyPath_, false, [&] { deleted = registry_->DeleteKey(SubKey); });
  return deleted;
}

void ZorbRegistry::ReadNames(TStrings* List) {
  // Cleared before the key is opened, so the caller gets an empty list and no stale names when the
  // key is missing.
  List->Clear();
  WithReadAccess(*registry_, keyPath_, false, [&](bool opened) {
    if (opened) registry_->GetValueNames(List);
  });
}

void ZorbRegistry::ReadSubKeys(TStrings* List) {
  List->Clear();
  WithReadAccess(*registry_, keyPath_, true, [&](bool opened) {
    if (opened) registry_->GetKeyNames(List);
  });
}
