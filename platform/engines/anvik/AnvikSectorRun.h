#pragma once
// A run of sectors read ahead, held in a shareable byte array: each COM get of `cdSectorsData`
// hands out an array sharing its bytes, without a copy. A caller that writes its array gets
// bytes of its own first (platform/com/SafeArray.h), so the run keeps what was read.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/com/Com.h"

namespace anvik {

// A data file open for reading, kept by the reader between reads.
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

  bool Empty() const { return array_ == nullptr; }
  // Written only while the run is filled, before anything was handed out.
  std::uint8_t* Data() { return data_; }
  std::size_t Size() const { return size_; }

  std::vector<std::uint8_t> Bytes() const;
  // A VT_UI1 array of the bytes, sharing the run's, for a caller who destroys it. Null when no
  // memory is left.
  SAFEARRAY* HandOut() const;

 private:
  void Destroy();

  SAFEARRAY* array_ = nullptr;
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace anvik
