/*
 * Maps offsets in the virtual file to a part and a place within it. PartSetSource keeps its
 * position in the shared work handle and current part index, so both must change together. Seek
 * and Read open another part when needed, and an index equal to the part count means past the end.
 */
#include "pellamy/ImageParts.h"

std::int64_t ImagePartSet::Length() const { return VirtualStart(Count()); }

std::int64_t ImagePartSet::VirtualStart(int index) const {
  std::int64_t start = 0;
  for (int i = 0; i < index; ++i) start += DataLength(i);
  return start;
}

// With data lengths of 100 and 50, offset 100 is still in part 0, 101 is in part 1 and 151 gives
// -1.
int ImagePartSet::PartAt(std::int64_t offset) const {
  std::int64_t end = 0;
  for (int i = 0; i < Count(); ++i) {
    end += DataLength(i);
    if (offset <= end) return i;
  }
  return -1;
}

bool OpenPartInto(const ImagePartSet& parts, int index, HANDLE& work) {
  CloseImageFile(work);
  work = OpenImageFile(parts.Part(index).path);
  return work != INVALID_HANDLE_VALUE;
}

bool FileSource::Read(void* buffer, DWORD count, DWORD* got) {
  return ::ReadFile(file_, buffer, count, got, nullptr) != FALSE;
}

bool PartSetSource::OpenPart(int index) {
  currentPart_ = index;
  if (OpenPartInto(parts_, index, work_) && SeekFile(work_, parts_.Part(index).dataStart)) return true;
  openFailed_ = true;
  return false;
}

std::int64_t PartSetSource::Position() {
  if (currentPart_ < 0 || currentPart_ >= parts_.Count()) return parts_.Length();
  const std::int64_t inFile = FilePosition(work_);
  if (inFile < 0) return -1;
  // Removes the part's own header: the file pointer counts from the file's start, the virtual
  // offset from dataStart.
  return parts_.VirtualStart(currentPart_) + inFile - parts_.Part(currentPart_).dataStart;
}

bool PartSetSource::Seek(std::int64_t offset) {
  const int index = parts_.PartAt(offset);
  // Seeking past the end succeeds, as it does on a plain file; the next Read then delivers
  // nothing.
  if (index < 0) {
    currentPart_ = parts_.Count();
    exhausted_ = true;
    return true;
  }
  if (index != currentPart_ && !OpenPart(index)) return false;
  return SeekFile(work_, offset - parts_.VirtualStart(index) + parts_.Part(index).dataStart);
}

bool PartSetSource::Read(void* buffer, DWORD count, DWORD* got) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  *got = 0;
  bool read = true;
  while (*got < count) {
    if (currentPart_ < 0 || currentPart_ >= parts_.Count()) {
      exhausted_ = true;
      break;
    }
    DWORD piece = 0;
    read = ::ReadFile(work_, out + *got, count - *got, &piece, nullptr) != FALSE;
    *got += piece;
    // A successful but short read means this part has ended, so the loop goes on with the next
    // one.
    if (!read || *got == count) break;
    if (currentPart_ + 1 >= parts_.Count()) {
      currentPart_ = parts_.Count();
      exhausted_ = true;
      break;
    }
    if (!OpenPart(currentPart_ + 1)) return false;
  }
  return read;
}
