#include "platform/win/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "platform/win/WinErrors.h"
#include "platform/win/internal/FileObject.h"
#include "platform/win/internal/NativePaths.h"

namespace {

constexpr std::size_t kChunk = 1 << 20;

LARGE_INTEGER Large(LONGLONG value) {
  LARGE_INTEGER large;
  large.QuadPart = value;
  return large;
}

bool Cancelled(LPBOOL cancel) { return cancel && std::atomic_ref<BOOL>(*cancel).load() != FALSE; }

}  // namespace

BOOL CopyFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, LPPROGRESS_ROUTINE progressRoutine,
                 LPVOID data, LPBOOL cancel, DWORD copyFlags) {
  const std::string from = NativePath(existingFileName ? existingFileName : u"");
  const std::string to = NativePath(newFileName ? newFileName : u"");
  const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return SetLastErrorForPath(from), FALSE;
  auto sourceObject = std::make_shared<FileObject>(source);
  struct stat info {};
  if (::fstat(source, &info) != 0 || S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC |
                    ((copyFlags & COPY_FILE_FAIL_IF_EXISTS) ? O_EXCL : 0);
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
  bool quiet = !progressRoutine;
  const auto report = [&](DWORD reason) {
    if (quiet) return PROGRESS_CONTINUE;
    const DWORD answer = progressRoutine(Large(size), Large(done), Large(size), Large(done), 1,
                                         reason, sourceHandle, targetHandle, data);
    if (answer == PROGRESS_QUIET) quiet = true;
    return answer;
  };
  auto stopped = [&](DWORD answer) {
    return Cancelled(cancel) || answer == PROGRESS_CANCEL || answer == PROGRESS_STOP;
  };
  if (stopped(report(CALLBACK_STREAM_SWITCH))) error = ERROR_REQUEST_ABORTED;
  std::vector<char> buffer(kChunk);
  while (error == ERROR_SUCCESS && done < size) {
    const ssize_t count = ::read(source, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      error = count < 0 ? WinErrorFromErrno(errno) : ERROR_HANDLE_EOF;
      break;
    }
    for (ssize_t written = 0; written < count && error == ERROR_SUCCESS;) {
      const ssize_t step = ::write(target, buffer.data() + written, count - written);
      if (step < 0 && errno == EINTR) continue;
      if (step < 0)
        error = WinErrorFromErrno(errno);
      else
        written += step;
    }
    done += count;
    if (error == ERROR_SUCCESS && stopped(report(CALLBACK_CHUNK_FINISHED))) {
      error = ERROR_REQUEST_ABORTED;
    }
  }
  if (error == ERROR_SUCCESS) {
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ::futimens(target, times);
  }
  CloseHandle(sourceHandle);
  CloseHandle(targetHandle);
  targetObject.reset();  // closes the target before it may be removed
  if (error != ERROR_SUCCESS) {
    ::unlink(to.c_str());
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  return CopyFileExW(existingFileName, newFileName, nullptr, nullptr, nullptr,
                     failIfExists ? COPY_FILE_FAIL_IF_EXISTS : 0);
}
