#pragma once
// The DES key of a protected ".uif" image, folded from the password, and ECB decryption with it.
// The key schedule is wiped when the key is cleared or goes.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "pellamy/ImagePassword.h"

struct DES_ks;  // libcrypto's key schedule

class DesKey {
 public:
  DesKey();
  ~DesKey();
  DesKey(const DesKey&) = delete;
  DesKey& operator=(const DesKey&) = delete;

  // The password block read as four little-endian 64-bit numbers, summed modulo 2^64; parity bits
  // are neither checked nor set.
  static std::array<std::uint8_t, 8> MakeDesKey(const ImagePassword& password);

  // Sets up the key schedule; false when there is no memory for it.
  bool Set(const std::array<std::uint8_t, 8>& key);
  void Clear();
  bool IsSet() const { return schedule_ != nullptr; }

  // Decrypts every whole 8-byte block in place; the bytes after the last whole block, and
  // everything when no key is set, stay as they are.
  void DesDecryptBlocks(std::span<std::uint8_t> data) const;

 private:
  std::unique_ptr<DES_ks> schedule_;
};
