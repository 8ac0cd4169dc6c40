/*
 * Writes into a temporary file in the target's folder and renames it over the target on commit.
 * Writes move a logical offset forward, and commit turns that offset into the file's length; an
 * error on the way sets a flag that makes later writes and the commit fail.
 */
#include "platform/engines/tessel3/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tessel3 {

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  const std::filesystem::path path(target_);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  // The same folder means the same file system in the usual case, which rename needs to replace
  // the target in one step.
  std::string pattern = folder + "/." + path.filename().string() + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return;
  temporary_ = name.data();
  // Keep the permissions of the file it replaces, else the usual ones for a new file.
  struct stat old {};
  if (stat(target_.c_str(), &old) == 0) {
    fchmod(fd_, old.st_mode & 07777);
  } else {
    // The mask can only be read by setting it, so it is put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
  }
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

namespace {

constexpr std::size_t kHoleBlock = 64 * 1024;

// The first byte is zero and each byte equals its neighbour, so all are zero. The size must be at
// least 1.
bool AllZero(const char* bytes, std::size_t size) {
  return bytes[0] == 0 && std::memcmp(bytes, bytes + 1, size - 1) == 0;
}

}  // namespace

// Zero blocks are skipped only at the start of a call: 128 KiB whose first half is zero writes
// just the second half, at 65536, while zeros after other data are written out.
bool AtomicFile::write(const void* data, std::size_t size) {
  if (!ok()) return false;
  const auto* bytes = static_cast<const char*>(data);
  // Whole zero blocks are skipped over; commit sets the length.
  while (size >= kHoleBlock && AllZero(bytes, kHoleBlock)) {
    bytes += kHoleBlock;
    size -= kHoleBlock;
    offset_ += static_cast<off_t>(kHoleBlock);
  }
  if (size == 0) return true;
  // Skipped blocks move only offset_, so the descriptor has to catch up before writing.
  if (lseek(fd_, offset_, SEEK_SET) != offset_) {
    failed_ = true;
    return false;
  }
  offset_ += static_cast<off_t>(size);
  while (size > 0) {
    const ssize_t done = ::write(fd_, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      failed_ = true;
      return false;
    }
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool AtomicFile::commit() {
  if (!ok()) {
    discard();
    return false;
  }
  // Truncating to offset_ gives the full length even when the data ended in a skipped block. The
  // contents are flushed before the rename makes them visible under the target's name.
  const bool flushed = ftruncate(fd_, offset_) == 0 && fsync(fd_) == 0;
  const bool closed = close(fd_) == 0;
  // Cleared even if close failed, so that discard does not close the same number again.
  fd_ = -1;
  if (!flushed || !closed) {
    discard();
    return false;
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    discard();
    return false;
  }
  temporary_.clear();
  return true;
}

}  // namespace tessel3
