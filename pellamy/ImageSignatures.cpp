/*
 * Matches the start of a byte view against patterns that may hold zero bytes, which is why lengths
 * come from string_view.
 */
#include "pellamy/ImageSignatures.h"

#include <algorithm>
#include <cstring>

bool StartsWith(ByteView bytes, std::string_view pattern) {
  // The size test comes first, so memcmp never reads past a short view.
  return bytes.size() >= pattern.size() &&
         std::memcmp(bytes.data(), pattern.data(), pattern.size()) == 0;
}

bool StartsWithRepeated(ByteView bytes, std::size_t count, std::uint8_t value) {
  return bytes.size() >= count &&
         std::all_of(bytes.begin(), bytes.begin() + count, [value](auto b) { return b == value; });
}

bool IsVolumeDescriptorHeader(ByteView bytes) {
  return StartsWith(bytes, kIsoDescriptorHeader) || StartsWith(bytes, kUdfDescriptorHeader);
}
