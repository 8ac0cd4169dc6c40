/*
 * Intersects and joins half-open rectangles.
 */
#include "platform/vcl/rtl/Types.h"

#include <algorithm>

TRect IntersectRect(const TRect& a, const TRect& b) {
  TRect r(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom));
  // Inputs that are apart or merely touch give all zeros, not inverted edges.
  return r.IsEmpty() ? TRect() : r;
}

TRect UnionRect(const TRect& a, const TRect& b) {
  // An empty rectangle's position must not stretch the union.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}
