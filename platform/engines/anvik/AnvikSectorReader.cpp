#include "platform/engines/anvik/AnvikSectorReader.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/engines/anvik/AnvikDriveActions.h"
#include "platform/engines/anvik/AnvikErrors.h"

namespace anvik {

namespace {

constexpr std::int64_t kMaxDelayMs = 600000;

// Fills `runs` from `offset` on, as ReadAt does for one buffer: one system call for all of them
// unless the file ends or the call is cut short.
bool ReadRunsAt(int descriptor, std::span<SectorRun> runs, off_t offset) {
  std::vector<iovec> pieces;
  pieces.reserve(runs.size());
  for (auto& run : runs) pieces.push_back({run.Data(), run.Size()});
  std::size_t next = 0;
  while (next < pieces.size()) {
    const auto count = static_cast<int>(std::min<std::size_t>(pieces.size() - next, IOV_MAX));
    const auto got = ::preadv(descriptor, pieces.data() + next, count, offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    offset += got;
    for (auto left = static_cast<std::size_t>(got); left > 0 && next < pieces.size();) {
      const auto taken = std::min(left, pieces[next].iov_len);
      pieces[next].iov_base = static_cast<std::uint8_t*>(pieces[next].iov_base) + taken;
      pieces[next].iov_len -= taken;
      left -= taken;
      if (pieces[next].iov_len == 0) ++next;
    }
  }
  for (; next < pieces.size(); ++next) std::memset(pieces[next].iov_base, 0, pieces[next].iov_len);
  return true;
}

}  // namespace

void SectorReader::Refresh(const DriveFolder& folder, const FileStamp& stamp) {
  if (folder.Path() == folder_ && stamp == stamp_) return;
  files_.clear();
  folder_ = folder.Path();
  stamp_ = stamp;
  medium_ = folder.LoadMedium();
}

std::int32_t SectorReader::Read(const DriveFolder& folder, std::int64_t generation,
                                std::int32_t first, std::int32_t end, std::int32_t type,
                                const std::atomic<bool>& stop, std::vector<std::uint8_t>& data) {
  // `data` keeps its size until the read, so that a buffer of the same size is not filled first.
  const auto fail = [&data](std::int32_t code) {
    data.clear();
    return code;
  };
  if (first < 0 || end < first || SectorSizeOf(type) == 0 || end - first > kMaxSectorsPerRead)
    return fail(kErrorInvalidParameter);
  const auto faults = folder.LoadFaults();
  bool hitFault = false;
  std::int32_t result = kOk;
  {
    FolderLock lock(folder.Path(), false);
    if (!lock.Held()) return fail(kErrorDriveOpen);
    Refresh(folder, folder.MediumStamp());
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
    const auto file = Open(medium_.image.empty() ? folder.DataFile(track->file).string() : medium_.image);
    if (!file) return fail(kErrorTrackRead);
    // ReadAt zeroes what the file lacks.
    data.resize(static_cast<std::size_t>(stopAt - first) * static_cast<std::size_t>(size));
    const auto offset = static_cast<off_t>(first - track->begin) * size;
    if (!ReadAt(file->Descriptor(), data.data(), data.size(), offset)) return fail(kErrorTrackRead);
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

bool SectorReader::ReadRuns(const DriveFolder& folder, std::int64_t generation, const FileStamp& stamp,
                            std::int32_t first, std::int32_t type, std::span<SectorRun> runs) {
  const auto size = SectorSizeOf(type);
  std::size_t bytes = 0;
  for (const auto& run : runs) bytes += run.Size();
  if (size == 0 || first < 0 || runs.empty() || bytes % static_cast<std::size_t>(size) != 0 ||
      folder.HasFaults())
    return false;
  const auto end = first + static_cast<std::int32_t>(bytes / static_cast<std::size_t>(size));
  FolderLock lock(folder.Path(), false);
  if (!lock.Held()) return false;
  // Under the lock the medium cannot change until the read is done.
  const auto current = folder.MediumStamp();
  if (!(current == stamp)) return false;
  Refresh(folder, current);
  const auto* track = medium_.FindTrack(first);
  if (!medium_.Readable() || medium_.generation != generation || !track || end > track->end ||
      CanonicalSectorType(track->type) != CanonicalSectorType(type) || SectorSizeOf(track->type) != size)
    return false;
  const auto file =
      Open(medium_.image.empty() ? folder.DataFile(track->file).string() : medium_.image);
  const auto offset = static_cast<off_t>(first - track->begin) * size;
  return file && ReadRunsAt(file->Descriptor(), runs, offset);
}

std::shared_ptr<const OpenFile> SectorReader::Open(const std::string& path) {
  if (const auto found = files_.find(path); found != files_.end()) return found->second;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  auto file = std::make_shared<const OpenFile>(descriptor);
  files_[path] = file;
  return file;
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
