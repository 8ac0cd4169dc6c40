/*
 * Multiplies and divides 64-bit values in 128-bit arithmetic, then clamps the quotient to the
 * range of the return type.
 */
#include "kyt/KytBarMath.h"

#include <algorithm>
#include <limits>

namespace {

template <class T>
T Clamped(__int128 Value) {
  return static_cast<T>(
      std::clamp<__int128>(Value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

}  // namespace

int SaturateToInt(std::int64_t Value) { return Clamped<int>(Value); }

int ScaledToInt(std::int64_t A, std::int64_t B, std::int64_t C) {
  return Clamped<int>(static_cast<__int128>(A) * B / C);
}

std::int64_t MulDivTruncated(std::int64_t A, std::int64_t B, std::int64_t C) {
  return Clamped<std::int64_t>(static_cast<__int128>(A) * B / C);
}

std::int64_t MulDivRounded(std::int64_t A, std::int64_t B, std::int64_t C) {
  __int128 product = static_cast<__int128>(A) * B, divisor = C;
  // Making the divisor positive leaves the sign to the product, which then picks the rounding
  // direction: -7 × 1 / 2 becomes (-7 - 1) / 2 = -4.
  if (divisor < 0) product = -product, divisor = -divisor;
  const __int128 half = divisor / 2;
  return Clamped<std::int64_t>(product >= 0 ? (product + half) / divisor
                                            : (product - half) / divisor);
}
