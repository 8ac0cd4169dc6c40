#include "platform/engines/anvik/AnvikSectorReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/engines/anvik/AnvikDriveActions.h"
#include "platform/engines/anvik/AnvikErrors.h"

namespace anvik {

namespace {

constexpr std::int64_t kMaxDelayMs = 600000;

// Reads up to `size` bytes at `offset`; what lies past the end of the file reads as zeros (the
// never-written pauses of a session-at-once track).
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

}  // namespace

std::int32_t SectorReader::Read(const DriveFolder& folder, std::int64_t generation,
                                std::int32_t first, std::int32_t end, std::int32_t type,
                                const std::atomic<bool>& stop, std::vector<std::uint8_t>& data,
                                bool readingAhead) {
  // `data` keeps its size until the read, so that a buffer of the same size is not filled first.
  const auto fail = [&data](std::int32_t code) {
    data.clear();
    return code;
  };
  if (first < 0 || end < first || SectorSizeOf(type) == 0 || end - first > kMaxSectorsPerRead)
    return fail(kErrorInvalidParameter);
  const auto faults = folder.LoadFaults();
  if (readingAhead && faults.Any()) return fail(kErrorOperation);
  bool hitFault = false;
  std::int32_t result = kOk;
  {
    FolderLock lock(folder.Path(), false);
    if (!lock.Held()) return fail(kErrorDriveOpen);
    const auto stamp = folder.MediumStamp();
    if (folder.Path() != folder_ || !(stamp == stamp_)) {
      CloseFiles();
      folder_ = folder.Path();
      stamp_ = stamp;
      medium_ = folder.LoadMedium();
    }
    if (!medium_.Readable() || medium_.generation != generation) return fail(kErrorTrackAccess);
    if (first == end) return fail(kOk);
    const auto* track = medium_.FindTrack(first);
    if (!track) return fail(kErrorTrackAccess);
    if (CanonicalSectorType(track->type) != CanonicalSectorType(type)) return fail(kErrorTrackRead);

    const auto size = SectorSizeOf(track->type);
    auto stopAt = std::min(end, track->end);
    if (end > track->end) result = kErrorTrackAccess;
    const auto& readError = faults.readError;
    if (readError && readError->sector >= first && readError->sector < stopAt &&
        (readError->healAfter == 0 || readError->attempts < readError->healAfter)) {
      stopAt = readError->sector;
      result = kErrorTrackRead;
      hitFault = true;
    }
    const auto path = medium_.image.empty() ? folder.DataFile(track->file).string() : medium_.image;
    const int descriptor = OpenFile(path);
    if (descriptor < 0) return fail(kErrorTrackRead);
    // ReadAt zeroes what the file lacks.
    data.resize(static_cast<std::size_t>(stopAt - first) * static_cast<std::size_t>(size));
    const auto offset = static_cast<off_t>(first - track->begin) * size;
    if (!ReadAt(descriptor, data.data(), data.size(), offset)) return fail(kErrorTrackRead);
    if (faults.corruption && faults.corruption->sector >= first && faults.corruption->sector < stopAt) {
      auto* sector = data.data() + static_cast<std::size_t>(faults.corruption->sector - first) * size;
      for (std::int32_t i = 0; i < size; i += 7) sector[i] ^= 0x5A;
    }
  }
  const auto sectors = static_cast<std::int64_t>(data.size() / SectorSizeOf(type));
  if (faults.sectorDelayMs &&
      !SleepUnlessStopped(static_cast<std::int32_t>(std::min<std::int64_t>(
                              faults.sectorDelayMs * sectors, kMaxDelayMs)),
                          stop))
    return kErrorOperation;
  if (hitFault) CountReadFault(folder);
  return result;
}

int SectorReader::OpenFile(const std::string& path) {
  if (const auto found = files_.find(path); found != files_.end()) return found->second;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor >= 0) files_[path] = descriptor;
  return descriptor;
}

void SectorReader::CloseFiles() {
  for (const auto& [path, descriptor] : files_) ::close(descriptor);
  files_.clear();
}

void SectorReader::CountReadFault(const DriveFolder& folder) {
  FolderLock lock(folder.Path(), true);
  auto faults = folder.LoadFaults();
  if (!faults.readError) return;
  auto& fault = *faults.readError;
  ++fault.attempts;
  if (fault.healAfter > 0 && fault.attempts >= fault.healAfter) faults.readError.reset();
  folder.SaveFaults(faults);
}

}  // namespace anvik
