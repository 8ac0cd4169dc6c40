#pragma once
// "medium.ini": the medium in a drive's tray, its sessions and tracks. Track ranges are half-open
// ([begin, end) in sectors). A recorded track's sectors live in a data file of the drive folder at
// the track's sector size; an image-backed medium reads one read-only image file instead.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engines/anvik/AnvikDiscTypes.h"

namespace anvik {

enum CdState : std::int32_t {
  kBlank = 0,
  kOpen = 1,
  kClosed = 2,
  kFormattable = 3,
  kNoMedium = 4,
};

constexpr int kMaxSessions = 99;
constexpr int kMaxTracks = 99;

struct Track {
  std::int32_t begin = 0;
  std::int32_t end = 0;  // one past the last sector
  std::int32_t type = kDataSector;
  std::int32_t control = 4;
  std::string file;  // data file in the drive folder; empty for an image-backed medium

  std::int32_t Sectors() const { return end - begin; }
};

struct Session {
  std::vector<Track> tracks;
};

struct Medium {
  bool present = false;   // a medium lies in the tray
  bool trayOpen = false;  // an open tray hides the medium
  bool valid = true;      // false: the description could not be read (disc type 99)
  std::int32_t type = kNoDisc;
  std::int32_t state = kBlank;
  std::int32_t capacity = 0;
  std::int64_t generation = 0;
  std::string image;  // absolute path of the image of an image-backed medium
  std::vector<Session> sessions;

  // 0 with the tray open or no medium, 99 for an unreadable description.
  std::int32_t DiscType() const;
  std::int32_t CdState() const;
  bool Readable() const { return present && !trayOpen && valid; }
  const Track* FindTrack(std::int32_t sector) const;
  const Track* LastTrack() const;
  // Where the next session starts (a blank disc: 0; an open disc: after the session gap; a closed
  // disc: the end of its last track).
  std::int32_t NextWritable() const;
};

Medium BlankMedium(std::int32_t type);
Medium ImageMedium(std::string imagePath, std::int64_t imageBytes);

// Structure errors (bad numbers, end < begin, overlaps, too many sessions or tracks, unknown types,
// unsafe file names) give a present medium with `valid` false.
Medium ParseMedium(std::string_view text);
std::string FormatMedium(const Medium& medium);

}  // namespace anvik
