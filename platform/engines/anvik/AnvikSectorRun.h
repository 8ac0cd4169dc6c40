#pragma once
// A run of sectors read ahead, held in the byte array that the first COM get of `cdSectorsData`
// hands out as it is, without a copy. The run remembers where its bytes lie in the track's data
// file, which the engine never changes in place once the track is recorded, so a later get reads
// them again from the file it keeps open.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/com/Com.h"

namespace anvik {

// A data file open for reading, shared by the reader and the runs read from it.
class OpenFile {
 public:
  explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// Reads `size` bytes at `offset` into `buffer`; what lies past the end of the file reads as zeros
// (the never-written pauses of a session-at-once track).
bool ReadAt(int descriptor, std::uint8_t* buffer, std::size_t size, off_t offset);

class SectorRun {
 public:
  SectorRun() = default;
  ~SectorRun();
  SectorRun(SectorRun&& other) noexcept;
  SectorRun& operator=(SectorRun&& other) noexcept;

  // A run of `bytes` bytes to read into; empty when no memory is left.
  static SectorRun Create(std::size_t bytes);

  bool Empty() const { return array_ == nullptr && !file_; }
  std::uint8_t* Data() { return data_; }
  std::size_t Size() const { return size_; }
  // The bytes were read from `file` at `offset`, a file that never changes in place; without it
  // the array is never handed out itself.
  void SetSource(std::shared_ptr<const OpenFile> file, off_t offset);

  std::vector<std::uint8_t> Bytes() const;
  // A VT_UI1 array of the bytes for a caller who destroys it: the run's own array the first
  // time when the run has a source, else a new one. Null when no memory is left.
  SAFEARRAY* HandOut();

 private:
  void Destroy();

  SAFEARRAY* array_ = nullptr;  // null once handed out
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::shared_ptr<const OpenFile> file_;
  off_t offset_ = 0;
};

}  // namespace anvik
