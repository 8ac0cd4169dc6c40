#pragma once
// How both visualisation controls draw: vertical bars rising from the bottom of their client
// area in clLime over a plain background.

#include <vector>

#include "platform/vcl/Canvas.h"

namespace glimmet {

constexpr int kBarCount = 16;

// Fills `area` with `background`, then one bar per level (0..1 of the area's height), the bars
// sharing the width with a one-pixel gap between them.
void PaintLevelBars(TCanvas* canvas, const TRect& area, const std::vector<double>& levels,
                    TColor background);

}  // namespace glimmet
