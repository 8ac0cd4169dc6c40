/*
 * Keeps one parsed registry hive per root and folder in memory and in step with its file. A read
 * goes through Refresh, which compares a counter shared between processes, then the file's
 * identity, and parses the file again when that differs. A change takes the in-process mutex, then
 * the file lock, refreshes, edits the hive, replaces the file by rename and raises the counter.
 * The value and key look-ups hold pointers into the hive, so they are emptied whenever it is read
 * again or handed to a change.
 */
#include "platform/win/internal/RegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "platform/win/WinCase.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"

namespace {

std::string RegistryFolder() {
  // A variable that is set but empty counts as unset, here and in IsRegistryFolder, which must
  // follow the same order of choices.
  if (const char* folder = std::getenv("ZORB_REGISTRY_DIR"); folder && *folder) return folder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    return std::string(config) + "/zorb/registry";
  }
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.config/zorb/registry";
}

bool MakeFolders(const std::string& folder) {
  // Makes each parent before its child: "/a/b" gives "/a", then "/a/b" once find answers npos. A
  // folder that exists already is no failure.
  for (std::size_t slash = 1; slash != std::string::npos;) {
    slash = folder.find('/', slash + 1);
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// An unchanged counter spares Refresh the look at the file for less than this long.
constexpr auto kLookAgainAfter = std::chrono::seconds(1);

// The monotonic time to a few milliseconds, cheaper to read than the exact one: it only tells
// when to look at the file again.
std::chrono::nanoseconds CoarseNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The acquire load pairs with the fetch_add in Change, which comes after the file was replaced:
// whoever sees the new count also finds the new file.
std::uint64_t Load(std::uint64_t* counter) {
  return std::atomic_ref<std::uint64_t>(*counter).load(std::memory_order_acquire);
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Holds an exclusive flock on the hive's lock file while it lives.
class FileLock {
 public:
  // When the lock cannot be had the descriptor is closed and set to -1, so Held is the one test
  // for both failures.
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

// A write by rename shows as another inode; size and times also tell of a file edited in place.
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

RegistryStore::~RegistryStore() {
  // The mapping exists only if Generation succeeded once.
  if (generation_) ::munmap(generation_, sizeof *generation_);
}

namespace {

// FoldCase with the ASCII letters of most names done here.
inline char16_t Fold(char16_t unit) {
  if (unit >= 0x80) return FoldCase(unit);
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 0x20) : unit;
}

}  // namespace

// Hashes the folded units, so names that NoCaseEqual takes as equal, such as "Path" and "PATH",
// land in the same bucket. Both must go on using the same Fold.
std::size_t RegistryStore::NoCaseHash::operator()(std::u16string_view name) const {
  std::size_t hash = 14695981039346656037ull;
  for (const char16_t unit : name) hash = (hash ^ Fold(unit)) * 1099511628211ull;
  return hash;
}

bool RegistryStore::NoCaseEqual::operator()(std::u16string_view left,
                                            std::u16string_view right) const {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i)
    if (left[i] != right[i] && Fold(left[i]) != Fold(right[i])) return false;
  return true;
}

// The index points at the key's own values and is itself found by the key's address, so it must
// not outlive a change to the hive. A missing name answers null.
const RegistryValue* RegistryStore::ValueOf(const RegistryKey& key, std::u16string_view name) {
  auto [index, made] = valueIndexes_.try_emplace(&key);
  if (made) {
    // The first of equal names wins, as a search from the front finds it.
    for (const RegistryValue& value : key.Values()) index->second.emplace(value.name, &value);
  }
  const auto found = index->second.find(name);
  return found == index->second.end() ? nullptr : found->second;
}

RegistryKey* RegistryStore::KeyOf(UINT_PTR handle, const std::vector<String>& path) {
  // A missing key is remembered as null too. Until keys_ is emptied the handle alone decides the
  // answer, and `path` is not looked at again.
  const auto [at, made] = keys_.try_emplace(handle, nullptr);
  if (made) {
    RegistryKey* key = &hive_.Root();
    for (const String& name : path) {
      if (!(key = key->Subkey(name))) break;
    }
    at->second = key;
  }
  return at->second;
}

// Failure is not remembered: while the folder is missing the open fails and answers null, and the
// next call tries again. The mapping stays valid after the descriptor is closed.
std::uint64_t* RegistryStore::Generation() {
  if (generation_) return generation_;
  const int fd = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  struct stat info {};
  // Growing the file to the counter's size is the same for every process that does it.
  if (::fstat(fd, &info) == 0 && (info.st_size >= 8 || ::ftruncate(fd, 8) == 0)) {
    void* mapped = ::mmap(nullptr, sizeof *generation_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped != MAP_FAILED) generation_ = static_cast<std::uint64_t*>(mapped);
  }
  ::close(fd);
  return generation_;
}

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
  // The counter is read before the file: a write landing after this read bumps it again.
  std::uint64_t* counter = loaded_ ? Generation() : nullptr;
  // The first load runs without the counter and notes 0. If the counter stands at 7, the next call
  // sees 7 against 0, looks at the file, finds the same identity and returns with 7 noted; later
  // calls can then stop at the counter.
  const std::uint64_t generation = counter ? Load(counter) : 0;
  const auto now = CoarseNow();
  if (counter && generation == seenGeneration_ && now - lookedAt_ < kLookAgainAfter) return;
  lookedAt_ = now;
  seenGeneration_ = generation;
  // Taken before the file is read: if the file is replaced in between, the older identity is
  // stored and the next look finds a difference and reads again.
  const Identity current = CurrentIdentity();
  if (loaded_ && current == identity_) return;
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  hive_ = RegistryHive(rootName_);
  // Both maps point into the hive just replaced.
  valueIndexes_.clear();
  keys_.clear();
  std::size_t badLine = 0;
  damaged_ = !hive_.Parse(text.str(), &badLine);
  if (damaged_) {
    std::fprintf(stderr, "registry: %s cannot be read at line %zu; it is left unchanged\n",
                 path_.c_str(), badLine);
  }
  identity_ = current;
  loaded_ = true;
}

// Writes a temporary file beside the hive and renames it over the old one, so a reader opens
// either the whole old text or the whole new one. The same folder keeps the rename within one file
// system.
bool RegistryStore::WriteFile(const std::string& text) {
  std::string temporary = path_ + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    // A short write goes on from where it stopped; a count of 0 ends the loop as a failure rather
    // than spinning.
    ok = count > 0;
    if (ok) done += static_cast<std::size_t>(count);
  }
  // The bytes are flushed before the rename, so that a crash cannot leave the new name on
  // unwritten data.
  ok = ok && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
  // close stands on the left so that it runs even after an earlier failure.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temporary.c_str(), path_.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Flushing the folder makes the rename itself last; its result does not change the answer.
  if (const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

LSTATUS RegistryStore::Change(const std::function<LSTATUS(RegistryHive&, bool&)>& change) {
  std::lock_guard guard(mutex_);
  // The lock file lies in this folder, so the folder has to exist first.
  if (!MakeFolders(folder_)) return static_cast<LSTATUS>(WinErrorFromErrno(errno));
  FileLock lock(path_ + ".lock");
  if (!lock.Held()) return static_cast<LSTATUS>(WinErrorFromErrno(errno));
  // Refreshing under the file lock bases the edit on the last write of other processes that take
  // the lock.
  Refresh();
  // A file that could not be parsed is never overwritten.
  if (damaged_) return ERROR_REGISTRY_CORRUPT;
  bool changed = false;
  // A change may add, drop or move any value or key.
  valueIndexes_.clear();
  keys_.clear();
  const LSTATUS result = change(hive_, changed);
  // The hive is not read again on this way out, so a change that fails or leaves `changed` false
  // must have left the hive as it was.
  if (result != ERROR_SUCCESS || !changed) return result;
  if (!WriteFile(hive_.Write())) {
    loaded_ = false;  // the cache went ahead of the file: read it again next time
    return ERROR_CANTWRITE;
  }
  // Noting the new file's identity spares the next Refresh from parsing our own write.
  identity_ = CurrentIdentity();
  if (std::uint64_t* counter = Generation()) {
    // fetch_add answers the old count: from 7 the counter goes to 8, and 8 is noted as seen.
    const std::uint64_t before =
        std::atomic_ref<std::uint64_t>(*counter).fetch_add(1, std::memory_order_acq_rel);
    // Ours is the only write under the lock: the cache now holds what the new count stands for.
    seenGeneration_ = before + 1;
  }
  return ERROR_SUCCESS;
}

namespace {

// Whether `folder` is the registry folder now, without building its name.
bool IsRegistryFolder(const std::string& folder) {
  const auto is = [&](const char* base, std::string_view tail) {
    // Compares in two pieces: base "/c" and tail "/zorb/registry" need a folder of 2 + 14 = 16
    // characters.
    const std::size_t length = std::strlen(base);
    return folder.size() == length + tail.size() && folder.compare(0, length, base) == 0 &&
           folder.compare(length, std::string::npos, tail) == 0;
  };
  if (const char* folderVariable = std::getenv("ZORB_REGISTRY_DIR"); folderVariable && *folderVariable) {
    return folder == folderVariable;
  }
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    return is(config, "/zorb/registry");
  }
  const char* home = std::getenv("HOME");
  return is(home ? home : "", "/.config/zorb/registry");
}

}  // namespace

RegistryStore* StoreOf(HKEY root) {
  const int slot = root == HKEY_CURRENT_USER    ? 0
                   : root == HKEY_LOCAL_MACHINE ? 1
                   : root == HKEY_CLASSES_ROOT  ? 2
                                                : -1;
  if (slot < 0) return nullptr;
  static const char16_t* const names[] = {u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE",
                                          u"HKEY_CLASSES_ROOT"};
  static std::mutex storesLock;
  // Never freed, and entries are never removed, so a store pointer handed out stays valid even
  // after the registry folder changes.
  static auto* stores = new std::map<std::string, std::unique_ptr<RegistryStore>>;
  // The stores of the folder last asked for, found again without building names.
  static std::string lastFolder;
  static RegistryStore* last[3] = {};
  std::lock_guard guard(storesLock);
  // The environment is asked on each call, so a changed variable leads to other stores at once.
  if (last[slot] && IsRegistryFolder(lastFolder)) return last[slot];
  const std::string folder = RegistryFolder();
  // The remembered stores belong to the former folder; the slots not asked for now must not answer
  // for the new one.
  if (folder != lastFolder) std::fill(std::begin(last), std::end(last), nullptr);
  lastFolder = folder;
  auto& store = (*stores)[folder + "/" + StringToUtf8(names[slot])];
  if (!store) store = std::make_unique<RegistryStore>(folder, names[slot]);
  last[slot] = store.get();
  return store.get();
}
