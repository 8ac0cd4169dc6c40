#pragma once
// The file behind one hive: a cached parse that follows the file, and locked, atomic writes.

#include <sys/stat.h>

#include <functional>
#include <mutex>
#include <string>

#include "platform/win/Registry.h"
#include "platform/win/RegistryHive.h"

class RegistryStore {
 public:
  RegistryStore(std::string folder, String rootName);

  // Runs `read` on the hive as the file holds it now.
  template <class Reader>
  auto Read(Reader read) {
    std::lock_guard guard(mutex_);
    Refresh();
    return read(hive_);
  }

  // Under the file lock, applies `change` to the hive as the file holds it, and writes the file
  // when the change answers ERROR_SUCCESS and sets `changed`.
  LSTATUS Change(const std::function<LSTATUS(RegistryHive&, bool& changed)>& change);

 private:
  struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const Identity& other) const;
  };
  Identity CurrentIdentity() const;
  void Refresh();
  bool WriteFile(const std::string& text);

  std::mutex mutex_;
  std::string folder_;
  std::string path_;
  String rootName_;
  RegistryHive hive_;
  Identity identity_;
  bool loaded_ = false;
  bool damaged_ = false;
};

// The store of a predefined key in the current registry folder; null for any other key.
RegistryStore* StoreOf(HKEY root);
