// Layout probes: a few fixed places of the image decide its sector layout and data offsets.

#include <algorithm>
#include <array>
#include <vector>

#include "pellamy/ImageFile.h"
#include "pellamy/ImageSignatures.h"
#include "pellamy/Pellamy.h"

namespace {

using Bytes16 = std::array<std::uint8_t, 16>;

// The bytes at `offset`, as many as the file holds there (up to 16).
ByteView Peek(HANDLE file, std::int64_t offset, Bytes16& bytes, DWORD count = 16) {
  bytes.fill(0);
  return ByteView(bytes.data(), ReadAt(file, offset, bytes.data(), count));
}

bool DescriptorAt(HANDLE file, std::int64_t offset) {
  Bytes16 bytes;
  return IsVolumeDescriptorHeader(Peek(file, offset, bytes, 8));
}

}  // namespace

bool CPellamy::ProbeIsoVolume(HANDLE file) {
  if (!DescriptorAt(file, 32768)) return false;
  geometry_ = kPlainGeometry;
  return SeekFile(file, 0);
}

bool CPellamy::OpenNrg(HANDLE file) {
  if (ProbeIsoVolume(file)) return true;
  Bytes16 bytes;
  const ByteView header = Peek(file, 307200 + 32768, bytes, 8);
  if (StartsWith(header, kIsoDescriptorHeader)) return SeekFile(file, 307200);
  return StartsWith(header, kUdfDescriptorHeader);
}

bool CPellamy::OpenBin(HANDLE file) { return OpenImg(file); }

// A mode other than 1 or 2 in sector 0 is read as Mode 1.
bool CPellamy::OpenImg(HANDLE file) {
  if (ProbeIsoVolume(file)) return true;
  Bytes16 bytes;
  const ByteView start = Peek(file, 0, bytes);
  if (!StartsWith(start, kSyncPattern)) return false;
  geometry_ = start.size() == 16 && start[15] == 2 ? kMode2Form1RawGeometry : kMode1RawGeometry;
  return SeekFile(file, 0);
}

bool CPellamy::OpenMdf(HANDLE file) {
  if (ProbeIsoVolume(file)) return true;
  Bytes16 bytes;
  if (!StartsWith(Peek(file, 0, bytes), kSyncPattern)) return false;
  const ByteView second = Peek(file, 2352, bytes);
  if (second.size() < 16) return false;
  if (StartsWith(second, kMdfSubchannelStart))
    geometry_ = kMode1SubchannelGeometry;
  else if (StartsWith(second, kSyncPattern))
    geometry_ = second[15] == 1 ? kMode1RawGeometry : kMode2Form1RawGeometry;
  else
    geometry_ = kRawAudioGeometry;
  return SeekFile(file, 0);
}

bool CPellamy::OpenB5i(HANDLE file) {
  if (ProbeIsoVolume(file)) return true;
  Bytes16 bytes;
  const ByteView second = Peek(file, 2352, bytes);
  if (second.size() < 16) return false;
  if (StartsWithRepeated(second, 12, 0xFF)) {
    geometry_ = kMode1SubchannelGeometry;
    b5iPregap_ = 367200;
  } else {
    geometry_ = kMode1RawGeometry;
    b5iPregap_ = 352800;
  }
  return SeekFile(file, 0);
}

bool CPellamy::OpenB6i(HANDLE file) {
  if (ProbeIsoVolume(file)) return true;
  Bytes16 bytes;
  const ByteView start = Peek(file, 0, bytes);
  if (StartsWithRepeated(start, 16, 0))
    geometry_ = kPlainGeometry;
  else if (StartsWith(start, kSyncPattern))
    geometry_ = kMode1SubchannelGeometry;
  else
    return false;
  return SeekFile(file, 0);
}

bool CPellamy::OpenBwi(HANDLE file) {
  if (ProbeIsoVolume(file)) return true;
  Bytes16 bytes;
  if (!StartsWith(Peek(file, 0, bytes), kSyncPattern)) return false;
  // Sector 16 behind a pregap of 150 raw sectors, or without one.
  if (DescriptorAt(file, 390448))
    bwiBase_ = 352800;
  else if (DescriptorAt(file, 37648))
    bwiBase_ = 0;
  else
    return false;
  geometry_ = kMode1RawGeometry;
  return SeekFile(file, 0);
}

bool CPellamy::OpenCdi(HANDLE file) {
  if (ProbeIsoVolume(file)) return true;
  Bytes16 bytes;
  for (auto [offset, plainBase] : {std::pair<std::int64_t, std::int64_t>{33932, 1164}, {339968, 307200}}) {
    const ByteView header = Peek(file, offset, bytes, 8);
    if (IsVolumeDescriptorHeader(header)) {
      geometry_ = kPlainGeometry;
      cdiBase_ = plainBase;
      return SeekFile(file, 0);
    }
    if (StartsWith(header, kCdiSubheader)) {
      geometry_ = kMode2Geometry2336;
      cdiBase_ = 350400;
      return SeekFile(file, 0);
    }
  }
  return false;
}

bool CPellamy::OpenDat(HANDLE file) {
  if (ProbeIsoVolume(file)) {
    datBase_ = 0;
    return true;
  }
  if (!DescriptorAt(file, 339968)) return false;
  datBase_ = 307200;
  return SeekFile(file, 0);
}

// Without the header mark the file holds plain sectors behind the 304-byte header. This probe
// leaves the file pointer where its last read ended.
bool CPellamy::ProbeSectorGeometry(HANDLE file) {
  Bytes16 bytes;
  if (StartsWith(Peek(file, 32768, bytes, 8), kIsoDescriptorHeader)) return false;
  const ByteView mark = Peek(file, 0, bytes);
  geometry_ = kPlainGeometry;
  if (!StartsWith(mark, kPdiHeaderMark)) return true;
  const ByteView first = Peek(file, 304, bytes);
  if (StartsWith(first, kScrambledMode1FirstSector)) return false;
  if (StartsWith(first, kMode1FirstSector)) geometry_ = kMode1RawGeometry;
  if (StartsWith(first, kMode2Form1Subheader)) geometry_ = kMode2Geometry2336;
  return true;
}

// The first "C" or "B" from byte 32768 on must open the matching descriptor header; its offset
// less 32768 is where the volume starts. 0 means not found (also for a volume at 0).
std::int64_t CPellamy::FindIsoVolume(HANDLE file) {
  constexpr DWORD kSearchLength = 307200;
  std::vector<std::uint8_t> bytes(kSearchLength);
  const DWORD got = ReadAt(file, 32768, bytes.data(), kSearchLength);
  for (DWORD i = 0; i < got; ++i) {
    if (bytes[i] != 'C' && bytes[i] != 'B') continue;
    const std::int64_t header = 32768 + static_cast<std::int64_t>(i) - 1;
    Bytes16 found;
    const ByteView candidate = Peek(file, header, found, 8);
    const bool matches = StartsWith(candidate, bytes[i] == 'C' ? kIsoDescriptorHeader : kUdfDescriptorHeader);
    if (!matches) return 0;
    volumeBase_ = header - 32768;
    return volumeBase_;
  }
  return 0;
}

bool CPellamy::OpenIso000Fallback(HANDLE file) {
  const bool found = FindIsoVolume(file) != 0;
  SeekFile(file, 0);
  return found;
}

// The offset of the first non-zero byte at or after 64, where a later part of a set found by the
// volume search starts its data; 0 when nothing can be read there.
std::int64_t CPellamy::FindDataStart(HANDLE file) {
  constexpr DWORD kBlock = 64 * 1024;
  std::vector<std::uint8_t> bytes(kBlock);
  std::int64_t offset = 64;
  for (bool first = true;; first = false) {
    const DWORD got = ReadAt(file, offset, bytes.data(), kBlock);
    if (got == 0) return first ? 0 : offset;
    const auto nonZero = std::find_if(bytes.begin(), bytes.begin() + got, [](auto b) { return b != 0; });
    offset += nonZero - bytes.begin();
    if (nonZero != bytes.begin() + got || got < kBlock) return offset;
  }
}
