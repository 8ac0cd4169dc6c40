/*
 * Copies a file in chunks, reporting progress and watching a cancel flag between them. CopyFileExW
 * opens both ends, runs a loop of read, write and report, and leaves through one cleanup path that
 * removes the target after an error. A symbolic link that is to stay a link branches off to
 * CopyLink before any data is read. CopyFileW is the same copy without routine or flag.
 */
#include "platform/win/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <vector>

#include "platform/win/WinErrors.h"
#include "platform/win/internal/FileObject.h"
#include "platform/win/internal/NativePaths.h"

namespace {

// The upper limit of one read, and so of the bytes between two reports or cancel checks.
constexpr std::size_t kChunk = 1 << 20;

LARGE_INTEGER Large(LONGLONG value) {
  LARGE_INTEGER large;
  large.QuadPart = value;
  return large;
}

// Read atomically because another thread may set the flag during the copy.
bool Cancelled(LPBOOL cancel) { return cancel && std::atomic_ref<BOOL>(*cancel).load() != FALSE; }

// Makes `to` a link to what the link `from` names. An existing `to` stays with
// COPY_FILE_FAIL_IF_EXISTS and is replaced otherwise (a folder is never replaced).
BOOL CopyLink(const std::string& from, const std::string& to, LPPROGRESS_ROUTINE progressRoutine,
              LPVOID data, LPBOOL cancel, DWORD copyFlags) {
  std::vector<char> target(PATH_MAX + 1);
  const ssize_t length = ::readlink(from.c_str(), target.data(), target.size());
  // readlink adds no terminator and cuts long targets short. Refusing a length that fills the
  // buffer rules out a cut target and leaves room for the terminator.
  if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
    return SetLastErrorForPath(from), FALSE;
  }
  target[static_cast<std::size_t>(length)] = '\0';
  if (progressRoutine) {
    const DWORD answer = progressRoutine(Large(0), Large(0), Large(0), Large(0), 1,
                                         CALLBACK_STREAM_SWITCH, nullptr, nullptr, data);
    if (answer == PROGRESS_CANCEL || answer == PROGRESS_STOP) {
      SetLastError(ERROR_REQUEST_ABORTED);
      return FALSE;
    }
  }
  if (Cancelled(cancel)) {
    SetLastError(ERROR_REQUEST_ABORTED);
    return FALSE;
  }
  struct stat existing {};
  // lstat also sees a dangling link as existing. This comes after the cancel check, so a cancelled
  // copy leaves the old target in place.
  if (::lstat(to.c_str(), &existing) == 0) {
    if (copyFlags & COPY_FILE_FAIL_IF_EXISTS) return SetLastError(ERROR_FILE_EXISTS), FALSE;
    if (S_ISDIR(existing.st_mode)) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
    if (::unlink(to.c_str()) != 0) return SetLastErrorForPath(to), FALSE;
  }
  if (::symlink(target.data(), to.c_str()) != 0) {
    // Something else took the name after the check above.
    if (errno == EEXIST) return SetLastError(ERROR_FILE_EXISTS), FALSE;
    return SetLastErrorForPath(to), FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL CopyFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, LPPROGRESS_ROUTINE progressRoutine,
                 LPVOID data, LPBOOL cancel, DWORD copyFlags) {
  const std::string from = NativePath(existingFileName ? existingFileName : u"");
  const std::string to = NativePath(newFileName ? newFileName : u"");
  const bool linkAsLink = copyFlags & COPY_FILE_COPY_SYMLINK;
  // With O_NOFOLLOW, opening a link fails with ELOOP, which is how a link is recognised. Without
  // it the link is followed and the contents are copied.
  const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | (linkAsLink ? O_NOFOLLOW : 0));
  if (source < 0 && linkAsLink && errno == ELOOP) {
    return CopyLink(from, to, progressRoutine, data, cancel, copyFlags);
  }
  if (source < 0) return SetLastErrorForPath(from), FALSE;
  // The object owns the descriptor from here on, so the early returns need no close.
  auto sourceObject = std::make_shared<FileObject>(source);
  struct stat info {};
  if (::fstat(source, &info) != 0 || S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC |
                    ((copyFlags & COPY_FILE_FAIL_IF_EXISTS) ? O_EXCL : 0);
  // The mode applies only to a newly created file and is subject to the umask. The owner's write
  // bit is added: a 0444 source gives 0644 under a umask of 022.
  const int target = ::open(to.c_str(), flags, (info.st_mode & 07777) | S_IWUSR);
  if (target < 0) {
    if (errno == EEXIST) return SetLastError(ERROR_FILE_EXISTS), FALSE;
    return SetLastErrorForPath(to), FALSE;
  }
  auto targetObject = std::make_shared<FileObject>(target);
  HANDLE sourceHandle = AddHandle(sourceObject);
  HANDLE targetHandle = AddHandle(targetObject);
  const LONGLONG size = info.st_size;
  LONGLONG done = 0;
  DWORD error = ERROR_SUCCESS;
  // Once set, the routine is not called again, but the cancel flag is still checked after each
  // chunk.
  bool quiet = !progressRoutine;
  const auto report = [&](DWORD reason) {
    if (quiet) return PROGRESS_CONTINUE;
    const DWORD answer = progressRoutine(Large(size), Large(done), Large(size), Large(done), 1,
                                         reason, sourceHandle, targetHandle, data);
    if (answer == PROGRESS_QUIET) quiet = true;
    return answer;
  };
  auto stopped = [&](DWORD answer) {
    // The report runs before this check, so a flag set inside the routine takes effect at once.
    return Cancelled(cancel) || answer == PROGRESS_CANCEL || answer == PROGRESS_STOP;
  };
  if (stopped(report(CALLBACK_STREAM_SWITCH))) error = ERROR_REQUEST_ABORTED;
  // A small file needs no full chunk: zeroing one per file would outweigh the copy.
  std::vector<char> buffer(static_cast<std::size_t>(std::clamp<LONGLONG>(size, 1, kChunk)));
  // An empty file skips the loop: the routine hears only the start, and an empty target remains.
  while (error == ERROR_SUCCESS && done < size) {
    const ssize_t count = ::read(source, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    // Reading nothing before the expected size means that the source shrank, which counts as a
    // failure.
    if (count <= 0) {
      error = count < 0 ? WinErrorFromErrno(errno) : ERROR_HANDLE_EOF;
      break;
    }
    // A write may take only part of the chunk, so it repeats from where the last one stopped.
    for (ssize_t written = 0; written < count && error == ERROR_SUCCESS;) {
      const ssize_t step = ::write(target, buffer.data() + written, count - written);
      if (step < 0 && errno == EINTR) continue;
      if (step < 0)
        error = WinErrorFromErrno(errno);
      else
        written += step;
    }
    // Counted before the report: with full reads, a file of 2.5 MiB reports 1, 2 and 2.5 MiB.
    done += count;
    // Even the last report can still cancel, and the finished target is then removed.
    if (error == ERROR_SUCCESS && stopped(report(CALLBACK_CHUNK_FINISHED))) {
      error = ERROR_REQUEST_ABORTED;
    }
  }
  if (error == ERROR_SUCCESS) {
    // Set after the last write, which would otherwise move the modification time again.
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ::futimens(target, times);
  }
  // The handles given to the routine end here, so it must not keep them.
  CloseHandle(sourceHandle);
  CloseHandle(targetHandle);
  targetObject.reset();  // closes the target before it may be removed
  if (error != ERROR_SUCCESS) {
    ::unlink(to.c_str());
    // Set last so that the cleanup calls cannot replace the copy's own error.
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  return CopyFileExW(existingFileName, newFileName, nullptr, nullptr, nullptr,
                     failIfExists ? COPY_FILE_FAIL_IF_EXISTS : 0);
}
