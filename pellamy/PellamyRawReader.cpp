// The raw sector reader: delivers the user data of raw sectors, skipping headers and trailers.
// It reads the raw bytes in large runs and copies the user data out of them; the file pointer
// ends where reading piece by piece would leave it.

#include <algorithm>
#include <cstring>

#include "pellamy/ImageFile.h"
#include "pellamy/Pellamy.h"

namespace {

constexpr std::int64_t kRawRunSize = 1 << 20;

}  // namespace

// Sectors count from the end of a ".pdi" header; the other formats' pregaps are whole sectors.
std::int64_t CPellamy::RawSectorOrigin() const { return imageType_ == 4 ? kPdiHeaderSize : 0; }

void CPellamy::ReadRawSectors(HANDLE handle, void* buffer, DWORD n, DWORD* bytesRead, void*,
                              VARIANT_BOOL* result) {
  FileSource source(handle);
  ReadRawSectorsFrom(source, buffer, n, bytesRead, result);
}

void CPellamy::ReadRawSectorsFrom(ByteSource& source, void* buffer, DWORD n, DWORD* bytesRead,
                                  VARIANT_BOOL* result) {
  if (bytesRead) *bytesRead = 0;
  const std::int64_t R = geometry_.rawSectorSize, B = geometry_.skipBefore,
                     U = geometry_.userDataSize, A = geometry_.skipAfter;
  if (n == 0 || U <= 0) return;
  const std::int64_t position = source.Position();
  if (position < 0) {
    if (result) *result = VARIANT_FALSE;
    return;
  }

  // The first user byte at or after the file pointer: a pointer inside a header or trailer
  // starts at the next sector's user data.
  const std::int64_t relative = position - RawSectorOrigin();
  const std::int64_t p = relative % R;
  std::int64_t next = position, leftInSector = U;
  if (relative < 0)
    next = RawSectorOrigin() + B;
  else if (p < B)
    next += B - p;
  else if (p < B + U)
    leftInSector = U - (p - B);
  else
    next += R - p + B;

  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int64_t delivered = 0, end = next;
  bool sectorEnded = false;
  while (delivered < n) {
    // The raw bytes from `next` up to the last user byte still wanted, at most one run.
    const std::int64_t wanted = n - delivered;
    std::int64_t span = wanted;
    if (wanted > leftInSector) {
      const std::int64_t rest = wanted - leftInSector - 1;
      span = leftInSector + A + B + (rest / U) * R + rest % U + 1;
    }
    span = std::min(span, kRawRunSize);
    rawRun_.resize(static_cast<std::size_t>(span));
    DWORD got = 0;
    const bool read = source.Seek(next) && source.Read(rawRun_.data(), static_cast<DWORD>(span), &got);
    if (result) *result = read ? VARIANT_TRUE : VARIANT_FALSE;

    std::int64_t offset = 0;
    while (delivered < n && offset < got) {
      const std::int64_t piece = std::min({leftInSector, n - delivered, std::int64_t{got} - offset});
      std::memcpy(out + delivered, rawRun_.data() + offset, static_cast<std::size_t>(piece));
      delivered += piece;
      offset += piece;
      leftInSector -= piece;
      end = next + offset;
      sectorEnded = leftInSector == 0;
      if (sectorEnded) {
        offset += A + B;
        leftInSector = U;
      }
    }
    next += offset;
    if (!read || got < span) break;
  }
  // Behind the last user byte, or behind the trailer when the request ended a sector's data.
  source.Seek(delivered == n && sectorEnded ? end + A : end);
  if (bytesRead) *bytesRead = static_cast<DWORD>(delivered);
}
