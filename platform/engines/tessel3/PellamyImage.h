#pragma once
// Disc images of the other formats (and protected ones) through ZorbPellamy, which serves an
// image's data track as one flat stream of 2048-byte sectors behind file-like members. The
// library is an outside component: it is created by its CLSID and called late-bound, through
// IDispatch, as any outside caller calls it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/com/Com.h"
#include "platform/engines/tessel3/IsoComposer.h"
#include "platform/engines/tessel3/SectorStream.h"

namespace tessel3 {

// One image opened through ZorbPellamy. Reads may come from any thread; they take turns.
class PellamyImage {
 public:
  struct Opened {
    std::shared_ptr<PellamyImage> image;
    int error = 0;           // 104 no known format (or no ZorbPellamy), 105 cannot open, 3884 password
    bool encrypted = false;  // the image is password-protected
  };
  // Opens `path`; an empty password tries none.
  static Opened Open(const std::string& path, const String& password);

  PellamyImage(ComPtr<IDispatch> pellamy, ULONGLONG handle, std::int64_t bytes);
  ~PellamyImage();
  PellamyImage(const PellamyImage&) = delete;
  PellamyImage& operator=(const PellamyImage&) = delete;

  std::int64_t sectors() const { return (bytes_ + 2047) / 2048; }
  // Fills `count` sectors from `first`; the stream's last sector is padded with zeros.
  bool read(std::int64_t first, std::int64_t count, std::uint8_t* buffer);

 private:
  std::mutex mutex_;
  ComPtr<IDispatch> pellamy_;
  ULONGLONG handle_;
  std::int64_t bytes_;
};

// The tree of such an image, for libisofs.
class PellamyImageTree : public ImportedTree {
 public:
  explicit PellamyImageTree(std::shared_ptr<PellamyImage> image) : image_(std::move(image)) {}
  IsoDataSource* openSource() override;
  std::unique_ptr<SectorStream> wholeStream() override;

 private:
  std::shared_ptr<PellamyImage> image_;
};

}  // namespace tessel3
