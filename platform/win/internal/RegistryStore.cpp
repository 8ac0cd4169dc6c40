#include "platform/win/internal/RegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"

namespace {

std::string RegistryFolder() {
  if (const char* folder = std::getenv("ZORB_REGISTRY_DIR"); folder && *folder) return folder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    return std::string(config) + "/zorb/registry";
  }
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.config/zorb/registry";
}

bool MakeFolders(const std::string& folder) {
  for (std::size_t slash = 1; slash != std::string::npos;) {
    slash = folder.find('/', slash + 1);
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Holds an exclusive flock on the hive's lock file while it lives.
class FileLock {
 public:
  explicit FileLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

bool RegistryStore::Identity::operator==(const Identity& other) const {
  return exists == other.exists && device == other.device && inode == other.inode &&
         size == other.size && SameTime(modified, other.modified) &&
         SameTime(changed, other.changed);
}

RegistryStore::RegistryStore(std::string folder, String rootName)
    : folder_(std::move(folder)),
      path_(folder_ + "/" + StringToUtf8(rootName) + ".reg"),
      rootName_(rootName),
      hive_(std::move(rootName)) {}

RegistryStore::Identity RegistryStore::CurrentIdentity() const {
  struct stat info {};
  Identity identity;
  if (::stat(path_.c_str(), &info) != 0) return identity;
  identity.exists = true;
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  identity.size = info.st_size;
  identity.modified = info.st_mtim;
  identity.changed = info.st_ctim;
  return identity;
}

void RegistryStore::Refresh() {
  const Identity now = CurrentIdentity();
  if (loaded_ && now == identity_) return;
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  hive_ = RegistryHive(rootName_);
  std::size_t badLine = 0;
  damaged_ = !hive_.Parse(text.str(), &badLine);
  if (damaged_) {
    std::fprintf(stderr, "registry: %s cannot be read at line %zu; it is left unchanged\n",
                 path_.c_str(), badLine);
  }
  identity_ = now;
  loaded_ = true;
}

bool RegistryStore::WriteFile(const std::string& text) {
  std::string temporary = path_ + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    ok = count > 0;
    if (ok) done += static_cast<std::size_t>(count);
  }
  ok = ok && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temporary.c_str(), path_.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

LSTATUS RegistryStore::Change(const std::function<LSTATUS(RegistryHive&, bool&)>& change) {
  std::lock_guard guard(mutex_);
  if (!MakeFolders(folder_)) return static_cast<LSTATUS>(WinErrorFromErrno(errno));
  FileLock lock(path_ + ".lock");
  if (!lock.Held()) return static_cast<LSTATUS>(WinErrorFromErrno(errno));
  Refresh();
  if (damaged_) return ERROR_REGISTRY_CORRUPT;
  bool changed = false;
  const LSTATUS result = change(hive_, changed);
  if (result != ERROR_SUCCESS || !changed) return result;
  if (!WriteFile(hive_.Write())) {
    loaded_ = false;  // the cache went ahead of the file: read it again next time
    return ERROR_CANTWRITE;
  }
  identity_ = CurrentIdentity();
  return ERROR_SUCCESS;
}

RegistryStore* StoreOf(HKEY root) {
  const char16_t* name = root == HKEY_CURRENT_USER    ? u"HKEY_CURRENT_USER"
                         : root == HKEY_LOCAL_MACHINE ? u"HKEY_LOCAL_MACHINE"
                         : root == HKEY_CLASSES_ROOT  ? u"HKEY_CLASSES_ROOT"
                                                      : nullptr;
  if (!name) return nullptr;
  static std::mutex storesLock;
  static auto* stores = new std::map<std::string, std::unique_ptr<RegistryStore>>;
  const std::string folder = RegistryFolder();
  std::lock_guard guard(storesLock);
  auto& store = (*stores)[folder + "/" + StringToUtf8(name)];
  if (!store) store = std::make_unique<RegistryStore>(folder, name);
  return store.get();
}
