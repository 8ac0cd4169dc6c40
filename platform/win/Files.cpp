/*
 * Gives Windows-style file calls on top of Linux descriptors. CreateFileW turns access and
 * disposition into open flags, wraps the descriptor in a FileObject and puts that in the handle
 * table; the other calls look the object up again and return early when there is none. ReadFile
 * and WriteFile share one transfer loop, and the DWORD forms of seek and size are built on their
 * 64-bit forms. The file position lives in the descriptor, so reads, writes, seeks and
 * SetEndOfFile on one handle all act on the same position.
 */
#include "platform/win/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/win/WinErrors.h"
#include "platform/win/internal/FileObject.h"
#include "platform/win/internal/NativePaths.h"

namespace {

// As Windows' cache manager does, data written to a file goes to the disk behind the writer, a
// few megabytes at a time, so that FlushFileBuffers at the end has little left to wait for.
constexpr std::uint64_t kWriteBehindBytes = 8u << 20;

// Access with neither read nor write bits, such as FILE_READ_ATTRIBUTES alone, still needs a
// descriptor and gets a read-only one.
int OpenModeFor(DWORD access) {
  const bool read = access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
  const bool write = access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
  if (read && write) return O_RDWR;
  return write ? O_WRONLY : O_RDONLY;
}

// Opens `path` by Windows' creation disposition; `existed` tells whether the file was there.
int OpenByDisposition(const std::string& path, int mode, DWORD disposition, mode_t permissions,
                      bool& existed) {
  // Only the creating dispositions set this to true; OPEN_EXISTING and TRUNCATE_EXISTING leave it
  // false.
  existed = false;
  switch (disposition) {
    case CREATE_NEW: {
      const int fd = ::open(path.c_str(), mode | O_CREAT | O_EXCL, permissions);
      if (fd < 0 && errno == EEXIST) existed = true;
      return fd;
    }
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      for (;;) {
        // O_EXCL makes the open fail on an existing file, which is how a new file is told from an
        // old one; O_CREAT alone would open both alike. The permissions count only here, as an
        // existing file keeps its own.
        int fd = ::open(path.c_str(), mode | O_CREAT | O_EXCL, permissions);
        if (fd >= 0 || errno != EEXIST) return fd;
        existed = true;
        fd = ::open(path.c_str(), mode | (disposition == CREATE_ALWAYS ? O_TRUNC : 0));
        if (fd >= 0 || errno != ENOENT) return fd;  // removed meanwhile: create it after all
      }
    case OPEN_EXISTING:
      return ::open(path.c_str(), mode);
    case TRUNCATE_EXISTING:
      return ::open(path.c_str(), mode | O_TRUNC);
    default:
      // CreateFileW reads this errno to report a disposition above TRUNCATE_EXISTING as
      // ERROR_INVALID_PARAMETER.
      errno = EINVAL;
      return -1;
  }
}

std::shared_ptr<FileObject> FileOf(HANDLE file) { return LookupHandleOf<FileObject>(file); }

// Moves the descriptor's real position, so a later call without an OVERLAPPED goes on behind this
// transfer. Without an OVERLAPPED the position stays where it is; on a pipe, which cannot seek, a
// given offset makes the call fail.
bool SeekTo(int fd, const OVERLAPPED* overlapped) {
  if (!overlapped) return true;
  const off_t offset = static_cast<off_t>((static_cast<ULONGLONG>(overlapped->OffsetHigh) << 32) |
                                          overlapped->Offset);
  return ::lseek(fd, offset, SEEK_SET) >= 0;
}

// Repeats `transfer` (a read or a write of the rest from `done` on) until `size` bytes have moved,
// the end of the file is reached, or it fails.
template <class Transfer>
BOOL TransferAll(HANDLE file, DWORD size, LPDWORD transferred, LPOVERLAPPED overlapped,
                 Transfer transfer) {
  // Cleared first, so that a bad handle or a failed seek leaves 0 and not an old count.
  if (transferred) *transferred = 0;
  const auto object = FileOf(file);
  if (!object) return FALSE;
  if (!SeekTo(object->Fd(), overlapped)) return SetLastErrorFromErrno(), FALSE;
  DWORD done = 0;
  BOOL ok = TRUE;
  // One system call may move less than asked: if 4,096 of 10,000 bytes arrive, the next round asks
  // for 5,904 at offset 4,096. A size of 0 makes no call and succeeds.
  while (done < size) {
    const ssize_t count = transfer(*object, done);
    // A signal interrupted the call before it moved anything, so it is simply repeated.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      SetLastErrorFromErrno();
      ok = FALSE;
    }
    // A count of 0 is the end of the file and leaves `ok` TRUE, so a read at the end succeeds with
    // 0 bytes.
    if (count <= 0) break;
    done += static_cast<DWORD>(count);
  }
  // Also set after a failure, so the caller learns how much had moved before it.
  if (transferred) *transferred = done;
  return ok;
}

}  // namespace

HANDLE CreateFileW(const String& fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*securityAttributes*/, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
  const std::string path = NativePath(fileName);
  // O_NONBLOCK keeps the open of a FIFO from waiting for its other end; it is taken off again once
  // the file is open. O_CLOEXEC keeps the descriptor out of programs started by this process.
  int mode = OpenModeFor(desiredAccess) | O_CLOEXEC | O_NONBLOCK;
  // Refused before the open, because O_TRUNC must not be combined with read-only access.
  if (creationDisposition == TRUNCATE_EXISTING && (mode & O_ACCMODE) == O_RDONLY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Used only for a file created here, and reduced by the umask: 0666 with a umask of 022 gives
  // 0644. A new 0444 file can still be written through this handle, as the mode is checked at
  // later opens.
  const mode_t permissions = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  bool existed = false;
  int fd = OpenByDisposition(path, mode, creationDisposition, permissions, existed);
  // Linux refuses to open a folder for writing. With backup semantics it is opened for reading
  // instead, which is enough for calls such as GetFileTime.
  if (fd < 0 && errno == EISDIR && (flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)) {
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    existed = true;
  }
  if (fd < 0) {
    if (creationDisposition == CREATE_NEW && existed) {
      SetLastError(ERROR_FILE_EXISTS);
    } else if (errno == EINVAL && creationDisposition > TRUNCATE_EXISTING) {
      SetLastError(ERROR_INVALID_PARAMETER);
    } else {
      SetLastErrorForPath(path);
    }
    return INVALID_HANDLE_VALUE;
  }
  struct stat info {};
  // A read-only open of a folder succeeds on Linux, so the refusal has to be made here, after the
  // open.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) &&
      !(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);  // reads and writes may wait again
  HANDLE handle = AddHandle(std::make_shared<FileObject>(fd));
  const bool reportsExisting =
      existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
  // The last error is set on success too: it is how a caller of CREATE_ALWAYS or OPEN_ALWAYS
  // learns that the file was already there.
  SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped) {
  auto* bytes = static_cast<char*>(buffer);
  return TransferAll(file, bytesToRead, bytesRead, overlapped, [&](FileObject& object, DWORD done) {
    return ::read(object.Fd(), bytes + done, bytesToRead - done);
  });
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped) {
  const auto* bytes = static_cast<const char*>(buffer);
  return TransferAll(
      file, bytesToWrite, bytesWritten, overlapped, [&](FileObject& object, DWORD done) {
        // Writes only the part not yet taken. The range call below runs only after a write that
        // moved bytes, so it cannot disturb the errno TransferAll reads after a failed one. Its
        // offset 0 and length 0 stand for the whole file.
        const ssize_t count = ::write(object.Fd(), bytes + done, bytesToWrite - done);
        // Not waited for: the writer goes on while the disk takes what it wrote.
        if (count > 0 && object.CountWritten(static_cast<std::uint64_t>(count), kWriteBehindBytes))
          ::sync_file_range(object.Fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
        return count;
      });
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distanceToMove, PLARGE_INTEGER newFilePointer,
                      DWORD moveMethod) {
  const auto object = FileOf(file);
  if (!object) return FALSE;
  int whence;
  switch (moveMethod) {
    case FILE_BEGIN:
      whence = SEEK_SET;
      break;
    case FILE_CURRENT:
      whence = SEEK_CUR;
      break;
    case FILE_END:
      whence = SEEK_END;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  // The start point is turned into an absolute offset first, so that a target before the file's
  // beginning can be told from other seek failures.
  const off_t base = whence == SEEK_SET ? 0 : ::lseek(object->Fd(), 0, whence);
  if (base < 0) return SetLastErrorFromErrno(), FALSE;
  // From a base of 100, a distance of -100 reaches 0 and passes, while -101 is refused. A target
  // past the end is allowed and does not by itself make the file longer.
  if (distanceToMove.QuadPart < -static_cast<LONGLONG>(base)) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return FALSE;
  }
  const off_t position = ::lseek(object->Fd(), base + distanceToMove.QuadPart, SEEK_SET);
  if (position < 0) return SetLastErrorFromErrno(), FALSE;
  if (newFilePointer) newFilePointer->QuadPart = position;
  // SetFilePointer relies on this: a low half of 0xFFFFFFFF equals its failure value, and only the
  // last error tells them apart.
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod) {
  LARGE_INTEGER distance;
  if (distanceToMoveHigh) {
    // The halves form one signed number: high -1 with low -10 joins to 0xFFFFFFFFFFFFFFF6, which
    // is -10. The cast to DWORD keeps the low half's sign from spreading into the high half.
    distance.QuadPart = static_cast<LONGLONG>(
        (static_cast<ULONGLONG>(static_cast<DWORD>(*distanceToMoveHigh)) << 32) |
        static_cast<DWORD>(distanceToMove));
  } else {
    // Without a high half the distance is a signed 32-bit number, so negative moves work here too.
    distance.QuadPart = distanceToMove;
  }
  LARGE_INTEGER position;
  if (!SetFilePointerEx(file, distance, &position, moveMethod)) return INVALID_SET_FILE_POINTER;
  if (distanceToMoveHigh) {
    *distanceToMoveHigh = position.HighPart;
  } else if (position.QuadPart > 0xFFFFFFFFLL) {
    // The position does not fit the result: Windows fails without a high part pointer.
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  return position.LowPart;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER fileSize) {
  const auto object = FileOf(file);
  if (!object) return FALSE;
  struct stat info {};
  if (::fstat(object->Fd(), &info) != 0) return SetLastErrorFromErrno(), FALSE;
  fileSize->QuadPart = info.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
  if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size.HighPart);
  // A file of 4 GiB less one byte has the low half 0xFFFFFFFF, the same as INVALID_FILE_SIZE; the
  // cleared error marks it as a real size.
  SetLastError(ERROR_SUCCESS);
  return size.LowPart;
}

BOOL SetEndOfFile(HANDLE file) {
  const auto object = FileOf(file);
  if (!object) return FALSE;
  const off_t position = ::lseek(object->Fd(), 0, SEEK_CUR);
  // Cuts the file at the current position or extends it to there, in which case the added part
  // reads as zeros. The position itself does not move.
  if (position < 0 || ::ftruncate(object->Fd(), position) != 0) {
    return SetLastErrorFromErrno(), FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  const auto object = FileOf(file);
  if (!object) return FALSE;
  // Waits until the file's data is written out, including what WriteFile has only started on its
  // way.
  if (::fsync(object->Fd()) != 0) return SetLastErrorFromErrno(), FALSE;
  return TRUE;
}

DWORD GetFileType(HANDLE file) {
  const auto object = FileOf(file);
  struct stat info {};
  if (!object || ::fstat(object->Fd(), &info) != 0) return FILE_TYPE_UNKNOWN;
  // From here on FILE_TYPE_UNKNOWN comes with ERROR_SUCCESS and means a kind not listed below.
  SetLastError(ERROR_SUCCESS);
  if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;
}

BOOL GetFileTime(HANDLE file, LPFILETIME creationTime, LPFILETIME lastAccessTime,
                 LPFILETIME lastWriteTime) {
  const auto object = FileOf(file);
  if (!object) return FALSE;
  struct stat info {};
  if (::fstat(object->Fd(), &info) != 0) return SetLastErrorFromErrno(), FALSE;
  // Linux keeps no creation time in stat; the last status change stands in for it.
  if (creationTime) *creationTime = FileTimeFromTimespec(info.st_ctim);
  // Each of the three outputs may be null when the caller does not want it.
  if (lastAccessTime) *lastAccessTime = FileTimeFromTimespec(info.st_atim);
  if (lastWriteTime) *lastWriteTime = FileTimeFromTimespec(info.st_mtim);
  return TRUE;
}
