/*
 * Writes one session to the drive and, on request, reads it back. RunDiscWrite detects the write
 * method, asks for the session's sectors at the next writable position, opens session and track,
 * writes in chunks and closes both again. The checksums are kept in chunk order, so the
 * verification finds each one by index and does not need the source stream again. Progress goes
 * out through shared atomics, and the cancel flag is polled between steps and chunks.
 */
#include "platform/engines/tessel3/DiscWriteJob.h"

#include <algorithm>
#include <vector>

#include "platform/engines/tessel3/Tessel3Codes.h"

namespace tessel3 {

namespace {

constexpr std::int64_t kChunkSectors = 64;
constexpr std::int32_t kTrackAtOnce = 1;
constexpr std::int32_t kDataTrack = 2;
constexpr std::int32_t kPregap = 150;

std::uint64_t Checksum(const std::uint8_t* data, std::size_t size) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
  return hash;
}

}  // namespace

int RunDiscWrite(const DiscWriteRequest& request, DiscWriteProgress& progress) {
  DiscDrive& drive = *request.drive;
  // A cancel shows phase 110 at once; what follows it must not paint over it.
  const auto enter = [&](std::int32_t phase) {
    if (!progress.cancel) progress.phase = phase;
  };
  enter(kPhaseMethodDetect);
  if (int error = drive.run([](anvik::DriveCore& core) { core.WriteMethodDetect(); })) {
    return error;
  }
  const std::int32_t start = drive.core().sectorNextWritable();
  int error = 0;
  auto stream = request.session(static_cast<std::uint32_t>(start), error);
  if (!stream) return error;
  const std::int64_t sectors = stream->sectors();
  progress.estimate = sectors;
  // The limit is compared with an absolute end: 1000 sectors from sector 5000 need a maximum of at
  // least 6000. Nothing is open on the drive yet, so this and the cancel below can return without
  // closing anything.
  if (start + sectors > drive.core().cdATIPVolumeMaxSize()) return kNoWritableSpace;
  if (progress.cancel) return 0;

  enter(kPhaseSessionOpen);
  if ((error = drive.run([&](anvik::DriveCore& core) {
         core.SessionOpen(0, kTrackAtOnce, 0, request.closeMode, 1, 0);
       }))) {
    return error;
  }
  enter(kPhaseLayout);
  if ((error = drive.run([](anvik::DriveCore& core) { core.TrackOpen(kDataTrack, kPregap); }))) {
    return error;
  }
  enter(kPhaseData);
  std::vector<std::uint64_t> checksums;
  std::vector<std::uint8_t> buffer;
  bool cancelled = false;
  for (std::int64_t done = 0; done < sectors && !error;) {
    if (progress.cancel) {
      cancelled = true;
      break;
    }
    // The last chunk may be short: 150 sectors are written as 64, 64 and 22.
    const std::int64_t count = std::min(kChunkSectors, sectors - done);
    buffer.resize(static_cast<std::size_t>(count * kSectorSize));
    if (!stream->read(buffer.data(), count)) {
      // Leaves the loop instead of returning, so that the closing steps below still run.
      error = kSourceMissing;
      break;
    }
    checksums.push_back(Checksum(buffer.data(), buffer.size()));
    const auto first = static_cast<std::int32_t>(start + done);
    error = drive.run([&](anvik::DriveCore& core) {
      core.WriteSectors(first, first + static_cast<std::int32_t>(count), kDataTrack, buffer);
    });
    done += count;
    if (!error) progress.sectorsWritten = start + done;
  }
  // The track and the session are closed whatever happened, so the disc stays readable.
  enter(kPhaseTrackClose);
  const int closeTrack = drive.run([](anvik::DriveCore& core) { core.TrackClose(0); });
  enter(kPhaseSessionClose);
  const int closeSession = drive.run([](anvik::DriveCore& core) { core.SessionClose(); });
  // A cancel during writing returns 0 as a success does, so callers must look at the cancel flag
  // to tell them apart. After that the earliest failure wins: a write error hides any error from
  // closing.
  if (cancelled) return 0;
  if (error) return error;
  if (closeTrack) return closeTrack;
  if (closeSession) return closeSession;

  if (request.verify) {
    enter(kPhaseVerify);
    progress.verified = true;
    std::vector<std::uint8_t> back;
    for (std::size_t chunk = 0; chunk < checksums.size(); ++chunk) {
      if (progress.cancel) return 0;
      // Repeats the split used for writing, which the checksums depend on: with 150 sectors, chunk
      // 2 starts at offset 128 and has 22.
      const std::int64_t done = static_cast<std::int64_t>(chunk) * kChunkSectors;
      const auto count = static_cast<std::int32_t>(std::min(kChunkSectors, sectors - done));
      // A failed or short read counts as a failed verification too; the drive's own code is not
      // passed on.
      if (!drive.read(static_cast<std::int32_t>(start + done), count, back) ||
          Checksum(back.data(), back.size()) != checksums[chunk]) {
        return kVerifyFailed;
      }
    }
  }
  enter(kPhaseDone);
  return 0;
}

}  // namespace tessel3
