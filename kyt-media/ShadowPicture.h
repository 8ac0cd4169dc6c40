#pragma once
// The form shadow's pictures as plain pixel arrays: 32-bit B, G, R, A pixels, rows bottom-up.
// Every index is kept inside its picture whatever the skin says.

#include <cstdint>
#include <vector>

#include "platform/vcl/rtl/Types.h"

using TShadowPixels = std::vector<std::uint32_t>;

// Where a shadow's alpha picture comes from in its skin picture, and how it stretches.
struct TShadowGeometry {
  TRect SkinRect;  // clipped to the picture; empty when nothing of it lies inside
  TPoint LeftTop;  // the left-top stretch point, inside the alpha picture
  int RightMargin = 0, TopMargin = 0;  // width - x and height - y of the right-bottom point
};
// From a section's "skinrect", "lefttoppoint" and "rightbottompoint" and the picture's size.
TShadowGeometry ShadowGeometry(const TRect& SkinRect, const TPoint& LeftTop,
                               const TPoint& RightBottom, int PictureWidth, int PictureHeight);
// A section's spacing kept within +-MaxShadowSpacing: no shadow sticks out further, and the
// shadow window's rectangle and picture stay within reach whatever a skin says.
constexpr int MaxShadowSpacing = 1024;
int ShadowSpacing(int Spacing);
// Size - Coordinate (the margin a right-bottom point leaves), kept within 0..Size.
int MarginOf(int Size, int Coordinate);
// The stretch values of a Width x Height alpha picture, clamped into it.
void ClampStretch(int Width, int Height, TPoint& LeftTop, int& RightMargin, int& TopMargin);

// The premultiplied buffer: the alpha is the alpha picture's blue byte; with HideOpaquePixels a
// fully opaque alpha gives a clear pixel (where the form itself stands); otherwise Alpha scales
// it (a * Alpha shr 8) unless it is 255. Empty unless both pictures hold Count pixels.
TShadowPixels PremultiplyShadow(const TShadowPixels& Colour, const TShadowPixels& AlphaPicture,
                                std::size_t Count, bool HideOpaquePixels, int Alpha);

// A W x H shadow from the Width x Height buffer: one middle column and one middle row repeated.
// Rows count from the bottom, so the left-top point's y bounds the bottom band and the top
// margin the top band. Empty when W or H is below 1 or the buffer is not Width x Height.
TShadowPixels RenderShadowPixels(const TShadowPixels& Buffer, int Width, int Height, TPoint LeftTop,
                                 int RightMargin, int TopMargin, int W, int H);
