#pragma once
// The decoder of the compressed image formats: inflate streams that belong to one object, so
// objects never share decoding state.

#include <cstdint>
#include <span>

#include <zlib.h>

class ImageCodec {
 public:
  // Window bits as zlib takes them: -15 for raw deflate, 15 for the zlib format.
  explicit ImageCodec(int windowBits) : windowBits_(windowBits) {}
  ~ImageCodec();
  ImageCodec(const ImageCodec&) = delete;
  ImageCodec& operator=(const ImageCodec&) = delete;

  // Prepares the stream; false when zlib cannot.
  bool Init();
  // Inflates one complete stream from `in` into `out` in one call: the decoded byte count, or a
  // negative code when the stream did not end inside `out` (Z_OK -1, Z_NEED_DICT -2, Z_ERRNO -3,
  // Z_STREAM_ERROR -4, Z_DATA_ERROR -5, Z_MEM_ERROR -6, Z_BUF_ERROR -7, Z_VERSION_ERROR -8).
  std::int64_t Inflate(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

 private:
  int windowBits_;
  z_stream stream_{};
  bool ready_ = false;
};
