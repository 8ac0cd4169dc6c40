// Bytes as a ".uif" image, parsed in memory as the reader parses the file: the trailer, for a
// protected image the trailer copy decrypted with a key set once, the block list's header, and
// the list inflated and read into blocks. Thousands of inputs a second, where the end-to-end
// target folds a password into a key and reads the whole image through files for each.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "pellamy/DesKey.h"
#include "pellamy/ImageCodec.h"
#include "pellamy/UifLayout.h"
#include "pellamy/tests/ImageFixtures.h"

namespace {

// From the protected fixture's password, so that its seed unlocks.
DesKey& Key() {
  static DesKey key;
  return key;
}

// The block list at `listOffset`, decrypted with the key when it is protected, into blocks.
void ReadList(std::span<const std::uint8_t> file, std::uint64_t listOffset, std::int64_t sectorSize,
              bool encrypted) {
  const auto fileSize = static_cast<std::int64_t>(file.size());
  if (listOffset > file.size() || file.size() - listOffset < kUifListHeaderSize) return;
  const auto header = file.subspan(listOffset).first<kUifListHeaderSize>();
  if (!IsUifBlockList(header)) return;
  const auto place = ParseUifListHeader(header, listOffset, fileSize);
  if (!place) return;
  std::vector<std::uint8_t> packed(file.begin() + place->start, file.begin() + place->start + place->packedLength);
  if (encrypted) Key().DesDecryptBlocks(packed);
  std::vector<std::uint8_t> list(static_cast<std::size_t>(place->count * kUifEntrySize));
  static ImageCodec codec(15);
  if (!codec.Init()) std::abort();
  UifImage uif;
  if (codec.Inflate(packed, list) == static_cast<std::int64_t>(list.size()))
    ParseUifBlocks(list, sectorSize, fileSize, uif);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string password = ImageFixtures::MakeFixture("uif-protected").password;
  Key().Set(DesKey::MakeDesKey(ImagePassword(std::u16string(password.begin(), password.end()))));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  if (size < kUifTrailerSize) return 0;
  const auto fields = ParseUifTrailer(file.last<kUifTrailerSize>());
  if (!fields || fields->sectorSize == 0 || !UifImageBytes(fields->sectorCount, fields->sectorSize) ||
      fields->listOffset > size - 16)
    return 0;
  const auto head = file.subspan(fields->listOffset).first<8>();
  if (std::memcmp(head.data(), "bsdr", 4) != 0) {
    ReadList(file, fields->listOffset, fields->sectorSize, false);
    return 0;
  }
  // Protected: the trailer copy behind the "bsdr" block's header names the list.
  if (UifLe(&head[4], 4) != kUifTrailerSize || size - fields->listOffset < 8 + kUifTrailerSize) return 0;
  std::array<std::uint8_t, kUifTrailerSize> copy;
  const auto stored = file.subspan(fields->listOffset + 8).first<kUifTrailerSize>();
  std::copy(stored.begin(), stored.end(), copy.begin());
  Key().DesDecryptBlocks(copy);
  const auto inner = ParseUifTrailer(copy);
  if (inner && inner->sectorSize != 0 && inner->listOffset <= INT64_MAX)
    ReadList(file, inner->listOffset + 8 + kUifTrailerSize, inner->sectorSize, true);
  return 0;
}
