/*
 * Decodes independent streams with one z_stream, which is set up once and reset before each
 * decode.
 */
#include "pellamy/ImageCodec.h"

ImageCodec::~ImageCodec() {
  if (ready_) inflateEnd(&stream_);
}

bool ImageCodec::Init() {
  if (ready_) return true;
  stream_ = z_stream{};
  ready_ = inflateInit2(&stream_, windowBits_) == Z_OK;
  return ready_;
}

std::int64_t ImageCodec::Inflate(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  // The reset drops whatever an earlier call left behind, even one that failed halfway.
  if (!ready_ || inflateReset(&stream_) != Z_OK) return -4;
  stream_.next_in = const_cast<Bytef*>(in.data());
  stream_.avail_in = static_cast<uInt>(in.size());
  stream_.next_out = out.data();
  stream_.avail_out = static_cast<uInt>(out.size());
  const int code = inflate(&stream_, Z_SYNC_FLUSH);
  // Only a finished stream counts as success; Z_OK means progress without reaching the end, so it
  // becomes -1.
  if (code == Z_STREAM_END) return static_cast<std::int64_t>(out.size() - stream_.avail_out);
  switch (code) {
    case Z_OK: return -1;
    case Z_NEED_DICT: return -2;
    case Z_ERRNO: return -3;
    case Z_STREAM_ERROR: return -4;
    case Z_DATA_ERROR: return -5;
    case Z_MEM_ERROR: return -6;
    case Z_BUF_ERROR: return -7;
    default: return -8;
  }
}
