/*
 * Fills a zeroed 32-byte block, so at least one zero remains, and wipes it with OPENSSL_cleanse,
 * which optimization cannot drop.
 */
#include "pellamy/ImagePassword.h"

#include <openssl/crypto.h>

ImagePassword::ImagePassword(std::u16string_view text) {
  for (char16_t unit : text) {
    const auto byte = static_cast<std::uint8_t>(unit & 0xFF);
    if (byte == 0 || length_ == kMaxLength) break;
    block_[length_++] = byte;
  }
}

ImagePassword::~ImagePassword() { OPENSSL_cleanse(block_.data(), block_.size()); }
