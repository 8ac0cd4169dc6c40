#include "platform/engines/anvik/AnvikSectorRun.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace anvik {

namespace {

SAFEARRAY* NewByteArray(std::size_t bytes, std::uint8_t** data) {
  if (bytes > kSafeArrayMaxBytes) return nullptr;
  // Not cleared: the bytes are read into it before anyone else sees it.
  SAFEARRAY* array = SafeArrayCreateVectorShareable(VT_UI1, 0, static_cast<ULONG>(bytes));
  if (!array) return nullptr;
  void* start = nullptr;
  SafeArrayAccessData(array, &start);
  SafeArrayUnaccessData(array);
  *data = static_cast<std::uint8_t*>(start);
  return array;
}

}  // namespace

OpenFile::~OpenFile() { ::close(descriptor_); }

bool ReadAt(int descriptor, std::uint8_t* buffer, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const auto got = ::pread(descriptor, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  std::memset(buffer + done, 0, size - done);
  return true;
}

SectorRun::~SectorRun() { Destroy(); }

SectorRun::SectorRun(SectorRun&& other) noexcept { *this = std::move(other); }

SectorRun& SectorRun::operator=(SectorRun&& other) noexcept {
  if (this == &other) return *this;
  Destroy();
  array_ = std::exchange(other.array_, nullptr);
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

SectorRun SectorRun::Create(std::size_t bytes) {
  SectorRun run;
  run.array_ = NewByteArray(bytes, &run.data_);
  if (run.array_) run.size_ = bytes;
  return run;
}

std::vector<std::uint8_t> SectorRun::Bytes() const { return {data_, data_ + size_}; }

SAFEARRAY* SectorRun::HandOut() const {
  // The run's array is never locked, so the copy shares its data.
  SAFEARRAY* copy = nullptr;
  SafeArrayCopy(array_, &copy);
  return copy;
}

void SectorRun::Destroy() {
  if (array_) SafeArrayDestroy(array_);
  array_ = nullptr;
  data_ = nullptr;
}

}  // namespace anvik
