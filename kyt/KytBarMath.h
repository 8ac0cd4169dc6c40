#pragma once
// The arithmetic of the bar controls: sums and products of positions are formed wider than int
// and saturated, so extreme ranges, sizes and intervals never wrap.

#include <cstdint>

int SaturateToInt(std::int64_t Value);
// A × B div C in 128 bits, truncated toward zero; C is not 0.
int ScaledToInt(std::int64_t A, std::int64_t B, std::int64_t C);
std::int64_t MulDivTruncated(std::int64_t A, std::int64_t B, std::int64_t C);
// A × B / C rounded half away from zero; C is not 0.
std::int64_t MulDivRounded(std::int64_t A, std::int64_t B, std::int64_t C);
