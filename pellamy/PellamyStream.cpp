// The flat stream: where a stream position lies in the image, reads by image type, and the size.
// Positions, offsets and sizes are 64-bit, so images beyond 4 GiB map right.

#include <algorithm>
#include <cstring>

#include "pellamy/ImageFile.h"
#include "pellamy/Pellamy.h"

namespace {

constexpr std::int64_t kNrgDataOffset = 307200;
constexpr std::int64_t kB6iSubchannelPregap = 367200;
constexpr std::int64_t kVaporCdDataOffset = 65536;
constexpr std::int64_t kNcdDataOffset = 93774;
constexpr std::int64_t kC2dDataOffset = 131072;
constexpr std::int64_t kFirstDescriptorPosition = 32768;
constexpr std::int64_t kPregapSectors = 150;

}  // namespace

std::int64_t CPellamy::RawMapping(std::int64_t base, std::uint64_t position) const {
  const std::int64_t P = static_cast<std::int64_t>(position);
  if (geometry_.userDataSize <= 0) return base + P;
  const std::int64_t U = geometry_.userDataSize;
  return base + (P / U) * geometry_.rawSectorSize + geometry_.skipBefore + P % U;
}

// The file offset of `position` in `workHandle`. The ISO test of some types runs on every seek,
// so a volume at 32768 is always read plain.
std::int64_t CPellamy::MapPosition(std::uint64_t position) {
  const std::int64_t P = static_cast<std::int64_t>(position);
  switch (imageType_) {
    case 1: return ProbeIsoVolume(workHandle_) ? P : P + kNrgDataOffset;
    case 2:
    case 3: return ProbeIsoVolume(workHandle_) ? P : RawMapping(0, position);
    case 4: return RawMapping(kPdiHeaderSize, position);
    case 5: return RawMapping(b5iPregap_, position);
    case 6:
      if (geometry_.rawSectorSize != 2448) return b6iPregap_ + P;
      b6iPregap_ = kB6iSubchannelPregap;
      return RawMapping(b6iPregap_, position);
    case 7: return RawMapping(0, position);
    case 9: return ProbeIsoVolume(workHandle_) ? P : RawMapping(cdiBase_, position);
    case 13: return P + kVaporCdDataOffset;
    case 16: return volumeBase_ + P;
    // Stream position 32768 is the descriptor, as in every other descriptor-offset format.
    case 18: return ashdiscDescriptorOffset_ - kFirstDescriptorPosition + P;
    case 20: return ProbeIsoVolume(workHandle_) ? P : RawMapping(bwiBase_, position);
    case 21: return P + datBase_;
    case 22: return P + kNcdDataOffset;
    case 23: return P + kC2dDataOffset;
    default: return P;
  }
}

bool CPellamy::ReadsParts() const {
  switch (imageType_) {
    case 4: case 5: case 6: case 7: case 14: case 15: case 16: case 17: return multiPart_;
    default: return false;
  }
}

bool CPellamy::IsRawGeometry() const {
  return geometry_.userDataSize > 0 &&
         (geometry_.skipBefore > 0 || geometry_.rawSectorSize != geometry_.userDataSize);
}

// Opens the part that holds `offset` of the set's virtual file (again, when it is open already)
// and moves to it. Beyond the last part a plain set does not move; a raw set, read as one file,
// then stands at its end.
HRESULT CPellamy::SelectPart(std::int64_t offset, DWORD moveMethod, DWORD* dwResult) {
  const int index = parts_.PartAt(offset);
  if (index < 0) {
    if (IsRawGeometry()) currentPart_ = parts_.Count();
    const std::int64_t position = FilePosition(workHandle_);
    if (position >= 0 && dwResult) *dwResult = static_cast<DWORD>(position);
    return S_OK;
  }
  if (!OpenPartInto(parts_, index, workHandle_)) {
    lastError_ = 105;
    return S_FALSE;
  }
  SeekFile(workHandle_, offset - parts_.VirtualStart(index) + parts_.Part(index).dataStart, moveMethod);
  currentPart_ = index;
  return S_OK;
}

HRESULT CPellamy::SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh,
                                 DWORD dwMoveMethod, DWORD* dwResult) {
  zeroFillPending_ = false;
  if (dwResult) *dwResult = INVALID_SET_FILE_POINTER;
  streamPosition_ = static_cast<DWORD>(lDistanceToMove);
  if (lpDistanceToMoveHigh)
    streamPosition_ += static_cast<std::uint64_t>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32;
  log_.Number(u"Position: ", static_cast<std::int64_t>(streamPosition_));
  log_.Text(u"\n");
  if (imageType_ == 0 || imageType_ == 12) return S_OK;
  if (ReadsParts()) return SelectPart(MapPosition(streamPosition_), dwMoveMethod, dwResult);
  if (imageType_ == 8) return SeekDaa(hFile, streamPosition_);
  if (imageType_ == 10) return SeekUif(hFile, streamPosition_);

  if (imageType_ == 19) {
    // An ".fcd" file holds the volume from its first descriptor on; what lies before reads as zeros.
    const std::int64_t P = static_cast<std::int64_t>(streamPosition_);
    SeekFile(workHandle_, fcdDescriptorOffset_);
    if (P >= kFirstDescriptorPosition) {
      SeekFile(workHandle_, P - kFirstDescriptorPosition, FILE_CURRENT);
    } else {
      zeroFillPending_ = true;
      zeroFillCount_ = kFirstDescriptorPosition - P;
    }
  } else {
    // The caller's move method applies to the mapped offset, as it does for a Win32 file.
    SeekFile(workHandle_, MapPosition(streamPosition_), dwMoveMethod);
  }

  const std::int64_t filePosition = FilePosition(workHandle_);
  if (filePosition < 0) return S_OK;
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(filePosition >> 32);
  if (dwResult) *dwResult = static_cast<DWORD>(filePosition);
  return S_OK;
}

void CPellamy::ReadWithZeroFill(void* buffer, DWORD n, DWORD* bytesRead, VARIANT_BOOL* result) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  if (n <= zeroFillCount_) {
    if (n > 0) std::memset(out, 0, n);
    zeroFillCount_ -= n;
    *bytesRead = n;
    return;
  }
  const DWORD zeros = static_cast<DWORD>(zeroFillCount_);
  std::memset(out, 0, zeros);
  DWORD got = 0;
  const BOOL read = ::ReadFile(workHandle_, out + zeros, n - zeros, &got, nullptr);
  if (result) *result = read ? VARIANT_TRUE : VARIANT_FALSE;
  // The zeros were delivered whatever the file read brought.
  zeroFillCount_ = 0;
  *bytesRead = zeros + got;
}

HRESULT CPellamy::ReadFile(HANDLE hFile, void* lpBuffer, DWORD nNumberOfBytesToRead,
                           DWORD* lpNumberOfBytesRead, void*, VARIANT_BOOL* result) {
  const DWORD n = nNumberOfBytesToRead;
  DWORD delivered = 0;
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  if (!lpBuffer && n > 0) {
    if (result) *result = VARIANT_FALSE;
  } else if (imageType_ == 8 || imageType_ == 10) {
    // The compressed readers report the end of the image, and a chunk that does not decode, early.
    const HRESULT read = imageType_ == 8 ? ReadDaa(hFile, lpBuffer, n, &delivered)
                                         : ReadUif(hFile, lpBuffer, n, &delivered);
    if (read != S_OK) {
      if (lpNumberOfBytesRead) *lpNumberOfBytesRead = delivered;
      return S_FALSE;
    }
  } else if (ReadsParts()) {
    if (!ReadParts(lpBuffer, n, &delivered, result)) {
      if (lpNumberOfBytesRead) *lpNumberOfBytesRead = delivered;
      return S_FALSE;
    }
  } else {
    switch (imageType_) {
      // Raw ".pdi" and 2336-byte ".cdi" images need the de-framing too; plain ones pass through.
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
      case 7:
      case 9:
      case 20: ReadRawSectors(workHandle_, lpBuffer, n, &delivered, nullptr, result); break;
      case 19:
        if (zeroFillPending_ && zeroFillCount_ > 0) {
          ReadWithZeroFill(lpBuffer, n, &delivered, result);
          break;
        }
        [[fallthrough]];
      default: {
        const BOOL read = ::ReadFile(workHandle_, lpBuffer, n, &delivered, nullptr);
        if (result) *result = read ? VARIANT_TRUE : VARIANT_FALSE;
      }
    }
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = delivered;
  log_.Number(u"Readed bytes: ", n);
  log_.Text(u"\n");
  log_.Number(u"Writed bytes: ", delivered);
  log_.Text(u"\n\n");
  return S_OK;
}

// A read across the parts of a split set; false when a part could not be opened (105).
bool CPellamy::ReadParts(void* buffer, DWORD n, DWORD* delivered, VARIANT_BOOL* result) {
  if (imageType_ == 6 && currentPart_ >= parts_.Count()) {
    if (result) *result = VARIANT_FALSE;
    return true;
  }
  PartSetSource source(parts_, workHandle_, currentPart_);
  if (IsRawGeometry()) {
    ReadRawSectorsFrom(source, buffer, n, delivered, result);
  } else {
    const bool read = source.Read(buffer, n, delivered);
    if (result) *result = read ? VARIANT_TRUE : VARIANT_FALSE;
  }
  if (source.OpenFailed()) {
    lastError_ = 105;
    return false;
  }
  // At the end of the set the answer depends on the format.
  if (source.Exhausted() && *delivered < n && result)
    *result = imageType_ == 6 || imageType_ == 14 ? VARIANT_TRUE : VARIANT_FALSE;
  return true;
}

std::int64_t CPellamy::StreamSize(std::int64_t S) const {
  const std::int64_t R = geometry_.rawSectorSize, U = geometry_.userDataSize;
  const std::int64_t N = S / R;
  switch (imageType_) {
    case 1: return S - kNrgDataOffset;
    case 2:
    case 3:
    case 4:
    case 7: return N * U;
    case 5:
    case 6: return (N - kPregapSectors) * U;
    case 8: return daa_.imageSize;
    case 9: return S - kPregapSectors * R;
    case 10: return uif_.imageSize;
    case 11:
    case 14:
    case 15:
    case 17: return S;
    case 13: return S - kVaporCdDataOffset;
    case 16: return S - volumeBase_;
    case 18: return S - (ashdiscDescriptorOffset_ - kFirstDescriptorPosition);
    case 19: return S + kFirstDescriptorPosition - fcdDescriptorOffset_;
    case 20: return ((S - bwiBase_) / R) * U;
    case 21: return S - datBase_;
    case 22: return S - kNcdDataOffset;
    case 23: return S - kC2dDataOffset;
    default: return 0;
  }
}

HRESULT CPellamy::GetFileSize(HANDLE, DWORD* lpFileSizeHigh, DWORD* lFileSize) {
  if (lpFileSizeHigh) *lpFileSizeHigh = 0;
  if (lFileSize) *lFileSize = 0;
  const std::int64_t fileSize = std::max<std::int64_t>(FileSize64(workHandle_), 0);
  log_.Number(u"Compress(original) image size: ", fileSize);
  log_.Text(u"\n\n");
  // A raw set is sized as one file of its raw sectors; a plain set by the data of its parts, less
  // what stands before the data in the first part (a .pdi set's header).
  std::int64_t size = StreamSize(fileSize);
  if (ReadsParts())
    size = IsRawGeometry() ? StreamSize(parts_.Length())
                           : parts_.Length() - (imageType_ == 16 ? volumeBase_ : RawSectorOrigin());
  size = std::max<std::int64_t>(size, 0);
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(size) >> 32);
  if (lFileSize) *lFileSize = static_cast<DWORD>(size);
  log_.Number(u"ISO image size: ", size);
  log_.Text(u"\n\n");
  return S_OK;
}
