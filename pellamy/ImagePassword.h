#pragma once
// The user's password as the protected image formats take it: the low byte of each UTF-16 unit,
// up to the first zero byte and at most 31 bytes. The bytes are wiped when the object goes.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

class ImagePassword {
 public:
  static constexpr std::size_t kMaxLength = 31;

  explicit ImagePassword(std::u16string_view text);
  ~ImagePassword();
  ImagePassword(const ImagePassword&) = delete;
  ImagePassword& operator=(const ImagePassword&) = delete;

  std::span<const std::uint8_t> Bytes() const { return {block_.data(), length_}; }
  // The bytes followed by zeros, 32 in all.
  const std::array<std::uint8_t, 32>& Block() const { return block_; }

 private:
  std::array<std::uint8_t, 32> block_{};
  std::size_t length_ = 0;
};
