#pragma once
// The kernel object behind a file handle: an open descriptor, closed with the last reference.

#include <unistd.h>

#include "platform/win/Handles.h"

class FileObject : public KernelObject {
 public:
  explicit FileObject(int fd) : fd_(fd) {}
  ~FileObject() override { ::close(fd_); }
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};
