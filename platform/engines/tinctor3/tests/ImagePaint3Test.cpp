/*
 * Draws into small in-memory pixel arrays through the painter's interface and checks single pixels
 * or whole buffers. The fixture creates a fresh painter for each test; a test sets brush and pen,
 * calls Start with an array, draws, calls Stop and reads the result back through At, which hides
 * that rows are stored from the bottom up. Brush, pen and settings belong to the painter and not
 * to the target, so within a test they carry over from one Start to the next. The closing tests
 * cover saving the settings as an array, refused and locked targets, and creation by class id.
 */
#include "platform/engines/tinctor3/ImagePaint3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/engines/picra/Endian.h"
#include "platform/engines/picra/ImageFile.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/engines/tests/EngineClassTesting.h"
#include "platform/win/WinStrings.h"

namespace {

// Colours go in as 0xBBGGRR but At returns 0xAARRGGBB, so kRed, 0x0000FF, reads back as 0xFFFF0000
// when drawn at full alpha.
constexpr LONG kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;
constexpr VARIANT_BOOL kFill = VARIANT_TRUE, kOutline = VARIANT_FALSE;

struct ArrayDeleter {
  // SafeArrayDestroy refuses an array that is still locked, and its result is dropped here, so a
  // test that ends without Stop would leak its target silently.
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using Array = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

// A w x h pixel array of one 0xAARRGGBB value.
Array Canvas(int w, int h, std::uint32_t value = 0xFFFFFFFF) {
  // The first dimension varies fastest in memory: four bytes of a pixel, then the pixels of a row,
  // then the rows. That is why the data can be filled as 32-bit words.
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {ULONG(w), 0}, {ULONG(h), 0}};
  Array array(SafeArrayCreate(VT_UI1, 3, bounds));
  auto* words = static_cast<std::uint32_t*>(array->pvData);
  std::fill(words, words + w * h, value);
  return array;
}

// rgsabound holds the bounds in the reverse of the order given to SafeArrayCreate, so height is at
// 0, width at 1 and the four channels at 2.
int Width(SAFEARRAY* a) { return int(a->rgsabound[1].cElements); }
int Height(SAFEARRAY* a) { return int(a->rgsabound[0].cElements); }

// Picture pixel (x, y), y from the top, as 0xAARRGGBB.
std::uint32_t At(SAFEARRAY* a, int x, int y) {
  // Flips y because the bottom row is stored first: in a 40 x 30 array, (10, 0) is word 29 * 40 +
  // 10 = 1170.
  return static_cast<const std::uint32_t*>(a->pvData)[std::size_t(Height(a) - 1 - y) * Width(a) + x];
}

// Copies the pixels, so two arrays compare by content, alpha included, and the copy does not
// depend on the array's lifetime.
std::vector<std::uint8_t> Bytes(SAFEARRAY* a) {
  const auto* p = static_cast<const std::uint8_t*>(a->pvData);
  return {p, p + std::size_t(Width(a)) * Height(a) * 4};
}

int Red(std::uint32_t v) { return int(v >> 16 & 0xFF); }
int Blue(std::uint32_t v) { return int(v & 0xFF); }

class ImagePaint3Test : public testing::Test {
 protected:
  // The ASSERT macros cannot be used in a constructor, hence EXPECT. The painter member holds its
  // own reference, so the local object may go out of scope.
  ImagePaint3Test() {
    ComPtr<CImagePaint3> object;
    EXPECT_EQ(CImagePaint3::Create(object), S_OK);
    EXPECT_EQ(object.As(&painter), S_OK);
  }
  // Sets both alphas to 255, so a test that wants another brush alpha has to set it after this
  // call.
  void Brush(LONG type, LONG color1, LONG color2 = kWhite) {
    painter->put_brushType(type);
    painter->put_brushColor1(color1);
    painter->put_brushAlpha1(255);
    painter->put_brushColor2(color2);
    painter->put_brushAlpha2(255);
  }
  void Pen(LONG color, double size) {
    painter->put_penColor(color);
    painter->put_penAlpha(255);
    painter->put_penSize(size);
  }
  ComPtr<IImagePaint3> painter;
};

TEST_F(ImagePaint3Test, FilledAndOutlinedRectangles) {
  Array canvas = Canvas(40, 30);
  ASSERT_EQ(painter->Start(canvas.get()), S_OK);
  Brush(kBrushSolid, kRed);
  Pen(kBlue, 1);
  painter->DrawRectangle(10, 10, 30, 20, kFill);
  // The half coordinates centre the 1 wide pen on whole pixels: the top edge at 22.5 covers 22 to
  // 23, which is exactly row 22, so the colour comes out unblended.
  painter->DrawRectangle(2.5, 22.5, 37.5, 27.5, kOutline);
  painter->Stop();
  // The fill includes its left and top edge and stops before the right and bottom one: 10 to 30 by
  // 10 to 20 paints columns 10 to 29 and rows 10 to 19.
  EXPECT_EQ(At(canvas.get(), 10, 10), 0xFFFF0000u);
  EXPECT_EQ(At(canvas.get(), 29, 19), 0xFFFF0000u);
  EXPECT_EQ(At(canvas.get(), 9, 15), 0xFFFFFFFFu);
  EXPECT_EQ(At(canvas.get(), 30, 15), 0xFFFFFFFFu);
  EXPECT_EQ(At(canvas.get(), 20, 20), 0xFFFFFFFFu) << "a fill has no outline";
  EXPECT_EQ(At(canvas.get(), 20, 22), 0xFF0000FFu);
  EXPECT_EQ(At(canvas.get(), 2, 25), 0xFF0000FFu);
  EXPECT_EQ(At(canvas.get(), 20, 25), 0xFFFFFFFFu) << "an outline leaves the inside";
}

// The reversed corners draw the same rectangle.
TEST_F(ImagePaint3Test, ReversedCornersAreNormalised) {
  Array a = Canvas(20, 20), b = Canvas(20, 20);
  Brush(kBrushSolid, kRed);
  painter->Start(a.get());
  painter->DrawRectangle(4, 5, 15, 16, kFill);
  // Starts the second target without a Stop in between; the comparison needs the first drawing to
  // be complete in its array all the same.
  painter->Start(b.get());
  painter->DrawRectangle(15, 16, 4, 5, kFill);
  painter->Stop();
  EXPECT_EQ(Bytes(a.get()), Bytes(b.get()));
}

TEST_F(ImagePaint3Test, InvertedEllipsePaintsOnlyOutside) {
  Array canvas = Canvas(40, 30);
  Brush(kBrushSolid, kRed);
  painter->Start(canvas.get());
  painter->DrawInvEllipse(0, 0, 40, 30);
  painter->Stop();
  EXPECT_EQ(At(canvas.get(), 0, 0), 0xFFFF0000u);
  EXPECT_EQ(At(canvas.get(), 39, 29), 0xFFFF0000u);
  EXPECT_EQ(At(canvas.get(), 20, 15), 0xFFFFFFFFu);
}

// The clip of a layer mask: black at full alpha outside the shape on a transparent white
// scratch picture, with an invisible pen, leaves red 0 outside and 255 inside.
TEST_F(ImagePaint3Test, MaskClipLeavesRedAsOpacity) {
  Array scratch = Canvas(40, 30, 0x00FFFFFF);
  Brush(kBrushSolid, 0);
  Pen(kWhite, 1);
  // Must follow Pen, which sets the alpha to 255. A visible white pen would put red 255 along the
  // outline.
  painter->put_penAlpha(0);
  painter->Start(scratch.get());
  painter->DrawInvEllipse(0, 0, 40, 30);
  painter->Stop();
  EXPECT_EQ(Red(At(scratch.get(), 0, 0)), 0);
  EXPECT_EQ(Red(At(scratch.get(), 20, 15)), 255);
}

TEST_F(ImagePaint3Test, PieAndSectorCoverTheirAngles) {
  // Clockwise from +x with y downward: 0 to 90 degrees is the lower right quarter.
  Array pie = Canvas(40, 40), sector = Canvas(40, 40);
  Brush(kBrushSolid, kRed);
  painter->Start(pie.get());
  painter->DrawPie(0, 0, 40, 40, 0, 90, kFill);
  painter->Start(sector.get());
  // The outer radius is 20 and the factor 0.5 makes the inner one 10. Measured from the centre
  // (20, 20), the middle of pixel (9, 30) is about 14.8 away and lies on the ring, while that of
  // (16, 23) is about 4.9 away and lies in the hole.
  painter->DrawSector(0, 0, 40, 40, 180, -90, 0.5, kFill);  // counter-clockwise: from the left down
  painter->Stop();
  EXPECT_EQ(At(pie.get(), 30, 30), 0xFFFF0000u);
  EXPECT_EQ(At(pie.get(), 30, 10), 0xFFFFFFFFu);
  EXPECT_EQ(At(pie.get(), 10, 30), 0xFFFFFFFFu);
  EXPECT_EQ(At(pie.get(), 10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(At(sector.get(), 9, 30), 0xFFFF0000u) << "on the ring";
  EXPECT_EQ(At(sector.get(), 16, 23), 0xFFFFFFFFu) << "inside the inner radius";
  EXPECT_EQ(At(sector.get(), 30, 30), 0xFFFFFFFFu);
  EXPECT_EQ(At(sector.get(), 10, 10), 0xFFFFFFFFu);
}

// The values are x, y pairs in one flat vector: {5, 29, 20, 29} is the two points (5, 29) and (20,
// 29).
Array PointArray(std::initializer_list<double> values) {
  Array array(SafeArrayCreateVector(VT_R8, 0, ULONG(values.size())));
  std::copy(values.begin(), values.end(), static_cast<double*>(array->pvData));
  return array;
}

TEST_F(ImagePaint3Test, PolygonFillsEvenOdd) {
  // A five-pointed star drawn in one stroke: its centre is covered twice and stays empty.
  std::vector<double> star;
  // Steps of 144 degrees are two fifths of a turn, so the line visits every second corner and
  // crosses itself. The first corner is (20, 2), so pixel (20, 6) lies in the top point, which is
  // covered once and therefore filled.
  for (int k = 0; k < 5; ++k) {
    const double angle = (-90 + 144 * k) * M_PI / 180;
    star.push_back(20 + 18 * std::cos(angle));
    star.push_back(20 + 18 * std::sin(angle));
  }
  Array points(SafeArrayCreateVector(VT_R8, 0, ULONG(star.size())));
  std::copy(star.begin(), star.end(), static_cast<double*>(points->pvData));
  Array canvas = Canvas(40, 40);
  Brush(kBrushSolid, kRed);
  painter->Start(canvas.get());
  painter->DrawPolygon(points.get(), kFill);
  painter->Stop();
  EXPECT_EQ(At(canvas.get(), 20, 20), 0xFFFFFFFFu);
  EXPECT_EQ(At(canvas.get(), 20, 6), 0xFFFF0000u);
}

TEST_F(ImagePaint3Test, LineAtTheTopLandsInTheLastStoredRow) {
  Array canvas = Canvas(40, 30);
  Pen(kBlue, 2);
  painter->Start(canvas.get());
  // A pen of width 2 centred on y = 0 reaches from -1 to 1, so half of it falls outside the
  // picture and the other half covers row 0 fully.
  painter->DrawLine(5, 0, 35, 0);
  Array points = PointArray({5, 29, 20, 29});
  painter->DrawPolyline(points.get());
  painter->Stop();
  const auto* words = static_cast<const std::uint32_t*>(canvas->pvData);
  EXPECT_EQ(words[29 * 40 + 20], 0xFF0000FFu);  // stored row h - 1: the top
  EXPECT_EQ(words[0 * 40 + 10], 0xFF0000FFu);   // stored row 0: the bottom
  EXPECT_EQ(words[0 * 40 + 30], 0xFFFFFFFFu) << "a polyline is not closed";
}

TEST_F(ImagePaint3Test, GradientsRunFromColourOneToColourTwo) {
  for (LONG type : {kBrushGradient, kBrushGradient + 1}) {
    Array canvas = Canvas(40, 30);
    Brush(type, kRed, kBlue);
    painter->Start(canvas.get());
    painter->DrawRectangle(0, 0, 40, 30, kFill);
    painter->Stop();
    const bool horizontal = type == kBrushGradient;
    const std::uint32_t first = At(canvas.get(), 1, 1);
    const std::uint32_t last = horizontal ? At(canvas.get(), 38, 1) : At(canvas.get(), 1, 28);
    const std::uint32_t across = horizontal ? At(canvas.get(), 1, 28) : At(canvas.get(), 38, 1);
    // Samples are taken one pixel in from the edges, so the end colours are already slightly
    // mixed. On a linear ramp the middle of pixel 1 is 1.5 / 40 or 1.5 / 30 of the way, which
    // leaves red at about 245 or 242, above the limit of 230.
    EXPECT_GT(Red(first), 230) << type;
    EXPECT_GT(Blue(last), 230) << type;
    EXPECT_EQ(first, across) << type << ": no change across the gradient";
  }
}

TEST_F(ImagePaint3Test, HatchesDifferPairwise) {
  std::set<std::vector<std::uint8_t>> seen;
  for (LONG h = 0; h < kHatchCount; ++h) {
    Array canvas = Canvas(16, 16);
    Brush(kBrushHatch + h, 0, kWhite);
    painter->Start(canvas.get());
    painter->DrawRectangle(0, 0, 16, 16, kFill);
    painter->Stop();
    // The insertion fails when an equal picture is already in the set, so each hatch is compared
    // with all the earlier ones.
    EXPECT_TRUE(seen.insert(Bytes(canvas.get())).second) << "hatch " << h;
  }
  // Hatch 0 is horizontal: colour 1 on the tile's first row, colour 2 on the second.
  Array canvas = Canvas(16, 16, 0);
  // The canvas starts fully transparent, so both opaque colours expected below have to come from
  // the brush.
  Brush(kBrushHatch, kRed, kBlue);
  painter->Start(canvas.get());
  painter->DrawRectangle(0, 0, 16, 16, kFill);
  painter->Stop();
  EXPECT_EQ(At(canvas.get(), 3, 8), 0xFFFF0000u);
  EXPECT_EQ(At(canvas.get(), 3, 9), 0xFF0000FFu);
}

TEST_F(ImagePaint3Test, TextureRepeatsAtItsSize) {
  audiofixtures::TempDir dir;
  picra::Picture texture;
  ASSERT_TRUE(texture.Allocate(4, 3));
  // One channel depends on the column (0, 60, 120, 180) and the other on the row (0, 100, 200), so
  // the 12 pixels all differ and a shifted or mirrored tile is noticed.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) texture.At(x, y)[0] = std::uint8_t(x * 60), texture.At(x, y)[1] = std::uint8_t(y * 100);
  ASSERT_TRUE(picra::SavePictureFile(texture, dir.File("tile.png"), picra::EncodePng));
  Array canvas = Canvas(20, 15);
  Brush(kBrushTexture, kRed);
  painter->put_brushTextureAlpha(255);
  Bstr path(Utf8ToString(dir.File("tile.png")));
  painter->put_brushTexturePath(path.Get());
  painter->Start(canvas.get());
  painter->DrawRectangle(0, 0, 20, 15, kFill);
  painter->Stop();
  // The tile is anchored at the canvas origin and drawn unscaled: pixel (13, 7) must equal tile
  // pixel (1, 1).
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(At(canvas.get(), x, y), picra::Le32(texture.At(x % 4, y % 3))) << x << "," << y;
}

// A picture of 2 x 2 stretched over 4 x 4: its corners land in the target's corners; mode 0
// shows the transparent pixel opaque, mode 2 lets the target through.
TEST_F(ImagePaint3Test, ImageScaleKeepsOrientationAndHonoursTheAlphaMode) {
  Array picture = Canvas(2, 2);
  auto* words = static_cast<std::uint32_t*>(picture->pvData);
  words[2] = 0xFFFF0000;  // stored row 1 = picture top: red, then transparent green
  words[3] = 0x0000FF00;
  words[0] = 0xFF0000FF;  // bottom: blue, then opaque black
  words[1] = 0xFF000000;
  for (LONG mode : {kAlphaModeIgnore, kAlphaModeBlend}) {
    Array canvas = Canvas(4, 4);
    painter->put_settingsAlphMode(mode);
    // brushAlpha1 serves as the picture's opacity too, so it has to be 255 for the source colours
    // to arrive unchanged.
    painter->put_brushAlpha1(255);
    painter->Start(canvas.get());
    painter->DrawImageScale(0, 0, 4, 4, picture.get());
    painter->Stop();
    EXPECT_EQ(At(canvas.get(), 0, 0), 0xFFFF0000u) << mode;
    EXPECT_EQ(At(canvas.get(), 0, 3), 0xFF0000FFu) << mode;
    EXPECT_EQ(At(canvas.get(), 3, 3), 0xFF000000u) << mode;
    EXPECT_EQ(At(canvas.get(), 3, 0), mode == kAlphaModeBlend ? 0xFFFFFFFFu : 0xFF00FF00u) << mode;
  }
  // The layer's alpha in brushAlpha1 scales the whole picture.
  Array canvas = Canvas(4, 4);
  // The alpha mode is still kAlphaModeBlend from the last pass of the loop. With alpha 0 even the
  // opaque source pixels leave the canvas white.
  painter->put_brushAlpha1(0);
  painter->Start(canvas.get());
  painter->DrawImageScale(0, 0, 4, 4, picture.get());
  painter->Stop();
  EXPECT_EQ(Bytes(canvas.get()), Bytes(Canvas(4, 4).get()));
}

TEST_F(ImagePaint3Test, FormatArrayRestoresEverySetting) {
  Brush(kBrushGradient + 4, kRed, kBlue);
  Pen(0x123456, 2.5);
  painter->put_settingsAlphMode(2);
  Bstr path(u"/textures/Ω.png");
  painter->put_brushTexturePath(path.Get());
  SAFEARRAY* raw = nullptr;
  ASSERT_EQ(painter->GetFormat(&raw), S_OK);
  // The caller owns the array that GetFormat returns, so it is wrapped at once and gets destroyed
  // even when a later check fails.
  Array format(raw);
  EXPECT_EQ(SafeArrayGetDim(raw), 1u);
  // Overwrites the settings, so that the values read at the end can only come from SetFormat.
  Brush(0, 0, 0);
  Pen(0, 1);
  painter->put_settingsAlphMode(0);
  Bstr other(u"");
  painter->put_brushTexturePath(other.Get());
  // A pixel array has three dimensions where a format array has one; SetFormat must leave the
  // settings alone when given it.
  Array junk = Canvas(2, 2);
  painter->SetFormat(junk.get());
  LONG value = 0;
  painter->get_brushType(&value);
  EXPECT_EQ(value, 0) << "another array is ignored";
  ASSERT_EQ(painter->SetFormat(format.get()), S_OK);
  double size = 0;
  painter->get_penSize(&size);
  EXPECT_EQ(size, 2.5);
  for (const auto& [get, expected] : std::initializer_list<std::pair<HRESULT (IImagePaint3::*)(LONG*), LONG>>{
           {&IImagePaint3::get_brushType, kBrushGradient + 4}, {&IImagePaint3::get_brushColor1, kRed},
           {&IImagePaint3::get_brushColor2, kBlue}, {&IImagePaint3::get_penColor, 0x123456},
           {&IImagePaint3::get_settingsAlphMode, 2}}) {
    (painter.Get()->*get)(&value);
    EXPECT_EQ(value, expected);
  }
  BSTR texture = nullptr;
  painter->get_brushTexturePath(&texture);
  EXPECT_EQ(BstrView(texture), u"/textures/Ω.png");
  SysFreeString(texture);
}

TEST_F(ImagePaint3Test, NothingIsDrawnWithoutAValidStartedTarget) {
  Array canvas = Canvas(10, 10);
  Brush(kBrushSolid, kRed);
  painter->DrawRectangle(0, 0, 10, 10, kFill);
  // One byte per pixel where Start wants four.
  const SAFEARRAYBOUND oneChannel[3] = {{1, 0}, {10, 0}, {10, 0}};
  Array wrong(SafeArrayCreate(VT_UI1, 3, oneChannel));
  EXPECT_EQ(painter->Start(wrong.get()), E_INVALIDARG);
  painter->DrawRectangle(0, 0, 10, 10, kFill);
  painter->DrawInvEllipse(0, 0, 5, 5);
  EXPECT_EQ(Bytes(canvas.get()), Bytes(Canvas(10, 10).get()));
  // SafeArrayCreate zeroes its data, so 1 * 10 * 10 = 100 zero bytes show that neither the refused
  // Start nor the calls after it wrote here.
  for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(static_cast<std::uint8_t*>(wrong->pvData)[i], 0);
}

TEST_F(ImagePaint3Test, TheStartedTargetIsLocked) {
  Array canvas = Canvas(10, 10);
  painter->Start(canvas.get());
  // A refused destroy leaves the array intact, so the canvas is still valid for Stop and for its
  // deleter.
  EXPECT_EQ(SafeArrayDestroy(canvas.get()), DISP_E_ARRAYISLOCKED);
  painter->Stop();
}

TEST(ImagePaint3Class, CreatedByClsidAndProgIdUntilRevoked) {
  ExpectCreatedByClsidUntilRevoked(CLSID_ImagePaint3, IImagePaint3::Iid, ZorbImagePaint3ClassCookie,
                                   u"ZorbTinctor3.ImagePaint3", [](REFIID iid, void** object) {
                                     return CImagePaint3::Instantiate(nullptr, iid, object);
                                   });
}

}  // namespace
