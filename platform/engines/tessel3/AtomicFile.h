#pragma once
// A file written beside its target and renamed over it only when complete, so that a failed or
// cancelled write leaves the old file as it was and no temporary file behind.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace tessel3 {

class AtomicFile {
 public:
  explicit AtomicFile(std::string target);
  ~AtomicFile();  // removes the temporary file unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool ok() const { return fd_ >= 0 && !failed_; }
  // Runs of zeros become holes, so that large empty stretches cost neither time nor space.
  bool write(const void* data, std::size_t size);
  bool commit();  // flush, close and rename over the target

 private:
  void discard();

  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  bool failed_ = false;
  off_t offset_ = 0;
};

}  // namespace tessel3
