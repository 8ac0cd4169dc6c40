#pragma once
// Reads audio files of every format FFmpeg decodes and delivers them as arrays: a wave-format
// header (tamsel3/WaveFormat.h) followed by 16-bit interleaved PCM at the file's own rate and
// channel count.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engines/tamsel3/WaveFormat.h"

namespace sabrel3 {

// Results of `Open`.
enum OpenResult : int32_t {
  kOpened = 0,
  kUnreadable = -1,   // missing, unreadable, or no format FFmpeg knows
  kNoAudioStream = -2,
  kWmaDisabled = -3,  // Windows Media Audio while WMA is not enabled
  kUnusable = -4,     // rate, channels or size unusable, or no samples at all
};

// Origins of `SeekToMs`. The callers pass kFromStartAlt; it counts from the start like kFromStart.
enum SeekOrigin : int32_t { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2, kFromStartAlt = 3 };

struct AudioInfo {
  int32_t sampleRate = 0;
  int32_t channels = 0;
  int32_t sampleSize = 0;  // bits of the delivered samples
  uint32_t channelMask = 0;
  double compressRate = 0;  // delivered bytes per second over source bytes per second
  int64_t durationMs = 0;
  int64_t samples = 0;   // sample frames
  int64_t size = 0;      // the file's bytes
  int64_t position = 0;  // source bytes consumed; `size` at the end
};

class AudioFileReader {
 public:
  AudioFileReader();
  ~AudioFileReader();
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;

  // Closes any open file first. Every opened file has a positive rate, channel count, sample size
  // and compress rate and a duration of at least 1 ms.
  OpenResult Open(const std::string& path);
  bool IsOpen() const;
  void Close();

  // Decodes packets until at least `sourceBytes` of the file were consumed (one packet at least,
  // and on until some samples come out). At the end, and on every later call, the header alone.
  // Nothing when no file is open. The array's storage is reused from call to call.
  // A file whose sound stops well short of the length its header states (an MP3 cut short, its
  // frame count in the Xing/Info header) fails instead of ending: false and an empty array, once
  // everything decodable was delivered.
  bool Read(int64_t sourceBytes, tamsel3::AudioBytes& array);
  std::vector<uint8_t> Read(int64_t sourceBytes);

  // The next `Read` continues at that time, clamped to the file; gives the time reached, in ms,
  // or -1 when no file is open or the file cannot seek.
  int64_t SeekToMs(int64_t ms, SeekOrigin origin);

  // All zero while no file is open.
  AudioInfo Info() const;

  void SetWmaEnabled(bool enabled) { wmaRequested_ = enabled; }
  // True only when enabled and FFmpeg has the WMA decoders.
  bool WmaEnabled() const;
  static bool WmaDecodersAvailable();

  // Counts every MPEG audio frame at open, for an exact duration of MP1/MP2/MP3 files.
  void SetMpegAnalyzingExact(bool exact) { mpegExact_ = exact; }
  bool MpegAnalyzingExact() const { return mpegExact_; }

 private:
  struct Decoder;
  std::unique_ptr<Decoder> decoder_;
  bool wmaRequested_ = false;
  bool mpegExact_ = false;
};

}  // namespace sabrel3
