#pragma once
// The loudness of an audio array in equal stretches of its frames, for level bars.

#include <cstdint>
#include <span>
#include <vector>

namespace glimmet {

// `count` peak levels in 0..1 (full scale 1), one per equal stretch of the array's frames, the
// loudest channel counting; all 0 for an array without samples or with an unusable header.
std::vector<double> PeakLevels(std::span<const uint8_t> audioArray, int count);

}  // namespace glimmet
