#pragma once
// The kernel object behind a file handle: an open descriptor, closed with the last reference.

#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "platform/win/Handles.h"

class FileObject : public KernelObject {
 public:
  explicit FileObject(int fd) : fd_(fd) {}
  ~FileObject() override { ::close(fd_); }
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;
  int Fd() const { return fd_; }
  // Counts `bytes` written; true, and the count starts again, once it reaches `threshold`.
  bool CountWritten(std::uint64_t bytes, std::uint64_t threshold) {
    if (unstarted_.fetch_add(bytes) + bytes < threshold) return false;
    unstarted_.store(0);
    return true;
  }

 private:
  int fd_;
  std::atomic<std::uint64_t> unstarted_{0};  // bytes written since their write-back was started
};
