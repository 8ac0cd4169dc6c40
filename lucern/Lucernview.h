#pragma once
// Rendering of the image view: window pixels mapped to picture coordinates by zoom and centre, the
// mask and background styles, the picture outline and the window frame.

#include <array>

#include "lucern/Lucernimage.h"
#include "platform/vcl/rtl/Colors.h"

// The view properties the renderer reads.
struct LucernView {
  double centerX = 0.0;
  double centerY = 0.0;
  double zoom = 1.0;
  bool showBorder = true;
  LONG windowStyle = 2;  // 0 none, 1 raised, 2 sunken, 3 etched
  LONG maskStyle = 4;    // 0 ignored, 1 blended, 2 edge, 3 to 13 edge and pattern 1 to 11
  OLE_COLOR maskColor = 255;
  LONG backStyle = 1;  // 0 black, 1 BackColor, 2 to 12 pattern in two shades, else unwritten
  OLE_COLOR backColor = 0;
};

struct VisibleRect {
  double left;
  double top;
  double right;
  double bottom;
};

// 13 patterns of 8 x 8 cells, [pattern][row counted from the bottom][column], 1 meaning set.
extern const BYTE FillPatterns[13][8][8];

// The picture area a width x height window shows.
VisibleRect GetVisibleRect(const LucernView& view, int width, int height);

// The working rows of a rendering, kept by a view from one rendering to the next so that drawing
// frame after frame allocates nothing: each piece grows to the widest view drawn.
struct RenderMemory {
  std::array<LucernBytes, 8> bytes;
  std::array<std::vector<int, UninitializedAllocator<int>>, 3> ints;
};

// Renders a width x height view with 3 or 4 bytes per pixel (blue, green, red; a fourth byte is
// left alone) into a bottom-up buffer whose rows are padded to a multiple of 4 bytes. False when
// the buffer is null or a size is not positive.
bool RenderView(const LucernView& view, const LucernImage& image, int width, int height,
                int bytesPerPixel, BYTE* buffer, RenderMemory& memory);
// The same with memory for this rendering alone.
bool RenderView(const LucernView& view, const LucernImage& image, int width, int height,
                int bytesPerPixel, BYTE* buffer);

// The system colour indexes of a WindowStyle frame: outer top and left, inner top and left, outer
// bottom and right, inner bottom and right. False for a style that draws no frame.
bool FrameColors(LONG windowStyle, int colors[4]);

// The row length in bytes of such a buffer.
inline std::int64_t RenderStride(int width, int bytesPerPixel) {
  return (std::int64_t{width} * bytesPerPixel + 3) / 4 * 4;
}
