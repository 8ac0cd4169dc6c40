#pragma once
// One frame of a video file, through FFmpeg: the first video stream is opened, the frame at a
// share of the duration found from the key frame before it, and turned into blue, green, red.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engines/picra/Picture.h"

namespace movra {

enum OpenResult : std::int32_t {
  kOpened = 0,
  kUnreadable = -1,  // missing, unreadable, or no format FFmpeg knows
  kNoVideoStream = -2,
  kNoDecoder = -3,
};

// Decoding stops after this many frames past the key frame: the last one decoded is the answer.
inline constexpr int kMaxFramesDecoded = 500;
inline constexpr std::int32_t kRateScale = 100000;

class VideoFrameReader {
 public:
  VideoFrameReader();
  ~VideoFrameReader();
  VideoFrameReader(const VideoFrameReader&) = delete;
  VideoFrameReader& operator=(const VideoFrameReader&) = delete;

  // Both close what was open first.
  OpenResult Open(const std::string& path);
  // Reads the file from memory, which stays the caller's while it is open.
  OpenResult OpenBytes(const std::uint8_t* data, std::size_t size);
  bool IsOpen() const;
  void Close();

  // The frame at `rate` hundred-thousandths of the duration (0 the first), opacity 255.
  std::optional<picra::Picture> ReadFrame(std::int32_t rate);

 private:
  struct Media;
  OpenResult OpenMedia(std::unique_ptr<Media> media, const char* url);
  std::unique_ptr<Media> media_;
};

}  // namespace movra
