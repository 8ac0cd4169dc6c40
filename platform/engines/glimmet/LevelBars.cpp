/*
 * Fills the area first and then draws the bars over it, working out each edge from the full width
 * so that rounding doesn't add up.
 */
#include "platform/engines/glimmet/LevelBars.h"

#include <algorithm>
#include <cmath>

#include "platform/vcl/GraphicsObjects.h"

namespace glimmet {

void PaintLevelBars(TCanvas* canvas, const TRect& area, const std::vector<double>& levels,
                    TColor background) {
  canvas->Brush()->SetColor(background);
  canvas->FillRect(area);
  if (levels.empty()) return;
  const int count = static_cast<int>(levels.size());
  const int height = area.Height();
  canvas->Brush()->SetColor(clLime);
  for (int i = 0; i < count; ++i) {
    const int left = area.Left + area.Width() * i / count;
    // At width 160 with 16 bars, bar 1 gets left 10 and right 19, filling columns 10 to 18.
    const int right = area.Left + area.Width() * (i + 1) / count - 1;  // one-pixel gap
    const int barHeight = static_cast<int>(std::lround(std::clamp(levels[i], 0.0, 1.0) * height));
    // A bar with no column left after the gap is skipped.
    if (right <= left || barHeight <= 0) continue;
    canvas->FillRect(TRect(left, area.Bottom - barHeight, right, area.Bottom));
  }
}

}  // namespace glimmet
