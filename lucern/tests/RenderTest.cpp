// The rendered view, pixel by pixel on small buffers: sampling by zoom and centre, mask and
// background styles, the outline, the frames, and views that sample nothing sensible.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "lucern/tests/LucernTesting.h"

using namespace lucerntest;

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// GoogleTest finds this operator by the type's namespace and prints readable colours when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A rendering and its pixels by view column and memory row (0 is the bottom row).
struct Rendering {
  int width, height, bytes;
  std::vector<BYTE> data;

  std::int64_t Stride() const { return RenderStride(width, bytes); }
  // Pixels lie in memory as blue, green, red, so the bytes are read in reverse to give red first.
  Rgb At(int column, int row) const {
    const BYTE* p = &data[row * Stride() + column * bytes];
    return {p[2], p[1], p[0]};
  }
};

// Starts each byte at `fill`, so a caller can tell bytes that were written from bytes left alone.
// The data is sized in a second step because the stride needs the width and bytes already stored.
// A refused rendering is reported here but does not stop the test.
Rendering Render(const CLucern2* control, int width, int height, int bytes = 3, BYTE fill = 0) {
  Rendering r{width, height, bytes, {}};
  r.data.assign(static_cast<std::size_t>(r.Stride() * height), fill);
  EXPECT_TRUE(control->RenderView(width, height, bytes, r.data.data()));
  return r;
}

// The three channels differ, so a swapped red and blue would be noticed.
constexpr Rgb kBack{1, 2, 3};

// Where the view's columns (or rows) sample: from `start`, a carried sum stepping by `step`; the
// picture index of each, or -1 outside [0, size).
std::vector<int> Samples(double start, double step, int count, int size) {
  std::vector<int> indexes;
  // The position is summed step by step and not computed as start + k * step, because the two
  // round differently and a sample close to a whole number could land in the neighbouring pixel.
  double at = start;
  for (int k = 0; k < count; ++k, at += step)
    indexes.push_back(at >= 0 && at < size ? static_cast<int>(std::floor(at)) : -1);
  return indexes;
}

// A control with a plain look: no frame, no outline, background kBack.
ComPtr<CLucern2> PlainControl() {
  ComPtr<CLucern2> control = NewControl();
  control->put_WindowStyle(0);
  control->put_ShowBorder(VARIANT_FALSE);
  control->put_BackColor(RGB(kBack.r, kBack.g, kBack.b));
  return control;
}

// Zoom and centre that sample picture pixel (j, memory row i) at view pixel (j, i) of an n x n
// view: the visible rectangle runs from 0.5 to n - 0.5 in both directions.
void OneToOne(CLucern2* control, int n) {
  // With n = 20 the zoom is 20/19, so 20 view pixels cover 19 picture pixels. Divided over 19
  // steps that is exactly 1 a step, from 0.5 to 19.5, and each sample falls in the middle of a
  // pixel, away from rounding trouble.
  control->put_Zoom(static_cast<double>(n) / (n - 1));
  control->put_CenterX(n * 0.5);
  control->put_CenterY(n * 0.5);
}

// Fills an n x n picture with one colour. Channel 0 is blue and 2 is red, and the fourth channel
// is 0.
void SetPlain(CLucern2* control, int n, Rgb c) {
  Array picture(MakeArray(4, n, n, [c](int ch, int, int) {
    return static_cast<BYTE>(ch == 0 ? c.b : ch == 1 ? c.g : ch == 2 ? c.r : 0);
  }));
  control->SetImage(&picture.array);
}

// Marks the pixels for which `masked` holds, asked by column and memory row. The value 7 merely
// has to differ from 0.
void SetMaskWhere(CLucern2* control, int n, const std::function<bool(int, int)>& masked) {
  Array mask(MakeArray(1, n, n, [&](int, int x, int row) { return masked(x, row) ? 7 : 0; }));
  control->SetMask(&mask.array);
}

TEST(LucernRender, ACentredPictureAtZoomOneLeavesTheLastColumnAndBottomRowToTheBackground) {
  for (const int bytes : {3, 4}) {
    SCOPED_TRACE(bytes);
    ComPtr<CLucern2> control = PlainControl();
    SetGradient(control.Get(), 100, 100);
    control->put_CenterX(50);
    control->put_CenterY(50);
    const Rendering r = Render(control.Get(), 100, 100, bytes, 0xEE);
    // The picture is 100 wide but there are 99 steps, so the last column samples at 100, just past
    // the last picture column, 99.
    const std::vector<int> columns = Samples(0, 100.0 / 99, 100, 100);
    const std::vector<int> rows = Samples(100, -100.0 / 99, 100, 100);  // from the bottom up
    EXPECT_EQ(columns[0], 0);
    EXPECT_EQ(columns[99], -1);
    // The bottom row comes first and samples at exactly 100, which is already outside.
    EXPECT_EQ(rows[0], -1);
    for (int i = 0; i < 100; ++i)
      for (int j = 0; j < 100; ++j) {
        const bool inside = columns[j] >= 0 && rows[i] >= 0;
        // Green holds the row counted from the bottom, hence 99 - rows[i]: a sample in picture row
        // 30 must show green 69. Blue holds the column, so a shift in either direction is seen
        // separately.
        const Rgb expected = inside ? Rgb{200, 99 - rows[i], columns[j]} : kBack;
        ASSERT_EQ(r.At(j, i), expected) << j << "," << i;
        // The fourth byte keeps the fill value inside the picture and on the background alike.
        if (bytes == 4) {
          ASSERT_EQ(r.data[i * r.Stride() + j * 4 + 3], 0xEE);
        }
      }
  }
}

TEST(LucernRender, ZoomAndItsSignChooseThePartShown) {
  ComPtr<CLucern2> control = PlainControl();
  SetGradient(control.Get(), 100, 100);
  control->put_CenterX(50);
  control->put_CenterY(50);
  control->put_Zoom(2.0);
  Rendering r = Render(control.Get(), 100, 100);
  // From 25 to 75 both ways: the top left shows picture (25, 25), the bottom right (75, 75).
  std::vector<int> columns = Samples(25, 50.0 / 99, 100, 100);
  std::vector<int> rows = Samples(75, -50.0 / 99, 100, 100);
  EXPECT_EQ(columns[0], 25);
  EXPECT_EQ(columns[99], 75);
  EXPECT_EQ(rows[0], 75);
  // The carried sum should end at 25 but may round to slightly less, which floors to 24, so both
  // are accepted here. The pixel loop then uses whatever index the sum gave.
  EXPECT_GE(rows[99], 24);
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 100; ++j)
      ASSERT_EQ(r.At(j, i), (Rgb{200, 99 - rows[i], columns[j]})) << j << "," << i;

  control->put_Zoom(-1.0);  // turned by 180 degrees: left 100, right 0, top 100, bottom 0
  r = Render(control.Get(), 100, 100);
  columns = Samples(100, -100.0 / 99, 100, 100);
  // The bottom row now samples at 0, so the rows run upwards through the picture from memory row
  // 0.
  rows = Samples(0, 100.0 / 99, 100, 100);
  EXPECT_EQ(columns[0], -1);
  // The second sample is 100 - 100/99, about 98.99, which floors to column 98.
  EXPECT_EQ(columns[1], 98);
  EXPECT_EQ(rows[0], 0);
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 100; ++j) {
      const bool inside = columns[j] >= 0 && rows[i] >= 0;
      const Rgb expected = inside ? Rgb{200, 99 - rows[i], columns[j]} : kBack;
      ASSERT_EQ(r.At(j, i), expected) << j << "," << i;
    }
}

TEST(LucernRender, RowsArePaddedToFourBytesAndPaddingIsLeftAlone) {
  ComPtr<CLucern2> control = PlainControl();
  // No picture is set, so the whole view is background. Three pixels of 3 bytes fill 9 bytes, and
  // the row is padded to 12.
  const Rendering r = Render(control.Get(), 3, 2, 3, 0xEE);
  ASSERT_EQ(r.Stride(), 12);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(r.At(j, i), kBack);
    for (int k = 9; k < 12; ++k) EXPECT_EQ(r.data[i * 12 + k], 0xEE);
  }
  BYTE buffer[16];
  // A zero width, a zero height and a null buffer are each refused with false.
  EXPECT_FALSE(control->RenderView(0, 2, 3, buffer));
  EXPECT_FALSE(control->RenderView(3, 0, 3, buffer));
  EXPECT_FALSE(control->RenderView(3, 2, 3, nullptr));
}

TEST(LucernRender, MaskStylesBlendAllTheEdgeOrThePatternCells) {
  constexpr int n = 20;
  // The mask colour is left at its default. White blending to (255, 127, 127) means that colour is
  // pure red, since (255 + 255) / 2 = 255 and (255 + 0) / 2 = 127.
  constexpr Rgb white{255, 255, 255}, blended{255, 127, 127};
  const auto square = [](int x, int row) { return x >= 5 && x <= 14 && row >= 5 && row <= 14; };
  const auto all = [](int, int) { return true; };
  // One view step is one picture pixel here, so the edge is the outermost ring of the square, one
  // pixel thick.
  const auto edge = [&](int x, int row) {
    return square(x, row) && (x == 5 || x == 14 || row == 5 || row == 14);
  };
  struct Case {
    LONG style;
    std::function<bool(int, int)> mask;
    std::function<bool(int, int)> blends;  // by view column and memory row
  };
  // A mask over the whole picture has no edge, because neighbours beyond the picture do not count
  // as unmasked. Styles 14 and -1 lie outside the known range and behave like style 2.
  std::vector<Case> cases = {
      {0, all, [](int, int) { return false; }},
      {1, all, [](int, int) { return true; }},
      {1, square, square},
      {2, all, [](int, int) { return false; }},
      {2, square, edge},
      {14, square, edge},
      {-1, square, edge},
  };
  // Mask style 3 takes pattern 1 and style 13 takes pattern 11. With the square mask the edge is
  // blended as well, even where the pattern cell is empty.
  for (LONG style = 3; style <= 13; ++style) {
    const auto cell = [style](int x, int row) { return FillPatterns[style - 2][row % 8][x % 8] != 0; };
    cases.push_back({style, all, cell});
    cases.push_back({style, square, [=](int x, int row) {
                       return edge(x, row) || (square(x, row) && cell(x, row));
                     }});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ComPtr<CLucern2> control = PlainControl();
    SetPlain(control.Get(), n, white);
    SetMaskWhere(control.Get(), n, c.mask);
    control->put_MaskStyle(c.style);
    // Maps view pixel (j, i) onto picture and mask pixel (j, i), so the predicates can be asked
    // with view positions directly.
    OneToOne(control.Get(), n);
    const Rendering r = Render(control.Get(), n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        ASSERT_EQ(r.At(j, i), c.blends(j, i) ? blended : white) << j << "," << i;
  }
}

TEST(LucernRender, MaskColoursAreTranslated) {
  ComPtr<CLucern2> control = PlainControl();
  SetPlain(control.Get(), 4, {100, 100, 100});
  SetMaskWhere(control.Get(), 4, [](int, int) { return true; });
  control->put_MaskStyle(1);
  OneToOne(control.Get(), 4);
  // The highlight colour is set to a known value so the expected blend does not depend on
  // defaults: 100 with (0, 50, 200) gives (50, 75, 150).
  SetSysColor(COLOR_HIGHLIGHT, RGB(0, 50, 200));
  // The picture is a plain 100 grey, so (200, 0, 20) must show as (150, 50, 60), and a colour that
  // translates to black as 50 throughout.
  const struct {
    OLE_COLOR color;
    Rgb shown;
  } cases[] = {
      {RGB(200, 0, 20), {150, 50, 60}},
      {0x80000000u | COLOR_HIGHLIGHT, {50, 75, 150}},
      {0x80000000u | 99, {50, 50, 50}},  // names nothing: black
      {0xFF00000Fu, {50, 50, 50}},
  };
  for (const auto& c : cases) {
    control->put_MaskColor(c.color);
    EXPECT_EQ(Render(control.Get(), 4, 4).At(1, 1), c.shown) << std::hex << c.color;
  }
  // Puts the system colours back so that later tests do not see the changed highlight.
  ResetSysColors();
}

TEST(LucernRender, BackStylesFillTheOutsideInTwoShadesOfThePattern) {
  constexpr int n = 16;
  // The shades lie 16 below and 16 above the colour, held within a byte. For (250, 5, 0) the dark
  // one is (234, 0, 0), as 5 - 16 stops at 0, and the light one is (255, 21, 16), as 250 + 16
  // stops at 255.
  const struct {
    LONG style;
    COLORREF color;
    Rgb dark, light;
  } shades[] = {
      {2, RGB(100, 100, 100), {84, 84, 84}, {116, 116, 116}},
      {2, RGB(250, 5, 0), {234, 0, 0}, {255, 21, 16}},
  };
  for (const auto& c : shades) {
    ComPtr<CLucern2> control = PlainControl();
    control->put_BackStyle(c.style);
    control->put_BackColor(c.color);
    const Rendering r = Render(control.Get(), n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        ASSERT_EQ(r.At(j, i), FillPatterns[2][i % 8][j % 8] ? c.dark : c.light) << j << "," << i;
  }
  // Background styles index the patterns directly, without the offset of 2 that mask styles have.
  // The colour is grey, so comparing red alone is enough.
  for (LONG style = 2; style <= 12; ++style) {
    SCOPED_TRACE(style);
    ComPtr<CLucern2> control = PlainControl();
    control->put_BackStyle(style);
    control->put_BackColor(RGB(100, 100, 100));
    const Rendering r = Render(control.Get(), n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        ASSERT_EQ(r.At(j, i).r, FillPatterns[style][i % 8][j % 8] ? 84 : 116) << j << "," << i;
  }
  // Style 0 clears the outside to zero whatever was there. Styles 13 and -1 write nothing outside
  // the picture, which the two different fills for 13 bring out.
  const struct {
    LONG style;
    BYTE fill;
    BYTE left;
  } plain[] = {{0, 0xEE, 0}, {13, 0, 0}, {13, 0xEE, 0xEE}, {-1, 0xEE, 0xEE}};
  for (const auto& c : plain) {
    SCOPED_TRACE(c.style);
    ComPtr<CLucern2> control = PlainControl();
    SetPlain(control.Get(), 4, {9, 9, 9});
    // Centred on (2, 2), the 8-pixel view runs from -2 to 6 in steps of 8/7. Pixel 0 lies off the
    // 4 x 4 picture, while pixel 4 samples at about 2.57 across and 1.43 down, which is inside.
    control->put_CenterX(2);
    control->put_CenterY(2);
    control->put_BackStyle(c.style);
    const Rendering r = Render(control.Get(), 8, 8, 4, c.fill);
    EXPECT_EQ(r.At(0, 0), (Rgb{c.left, c.left, c.left}));  // outside the picture
    EXPECT_EQ(r.At(4, 4), (Rgb{9, 9, 9}));
  }
}

TEST(LucernRender, TheOutlineFollowsThePictureBounds) {
  constexpr Rgb white{255, 255, 255}, black{0, 0, 0};
  ComPtr<CLucern2> control = PlainControl();
  // Background and picture are both white, so a black pixel can come from the outline alone.
  control->put_BackColor(RGB(255, 255, 255));
  SetPlain(control.Get(), 10, white);
  control->put_ShowBorder(VARIANT_TRUE);
  // A 20-pixel view centred on 5 starts at -5, which puts the picture's bounds 0 and 10 at view
  // positions 5 and 15. The outline is thus 11 pixels long each way, one more than the picture.
  control->put_CenterX(5);
  control->put_CenterY(5);
  const Rendering r = Render(control.Get(), 20, 20);
  // Columns and rows 5 and 15, counted from the top, from 5 to 15.
  for (int top = 0; top < 20; ++top)
    for (int j = 0; j < 20; ++j) {
      const bool inRange = top >= 5 && top <= 15 && j >= 5 && j <= 15;
      const bool line = inRange && (top == 5 || top == 15 || j == 5 || j == 15);
      ASSERT_EQ(r.At(j, 19 - top), line ? black : white) << j << "," << top;
    }
}

TEST(LucernRender, FramesAreTwoPixelsInTheSystemColours) {
  // Memory rows from the top row down: O outer top and left, I inner top and left, o outer
  // bottom and right, i inner bottom and right, . background.
  const char* kFrame[] = {"OOOOO", "OIIIo", "Oiiio", "ooooo"};
  // Styles 1 and 2 use the same four colours with the two corners exchanged. Style 3 needs just
  // two colours and swaps them between the outer and the inner line.
  const struct {
    LONG style;
    int outerTopLeft, innerTopLeft, outerBottomRight, innerBottomRight;
  } cases[] = {
      {1, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW},
      {2, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT},
      {3, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
  };
  // Distinct colours, so that each line shows which colour it took.
  for (int index : {COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW})
    SetSysColor(index, RGB(10 * index, 0, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    ComPtr<CLucern2> control = PlainControl();
    control->put_WindowStyle(c.style);
    // At 5 x 4 the two-pixel frame covers the whole view, so each pixel has a mark and the lines'
    // meeting points are checked too. At the top right the outer top line wins, and at the bottom
    // left the outer bottom line.
    const Rendering r = Render(control.Get(), 5, 4);
    for (int top = 0; top < 4; ++top)
      for (int j = 0; j < 5; ++j) {
        const char mark = kFrame[top][j];
        const int index = mark == 'O'   ? c.outerTopLeft
                          : mark == 'I' ? c.innerTopLeft
                          : mark == 'o' ? c.outerBottomRight
                                        : c.innerBottomRight;
        EXPECT_EQ(r.At(j, 3 - top), (Rgb{10 * index, 0, 0})) << j << "," << top;
      }
  }
  // Styles outside 1 to 3 draw no frame, so the corner pixel is plain background.
  for (const LONG none : {0, 4, -1}) {
    ComPtr<CLucern2> control = PlainControl();
    control->put_WindowStyle(none);
    EXPECT_EQ(Render(control.Get(), 5, 4).At(0, 0), kBack) << none;
  }
  ResetSysColors();
}

TEST(LucernRender, DegenerateViewsRenderTheBackgroundOnly) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Zero, NaN and infinity leave no usable rectangle. The centres at 1e300 are finite but so far
  // away that no sample meets the picture.
  const struct {
    double zoom, centerX, centerY;
  } cases[] = {
      {0.0, 50, 50}, {nan, 50, 50}, {-0.0, 50, 50},
      {1.0, 1e300, 50}, {1.0, 50, -1e300}, {1.0, nan, 50}, {1.0, inf, -inf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zoom << " " << c.centerX << " " << c.centerY);
    ComPtr<CLucern2> control = PlainControl();
    SetGradient(control.Get(), 100, 100);
    SetMaskWhere(control.Get(), 100, [](int x, int) { return x > 20; });
    control->put_Zoom(c.zoom);
    control->put_CenterX(c.centerX);
    control->put_CenterY(c.centerY);
    const Rendering r = Render(control.Get(), 10, 10);
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j) ASSERT_EQ(r.At(j, i), kBack) << j << "," << i;
    // The outline and frame are now drawn for the same odd rectangles, down to a single pixel. The
    // pixels are not compared, and Render still expects the call to succeed.
    control->put_ShowBorder(VARIANT_TRUE);
    control->put_WindowStyle(2);
    Render(control.Get(), 10, 10);
    Render(control.Get(), 1, 1);
  }
}

TEST(LucernRender, AOnePixelViewSamplesTheTopLeftOfItsRectangle) {
  ComPtr<CLucern2> control = PlainControl();
  SetGradient(control.Get(), 100, 100);
  control->put_CenterX(50);
  control->put_CenterY(50);
  // left 49.5 and top 49.5: picture column 49, picture row 49, memory row 50.
  EXPECT_EQ(Render(control.Get(), 1, 1).At(0, 0), (Rgb{200, 50, 49}));
  // Three rows centred on 50 run from 48.5 to 51.5, and memory row 2 is the top one. It shows
  // picture row 48, so green is 99 - 48 = 51.
  EXPECT_EQ(Render(control.Get(), 1, 3).At(0, 2), (Rgb{200, 51, 49}));  // top 48.5
  EXPECT_EQ(Render(control.Get(), 3, 1).At(0, 0), (Rgb{200, 50, 48}));  // left 48.5
}

// Each step in multiplies the zoom by 1.5 and each step out divides by it: 0.7 becomes 1.05 and
// then 0.7 again.
TEST(LucernRender, ZoomInAndOutReturnToTheFormerZoom) {
  ComPtr<CLucern2> control = NewControl();
  control->put_Zoom(0.7);
  control->ZoomIn();
  double zoom = 0;
  control->get_Zoom(&zoom);
  EXPECT_DOUBLE_EQ(zoom, 1.05);
  control->ZoomOut();
  control->get_Zoom(&zoom);
  // The way back is compared with a tolerance, because multiplying and then dividing by 1.5 may
  // not restore the last bits.
  EXPECT_NEAR(zoom, 0.7, 1e-12);
  control->ZoomOut();
  control->get_Zoom(&zoom);
  EXPECT_NEAR(zoom, 0.7 / 1.5, 1e-12);
}

}  // namespace
