#pragma once
// A UDF-only medium's files as libisofs content: the volume read through a data source, and a
// stream for each file that reads its pieces from there.

#include <cstdint>
#include <memory>

#include "platform/engines/tessel3/Libisofs.h"
#include "platform/engines/tessel3/UdfReader.h"

namespace tessel3 {

// A data source kept open while anything reads it; sectors count from `startBlock`.
class OpenDataSource {
 public:
  OpenDataSource(IsoDataSource* source, std::uint32_t startBlock);  // takes over the reference
  ~OpenDataSource();
  OpenDataSource(const OpenDataSource&) = delete;
  OpenDataSource& operator=(const OpenDataSource&) = delete;

  bool ok() const { return open_; }
  bool read(std::uint32_t sector, std::uint8_t* out) const;

 private:
  IsoDataSource* source_;
  std::uint32_t start_;
  bool open_ = false;
};

UdfVolume ReadUdfVolume(const OpenDataSource& source);

// A stream of `file`'s content; nullptr when out of memory.
IsoStream* UdfContentStream(std::shared_ptr<const OpenDataSource> source, const UdfNode& file);

}  // namespace tessel3
