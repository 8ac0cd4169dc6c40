/*
 * Moves bytes through one Read, Write and Seek interface backed by either a POSIX file descriptor
 * or a growing byte vector. The base class builds exact transfers, copying and a size query from
 * those three virtual calls. Read and Write only report a short count; the Buffer variants turn it
 * into an exception. Saving a memory stream to a file bypasses the file stream and goes through
 * the temporary file and rename at the end.
 */
#include "platform/vcl/rtl/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"

namespace {

String SystemReason() { return Utf8ToString(std::strerror(errno)); }

// Loops because write may take only part of the data: if 4 of 10 bytes go, data moves on by 4 and
// size becomes 6. An interrupted call is repeated.
bool WriteAll(int fd, const BYTE* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

void TStream::ReadBuffer(void* Buffer, int Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(u"Stream write error");
}

std::int64_t TStream::CopyFrom(TStream* Source, std::int64_t Count) {
  // Size leaves the position where it was, so the copy then starts at 0.
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  // The buffer is capped at 61440 bytes, so a Count of 100000 goes in chunks of 61440 and 38560.
  std::vector<BYTE> buffer(static_cast<std::size_t>(std::min<std::int64_t>(Count, 0xF000)));
  for (std::int64_t left = Count; left > 0;) {
    int chunk = static_cast<int>(std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size())));
    Source->ReadBuffer(buffer.data(), chunk);
    WriteBuffer(buffer.data(), chunk);
    left -= chunk;
  }
  return Count;
}

std::int64_t TStream::Size() {
  std::int64_t position = Seek(0, soCurrent);
  std::int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

TFileStream::TFileStream(const String& FileName, WORD Mode) : fileName_(FileName) {
  std::string path = StringToUtf8(FileName);
  // Compared as a whole value first: fmCreate masked with 3 is 0 and would be opened as read only
  // below.
  if (Mode == fmCreate) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
      throw EFCreateError(u"Cannot create file \"" + FileName + u"\". " + SystemReason());
    return;
  }
  int access = (Mode & 3) == fmOpenWrite ? O_WRONLY : (Mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  fd_ = ::open(path.c_str(), access | O_CLOEXEC);
  if (fd_ < 0) throw EFOpenError(u"Cannot open file \"" + FileName + u"\". " + SystemReason());
}

namespace {

// Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
TFileIdentity IdentityOf(const struct stat& info) {
  return TFileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                       static_cast<std::int64_t>(info.st_size),
                       static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace

TFileIdentity TFileStream::Identity() const {
  struct stat info {};
  // A failed fstat yields the default identity, whose Size is -1.
  return ::fstat(fd_, &info) == 0 ? IdentityOf(info) : TFileIdentity{};
}

TFileIdentity FileIdentity(const String& FileName) {
  struct stat info {};
  return ::stat(StringToUtf8(FileName).c_str(), &info) == 0 ? IdentityOf(info) : TFileIdentity{};
}

// One look at the file instead of three seeks.
std::int64_t TFileStream::Size() {
  struct stat info {};
  return ::fstat(fd_, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : TStream::Size();
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int TFileStream::Read(void* Buffer, int Count) {
  auto* out = static_cast<BYTE*>(Buffer);
  int done = 0;
  while (done < Count) {
    ssize_t got = ::read(fd_, out + done, static_cast<std::size_t>(Count - done));
    if (got < 0 && errno == EINTR) continue;
    // Zero means end of file; the bytes gathered so far are still returned, and so they are after
    // an error.
    if (got <= 0) break;
    done += static_cast<int>(got);
  }
  return done;
}

int TFileStream::Write(const void* Buffer, int Count) {
  if (Count <= 0) return 0;
  const auto* in = static_cast<const BYTE*>(Buffer);
  int done = 0;
  while (done < Count) {
    ssize_t put = ::write(fd_, in + done, static_cast<std::size_t>(Count - done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<int>(put);
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  return ::lseek(fd_, Offset, whence);
}

void TFileStream::SetSize(std::int64_t NewSize) {
  if (::ftruncate(fd_, NewSize) != 0) throw EStreamError(u"Stream write error");
  // Truncating does not move the file offset, so a position now past the end is pulled back to it.
  if (Position() > NewSize) Seek(NewSize, soBeginning);
}

int TMemoryStream::Read(void* Buffer, int Count) {
  // Seek may have left the position past the end; available is then negative and nothing is read.
  std::int64_t available = Size() - position_;
  if (Count <= 0 || available <= 0) return 0;
  int done = static_cast<int>(std::min<std::int64_t>(Count, available));
  std::memcpy(Buffer, data_.data() + position_, static_cast<std::size_t>(done));
  position_ += done;
  return done;
}

int TMemoryStream::Write(const void* Buffer, int Count) {
  if (Count <= 0 || position_ < 0) return 0;
  std::int64_t end = position_ + Count;
  // Writing past the end fills the gap with zeros: size 4, position 10 and 2 bytes give size 12,
  // with bytes 4 to 9 zero.
  if (end > Size()) data_.resize(static_cast<std::size_t>(end));
  std::memcpy(data_.data() + position_, Buffer, static_cast<std::size_t>(Count));
  position_ = end;
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  std::int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? position_ : Size();
  // The position is not clamped here; Read and Write deal with one outside the data.
  position_ = base + Offset;
  return position_;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
  data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(NewSize, 0)));
  if (position_ > Size()) position_ = Size();
}

void TMemoryStream::Clear() {
  data_.clear();
  // clear alone keeps the allocated memory.
  data_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  std::int64_t count = Stream->Size();
  SetSize(count);
  if (count != 0) Stream->ReadBuffer(data_.data(), static_cast<int>(count));
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

void TMemoryStream::SaveToStream(TStream* Stream) {
  // Writes the whole content whatever the position is, and does not move it.
  if (!data_.empty()) Stream->WriteBuffer(data_.data(), static_cast<int>(data_.size()));
}

void TMemoryStream::SaveToFile(const String& FileName) {
  WriteFileReplacing(FileName, data_.data(), data_.size());
}

void WriteFileReplacing(const String& FileName, const void* Data, std::size_t Size) {
  std::string path = StringToUtf8(FileName);
  // The same folder keeps both names on one file system, which rename needs. mkostemp overwrites
  // the X's in place, so this string then holds the real name.
  std::string temporary = path + ".XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) throw EFCreateError(u"Cannot create file \"" + FileName + u"\". " + SystemReason());
  // mkostemp creates a file only its owner can use, so the replaced file's permissions are carried
  // over, or 0644 is set for a new one.
  struct stat old {};
  ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  // The data is flushed before the rename, so the final name is not given to content still waiting
  // to be written.
  bool written = WriteAll(fd, static_cast<const BYTE*>(Data), Size) && ::fsync(fd) == 0;
  // close stands first in the condition so that the descriptor is released even after a failed
  // write.
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    // Taken before unlink, which could overwrite errno.
    String reason = SystemReason();
    ::unlink(temporary.c_str());
    throw EWriteError(u"Cannot write file \"" + FileName + u"\". " + reason);
  }
}
