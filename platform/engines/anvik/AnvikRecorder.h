#pragma once
// One write session of a drive object: track-at-once (each track opened, written in order and
// closed) or session-at-once (a table of tracks given first; writes stay inside its ranges and
// table sectors never written read as zeros). Data goes straight to the track's data file; the
// session joins the medium's table of contents when it is closed.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/engines/anvik/AnvikDriveFolder.h"
#include "platform/engines/anvik/AnvikHolds.h"

namespace anvik {

constexpr std::int32_t kTrackAtOnce = 1;
constexpr std::int32_t kSessionAtOnce = 2;
constexpr std::int32_t kCloseDisc = 0;
constexpr std::int32_t kLeaveOpen = 3;

struct SaoTrack {
  std::int32_t begin = 0;
  std::int32_t end = 0;
  std::int32_t control = 0;
};

class Recorder {
 public:
  Recorder() = default;
  ~Recorder() { CloseFiles(); }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Whether the medium in the folder can take a new session (55, 58).
  static std::int32_t CheckWritable(const Medium& medium, const DriveDescription& description);

  // Opens a session on the drive and holds the drive until it is closed or abandoned.
  std::int32_t Open(const DriveFolder& folder, const DriveDescription& description, Holds& holds,
                    std::int32_t method, std::int32_t close, const std::vector<SaoTrack>& table);
  std::int32_t OpenTrack(std::int32_t pregap);
  std::int32_t Write(std::int32_t first, std::int32_t end, std::int32_t type,
                     const std::vector<std::uint8_t>& data, const std::atomic<bool>& stop);
  std::int32_t CloseTrack();
  // Records the session in the medium's table of contents and drops the session hold.
  std::int32_t Close(Holds& holds);
  // Keeps what was written as a session left open (the drive was released mid-session).
  void Abandon(Holds& holds);
  std::int32_t Flush();

  bool IsOpen() const { return open_; }
  // The next sector to write while a session is open.
  std::int32_t Cursor() const { return cursor_; }

 private:
  struct PendingTrack {
    Track track;
    int descriptor = -1;
  };
  std::int32_t WriteRange(PendingTrack& pending, std::int32_t first, std::int32_t end,
                          std::int32_t type, const std::uint8_t* bytes);
  std::int32_t CreateDataFile(PendingTrack& pending);
  void CloseFiles();
  void Reset();

  bool open_ = false;
  std::int32_t method_ = 0;
  std::int32_t close_ = kLeaveOpen;
  DriveFolder folder_{{}};
  Medium medium_;
  std::int32_t cursor_ = 0;
  bool trackOpen_ = false;
  std::vector<PendingTrack> tracks_;
};

}  // namespace anvik
