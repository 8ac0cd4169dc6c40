// The raw sector reader: delivers the user data of raw sectors, skipping headers and trailers.

#include <algorithm>

#include "pellamy/ImageFile.h"
#include "pellamy/Pellamy.h"

// Sectors count from the end of a ".pdi" header; the other formats' pregaps are whole sectors.
std::int64_t CPellamy::RawSectorOrigin() const { return imageType_ == 4 ? kPdiHeaderSize : 0; }

void CPellamy::ReadRawSectors(HANDLE handle, void* buffer, DWORD n, DWORD* bytesRead, void*,
                              VARIANT_BOOL* result) {
  if (bytesRead) *bytesRead = 0;
  const std::int64_t R = geometry_.rawSectorSize, B = geometry_.skipBefore,
                     U = geometry_.userDataSize, A = geometry_.skipAfter;
  if (n == 0 || U <= 0) return;
  const std::int64_t position = FilePosition(handle);
  if (position < 0) {
    if (result) *result = VARIANT_FALSE;
    return;
  }

  // Step to the next user byte: a pointer inside a header or trailer starts at the next user data.
  const std::int64_t p = (position - RawSectorOrigin()) % R;
  std::int64_t leftInSector = U;
  if (p < B)
    SeekFile(handle, B - p, FILE_CURRENT);
  else if (p < B + U)
    leftInSector = U - (p - B);
  else
    SeekFile(handle, R - p + B, FILE_CURRENT);

  auto* out = static_cast<std::uint8_t*>(buffer);
  DWORD delivered = 0;
  for (;;) {
    const DWORD piece = static_cast<DWORD>(std::min<std::int64_t>(leftInSector, n - delivered));
    DWORD got = 0;
    const BOOL read = ::ReadFile(handle, out + delivered, piece, &got, nullptr);
    if (result) *result = read ? VARIANT_TRUE : VARIANT_FALSE;
    delivered += got;
    if (!read || got < piece) break;
    const bool sectorEnded = piece == leftInSector;
    if (delivered == n) {
      if (sectorEnded && A > 0) SeekFile(handle, A, FILE_CURRENT);
      break;
    }
    if (A + B > 0) SeekFile(handle, A + B, FILE_CURRENT);
    leftInSector = U;
  }
  if (bytesRead) *bytesRead = delivered;
}
