#pragma once
// A thread-safe list of registrations, each answered by a cookie counting from 1: the class
// table and the running-object table.

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/com/ComPtr.h"

template <typename Key>
class CookieTable {
 public:
  DWORD Add(const Key& key, IUnknown* object) {
    std::lock_guard guard(lock_);
    entries_.push_back({next_, key, ComPtr<IUnknown>(object)});
    return next_++;
  }
  // False for an unknown cookie. The object is released after the lock is left, since its
  // Release may call back into the table.
  bool Remove(DWORD cookie) {
    ComPtr<IUnknown> released;
    std::lock_guard guard(lock_);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [cookie](const Entry& e) { return e.cookie == cookie; });
    if (found == entries_.end()) return false;
    released = std::move(found->object);
    entries_.erase(found);
    return true;
  }
  // The object registered last for `key`.
  ComPtr<IUnknown> Find(const Key& key) {
    std::lock_guard guard(lock_);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (it->key == key) return it->object;
    return nullptr;
  }

 private:
  struct Entry {
    DWORD cookie;
    Key key;
    ComPtr<IUnknown> object;
  };
  std::mutex lock_;
  std::vector<Entry> entries_;
  DWORD next_ = 1;
};
