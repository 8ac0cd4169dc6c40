#pragma once
// A session's sectors as they are produced: from libisofs' generator or from an image file taken
// whole. Read in order, once.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engines/tessel3/IsoComposer.h"

namespace tessel3 {

class SectorStream {
 public:
  virtual ~SectorStream() = default;
  virtual std::int64_t sectors() const = 0;
  // Fills `count` sectors of 2048 bytes; false on a read failure.
  virtual bool read(std::uint8_t* buffer, std::int64_t count) = 0;
};

// The sectors of a composed image; the stream keeps the image alive.
std::unique_ptr<SectorStream> ComposedStream(ComposedImage composed);

// The bytes of a file, the last sector padded with zeros; nullptr when it cannot be opened.
std::unique_ptr<SectorStream> FileStream(const std::string& path);

}  // namespace tessel3
