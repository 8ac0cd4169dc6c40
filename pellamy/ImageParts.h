#pragma once
// The files of a split image as one virtual file: part 0 from its first byte, each later part
// from its data start. Exactly one part is open at a time, in the image's work handle.

#include <cstdint>
#include <vector>

#include "pellamy/ImageFile.h"

struct ImagePart {
  String path;
  std::int64_t size = 0;
  std::int64_t dataStart = 0;  // where the part's data begins in its file (0 for part 0)
};

class ImagePartSet {
 public:
  void Clear() { parts_.clear(); }
  void Add(ImagePart part) { parts_.push_back(std::move(part)); }
  int Count() const { return static_cast<int>(parts_.size()); }
  const ImagePart& Part(int index) const { return parts_[index]; }

  // Bytes of the virtual file.
  std::int64_t Length() const;
  // The virtual offset at which part `index` contributes its data.
  std::int64_t VirtualStart(int index) const;
  // The first part whose data reaches `offset` (an offset at the end of a part's data belongs to
  // that part), or -1 when the offset lies beyond the last part.
  int PartAt(std::int64_t offset) const;

 private:
  std::int64_t DataLength(int index) const { return parts_[index].size - parts_[index].dataStart; }

  std::vector<ImagePart> parts_;
};

// Where the raw sector reader and the plain part read take their bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::int64_t Position() = 0;  // -1 when unknown
  virtual bool Seek(std::int64_t offset) = 0;
  // Reads up to `count` bytes; false when a read failed.
  virtual bool Read(void* buffer, DWORD count, DWORD* got) = 0;
};

class FileSource final : public ByteSource {
 public:
  explicit FileSource(HANDLE file) : file_(file) {}
  std::int64_t Position() override { return FilePosition(file_); }
  bool Seek(std::int64_t offset) override { return SeekFile(file_, offset); }
  bool Read(void* buffer, DWORD count, DWORD* got) override;

 private:
  HANDLE file_;
};

// Reads across the parts of a set, opening the next part into the work handle when one ends.
class PartSetSource final : public ByteSource {
 public:
  PartSetSource(const ImagePartSet& parts, HANDLE& work, std::int32_t& currentPart)
      : parts_(parts), work_(work), currentPart_(currentPart) {}
  std::int64_t Position() override;
  bool Seek(std::int64_t offset) override;
  bool Read(void* buffer, DWORD count, DWORD* got) override;

  // A part that had to be opened could not be.
  bool OpenFailed() const { return openFailed_; }
  // The last part ended before the request did.
  bool Exhausted() const { return exhausted_; }

 private:
  bool OpenPart(int index);

  const ImagePartSet& parts_;
  HANDLE& work_;
  std::int32_t& currentPart_;
  bool openFailed_ = false;
  bool exhausted_ = false;
};

// Opens part `index` of `parts` into `work`, closing what `work` held.
bool OpenPartInto(const ImagePartSet& parts, int index, HANDLE& work);
