#pragma once
// The data side of a write: reads each source through the audio file reader, converts it with
// the audio compressor to 44,100 Hz 16-bit stereo PCM, and cuts the result into blocks for the
// queue, waiting while the queue is at its limit. Also measures a file's exact PCM length.

#include <atomic>
#include <cstdint>
#include <optional>

#include "cantel/BlockQueue.h"
#include "cantel/WriteStatus.h"
#include "interfaces/ZorbSabrel3Lib.h"
#include "interfaces/ZorbTamsel3.h"

namespace cantel {

class AudioFeeder {
 public:
  // Stops early when `cancel` becomes non-zero or `status` fails; failures go to `status`.
  AudioFeeder(IAudioFile3* reader, IAudioCompress3CE* compressor, BlockQueue& queue,
              WriteStatus& status, const std::atomic<LONG>& cancel,
              const std::atomic<LONG>& bufferLimit);
  ~AudioFeeder();
  AudioFeeder(const AudioFeeder&) = delete;
  AudioFeeder& operator=(const AudioFeeder&) = delete;

  // Sets the output format; 269 when the compressor refuses.
  bool Prepare();
  // Queues the audio of `path`, its last block lengthened by `pauseBytes` of silence. With
  // `padEveryTrack` a track whose audio ends at a block boundary (or is empty) still gets its
  // silence, as a block of its own. False on failure (267, 268, 270) or cancel.
  bool FeedTrack(const String& path, LONG pauseBytes, bool padEveryTrack);
  // The PCM length `path` converts to; nullopt on failure (code in the status) or cancel.
  std::optional<std::int64_t> Measure(const String& path);

 private:
  struct Source {
    LONG readSize = 0;
    std::int64_t size = 0;
    ComPtr<IAudioInfo> info;
  };
  struct Converted {
    SAFEARRAY* array = nullptr;
    const std::uint8_t* data = nullptr;
    std::int64_t length = 0;  // PCM bytes after the header
    bool endOfFile = false;
  };

  bool Stopped() const;
  bool Open(const String& path, int seconds, Source* source);
  bool ReadConverted(const Source& source, Converted* converted);
  bool AtEnd(const Source& source, const Converted& converted);
  bool ReadBlock(const Source& source, LONG pauseBytes, bool padEveryTrack);
  bool WaitForRoom(LONG bytes);
  // Keeps the converted array's bytes from `taken` on for the next block, without copying them.
  void Keep(Converted& converted, std::int64_t taken);
  void DropKept();

  IAudioFile3* reader_;
  IAudioCompress3CE* compressor_;
  BlockQueue& queue_;
  WriteStatus& status_;
  const std::atomic<LONG>& cancel_;
  const std::atomic<LONG>& bufferLimit_;
  // Converted audio that did not fit the block being filled: its array, kept accessed.
  SAFEARRAY* kept_ = nullptr;
  const std::uint8_t* pending_ = nullptr;
  std::int64_t pendingLength_ = 0;
};

}  // namespace cantel
