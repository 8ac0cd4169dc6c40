// The writers' side of the password schemes, for protected test images. DES is declared through
// libcrypto's 1.1.1 interface (OPENSSL_API_COMPAT, set by the build for this file).

#include <openssl/des.h>
#include <zlib.h>

#include <algorithm>

#include "pellamy/DesKey.h"
#include "pellamy/PermutationTables.h"
#include "pellamy/tests/ImageFixtures.h"

namespace ImageFixtures {
namespace {

// Builds protected .daa and .uif test images by running each password scheme in the writing
// direction, so that a reader has something to undo. Both builders widen the password byte by byte
// into an ImagePassword and derive their key material from it: permutation tables that move
// nibbles about, or a DES key. That material stays on the builder's stack and is captured by
// reference in the callback handed to DaaFile or UifFile, so the callback must not be kept beyond
// that call.
std::u16string Widen(const std::string& text) {
  std::u16string wide;
  for (unsigned char byte : text) wide += static_cast<char16_t>(byte);
  return wide;
}

void PutLe32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint8_t Nibble(const std::uint8_t* bytes, std::size_t position) {
  // Even positions are low halves and odd ones high halves: position 5 is the high nibble of byte
  // 2.
  return position % 2 == 1 ? bytes[position / 2] >> 4 : bytes[position / 2] & 0x0F;
}

// The inverse of the reader's unscrambling: nibble 2i of the output takes the input's nibble
// table[2i], nibble 2i + 1 the input's nibble table[2i + 1].
void Scramble(const PermutationTables& tables, Bytes& data) {
  for (std::size_t at = 0; at < data.size(); at += PermutationTables::kTables) {
    // The last piece may be shorter than kTables, and the table is chosen by the piece's actual
    // length.
    const std::size_t m = std::min(PermutationTables::kTables, data.size() - at);
    // The copy is needed because the output overwrites the bytes that later nibbles are still
    // taken from.
    const Bytes plain(data.begin() + at, data.begin() + at + m);
    const auto table = tables.Table(m);
    for (std::size_t i = 0; i < m; ++i)
      data[at + i] = static_cast<std::uint8_t>(Nibble(plain.data(), table[2 * i]) |
                                               Nibble(plain.data(), table[2 * i + 1]) << 4);
  }
}

}  // namespace

Bytes ProtectedDaaFile(const Bytes& volume, const std::string& password,
                       std::uint32_t encryptionType, std::uint32_t chunkSize) {
  // Type 3 fills its 144 bytes with the type at 0, a checksum at 12 and the 128-byte key from 16;
  // other types carry just the type.
  Bytes encryption(encryptionType == 3 ? 144 : 8, 0);
  PutLe32(encryption, 0, encryptionType);
  if (encryptionType != 3) return DaaFile(volume, chunkSize, encryption, {});
  const ImagePassword narrowed(Widen(password));
  PermutationTables tables;
  tables.BuildPermutationTables(narrowed);
  Bytes key(128);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 37 + 5);
  // The checksum covers the plain key, so it has to be taken before Scramble rewrites the key in
  // place.
  PutLe32(encryption, 12, crc32(0, key.data(), static_cast<uInt>(key.size())));
  Scramble(tables, key);
  std::copy(key.begin(), key.end(), encryption.begin() + 16);
  return DaaFile(volume, chunkSize, encryption,
                 [&tables](Bytes& chunk) { Scramble(tables, chunk); });
}

Bytes ProtectedUifFile(const std::vector<UifBlockSpec>& blocks, const std::string& password,
                       std::uint16_t kind) {
  const ImagePassword narrowed(Widen(password));
  const auto key = DesKey::MakeDesKey(narrowed);
  DES_cblock block;
  std::copy(key.begin(), key.end(), block);
  DES_key_schedule schedule;
  DES_set_key_unchecked(&block, &schedule);
  return UifFile(blocks, kind, [&schedule](Bytes& data) {
    // Each 8-byte block is encrypted on its own and a shorter tail stays plain: of 20 bytes, the
    // last 4 are unchanged.
    for (std::size_t at = 0; at + 8 <= data.size(); at += 8) {
      auto* piece = reinterpret_cast<DES_cblock*>(data.data() + at);
      DES_ecb_encrypt(piece, piece, &schedule, DES_ENCRYPT);
    }
  });
}

}  // namespace ImageFixtures
