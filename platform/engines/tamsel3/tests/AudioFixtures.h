#pragma once
// Test and benchmark fixtures: sine waves as PCM and arrays, WAV files written byte by byte, and
// compressed files encoded from them through libavcodec.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engines/tamsel3/WaveFormat.h"

namespace audiofixtures {

using tamsel3::PcmFormat;

PcmFormat Format(uint32_t rate, uint16_t channels, uint16_t bits);

// Interleaved samples of a sine of `frequency` Hz at `level` of full scale, the same on every
// channel; `frames` sample frames.
std::vector<uint8_t> SinePcm(const PcmFormat& format, size_t frames, double frequency = 1000.0,
                             double level = 0.5);

// Header followed by `pcm`.
std::vector<uint8_t> MakeArray(const PcmFormat& format, std::span<const uint8_t> pcm);

// A canonical RIFF/WAVE file of `pcm`.
void WriteWav(const std::string& path, const PcmFormat& format, std::span<const uint8_t> pcm);

// Encodes `pcm` with the libavcodec encoder `encoder` into `path`, whose extension chooses the
// container (".mp3", ".ogg", ".flac", ".m4a", ".wma"). Throws std::runtime_error on failure.
void EncodeFile(const std::string& path, const std::string& encoder, const PcmFormat& format,
                std::span<const uint8_t> pcm);

// Sign changes of channel 0 of 16-bit interleaved samples, ignoring noise around zero.
size_t ZeroCrossings(std::span<const uint8_t> pcm16, uint16_t channels);

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace audiofixtures
