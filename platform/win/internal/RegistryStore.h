#pragma once
// The file behind one hive: a cached parse that follows the file, and locked, atomic writes.
// Every write also bumps a generation counter that all processes map from the hive's lock file,
// so a read sees another process's landed write without looking at the hive file each time.

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/Registry.h"
#include "platform/win/RegistryHive.h"

class RegistryStore {
 public:
  RegistryStore(std::string folder, String rootName);
  ~RegistryStore();
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  // Runs `read` on the hive as the file holds it now.
  template <class Reader>
  auto Read(Reader read) {
    std::lock_guard guard(mutex_);
    Refresh();
    return read(hive_);
  }

  // A value of a key of the hive, found by its name without case through an index of the key's
  // values made at its first look-up; only inside `Read`.
  const RegistryValue* ValueOf(const RegistryKey& key, std::u16string_view name);
  // The key at `path` (names from the root), remembered for the open key `handle` whose path it
  // is; only inside `Read`. Null when there is none.
  RegistryKey* KeyOf(UINT_PTR handle, const std::vector<String>& path);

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
  struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view name) const;
  };
  struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view left, std::u16string_view right) const;
  };
  using ValueIndex = std::unordered_map<String, const RegistryValue*, NoCaseHash, NoCaseEqual>;

  Identity CurrentIdentity() const;
  void Refresh();
  bool WriteFile(const std::string& text);
  // The shared counter, mapped on first use once the folder exists; null until then.
  std::uint64_t* Generation();

  std::mutex mutex_;
  std::string folder_;
  std::string path_;
  String rootName_;
  RegistryHive hive_;
  Identity identity_;
  bool loaded_ = false;
  bool damaged_ = false;
  // Indexes of the keys looked up since the hive last changed or was read.
  std::unordered_map<const RegistryKey*, ValueIndex> valueIndexes_;
  std::unordered_map<UINT_PTR, RegistryKey*> keys_;
  std::uint64_t* generation_ = nullptr;
  std::uint64_t seenGeneration_ = 0;  // the counter when the cache was last known current
  // The file is looked at anyway now and then, for writers that do not bump the counter.
  std::chrono::nanoseconds lookedAt_{};  // on the coarse monotonic clock
};

// The store of a predefined key in the current registry folder; null for any other key.
RegistryStore* StoreOf(HKEY root);
