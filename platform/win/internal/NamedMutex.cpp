/*
 * Shares a mutex between processes by name, through two lock files in the runtime folder. A shared
 * flock on the `.exists` file marks the mutex as open somewhere, which tells a newcomer whether it
 * is the maker; an exclusive flock on the `.owner` file is ownership itself. The system drops
 * these locks when their descriptors close, so a process that dies does not keep them. Within one
 * process, handles to a name share one object.
 */
#include "platform/win/internal/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"
#include "platform/win/internal/WaitableObjects.h"
#include "platform/win/internal/Waits.h"

namespace {

class NamedMutexObject : public MutexObject {
 public:
  NamedMutexObject(int existence, int ownership) : existence_(existence), ownership_(ownership) {}
  ~NamedMutexObject() override {
    ::close(ownership_);
    ::close(existence_);
  }
  // flock sends no wake-up when another process lets go, so a waiter has to try again.
  bool NeedsPolling() const override { return true; }

 protected:
  // flock cannot merely look, so testing the lock takes it; that is why a const method changes
  // `held_`. LOCK_NB makes it fail rather than block while another process owns the mutex.
  bool TakeSystemLock() const override {
    if (!held_) held_ = ::flock(ownership_, LOCK_EX | LOCK_NB) == 0;
    return held_;
  }
  void DropSystemLock() override {
    if (held_) ::flock(ownership_, LOCK_UN);
    held_ = false;
  }

 private:
  const int existence_;
  const int ownership_;
  mutable bool held_ = false;
};

// Open named mutexes of this process, by name. Guarded by the wait lock.
std::map<String, std::weak_ptr<NamedMutexObject>>& OpenMutexes() {
  // Entries are weak, so the table does not keep a mutex open; an expired entry stays until its
  // name is created again.
  static auto* mutexes = new std::map<String, std::weak_ptr<NamedMutexObject>>;
  return *mutexes;
}

std::string RuntimeFolder() {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  return folder && *folder ? folder : "/tmp";
}

}  // namespace

// Escaping `%` itself keeps different byte strings apart, and escaping the slash keeps the name in
// one folder: `Global\a b` gives `zorb-mutex-Global%5Ca%20b`.
std::string EncodedMutexName(std::u16string_view name) {
  std::string encoded = "zorb-mutex-";
  for (const char c : StringToUtf8(name)) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '_';
    if (plain) {
      encoded += c;
    } else {
      // Room for the percent sign, two hex digits and the terminator.
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      encoded += escape;
    }
  }
  return encoded;
}

HANDLE CreateNamedMutex(std::u16string_view name, bool initialOwner) {
  std::lock_guard guard(WaitMutex());
  const String key(name);
  if (const auto existing = OpenMutexes()[key].lock()) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return AddHandle(existing);
  }
  const std::string base = RuntimeFolder() + "/" + EncodedMutexName(name);
  const int existence = ::open((base + ".exists").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  const int ownership = ::open((base + ".owner").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (existence < 0 || ownership < 0) {
    // Read before the closes below, which may change errno.
    const DWORD error = WinErrorFromErrno(errno);
    if (existence >= 0) ::close(existence);
    if (ownership >= 0) ::close(ownership);
    SetLastError(error);
    return nullptr;
  }
  // Nobody else holds the existence lock: this process makes the mutex.
  const bool created = ::flock(existence, LOCK_EX | LOCK_NB) == 0;
  ::flock(existence, LOCK_SH);
  // From here on the object owns both descriptors and closes them.
  auto mutex = std::make_shared<NamedMutexObject>(existence, ownership);
  OpenMutexes()[key] = mutex;
  // Only the maker can start as owner; a caller that finds the mutex existing has to wait for it.
  if (created && initialOwner && mutex->IsSignaled(CurrentThreadId())) {
    mutex->Acquire(CurrentThreadId());
  }
  // A handle comes back in both cases; ERROR_ALREADY_EXISTS just tells the caller that it was not
  // the maker.
  SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return AddHandle(std::move(mutex));
}
