// The one unit that calls libcrypto's DES routines. They are declared through the 1.1.1 interface
// (OPENSSL_API_COMPAT, set by the build for this file), which libcrypto 3 still provides without
// the legacy provider.

#include "pellamy/DesKey.h"

#include <openssl/crypto.h>
#include <openssl/des.h>

#include <new>

DesKey::DesKey() = default;

DesKey::~DesKey() { Clear(); }

std::array<std::uint8_t, 8> DesKey::MakeDesKey(const ImagePassword& password) {
  std::uint64_t sum = 0;
  const auto& block = password.Block();
  for (std::size_t word = 0; word < 4; ++word) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | block[word * 8 + i];
    sum += value;
  }
  std::array<std::uint8_t, 8> key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(sum >> (8 * i));
  return key;
}

bool DesKey::Set(const std::array<std::uint8_t, 8>& key) {
  Clear();
  schedule_.reset(new (std::nothrow) DES_key_schedule);
  if (!schedule_) return false;
  DES_cblock block;
  std::copy(key.begin(), key.end(), block);
  DES_set_key_unchecked(&block, schedule_.get());
  OPENSSL_cleanse(block, sizeof block);
  return true;
}

void DesKey::Clear() {
  if (schedule_) OPENSSL_cleanse(schedule_.get(), sizeof(DES_key_schedule));
  schedule_.reset();
}

void DesKey::DesDecryptBlocks(std::span<std::uint8_t> data) const {
  if (!schedule_) return;
  for (std::size_t at = 0; at + 8 <= data.size(); at += 8) {
    auto* block = reinterpret_cast<DES_cblock*>(data.data() + at);
    DES_ecb_encrypt(block, block, schedule_.get(), DES_DECRYPT);
  }
}
