/*
 * Gives small integer value types that start at zero, compare member by member and can be used in
 * constant expressions. TRect stores edges as given and does not reorder them, so its helpers must
 * cope with inverted ones.
 */
#pragma once
// Points, rectangles and sizes as the class library passes them. Rectangles are half-open:
// Right and Bottom lie just outside.

#include "platform/win/WinTypes.h"

struct TPoint {
  int X = 0;
  int Y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int x, int y) : X(x), Y(y) {}
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int left, int top, int right, int bottom)
      : Left(left), Top(top), Right(right), Bottom(bottom) {}
  constexpr TRect(TPoint topLeft, TPoint bottomRight)
      : Left(topLeft.X), Top(topLeft.Y), Right(bottomRight.X), Bottom(bottomRight.Y) {}
  // Negative when the edges are inverted; check IsEmpty before using it as an extent.
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(TPoint p) const {
    // Rect(0, 0, 10, 10) contains (9, 9) but not (10, 10), so neighbours sharing an edge share no
    // point.
    return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
  }
  // Two empty rectangles with different edges are unequal.
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(int x, int y) { return {x, y}; }
constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
// Takes extents where Rect takes edges: Bounds(10, 20, 30, 40) ends at 40 and 60.
constexpr TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}
constexpr bool PtInRect(const TRect& r, TPoint p) { return r.Contains(p); }
TRect IntersectRect(const TRect& a, const TRect& b);
TRect UnionRect(const TRect& a, const TRect& b);
