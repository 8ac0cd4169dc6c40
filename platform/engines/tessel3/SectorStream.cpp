/*
 * Supplies a session's sectors from either a composed image's burn_source or a regular file.
 * ComposedStream passes images marked udf to UdfBridgeStream and wraps the others itself. Both
 * readers here loop over short reads and continue where the last call ended, so sectors must be
 * asked for in order. An imported tree has no whole stream unless it overrides wholeStream, as
 * ImageFileTree does.
 */
#include "platform/engines/tessel3/SectorStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/engines/tessel3/UdfBridge.h"

namespace tessel3 {

namespace {

class Composed : public SectorStream {
 public:
  explicit Composed(ComposedImage composed) : composed_(std::move(composed)) {}
  std::int64_t sectors() const override { return composed_.sectors; }
  bool read(std::uint8_t* buffer, std::int64_t count) override {
    burn_source* source = composed_.source.get();
    // read_xt takes an int, so one call must ask for fewer than 1,048,576 sectors of 2048 bytes.
    const auto wanted = static_cast<int>(count * kSectorSize);
    int done = 0;
    while (done < wanted) {
      const int got = source->read_xt(source, buffer + done, wanted - done);
      // An early end counts as failure too: a composed image is never padded here.
      if (got <= 0) return false;
      done += got;
    }
    return true;
  }

 private:
  ComposedImage composed_;
};

class WholeFile : public SectorStream {
 public:
  WholeFile(int fd, std::int64_t bytes) : fd_(fd), bytes_(bytes) {}
  ~WholeFile() override { close(fd_); }
  std::int64_t sectors() const override { return (bytes_ + kSectorSize - 1) / kSectorSize; }
  bool read(std::uint8_t* buffer, std::int64_t count) override {
    const std::int64_t wanted = count * kSectorSize;
    std::int64_t done = 0;
    while (done < wanted) {
      const ssize_t got = ::read(fd_, buffer + done, static_cast<std::size_t>(wanted - done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) break;
      done += got;
    }
    if (done < wanted) {
      // Padding is allowed only once the size measured at opening has been delivered. For 5000
      // bytes, a read of 3 sectors wants 6144, gets 5000 and adds 1144 zeros.
      if (offset_ + done < bytes_) return false;  // the file shrank under us
      std::memset(buffer + done, 0, static_cast<std::size_t>(wanted - done));
    }
    offset_ += done;
    return true;
  }

 private:
  int fd_;
  std::int64_t bytes_;
  std::int64_t offset_ = 0;
};

}  // namespace

std::unique_ptr<SectorStream> ComposedStream(ComposedImage composed) {
  if (composed.udf) return UdfBridgeStream(std::move(composed));
  return std::make_unique<Composed>(std::move(composed));
}

std::unique_ptr<SectorStream> ImportedTree::wholeStream() { return nullptr; }

std::unique_ptr<SectorStream> ImageFileTree::wholeStream() { return FileStream(path_); }

std::unique_ptr<SectorStream> FileStream(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  // Checking the open descriptor rather than the path makes sure the file examined is the one
  // read. From the return below, WholeFile owns the descriptor and closes it.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<WholeFile>(fd, info.st_size);
}

}  // namespace tessel3
