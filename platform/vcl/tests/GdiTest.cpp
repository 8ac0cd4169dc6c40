/*
 * Draws small pictures through the GDI functions, the canvas and bitmap classes and the image
 * list, then reads single pixels or whole bitmaps back and compares them with exact values. Most
 * GDI tests draw on a Surface, which couples a memory DC with its own 32-bit bitmap and gives both
 * back when it goes out of scope. Pens, fonts and brushes follow one order throughout: create,
 * select, draw, select the old object again, delete. COLORREF values hold red in the lowest byte
 * while bitmap words hold blue there, so the two kinds of reading use different constants.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Gdi.h"

namespace {

// A memory DC with a W x H bitmap filled with one colour; pixels are read as COLORREF.
struct Surface {
  Surface(int width, int height, COLORREF fill = RGB(255, 255, 255)) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    // The DC's first bitmap is kept because the destructor has to select it again.
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  ~Surface() {
    // Order matters: GDI does not delete a bitmap that is still selected into a DC, so the old one
    // goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  // Reads the whole bitmap as 32-bit words, fourth byte included, which GetPixel does not show.
  std::vector<DWORD> Words() const {
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    BITMAPINFO header{};
    // The negative height asks for top-down rows, so pixel (x, y) is words[y * width + x].
    header.bmiHeader = {40, info.bmWidth, -info.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> words(static_cast<size_t>(info.bmWidth * info.bmHeight));
    GetDIBits(dc, bitmap, 0, info.bmHeight, words.data(), &header, DIB_RGB_COLORS);
    return words;
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

TEST(Gdi, SystemColoursComeFromTheClassicTable) {
  EXPECT_EQ(ColorToRGB(clBtnFace), 0x00C8D0D4u);
  EXPECT_EQ(ColorToRGB(clRed), 0x000000FFu);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  // The colour table is shared by the whole program, so the change has to be undone by
  // ResetSysColors before other tests read it.
  SetSysColor(COLOR_BTNFACE, RGB(1, 2, 3));
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(1, 2, 3));
  ResetSysColors();
  EXPECT_EQ(ColorToRGB(clBtnFace), 0x00C8D0D4u);
}

TEST(Gdi, GetDIBitsOfTwoByTwoGivesTheBottomRowFirst) {
  Surface s(2, 2);
  SetPixel(s.dc, 0, 0, RGB(1, 0, 0));
  SetPixel(s.dc, 1, 0, RGB(2, 0, 0));
  SetPixel(s.dc, 0, 1, RGB(3, 0, 0));
  SetPixel(s.dc, 1, 1, RGB(4, 0, 0));
  BITMAPINFO info{};
  // A positive height means bottom-up rows, so the first 8 bytes are the row y = 1.
  info.bmiHeader = {40, 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::array<BYTE, 16> bytes{};
  ASSERT_EQ(GetDIBits(s.dc, s.bitmap, 0, 2, bytes.data(), &info, DIB_RGB_COLORS), 2);
  // Blue, green, red, fourth byte; bottom row (3, 4) first; drawing leaves the fourth byte 0.
  EXPECT_EQ(bytes[2], 3);
  // Red is the third byte of a pixel: the second pixel of the bottom row starts at byte 4, so its
  // red is byte 6.
  EXPECT_EQ(bytes[6], 4);
  EXPECT_EQ(bytes[10], 1);
  EXPECT_EQ(bytes[14], 2);
  EXPECT_EQ(bytes[3], 0);
}

TEST(Gdi, DibWritesKeepTheFourthByte) {
  Surface s(2, 1);
  const std::array<BYTE, 8> bytes = {10, 20, 30, 0x7F, 40, 50, 60, 0xFF};
  BITMAPINFO info{};
  info.bmiHeader = {40, 2, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // The result is the number of rows set, here 1.
  EXPECT_EQ(SetDIBitsToDevice(s.dc, 0, 0, 2, 1, 0, 0, 0, 1, bytes.data(), &info, DIB_RGB_COLORS), 1);
  // Bytes 10, 20, 30, 0x7F are 0A, 14, 1E, 7F, which read as a little-endian word give 0x7F1E140A.
  EXPECT_EQ(s.Words()[0], 0x7F1E140Au);
  EXPECT_EQ(s.Words()[1], 0xFF3C3228u);
}

// StretchDIBits from a 3 x 3 picture whose pixel in row r, column c is 3 r + c + 1 (black beyond
// it), stored top-down or bottom-up; a bottom-up DIB counts the source's y from its bottom row.
TEST(Gdi, StretchDIBitsTakesTheSourceRectangleTheRightWayUp) {
  struct Case {
    bool bottomUp;
    int x, y, width, height, destWidth, destHeight;
    std::vector<DWORD> expected;  // the destination's rows from (0, 0)
  };
  // Row 1 of the picture is 4, 5, 6 and row 2 is 7, 8, 9. Top-down, the lower right 2 x 2 block
  // starts at y = 1; bottom-up, the same block starts at y = 0, because y counts from the bottom
  // row. Both must give 5, 6, 8, 9.
  const Case cases[] = {
      {false, 0, 0, 3, 3, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {true, 0, 0, 3, 3, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {false, 1, 1, 2, 2, 2, 2, {5, 6, 8, 9}},
      {true, 1, 0, 2, 2, 2, 2, {5, 6, 8, 9}},
      {true, 0, 1, 3, 2, 3, 2, {1, 2, 3, 4, 5, 6}},
      {false, 2, 0, 2, 1, 2, 1, {3, 0}},   // partly outside the picture
      {true, 0, 0, 1, 1, 2, 2, {7, 7, 7, 7}},  // stretched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.bottomUp ? "bottom-up " : "top-down ") << c.x << "," << c.y);
    // Picture row 0 goes to memory row 2 when stored bottom-up and to memory row 0 when stored
    // top-down, so both layouts show the same picture.
    std::vector<DWORD> memory(9);
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) memory[(c.bottomUp ? 2 - row : row) * 3 + column] = 3 * row + column + 1;
    BITMAPINFO info{};
    info.bmiHeader = {40, 3, c.bottomUp ? 3 : -3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    Surface s(4, 4);
    // The result is 3, the height of the DIB, in each case, even where the source rectangle takes
    // only one or two rows.
    EXPECT_EQ(StretchDIBits(s.dc, 0, 0, c.destWidth, c.destHeight, c.x, c.y, c.width, c.height, memory.data(), &info,
                            DIB_RGB_COLORS, SRCCOPY),
              3);
    const std::vector<DWORD> words = s.Words();
    std::vector<DWORD> drawn;
    // The surface is 4 pixels wide whatever the destination size, hence row * 4. The mask drops
    // the fourth byte, which is not under test here.
    for (int row = 0; row < c.destHeight; ++row)
      for (int column = 0; column < c.destWidth; ++column) drawn.push_back(words[row * 4 + column] & 0x00FFFFFF);
    EXPECT_EQ(drawn, c.expected);
  }
}

TEST(Gdi, LineToLeavesOutTheEndPoint) {
  Surface s(10, 3);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(s.dc, pen);
  MoveToEx(s.dc, 1, 1, nullptr);
  // From x = 1 to x = 6 the line covers pixels 1 to 5, so lines drawn one after another do not
  // paint their joint twice.
  LineTo(s.dc, 6, 1);
  SelectObject(s.dc, old);
  DeleteObject(pen);
  EXPECT_EQ(s.At(0, 1), RGB(255, 255, 255));
  EXPECT_EQ(s.At(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(s.At(5, 1), RGB(0, 0, 0));
  EXPECT_EQ(s.At(6, 1), RGB(255, 255, 255));
}

// Draws a polyline with a one-pixel pen, dotted ones with an opaque background so both runs show.
void DrawPolyline(HDC dc, UINT style, const std::vector<POINT>& points) {
  HPEN pen = CreatePen(style, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  // In opaque mode the gaps of a dotted pen are painted red, so a shifted pattern shows up in both
  // colours.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 0, 0));
  Polyline(dc, points.data(), static_cast<int>(points.size()));
  // The pen has to leave the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The pixels of a W x H surface against those of a larger one whose logical (0, 0) sits at
// (margin, margin): what the small device shows of a line must be what the large one drew there.
std::vector<COLORREF> Window(const Surface& s, int x, int y, int width, int height) {
  // Pixels are collected row by row, so two windows of equal size can be compared as plain
  // vectors.
  std::vector<COLORREF> pixels;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) pixels.push_back(s.At(x + column, y + row));
  return pixels;
}

TEST(Gdi, LinesCrossingTheDeviceEdgeDrawTheSamePixelsAsOnALargerDevice) {
  // The large surface shows logical x from -80 to 103 and y from -80 to 95. The points below stay
  // within -60 to 70 and -40 to 60, so nothing is cut off there and it can serve as the reference.
  constexpr int kWidth = 24, kHeight = 16, kMargin = 80;
  const std::vector<std::vector<POINT>> lines = {
      {{-30, 5}, {40, 9}},                     // shallow, both ends outside
      {{10, -40}, {14, 50}},                   // steep, downwards
      {{30, 20}, {-25, -7}},                   // shallow, up and left
      {{-5, 30}, {27, -19}},                   // steep, up and right
      {{-40, -40}, {60, 60}},                  // diagonal
      {{-50, 3}, {-20, 3}, {-20, 12}, {50, 12}},  // a first segment wholly outside moves the dots on
      {{5, 5}, {18, 11}},                      // wholly inside
      {{-60, -3}, {70, -3}},                   // wholly outside
  };
  // The dotted styles also check that a line entering the small device continues its pattern as if
  // the part outside had been drawn.
  for (UINT style : {PS_SOLID, PS_DOT, PS_DASHDOTDOT}) {
    for (size_t i = 0; i < lines.size(); ++i) {
      Surface small(kWidth, kHeight), large(kWidth + 2 * kMargin, kHeight + 2 * kMargin);
      // Logical (0, 0) now lies at device (80, 80), so both surfaces can be given the same points.
      SetViewportOrgEx(large.dc, kMargin, kMargin, nullptr);
      DrawPolyline(small.dc, style, lines[i]);
      DrawPolyline(large.dc, style, lines[i]);
      // GetPixel takes logical coordinates too. Without this reset the window would be read 80
      // pixels too far right and down.
      SetViewportOrgEx(large.dc, 0, 0, nullptr);
      EXPECT_EQ(Window(small, 0, 0, kWidth, kHeight), Window(large, kMargin, kMargin, kWidth, kHeight))
          << "style " << style << ", line " << i;
    }
  }
}

// A line from far outside draws on the device what a short piece of it starting on the same
// lattice point and the same place in the dot pattern draws, without walking its whole length.
TEST(Gdi, AHugeLineDrawsWhatItsNearPieceDraws) {
  struct Case {
    std::vector<POINT> huge, near;
    bool dotted;  // the near piece starts a whole number of dot periods (6) from the huge one
  };
  // In the first case the step runs along x: from -1000000000 to -202 is 999999798 pixels, which
  // is 6 * 166666633. The dot pattern is therefore in the same phase at the start of the near
  // piece. The y offset is half the x offset, so the slope and lattice points agree as well.
  const Case cases[] = {
      {{{-1000000000, -500000000}, {1000000000, 500000000}}, {{-202, -101}, {202, 101}}, true},
      {{{-500000000, 1000000000}, {500000000, -1000000000}}, {{-101, 202}, {101, -202}}, true},
      {{{1000000000, -1000000000}, {-1000000000, 1000000000}}, {{202, -202}, {-202, 202}}, true},
      {{{INT32_MIN, 3}, {INT32_MAX, 3}}, {{-50, 3}, {50, 3}}, false},
      {{{7, INT32_MAX}, {7, INT32_MIN}}, {{7, 50}, {7, -50}}, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    for (UINT style : {PS_SOLID, PS_DOT}) {
      // Where the table does not promise the same phase, only the solid line is compared.
      if (style == PS_DOT && !cases[i].dotted) continue;
      Surface huge(40, 30), near(40, 30);
      // With the origin at (20, 15) the device shows x from -20 to 19 and y from -15 to 14, so
      // both lines cross it from edge to edge.
      for (HDC dc : {huge.dc, near.dc}) SetViewportOrgEx(dc, 20, 15, nullptr);
      DrawPolyline(huge.dc, style, cases[i].huge);
      DrawPolyline(near.dc, style, cases[i].near);
      EXPECT_EQ(huge.Words(), near.Words()) << "case " << i << ", style " << style;
      // Comparing with an untouched surface makes sure the two pictures are not equal merely
      // because neither line was drawn.
      EXPECT_NE(near.Words(), Surface(40, 30).Words()) << "case " << i;
    }
  }
}

// Check boxes and radio buttons of the system's look: a square frame or a circle (the corners
// untouched), white inside, and the mark only when checked.
TEST(Gdi, CheckAndRadioFramesShowTheirMarkOnlyWhenChecked) {
  // The background gets a colour of its own, so a pixel that still has it was not drawn on.
  const COLORREF marker = RGB(1, 2, 3);
  struct Case {
    const char* name;
    UINT state;
    bool square, marked;
  } cases[] = {
      {"check", DFCS_BUTTONCHECK, true, false},
      {"checked", DFCS_BUTTONCHECK | DFCS_CHECKED, true, true},
      {"radio", DFCS_BUTTONRADIO, false, false},
      {"chosen radio", DFCS_BUTTONRADIO | DFCS_CHECKED, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(13, 13, marker);
    RECT r{0, 0, 13, 13};
    EXPECT_TRUE(DrawFrameControl(s.dc, &r, DFC_BUTTON, c.state));
    EXPECT_EQ(s.At(0, 0) == marker, !c.square);
    // A square frame covers its corner with the shadow colour, while the circle must leave the
    // corner as it was.
    EXPECT_EQ(s.At(0, 0), c.square ? GetSysColor(COLOR_BTNSHADOW) : marker);
    EXPECT_EQ(s.At(2, 6), GetSysColor(COLOR_WINDOW));
    // Only x from 4 to 9 and y from 3 to 9 is searched, which keeps the frame's own pixels out of
    // the count.
    int marks = 0;
    for (int y = 3; y < 10; ++y)
      for (int x = 4; x < 10; ++x) marks += s.At(x, y) == GetSysColor(COLOR_WINDOWTEXT);
    // The exact shape of the mark is left open: one pixel in the text colour is enough, and an
    // unmarked control must have none.
    EXPECT_EQ(marks > 0, c.marked);
  }
}

TEST(Gdi, OpaqueExtTextOutFillsWithTheBackgroundColour) {
  Surface s(8, 8);
  SetBkColor(s.dc, RGB(10, 20, 30));
  RECT rect{2, 2, 5, 6};
  // There is no text, so ETO_OPAQUE alone fills the rectangle.
  ExtTextOutW(s.dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  EXPECT_EQ(s.At(2, 2), RGB(10, 20, 30));
  EXPECT_EQ(s.At(4, 5), RGB(10, 20, 30));
  // The right and bottom edges are exclusive: the fill covers x from 2 to 4 and y from 2 to 5.
  EXPECT_EQ(s.At(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(s.At(4, 6), RGB(255, 255, 255));
}

TEST(Gdi, FocusRectangleAndNotXorLineDrawnTwiceRestoreEveryPixel) {
  Surface s(20, 20);
  // Pixels of many colours on the diagonal make the test ask for each old value back, not just for
  // white.
  for (int i = 0; i < 20; ++i) SetPixel(s.dc, i, i, RGB(i * 10, 100, 200 - i * 5));
  const auto before = s.Words();
  RECT focus{2, 3, 17, 15};
  DrawFocusRect(s.dc, &focus);
  // Something must have changed after the first drawing, or the restored picture would prove
  // nothing.
  EXPECT_NE(s.Words(), before);
  DrawFocusRect(s.dc, &focus);
  EXPECT_EQ(s.Words(), before);

  HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 40, 90));
  HGDIOBJ old = SelectObject(s.dc, pen);
  // This mode writes NOT (pen XOR pixel). Applied twice with the same pen, the two inversions and
  // the two XORs cancel, whatever the pixel was.
  SetROP2(s.dc, R2_NOTXORPEN);
  for (int pass = 0; pass < 2; ++pass) {
    MoveToEx(s.dc, 0, 19, nullptr);
    LineTo(s.dc, 19, 2);
  }
  EXPECT_EQ(s.Words(), before);
  // The pen is selected out only after both passes, since the second one must use the same pen.
  SelectObject(s.dc, old);
  DeleteObject(pen);
}

TEST(Gdi, StretchModesHalftoneBlendsColorOnColorCopies) {
  Surface source(2, 1);
  SetPixel(source.dc, 0, 0, RGB(0, 0, 0));
  SetPixel(source.dc, 1, 0, RGB(200, 200, 200));
  struct Case {
    int mode;
    bool between;
  };
  // Four destination pixels share two source pixels. A copying mode can only give red 0 or 200,
  // while a blending one must give at least one value in between.
  for (Case c : {Case{HALFTONE, true}, Case{COLORONCOLOR, false}}) {
    Surface dest(4, 1);
    SetStretchBltMode(dest.dc, c.mode);
    StretchBlt(dest.dc, 0, 0, 4, 1, source.dc, 0, 0, 2, 1, SRCCOPY);
    bool between = false;
    for (int x = 0; x < 4; ++x) {
      const int red = GetRValue(dest.At(x, 0));
      if (red != 0 && red != 200) between = true;
    }
    EXPECT_EQ(between, c.between) << c.mode;
  }
}

TEST(Gdi, SourceInvertBlitTwiceRestores) {
  Surface source(3, 3, RGB(12, 200, 7));
  Surface dest(3, 3, RGB(90, 10, 250));
  BitBlt(dest.dc, 0, 0, 3, 3, source.dc, 0, 0, SRCINVERT);
  // The channels become 86, 194 and 253; for red, 90 XOR 12 is 86, and the second blit turns 86
  // XOR 12 back into 90.
  EXPECT_EQ(dest.At(1, 1), RGB(90 ^ 12, 10 ^ 200, 250 ^ 7));
  BitBlt(dest.dc, 0, 0, 3, 3, source.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(dest.At(1, 1), RGB(90, 10, 250));
}

TEST(Gdi, ASmallRoundRectCutsEachCornerAlike) {
  Surface s(13, 13);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(s.dc, pen);
  // The null brush leaves the inside unpainted, so only the pen's outline is drawn.
  HGDIOBJ oldBrush = SelectObject(s.dc, GetStockObject(NULL_BRUSH));
  // Right and bottom are exclusive, so the outline's last column and row are at 10, not 11.
  RoundRect(s.dc, 2, 2, 11, 11, 3, 3);
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  // A 9 x 9 frame whose four corner pixels are left out.
  for (int i = 1; i < 8; ++i) {
    EXPECT_EQ(s.At(2 + i, 2), black) << i;
    EXPECT_EQ(s.At(2 + i, 10), black) << i;
    EXPECT_EQ(s.At(2, 2 + i), black) << i;
    EXPECT_EQ(s.At(10, 2 + i), black) << i;
  }
  // An ellipse of 3 x 3 is small enough that rounding removes just one pixel per corner, and it
  // must do so on all four.
  for (POINT corner : {POINT{2, 2}, POINT{10, 2}, POINT{2, 10}, POINT{10, 10}})
    EXPECT_EQ(s.At(corner.x, corner.y), white) << corner.x << "," << corner.y;
  SelectObject(s.dc, oldBrush);
  SelectObject(s.dc, oldPen);
  DeleteObject(pen);
}

TEST(Gdi, RoundRectRegionHidesTheCornerAndKeepsTheEdgeMiddle) {
  const int W = 40, H = 20;
  // The right edge is given as W + 1, yet the checks below find column W - 1 inside and column W
  // outside: the region covers W columns.
  HRGN region = CreateRoundRectRgn(0, 0, W + 1, H + 1, 5, 5);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, W / 2, 0));
  EXPECT_TRUE(PtInRegion(region, W - 1, H / 2));
  EXPECT_FALSE(PtInRegion(region, W, H / 2));
  HRGN rect = CreateRectRgn(0, 0, 10, 10);
  // CombineRgn writes into an existing region, so the result needs a handle beforehand.
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  // Taking a 10 x 10 square out of the upper left leaves an L shape, which one rectangle cannot
  // describe.
  EXPECT_EQ(CombineRgn(result, region, rect, RGN_DIFF), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(result, 5, 5));
  EXPECT_TRUE(PtInRegion(result, 20, 5));
  DeleteObject(region);
  DeleteObject(rect);
  DeleteObject(result);
}

// Regions compare by their pixels, however their rectangles were put together.
TEST(Gdi, EqualRegionsHaveTheSamePixels) {
  HRGN whole = CreateRectRgn(0, 0, 3, 3);
  // In the order 2, 0, 1 the first two strips leave a gap that the last one closes, so the result
  // must not depend on how the rectangles were joined.
  for (const std::vector<int>& order : {std::vector<int>{0, 1, 2}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}}) {
    HRGN rows = CreateRectRgn(0, 0, 0, 0);
    for (int row : order) {
      HRGN strip = CreateRectRgn(0, row, 3, row + 1);
      CombineRgn(rows, rows, strip, RGN_OR);
      DeleteObject(strip);
    }
    EXPECT_TRUE(EqualRgn(rows, whole));
    DeleteObject(rows);
  }
  // One row less must make the regions differ, or the checks above would also pass if any two
  // regions counted as equal.
  HRGN other = CreateRectRgn(0, 0, 3, 2);
  EXPECT_FALSE(EqualRgn(other, whole));
  DeleteObject(other);
  DeleteObject(whole);
}

TEST(Gdi, EscapementNinetyRunsTextUpwardFromItsOrigin) {
  Surface s(60, 120);
  LOGFONTA font{};
  // A negative height sets the em size to 16 pixels rather than the height of the whole cell.
  font.lfHeight = -16;
  // The angle is counted in tenths of a degree, anticlockwise, so 900 makes the text run upward.
  font.lfEscapement = 900;
  std::strcpy(font.lfFaceName, "Tahoma");
  HFONT handle = CreateFontIndirectA(&font);
  HGDIOBJ old = SelectObject(s.dc, handle);
  SetBkMode(s.dc, TRANSPARENT);
  SetTextColor(s.dc, RGB(0, 0, 0));
  const std::u16string text = u"WWWWW";
  TextOutW(s.dc, 20, 100, text.c_str(), static_cast<int>(text.size()));
  SelectObject(s.dc, old);
  DeleteObject(handle);
  // Ink lies above the origin (upward) and right of it (the rotated cell's top is at x = 20).
  int inkAbove = 0, inkBelow = 0, inkLeft = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 60; ++x) {
      // Any pixel that is not pure white counts as ink, which includes the pale edges of smoothed
      // glyphs.
      if (s.At(x, y) == RGB(255, 255, 255)) continue;
      (y < 100 ? inkAbove : inkBelow)++;
      // The limit is 19 rather than 20, which leaves one column for smoothing at the edge of the
      // cell.
      if (x < 19) inkLeft++;
    }
  }
  EXPECT_GT(inkAbove, 50);
  EXPECT_EQ(inkBelow, 0);
  EXPECT_EQ(inkLeft, 0);
}

TEST(Gdi, FontHeightsAtTheEndsOfTheRangeMakeLargeButBoundedFonts) {
  Surface s(8, 8);
  // INT32_MIN has no positive counterpart in 32 bits, so simply negating it to get the em size
  // would overflow. -5000 is an ordinary value beyond the limit.
  for (LONG height : {LONG{INT32_MIN}, LONG{INT32_MAX}, LONG{-5000}}) {
    LOGFONTA font{};
    font.lfHeight = height;
    std::strcpy(font.lfFaceName, "Tahoma");
    HFONT handle = CreateFontIndirectA(&font);
    HGDIOBJ old = SelectObject(s.dc, handle);
    TEXTMETRICW metrics{};
    EXPECT_TRUE(GetTextMetricsW(s.dc, &metrics));
    // An em of 2048 pixels at most: the cell is a little taller.
    EXPECT_GE(metrics.tmHeight, 2048) << height;
    // The upper limit of 4096 leaves room for ascent and descent beyond the em.
    EXPECT_LE(metrics.tmHeight, 2 * 2048) << height;
    SelectObject(s.dc, old);
    DeleteObject(handle);
  }
}

TEST(Gdi, AlphaBlendMixesByConstantAndPremultipliedAlpha) {
  struct Case {
    const char* name;
    DWORD source;  // one pixel: alpha (fourth byte), red, green, blue
    BYTE constant;
    BYTE format;
    DWORD expected;  // over 0x00000080 (blue 128, fourth byte 0)
  };
  // Half constant alpha gives red 255 * 128 / 255 = 128 (0x80) and leaves blue 128 * 127 / 255,
  // about 63.7, which is cut to 63 (0x3F). In the premultiplied case the red of 0x80 already
  // includes the alpha and is added as it stands; its fourth byte reaches the result too.
  const Case cases[] = {
      {"opaque constant", 0x00FF0000, 255, 0, 0x00FF0000},
      {"half constant", 0x00FF0000, 128, 0, 0x0080003F},
      {"premultiplied half alpha", 0x80800000, 255, AC_SRC_ALPHA, 0x8080003F},
      {"premultiplied transparent", 0x00000000, 255, AC_SRC_ALPHA, 0x00000080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap source, dest;
    source.SetSize(1, 1);
    dest.SetSize(2, 2);
    *static_cast<DWORD*>(source.ScanLine(0)) = c.source;
    // ScanLine gives access to the raw words, so the fourth byte of the destination is known to be
    // 0 before the blend.
    for (int y = 0; y < 2; ++y) static_cast<DWORD*>(dest.ScanLine(y))[0] = static_cast<DWORD*>(dest.ScanLine(y))[1] = 0x00000080;
    // One source pixel stretched over the whole destination.
    ASSERT_TRUE(AlphaBlend(dest.Canvas()->Handle(), 0, 0, 2, 2, source.Canvas()->Handle(), 0, 0, 1, 1,
                           BLENDFUNCTION{AC_SRC_OVER, 0, c.constant, c.format}));
    // The pixel checked is the one farthest from the origin, so a blend that covers only the first
    // pixel fails.
    EXPECT_EQ(static_cast<DWORD*>(dest.ScanLine(1))[1], c.expected);
  }
}

TEST(Gdi, TextAtTheEndsOfTheCoordinateRangeDrawsNothing) {
  Surface s(20, 10);
  SetTextColor(s.dc, RGB(0, 0, 0));
  // With y = 2 the text would be visible at an ordinary x, so there the horizontal position alone
  // must keep it off the surface.
  for (int x : {INT32_MIN, INT32_MAX})
    for (int y : {INT32_MIN, 2, INT32_MAX}) TextOutW(s.dc, x, y, u"Burn", 4);
  // The surface started white, so each word must still be white apart from its fourth byte.
  for (DWORD word : s.Words()) EXPECT_EQ(word & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Canvas, TextOutFarOutsideLeavesThePenAtTheEndOfTheRange) {
  TBitmap target;
  target.SetSize(20, 10);
  target.Canvas()->TextOut(INT32_MAX - 2, 3, u"Burn");
  // The text is wider than the 2 pixels left in the range, so the pen stops at INT32_MAX instead
  // of wrapping round to a negative x.
  EXPECT_EQ(target.Canvas()->PenPos().X, INT32_MAX);
  target.Canvas()->TextOut(2, 3, u"Burn");
  // At an ordinary place the pen moves on by exactly the text's width.
  EXPECT_EQ(target.Canvas()->PenPos().X, 2 + target.Canvas()->TextWidth(u"Burn"));
}

TEST(Bitmap, TransparentBitmapLeavesTheBackgroundUnderKeyPixels) {
  TBitmap background, sprite;
  background.SetSize(6, 6);
  background.Canvas()->Brush()->SetColor(clBlue);
  background.Canvas()->FillRect(Rect(0, 0, 6, 6));
  sprite.SetSize(6, 6);
  sprite.Canvas()->Brush()->SetColor(clFuchsia);
  sprite.Canvas()->FillRect(Rect(0, 0, 6, 6));
  sprite.Canvas()->Brush()->SetColor(clLime);
  sprite.Canvas()->FillRect(Rect(2, 2, 4, 4));
  // Both settings are made before drawing: one turns on keying, the other chooses the colour that
  // is skipped.
  sprite.SetTransparent(true);
  sprite.SetTransparentColor(clFuchsia);
  background.Canvas()->Draw(0, 0, &sprite);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      // The lime square covers x and y from 2 to 3, since the far edges of Rect(2, 2, 4, 4) are
      // exclusive. The fuchsia ring around it must leave the blue background.
      const bool inner = x >= 2 && x < 4 && y >= 2 && y < 4;
      EXPECT_EQ(background.Canvas()->Pixels(x, y), inner ? clLime : clBlue) << x << "," << y;
    }
  }
}

TEST(Bitmap, ScanLineRowsAreTopDownAndBmpRoundTrips) {
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  auto* top = static_cast<DWORD*>(bitmap.ScanLine(0));
  // As a word the pixel is fourth byte AB, red 11, green 22, blue 33; Pixels gives the same colour
  // with red in the lowest byte and without the AB.
  top[0] = 0xAB112233;
  static_cast<DWORD*>(bitmap.ScanLine(1))[2] = 0x00445566;
  EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), static_cast<TColor>(RGB(0x11, 0x22, 0x33)));
  TBitmap copy;
  ASSERT_TRUE(copy.LoadFromBytes(bitmap.SaveToBytes()));
  EXPECT_EQ(copy.Width(), 3);
  // The fourth byte has to survive saving and loading as well.
  EXPECT_EQ(static_cast<DWORD*>(copy.ScanLine(0))[0], 0xAB112233u);
  EXPECT_EQ(static_cast<DWORD*>(copy.ScanLine(1))[2], 0x00445566u);
  // The right signature is not enough: five bytes cannot hold a bitmap's headers, so loading
  // reports failure.
  EXPECT_FALSE(copy.LoadFromBytes({'B', 'M', 1, 2, 3}));
}

TEST(Bitmap, WidthAndHeightSetOneAfterTheOtherMakeThePicture) {
  struct Case {
    bool widthFirst;
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    TBitmap bitmap;
    if (c.widthFirst) {
      bitmap.SetWidth(5);
      // One dimension alone makes no picture, but the width must be remembered until the height
      // arrives.
      EXPECT_TRUE(bitmap.Empty());
      bitmap.SetHeight(3);
    } else {
      bitmap.SetHeight(3);
      bitmap.SetWidth(5);
    }
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 3);
    // The last row and then the last pixel are used, so the storage must have the full 5 x 3 size
    // in either order.
    ASSERT_NE(bitmap.ScanLine(2), nullptr);
    bitmap.Canvas()->SetPixels(4, 2, clRed);
    EXPECT_EQ(bitmap.Canvas()->Pixels(4, 2), clRed);
  }
}

TEST(Bitmap, MaskTurnsTheKeyColourWhite) {
  TBitmap bitmap;
  bitmap.SetSize(2, 1);
  bitmap.Canvas()->SetPixels(0, 0, clFuchsia);
  bitmap.Canvas()->SetPixels(1, 0, clGreen);
  // The bitmap itself is turned into its mask: the key colour becomes white and any other colour
  // black, whatever its brightness.
  bitmap.Mask(clFuchsia);
  EXPECT_TRUE(bitmap.Monochrome());
  EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clWhite);
  EXPECT_EQ(bitmap.Canvas()->Pixels(1, 0), clBlack);
}

}  // namespace

#include "platform/vcl/ImgList.h"

namespace {

// Makes the picture 2 x 2 and fills it with one colour. The bitmap may be used again, since size
// and pixels are both set anew.
void Solid(TColor colour, TBitmap& picture) {
  picture.SetSize(2, 2);
  picture.Canvas()->Brush()->SetColor(colour);
  picture.Canvas()->FillRect(Rect(0, 0, 2, 2));
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  // A DC of its own is used for the one reading. The bitmap is selected out before the DC goes, so
  // its owner can keep using it.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF colour = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return colour;
}

TEST(ImageList, ManyAddedImagesKeepTheirPicturesAcrossGrowthDeleteAndClear) {
  TImageList images(nullptr);
  images.SetSize(3, 2);
  // The red part differs for any two of 256 successive images, so a picture that slipped to a
  // neighbouring place is noticed.
  const auto colour = [](int i) { return TColor(RGB(i % 256, (i * 7) % 256, 200)); };
  TBitmap picture;
  picture.SetSize(3, 2);
  for (int i = 0; i < 300; ++i) {
    picture.Canvas()->Brush()->SetColor(colour(i));
    picture.Canvas()->FillRect(Rect(0, 0, 3, 2));
    ASSERT_EQ(images.Add(&picture, nullptr), i);
  }
  // With the first image gone the others move down by one, so place i now holds the picture added
  // as i + 1.
  images.Delete(0);
  EXPECT_EQ(images.Count(), 299);
  // Places 3 and 4 lie on both sides of a row's end, as a row holds four images, and 298 is the
  // last place.
  for (const int i : {0, 3, 4, 150, 298}) {
    TBitmap got;
    ASSERT_TRUE(images.GetBitmap(i, &got));
    EXPECT_EQ(got.Canvas()->Pixels(2, 1), colour(i + 1)) << i;
  }
  images.Clear();
  EXPECT_EQ(images.Count(), 0);
  picture.Canvas()->Brush()->SetColor(clLime);
  picture.Canvas()->FillRect(Rect(0, 0, 3, 2));
  // After Clear the numbering starts again at 0.
  EXPECT_EQ(images.Add(&picture, nullptr), 0);
  TBitmap got;
  ASSERT_TRUE(images.GetBitmap(0, &got));
  EXPECT_EQ(got.Canvas()->Pixels(0, 0), clLime);
}

TEST(ImageList, ChangeLinkHearsAddAndSelectedBlends) {
  TImageList images(nullptr);
  images.SetSize(4, 4);
  TChangeLink link;
  int changes = 0;
  link.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &images);
    ++changes;
  };
  images.RegisterChanges(&link);
  TBitmap picture;
  picture.SetSize(8, 4);  // two images side by side
  picture.Canvas()->Brush()->SetColor(clBlack);
  picture.Canvas()->FillRect(Rect(0, 0, 8, 4));
  // This pixel has the key colour used below, so it becomes the transparent corner of image 0.
  picture.Canvas()->SetPixels(0, 0, clFuchsia);
  // The result is the index of the first image cut from the picture. The one call adds two images
  // but tells the link only once.
  EXPECT_EQ(images.AddMasked(&picture, clFuchsia), 0);
  EXPECT_EQ(images.Count(), 2);
  EXPECT_EQ(changes, 1);

  TBitmap target;
  target.SetSize(4, 4);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(Rect(0, 0, 4, 4));
  images.SetBlendColor(clWhite);
  // The selected style mixes the image with the blend colour, here white, but must not touch
  // masked pixels.
  images.Draw(target.Canvas(), 0, 0, 0, dsSelected, itImage);
  EXPECT_EQ(target.Canvas()->Pixels(0, 0), clWhite);  // masked: background stays
  const TColor blended = target.Canvas()->Pixels(1, 1);
  EXPECT_GT(GetRValue(blended), 100);  // black blended half way to white
  EXPECT_LT(GetRValue(blended), 160);

  BITMAP info{};
  // GetObject returns the number of bytes it wrote, so this makes sure the structure was filled
  // before its width is used.
  ASSERT_EQ(GetObject(images.GetImageBitmap(), sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth / images.Width(), 4);  // four images to a row
}

// Copies from another list keep image and mask; an insert moves the later images up.
TEST(ImageList, AddImageCopiesAndInsertPlacesBeforeTheLaterImages) {
  TImageList source(nullptr), target(nullptr);
  source.SetSize(2, 2);
  target.SetSize(2, 2);
  TBitmap red, green, blue;
  Solid(clRed, red);
  Solid(clGreen, green);
  Solid(clBlue, blue);
  red.Canvas()->SetPixels(0, 0, clFuchsia);
  ASSERT_EQ(source.AddMasked(&red, clFuchsia), 0);
  ASSERT_EQ(source.Add(&green, nullptr), 1);
  // The copies are taken in reverse order, so the target starts with green at 0 and red at 1.
  EXPECT_EQ(target.AddImage(&source, 1), 0);
  EXPECT_EQ(target.AddImage(&source, 0), 1);
  // The source has only the indexes 0 and 1. A wrong index or a missing list gives -1 and adds
  // nothing.
  EXPECT_EQ(target.AddImage(&source, 2), -1);
  EXPECT_EQ(target.AddImage(nullptr, 0), -1);
  // Green, red becomes green, blue, red. An insert at 3, equal to the count by then, appends the
  // second blue.
  target.Insert(1, &blue, nullptr);
  target.Insert(3, &blue, nullptr);
  target.Insert(5, &blue, nullptr);  // past the end: nothing
  ASSERT_EQ(target.Count(), 4);
  const TColor expected[] = {clGreen, clBlue, clRed, clBlue};
  for (int i = 0; i < 4; ++i) {
    TBitmap got;
    ASSERT_TRUE(target.GetBitmap(i, &got));
    // Pixel (1, 1) is read because (0, 0) of the red image is the transparent one.
    EXPECT_EQ(got.Canvas()->Pixels(1, 1), expected[i]) << i;
  }
  // The copied red image kept its transparent corner.
  TBitmap back;
  Solid(clWhite, back);
  target.Draw(back.Canvas(), 0, 0, 2);
  EXPECT_EQ(back.Canvas()->Pixels(0, 0), clWhite);
  EXPECT_EQ(back.Canvas()->Pixels(1, 1), clRed);
}

// The one bitmap of all images (four to a row) and its mask follow adds, deletes and a refill
// after Clear; a copy handed out keeps its picture when the emptied list is filled again.
TEST(ImageList, WholeBitmapAndHandedOutCopiesFollowTheImages) {
  TImageList images(nullptr);
  images.SetSize(2, 2);
  const TColor colours[] = {clRed, clGreen, clBlue, clYellow, clAqua, clNavy};
  TBitmap picture;
  for (const TColor colour : colours) {
    Solid(colour, picture);
    images.Add(&picture, nullptr);
  }
  // Image 5 is in column 1 of row 1, so its 2 x 2 pixels cover x and y from 2 to 3.
  EXPECT_EQ(PixelOf(images.GetImageBitmap(), 3, 3), ColorToRGB(clNavy));  // image 5: second row
  images.Delete(0);
  // After the delete navy is image 4, the first of the second row, and blue moves to image 1 in
  // the first row.
  EXPECT_EQ(PixelOf(images.GetImageBitmap(), 1, 3), ColorToRGB(clNavy));
  EXPECT_EQ(PixelOf(images.GetImageBitmap(), 2, 0), ColorToRGB(clBlue));
  Solid(clMaroon, picture);
  picture.Canvas()->SetPixels(0, 0, clFuchsia);
  // Five images were left, so the new one takes index 5, the place navy had before the delete.
  ASSERT_EQ(images.AddMasked(&picture, clFuchsia), 5);
  // White in the mask stands for transparent and black for opaque. Image 5 starts at (2, 2), which
  // is its keyed corner.
  EXPECT_EQ(PixelOf(images.GetMaskBitmap(), 2, 2), ColorToRGB(clWhite));
  EXPECT_EQ(PixelOf(images.GetMaskBitmap(), 3, 3), ColorToRGB(clBlack));
  EXPECT_EQ(PixelOf(images.GetMaskBitmap(), 1, 3), ColorToRGB(clBlack));  // no mask: opaque
  EXPECT_EQ(PixelOf(images.GetMaskBitmap(), 6, 3), ColorToRGB(clWhite));  // no image

  TBitmap held;
  ASSERT_TRUE(images.GetBitmap(0, &held));
  images.Clear();
  Solid(clLime, picture);
  ASSERT_EQ(images.Add(&picture, nullptr), 0);
  // The held copy was green, the first image after the delete. Refilling place 0 with lime must
  // not show through in it.
  EXPECT_EQ(held.Canvas()->Pixels(1, 1), clGreen);
  EXPECT_EQ(PixelOf(images.GetImageBitmap(), 1, 1), ColorToRGB(clLime));
}

}  // namespace
