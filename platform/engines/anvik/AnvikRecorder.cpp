#include "platform/engines/anvik/AnvikRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/engines/anvik/AnvikDriveActions.h"
#include "platform/engines/anvik/AnvikErrors.h"

namespace anvik {

namespace {

constexpr std::int64_t kMaxDelayMs = 600000;

bool WriteAt(int descriptor, const std::uint8_t* bytes, std::size_t size, off_t offset) {
  while (size > 0) {
    const auto written = ::pwrite(descriptor, bytes, size, offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
    offset += written;
  }
  return true;
}

std::int32_t ControlOf(std::int32_t type) { return type == kAudioSector ? 0 : 4; }

}  // namespace

std::int32_t Recorder::CheckWritable(const Medium& medium, const DriveDescription& description) {
  if (!medium.Readable() || !medium.image.empty() || !IsRecordable(medium.type) ||
      (description.writeMask & medium.type) == 0)
    return kErrorIncompatibleDisc;
  if (medium.state == kClosed) return kErrorWriteMethod;
  return kOk;
}

std::int32_t Recorder::Open(const DriveFolder& folder, const DriveDescription& description,
                            Holds& holds, std::int32_t method, std::int32_t close,
                            const std::vector<SaoTrack>& table) {
  if (open_) return kErrorWriteMethod;
  if (method != kTrackAtOnce && method != kSessionAtOnce) return kErrorWriteMethod;
  if (method == kSessionAtOnce && !description.sessionAtOnce) return kErrorWriteMode;
  if (close != kCloseDisc && close != kLeaveOpen) return kErrorInvalidParameter;
  if (method == kSessionAtOnce && table.empty()) return kErrorInvalidParameter;

  FolderLock lock(folder.Path(), true);
  if (!lock.Held()) return kErrorDriveOpen;
  if (holds.HeldByOthers(folder.Path())) return kErrorDriveBusy;
  const auto medium = folder.LoadMedium();
  if (const auto result = CheckWritable(medium, description); result != kOk) return result;
  if (medium.sessions.size() >= kMaxSessions || table.size() > kMaxTracks) return kErrorDiscStructure;
  // No other session is open: a data file the medium does not list is one a killed write left.
  folder.RemoveLeftovers(medium);

  Reset();
  folder_ = folder;
  medium_ = medium;
  method_ = method;
  close_ = close;
  cursor_ = medium.NextWritable();
  if (method == kSessionAtOnce) {
    std::int32_t previousEnd = cursor_;
    for (const auto& entry : table) {
      if (entry.begin < previousEnd || entry.end <= entry.begin || entry.end > medium.capacity) {
        Reset();
        return kErrorNextWritable;
      }
      previousEnd = entry.end;
      PendingTrack pending;
      pending.track = Track{entry.begin, entry.end, 0, entry.control, DataFileName(entry.begin)};
      tracks_.push_back(std::move(pending));
    }
    for (auto& pending : tracks_) {
      if (const auto result = CreateDataFile(pending); result != kOk) {
        Reset();
        return result;
      }
    }
    cursor_ = tracks_.front().track.begin;
  }
  if (!holds.Acquire(folder.Path(), HoldKind::Session)) {
    Reset();
    return kErrorDriveBusy;
  }
  open_ = true;
  return kOk;
}

std::int32_t Recorder::OpenTrack(std::int32_t pregap) {
  if (!open_ || method_ != kTrackAtOnce) return kErrorWriteMethod;
  if (trackOpen_ || pregap < 0) return kErrorTrackOpen;
  if (tracks_.size() >= kMaxTracks) return kErrorDiscStructure;
  const auto begin = tracks_.empty() ? cursor_ : static_cast<std::int64_t>(cursor_) + pregap;
  if (begin >= medium_.capacity) return kErrorNextWritable;
  PendingTrack pending;
  pending.track = Track{static_cast<std::int32_t>(begin), static_cast<std::int32_t>(begin), 0, 0,
                        DataFileName(static_cast<std::int32_t>(begin))};
  if (const auto result = CreateDataFile(pending); result != kOk) return result;
  cursor_ = pending.track.begin;
  tracks_.push_back(std::move(pending));
  trackOpen_ = true;
  return kOk;
}

std::int32_t Recorder::Write(std::int32_t first, std::int32_t end, std::int32_t type,
                             const std::vector<std::uint8_t>& data, const std::atomic<bool>& stop) {
  if (!open_) return kErrorWriteMethod;
  const auto size = SectorSizeOf(type);
  if (size == 0 || first < 0 || end < first) return kErrorInvalidParameter;
  if (type == kAudioSector && FamilyOf(medium_.type) != DiscFamily::Cd) return kErrorIncompatibleDisc;
  if (first == end) return kOk;
  if (first < cursor_ || end > medium_.capacity) return kErrorNextWritable;
  if (data.size() < static_cast<std::size_t>(end - first) * static_cast<std::size_t>(size))
    return kErrorInvalidParameter;
  if (method_ == kTrackAtOnce && (!trackOpen_ || first != cursor_))
    return trackOpen_ ? kErrorNextWritable : kErrorTrackOpen;

  const auto* bytes = data.data();
  const auto faults = folder_.LoadFaults();
  std::int32_t stopAt = end;
  if (faults.writeError && faults.writeError->sector >= first && faults.writeError->sector < end)
    stopAt = faults.writeError->sector;
  // Session-at-once writes may span several consecutive table ranges; gaps between them are not
  // writable.
  std::int32_t sector = first;
  for (auto& pending : tracks_) {
    if (sector >= stopAt) break;
    auto& track = pending.track;
    if (method_ == kSessionAtOnce && sector >= track.end) continue;
    if (method_ == kSessionAtOnce && sector < track.begin) return kErrorNextWritable;
    if (method_ == kTrackAtOnce && &pending != &tracks_.back()) continue;
    const auto rangeEnd = method_ == kSessionAtOnce ? std::min(stopAt, track.end) : stopAt;
    if (const auto result = WriteRange(pending, sector, rangeEnd, type, bytes); result != kOk)
      return result;
    bytes += static_cast<std::size_t>(rangeEnd - sector) * static_cast<std::size_t>(size);
    sector = rangeEnd;
    cursor_ = sector;
    if (stop) return kErrorOperation;
  }
  if (sector < stopAt) return kErrorNextWritable;
  if (faults.sectorDelayMs &&
      !SleepUnlessStopped(static_cast<std::int32_t>(std::min<std::int64_t>(
                              static_cast<std::int64_t>(faults.sectorDelayMs) * (end - first), kMaxDelayMs)),
                          stop))
    return kErrorOperation;
  return stopAt < end ? kErrorWriteSectors : kOk;
}

std::int32_t Recorder::WriteRange(PendingTrack& pending, std::int32_t first, std::int32_t end,
                                  std::int32_t type, const std::uint8_t* bytes) {
  auto& track = pending.track;
  if (track.type == 0) {
    track.type = type;
  } else if (CanonicalSectorType(track.type) != CanonicalSectorType(type)) {
    return kErrorInvalidParameter;
  }
  const auto size = SectorSizeOf(type);
  const auto offset = static_cast<off_t>(first - track.begin) * size;
  if (!WriteAt(pending.descriptor, bytes, static_cast<std::size_t>(end - first) * size, offset))
    return kErrorWriteSectors;
  if (method_ == kTrackAtOnce) track.end = end;
  return kOk;
}

std::int32_t Recorder::CloseTrack() {
  if (!open_ || method_ != kTrackAtOnce || !trackOpen_) return kOk;
  trackOpen_ = false;
  auto& pending = tracks_.back();
  ::fsync(pending.descriptor);
  ::close(pending.descriptor);
  pending.descriptor = -1;
  if (pending.track.Sectors() == 0) {
    ::unlink(folder_.DataFile(pending.track.file).c_str());
    tracks_.pop_back();
    if (!tracks_.empty()) cursor_ = tracks_.back().track.end;
    return kOk;
  }
  pending.track.control = ControlOf(pending.track.type);
  cursor_ = pending.track.end;
  return kOk;
}

std::int32_t Recorder::Flush() {
  for (const auto& pending : tracks_)
    if (pending.descriptor >= 0 && ::fsync(pending.descriptor) != 0) return kErrorWriteSectors;
  return kOk;
}

std::int32_t Recorder::Close(Holds& holds) {
  if (!open_) return kErrorCloseSession;
  CloseTrack();
  if (Flush() != kOk) return kErrorCloseSession;
  Session session;
  for (auto& pending : tracks_) {
    auto track = pending.track;
    if (track.type == 0) track.type = (track.control & 4) ? kDataSector : kAudioSector;
    session.tracks.push_back(track);
  }
  std::int32_t result = kOk;
  if (!session.tracks.empty()) {
    FolderLock lock(folder_.Path(), true);
    auto medium = folder_.LoadMedium();
    if (!lock.Held() || medium.generation != medium_.generation) {
      result = kErrorCloseSession;
    } else {
      medium.sessions.push_back(std::move(session));
      medium.state = close_ == kCloseDisc ? kClosed : kOpen;
      if (!folder_.SaveMedium(medium)) result = kErrorCloseSession;
    }
  }
  if (result != kOk)
    for (const auto& pending : tracks_) ::unlink(folder_.DataFile(pending.track.file).c_str());
  holds.Release(folder_.Path(), HoldKind::Session);
  Reset();
  return result;
}

void Recorder::Abandon(Holds& holds) {
  if (!open_) return;
  if (method_ == kSessionAtOnce) {
    // Keep the tracks up to the furthest sector written; the rest of the table never happened.
    std::vector<PendingTrack> kept;
    for (auto& pending : tracks_) {
      if (pending.track.begin < cursor_) {
        pending.track.end = std::min(pending.track.end, cursor_);
        kept.push_back(pending);
      } else {
        ::close(pending.descriptor);
        ::unlink(folder_.DataFile(pending.track.file).c_str());
      }
    }
    tracks_ = std::move(kept);
  }
  close_ = kLeaveOpen;
  Close(holds);
}

std::int32_t Recorder::CreateDataFile(PendingTrack& pending) {
  pending.descriptor = ::open(folder_.DataFile(pending.track.file).c_str(),
                              O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return pending.descriptor < 0 ? kErrorTrackOpen : kOk;
}

void Recorder::CloseFiles() {
  for (auto& pending : tracks_) {
    if (pending.descriptor >= 0) ::close(pending.descriptor);
    pending.descriptor = -1;
  }
}

void Recorder::Reset() {
  CloseFiles();
  tracks_.clear();
  open_ = false;
  trackOpen_ = false;
  method_ = 0;
}

}  // namespace anvik
