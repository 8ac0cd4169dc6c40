/*
 * Takes one picture out of a video at a given fraction of its length, using FFmpeg. Open and
 * OpenBytes drop the earlier file and pass a half-built Media to OpenMedia, which makes it the
 * reader's state once demuxer, decoder, packet and frames are in place. ReadFrame seeks to before
 * the target, decodes forward to it and converts the frame to opaque BGRA. It seeks and flushes
 * anew on every call, so rates may be asked for in any order.
 */
#include "platform/engines/movra/VideoFrameReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace movra {

namespace {

// Packets read in one search for a frame, so that a stream of packets that decode to nothing
// ends too.
constexpr int kMaxPackets = 4 * kMaxFramesDecoded;
constexpr int kIoBufferSize = 1 << 16;

// A view of the caller's bytes, not a copy. They must stay valid until the media is closed,
// because ReadFrame still reads from them.
struct MemorySource {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
};

int ReadMemory(void* opaque, std::uint8_t* buffer, int count) {
  auto* source = static_cast<MemorySource*>(opaque);
  if (source->position >= source->size) return AVERROR_EOF;
  const std::size_t n = std::min<std::size_t>(std::size_t(count), source->size - source->position);
  std::memcpy(buffer, source->data + source->position, n);
  source->position += n;
  return int(n);
}

std::int64_t SeekMemory(void* opaque, std::int64_t offset, int whence) {
  auto* source = static_cast<MemorySource*>(opaque);
  // FFmpeg asks for the size this way, and the position must not move.
  if (whence & AVSEEK_SIZE) return std::int64_t(source->size);
  // The mask drops FFmpeg's extra flag bits and leaves the plain SEEK_ value.
  const std::int64_t base = (whence & 3) == SEEK_CUR ? std::int64_t(source->position)
                            : (whence & 3) == SEEK_END ? std::int64_t(source->size)
                                                       : 0;
  const std::int64_t target = base + offset;
  if (target < 0 || target > std::int64_t(source->size)) return -1;
  source->position = std::size_t(target);
  return target;
}

}  // namespace

struct VideoFrameReader::Media {
  MemorySource memory;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // The latest decoded frame. If the stream ends short of the target, this one is the answer.
  AVFrame* kept = nullptr;
  SwsContext* scaler = nullptr;
  int stream = -1;

  ~Media() {
    sws_freeContext(scaler);
    av_frame_free(&kept);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    // Closed before `io`, which it may still use; FFmpeg leaves a caller's own AVIOContext to the
    // caller. The buffer is freed through `io->buffer` because FFmpeg may have swapped the one
    // first given to it.
    avformat_close_input(&format);
    if (io != nullptr) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

VideoFrameReader::VideoFrameReader() {
  // Damaged and foreign files are answered through the results; FFmpeg's own messages about
  // them would only clutter the error output.
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_FATAL);
    return true;
  }();
  (void)quiet;
}
// Defined here because deleting Media needs its complete type.
VideoFrameReader::~VideoFrameReader() = default;

bool VideoFrameReader::IsOpen() const { return media_ != nullptr; }
void VideoFrameReader::Close() { media_.reset(); }

OpenResult VideoFrameReader::Open(const std::string& path) {
  Close();
  return OpenMedia(std::make_unique<Media>(), path.c_str());
}

OpenResult VideoFrameReader::OpenBytes(const std::uint8_t* data, std::size_t size) {
  Close();
  auto media = std::make_unique<Media>();
  media->memory = {data, size, 0};
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
  if (buffer == nullptr) return kUnreadable;
  // The address of `memory` stays good when `media` is moved, since the Media itself stays put on
  // the heap. Until this call succeeds, the buffer has no other owner and must be freed by hand.
  media->io = avio_alloc_context(buffer, kIoBufferSize, 0, &media->memory, ReadMemory, nullptr, SeekMemory);
  if (media->io == nullptr) {
    av_free(buffer);
    return kUnreadable;
  }
  media->format = avformat_alloc_context();
  if (media->format == nullptr) return kUnreadable;
  media->format->pb = media->io;
  return OpenMedia(std::move(media), nullptr);
}

OpenResult VideoFrameReader::OpenMedia(std::unique_ptr<Media> media, const char* url) {
  // On failure FFmpeg frees the context and nulls the pointer, so the destructor doesn't close it
  // twice.
  if (avformat_open_input(&media->format, url, nullptr, nullptr) < 0) return kUnreadable;
  if (avformat_find_stream_info(media->format, nullptr) < 0) return kUnreadable;
  const AVCodec* decoder = nullptr;
  const int stream = av_find_best_stream(media->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (stream == AVERROR_STREAM_NOT_FOUND) return kNoVideoStream;
  if (stream < 0 || decoder == nullptr) return kNoDecoder;
  media->stream = stream;
  media->codec = avcodec_alloc_context3(decoder);
  if (media->codec == nullptr ||
      avcodec_parameters_to_context(media->codec, media->format->streams[stream]->codecpar) < 0 ||
      avcodec_open2(media->codec, decoder, nullptr) < 0)
    return kNoDecoder;
  media->packet = av_packet_alloc();
  media->frame = av_frame_alloc();
  media->kept = av_frame_alloc();
  if (media->packet == nullptr || media->frame == nullptr || media->kept == nullptr) return kUnreadable;
  media_ = std::move(media);
  return kOpened;
}

std::optional<picra::Picture> VideoFrameReader::ReadFrame(std::int32_t rate) {
  if (!media_) return std::nullopt;
  Media& m = *media_;
  AVStream* stream = m.format->streams[m.stream];
  const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  std::int64_t duration = stream->duration;
  // Without a stream duration the container's is converted to the stream's time base. If that is
  // unknown too, 0 makes the target the start.
  if (duration == AV_NOPTS_VALUE || duration <= 0)
    duration = m.format->duration > 0 ? av_rescale_q(m.format->duration, AV_TIME_BASE_Q, stream->time_base) : 0;
  // With start 1000, duration 9000 and a rate of half kRateScale, the target is 5500.
  const std::int64_t target = start + av_rescale(duration, std::clamp(rate, 0, kRateScale), kRateScale);
  // Decoding has to begin at a keyframe, so the seek goes to one at or before the target. If that
  // fails, the start of the stream is tried.
  if (av_seek_frame(m.format, m.stream, target, AVSEEK_FLAG_BACKWARD) < 0)
    av_seek_frame(m.format, m.stream, start, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
  // Frames still in the decoder belong to the old position, and `kept` may hold the last call's
  // picture; neither may leak into this result.
  avcodec_flush_buffers(m.codec);
  av_frame_unref(m.kept);

  int frames = 0;
  bool found = false, draining = false;
  // Takes every frame the decoder has ready; true once one at or past the target is kept.
  auto receive = [&]() {
    while (avcodec_receive_frame(m.codec, m.frame) == 0) {
      av_frame_unref(m.kept);
      av_frame_move_ref(m.kept, m.frame);
      ++frames;
      const std::int64_t pts = m.kept->best_effort_timestamp;
      // A frame without a timestamp can't be compared with the target, so it is taken as it is.
      // The frame limit bounds the work when keyframes lie far apart.
      if (pts == AV_NOPTS_VALUE || pts >= target || frames >= kMaxFramesDecoded) return true;
    }
    return false;
  };
  for (int packets = 0; !found && !draining && packets < kMaxPackets; ++packets) {
    const int read = av_read_frame(m.format, m.packet);
    if (read < 0) {
      draining = true;
      // A null packet makes the decoder give out the frames it was holding back for reordering.
      avcodec_send_packet(m.codec, nullptr);
    } else if (m.packet->stream_index == m.stream) {
      avcodec_send_packet(m.codec, m.packet);
    }
    av_packet_unref(m.packet);
    found = receive();
  }
  // The packet limit was reached with the decoder not yet drained, so its held frames get one last
  // chance.
  if (!found && !draining) {
    avcodec_send_packet(m.codec, nullptr);
    receive();
  }
  if (m.kept->width <= 0 || m.kept->height <= 0 || m.kept->data[0] == nullptr) return std::nullopt;

  picra::Picture picture;
  if (!picra::SizeAllowed(m.kept->width, m.kept->height)) return std::nullopt;
  const auto source = static_cast<AVPixelFormat>(m.kept->format);
  // The scaler is reused while size and pixel format stay the same and rebuilt when they change.
  m.scaler = sws_getCachedContext(m.scaler, m.kept->width, m.kept->height, source, m.kept->width, m.kept->height,
                                  AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (m.scaler == nullptr || !picture.Allocate(m.kept->width, m.kept->height)) return std::nullopt;
  std::uint8_t* planes[4] = {picture.bgra.data(), nullptr, nullptr, nullptr};
  int strides[4] = {picture.width * 4, 0, 0, 0};
  if (sws_scale(m.scaler, m.kept->data, m.kept->linesize, 0, m.kept->height, planes, strides) != picture.height)
    return std::nullopt;
  // Byte 3 of each pixel is alpha, set to opaque whatever the source held.
  for (std::size_t i = 3; i < picture.bgra.size(); i += 4) picture.bgra[i] = 255;
  return picture;
}

}  // namespace movra
