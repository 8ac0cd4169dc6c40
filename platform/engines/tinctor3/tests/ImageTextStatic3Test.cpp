/*
 * Draws text onto white pixel arrays and measures where the ink lands, instead of comparing with
 * stored pictures, so small differences in glyph rendering do not matter. The fixture sets one
 * font and an opaque black brush; Draw returns a new canvas on each call, while the settings stay
 * in the text object. Many tests therefore draw a reference first, change a setting, draw again
 * and compare the two ink boxes. The later tests read properties back and load presets from XML
 * files.
 */
#include "BuildPaths.h"
#include "platform/engines/tinctor3/ImageTextStatic3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/engines/tests/EngineClassTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace {

struct ArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using Array = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

Array Canvas(int w, int h) {
  const SAFEARRAYBOUND bounds[3] = {{4, 0}, {ULONG(w), 0}, {ULONG(h), 0}};
  Array array(SafeArrayCreate(VT_UI1, 3, bounds));
  std::fill_n(static_cast<std::uint32_t*>(array->pvData), w * h, 0xFFFFFFFFu);
  return array;
}

// The box of the picture's pixels (y from the top) that `ink` selects; empty when none does.
struct Box {
  // The start values lie outside any picture, so the first ink pixel replaces all four.
  int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
  // The right and bottom pixels are part of the box, hence the + 1: ink in columns 3 to 7 is 5
  // wide. For an empty box the result is a large negative number, so check Empty first where that
  // matters.
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  // In edge coordinates, where pixel x spans x to x + 1: columns 3 to 7 have their centre at 5.5.
  double CentreX() const { return (left + right + 1) / 2.0; }
};

// Ink receives each pixel as a 0xAARRGGBB word. Rows are stored from the bottom up, so picture row
// y is read from stored row h - 1 - y.
template <typename Ink>
Box InkBox(SAFEARRAY* a, Ink ink) {
  const int w = int(a->rgsabound[1].cElements), h = int(a->rgsabound[0].cElements);
  const auto* words = static_cast<const std::uint32_t*>(a->pvData);
  Box box;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ink(words[std::size_t(h - 1 - y) * w + x])) {
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      }
  return box;
}

// Looks at blue and green only, so pure red counts as dark as well. Black letter edges that cover
// less than about half a pixel stay too light to count, which is one reason the tests allow a few
// pixels of tolerance.
Box DarkInk(SAFEARRAY* a) {
  return InkBox(a, [](std::uint32_t v) { return (v & 0xFF) < 128 && (v >> 8 & 0xFF) < 128; });
}

class ImageTextStatic3Test : public testing::Test {
 protected:
  // Runs once before the first test's fixture is constructed, so the setup is in place when the
  // text object is created.
  static void SetUpTestSuite() { InitVclTesting(); }
  ImageTextStatic3Test() {
    ComPtr<CImageTextStatic3> object;
    EXPECT_EQ(CImageTextStatic3::Create(object), S_OK);
    EXPECT_EQ(object.As(&text), S_OK);
    Bstr face(u"DejaVu Sans");
    text->put_fontName(face.Get());
    text->put_fontSize(20);
    text->put_brushType(kBrushSolid);
    text->put_brushColor1(0);
    text->put_brushAlpha1(255);
  }
  // The layout box is the whole canvas, so alignments are measured against its edges. A failed
  // Draw is only recorded, since ASSERT cannot be used in a function that returns a value.
  Array Draw(const std::u16string& words, int w, int h) {
    Array canvas = Canvas(w, h);
    Bstr s(words);
    EXPECT_EQ(text->Draw(canvas.get(), s.Get(), 0, 0, w, h), S_OK);
    return canvas;
  }
  ComPtr<IImageTextStatic3> text;
};

TEST_F(ImageTextStatic3Test, HorizontalAlignmentsPlaceTheInk) {
  const struct {
    LONG align;
    double expected;  // where the ink's left, centre or right lies
  } cases[] = {{0, 0}, {1, 100}, {2, 200}};
  for (const auto& c : cases) {
    text->put_formatAlignHorizontal(c.align);
    Array canvas = Draw(u"Hello", 200, 40);
    const Box ink = DarkInk(canvas.get());
    ASSERT_FALSE(ink.Empty());
    // The right side adds 1 to turn the last ink column into an edge: ink that ends in column 199
    // touches 200. The tolerance of 3 leaves room for the blank margin that glyphs carry at their
    // sides.
    const double at = c.align == 0 ? ink.left : c.align == 1 ? ink.CentreX() : ink.right + 1;
    EXPECT_NEAR(at, c.expected, 3) << "alignment " << c.align;
  }
}

TEST_F(ImageTextStatic3Test, LinesBreakAndWrapAndAlignVertically) {
  Array one = Draw(u"Hello", 200, 120);
  Array two = Draw(u"Hello\nHello", 200, 120);
  Array wrapped = Draw(u"Hello Hello Hello", 100, 120);
  // A second line adds a full line advance, which is larger than the ink height of "Hello", so two
  // lines measure more than twice one line. The wrapped text must pass the same limit without
  // containing a line break.
  EXPECT_GT(DarkInk(two.get()).Height(), 2 * DarkInk(one.get()).Height());
  EXPECT_GT(DarkInk(wrapped.get()).Height(), 2 * DarkInk(one.get()).Height());
  text->put_formatAlignVertical(2);
  Array bottom = Draw(u"Hello", 200, 120);
  EXPECT_GT(DarkInk(bottom.get()).top, 90);
}

TEST_F(ImageTextStatic3Test, RotationTurnsTheText) {
  Array flat = Draw(u"Wide text", 200, 200);
  // The canvas is square so that the text has the same room either way; comparing only the
  // proportions accepts a turn in either direction.
  text->put_formatRotate(90);
  Array turned = Draw(u"Wide text", 200, 200);
  const Box before = DarkInk(flat.get()), after = DarkInk(turned.get());
  EXPECT_GT(before.Width(), before.Height());
  EXPECT_GT(after.Height(), after.Width());
}

TEST_F(ImageTextStatic3Test, ShadowFollowsTheLettersAtItsDistance) {
  Array plain = Draw(u"Shadow", 200, 60);
  // The shadow has its own alpha and must stay fully visible while the letters have none.
  text->put_brushAlpha1(0);  // letters invisible: only the shadow shows
  text->put_shadowVisible(VARIANT_TRUE);
  text->put_shadowColor(0);
  text->put_shadowAlpha(255);
  text->put_shadowBlur(0);
  text->put_shadowDistanceX(5);
  text->put_shadowDistanceY(5);
  Array shadow = Draw(u"Shadow", 200, 60);
  const Box letters = DarkInk(plain.get()), moved = DarkInk(shadow.get());
  // Without blur the shadow has the shape of the letters, so its box moves by exactly the distance
  // set.
  EXPECT_EQ(moved.left - letters.left, 5);
  EXPECT_EQ(moved.top - letters.top, 5);
  text->put_shadowBlur(8);
  Array blurred = Draw(u"Shadow", 200, 60);
  // Blur fades towards white, so the limit is 250 here; the limit of 128 in DarkInk would miss the
  // faint rim.
  const Box soft = InkBox(blurred.get(), [](std::uint32_t v) { return (v & 0xFF) < 250; });
  EXPECT_GT(soft.Width(), moved.Width());
}

TEST_F(ImageTextStatic3Test, EdgeWidensTheInk) {
  Array plain = Draw(u"Edge", 200, 60);
  text->put_edgeVisible(VARIANT_TRUE);
  text->put_edgeColor(0);
  text->put_edgeAlpha(255);
  text->put_edgeDistance(3);
  Array edged = Draw(u"Edge", 200, 60);
  // A distance of 3 on both sides would add 6 columns; asking for 5 leaves one for edge pixels too
  // light to count.
  EXPECT_GE(DarkInk(edged.get()).Width(), DarkInk(plain.get()).Width() + 5);
}

// Along a circle of radius 100 from the left over the top to the right: every dark pixel lies
// near the circle and in its upper half.
TEST_F(ImageTextStatic3Test, TextAlongTheEllipseFollowsTheArc) {
  Array canvas = Canvas(240, 240);
  Bstr s(u"Around the disc");
  // With this alignment the text has to fill the arc: the checks at the end want ink near both of
  // its ends, left of column 30 and right of column 210.
  text->put_formatAlignHorizontal(3);
  ASSERT_EQ(text->DrawEllipse(canvas.get(), s.Get(), 20, 20, 220, 220, 180, 180), S_OK);
  const auto* words = static_cast<const std::uint32_t*>(canvas->pvData);
  int dark = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 240; ++x) {
      if ((words[std::size_t(239 - y) * 240 + x] & 0xFF) >= 128) continue;
      ++dark;
      const double r = std::hypot(x + 0.5 - 120, y + 0.5 - 120);
      // The box from 20 to 220 gives the centre (120, 120) and radius 100. Letters stand outward
      // from the circle, hence up to 125 outside but only 3 pixels of allowance inside.
      EXPECT_TRUE(r > 97 && r < 125) << x << "," << y;
      EXPECT_LT(y, 125) << x << "," << y;
    }
  // Without this the loop would pass on a canvas where nothing was drawn.
  EXPECT_GT(dark, 100);
  const Box ink = DarkInk(canvas.get());
  EXPECT_LT(ink.left, 30);
  EXPECT_GT(ink.right, 210);
}

TEST_F(ImageTextStatic3Test, FontNameReadsTheFamilyUsed) {
  Bstr missing(u"NoSuchFace");
  // The getter reports the family really in use and not the string that was set, so an unknown
  // name does not read back.
  text->put_fontName(missing.Get());
  BSTR name = nullptr;
  ASSERT_EQ(text->get_fontName(&name), S_OK);
  EXPECT_FALSE(BstrView(name).empty());
  EXPECT_NE(BstrView(name), u"NoSuchFace");
  SysFreeString(name);
}

// VARIANT_TRUE is -1, so callers that compare with it need other nonzero inputs, here 2 and 1,
// turned into -1.
TEST_F(ImageTextStatic3Test, BooleansReadMinusOneOrZero) {
  VARIANT_BOOL value = VARIANT_FALSE;
  text->put_edgeVisible(static_cast<VARIANT_BOOL>(2));
  text->get_edgeVisible(&value);
  EXPECT_EQ(value, VARIANT_TRUE);
  text->put_fontBold(static_cast<VARIANT_BOOL>(1));
  text->get_fontBold(&value);
  EXPECT_EQ(value, VARIANT_TRUE);
  text->put_fontBold(VARIANT_FALSE);
  text->get_fontBold(&value);
  EXPECT_EQ(value, VARIANT_FALSE);
}

TEST_F(ImageTextStatic3Test, PresetsLoadAndApply) {
  audiofixtures::TempDir dir;
  const std::string path = dir.File("presets.xml");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before LoadPresets opens it.
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<zorb_text_presets>\n"
                         "  <preset name=\"Plain\" fontSize=\"12\"/>\n"
                         "  <preset name=\"Red shadow\" fontName=\"DejaVu Serif\" fontSize=\"24.5\" fontBold=\"-1\" "
                         "brushColor1=\"0x0000FF\" shadowVisible=\"-1\" shadowBlur=\"2.5\" shadowDistanceX=\"-3\" "
                         "formatAlignHorizontal=\"1\"/>\n"
                         "  <preset name=\"Third\" edgeVisible=\"1\" fontSize=\"abc\"/>\n"
                         "</zorb_text_presets>\n";
  Bstr file(Utf8ToString(path));
  ASSERT_EQ(text->LoadPresets(file.Get(), 0), S_OK);
  LONG count = 0, index = 0;
  text->GetPresetCount(&count);
  EXPECT_EQ(count, 3);
  // Selecting an index applies that preset to the text object at once, so the ordinary getters
  // below read the preset's values.
  text->put_currentPresetIndex(1);
  text->get_currentPresetIndex(&index);
  EXPECT_EQ(index, 1);
  BSTR name = nullptr;
  text->get_currentPresetName(&name);
  EXPECT_EQ(BstrView(name), u"Red shadow");
  SysFreeString(name);
  double size = 0, blur = 0;
  LONG color = 0, dx = 0, align = 0;
  VARIANT_BOOL bold = VARIANT_FALSE, shadow = VARIANT_FALSE;
  text->get_fontSize(&size);
  text->get_shadowBlur(&blur);
  text->get_brushColor1(&color);
  text->get_shadowDistanceX(&dx);
  text->get_formatAlignHorizontal(&align);
  text->get_fontBold(&bold);
  text->get_shadowVisible(&shadow);
  EXPECT_EQ(size, 24.5);
  EXPECT_EQ(blur, 2.5);
  EXPECT_EQ(color, 0x0000FF);
  EXPECT_EQ(dx, -3);
  EXPECT_EQ(align, 1);
  EXPECT_EQ(bold, VARIANT_TRUE);
  EXPECT_EQ(shadow, VARIANT_TRUE);
  // Out of range is ignored; a bad number keeps the default.
  text->put_currentPresetIndex(3);
  text->get_currentPresetIndex(&index);
  EXPECT_EQ(index, 1);
  // The third preset's size is "abc". The expected 10 is neither the 24.5 of the preset before nor
  // the 20 set by the fixture, so selecting a preset does not let the old size show through.
  text->put_currentPresetIndex(2);
  text->get_fontSize(&size);
  EXPECT_EQ(size, 10);
  // A file that is not a presets file leaves none.
  std::ofstream(path) << "<other/>";
  // The same path now holds another root element. The failed load also drops the three presets
  // loaded before.
  EXPECT_EQ(text->LoadPresets(file.Get(), 0), E_FAIL);
  text->GetPresetCount(&count);
  EXPECT_EQ(count, 0);
}

TEST_F(ImageTextStatic3Test, ShippedPresetsLoad) {
  Bstr file(Utf8ToString(std::string(ZORB_SOURCE_DIR) + "/resources/Presets.xml"));
  ASSERT_EQ(text->LoadPresets(file.Get(), 0), S_OK);
  LONG count = 0;
  text->GetPresetCount(&count);
  // Has to be changed together with the number of presets in resources/Presets.xml.
  EXPECT_EQ(count, 12);
  for (LONG i = 0; i < count; ++i) {
    text->put_currentPresetIndex(i);
    Array canvas = Draw(u"Preset", 200, 60);
    // Any pixel that is not opaque white counts, so presets in light colours pass too.
    EXPECT_FALSE(InkBox(canvas.get(), [](std::uint32_t v) { return v != 0xFFFFFFFFu; }).Empty()) << i;
  }
}

TEST(ImageTextStatic3Class, CreatedByClsidAndProgIdUntilRevoked) {
  ExpectCreatedByClsidUntilRevoked(CLSID_ImageTextStatic3, IImageTextStatic3::Iid, ZorbImageTextStatic3ClassCookie,
                                   u"ZorbTinctor3.ImageTextStatic3", [](REFIID iid, void** object) {
                                     return CImageTextStatic3::Instantiate(nullptr, iid, object);
                                   });
}

}  // namespace
