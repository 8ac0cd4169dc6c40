// Elements as the container loads them: checked accessors, the reference count, fonts, the
// shared bitmap and its transparency, and the pictures' drawing operations.

#include <memory>

#include "kyt/testing/TestSkins.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/rtl/Streams.h"
#include "kyt/tests/KytTestSupport.h"

using namespace kyttest;

namespace {

// Picture 0 red, picture 1 green, each 4 × 4 with a 2 × 2 fuchsia corner; picture 2 blue 2 × 2.
kytskin::ElementSpec PictureElement(const std::string& name, std::uint8_t masked) {
  kytskin::ElementSpec element;
  element.name = name;
  element.masked = masked;
  // The pictures are packed side by side into a bitmap 4 + 4 + 2 = 10 wide and 4 high, so picture
  // 1 starts at x = 4. Several tests below rely on these numbers.
  const kytskin::PackedPictures packed = kytskin::PackPictures(
      {SolidPicture(4, 4, kRed), SolidPicture(4, 4, kGreen), SolidPicture(2, 2, kBlue, false)});
  element.bitmap = kytskin::MakeBitmapBlock(packed.bitmap);
  element.rects = packed.rects;
  return element;
}

struct Loaded {
  TKytSkinContainer container{nullptr};
  explicit Loaded(std::vector<kytskin::ElementSpec> elements) {
    kytskin::SkinSpec skin;
    skin.elements = std::move(elements);
    container.SetPath(WriteSkinFile(skin));
  }
  // The name is passed as its own fall-back, so a miss gives null and not some other element. With
  // no component to list, each call simply adds a reference that Loaded does not give back.
  TKytSkinElement* Get(const String& name) { return container.RegisterComponent(name, name, nullptr, false); }
};

// The ground is white so that a fuchsia pixel left out by a drawing shows up as white.
std::unique_ptr<TBitmap> WhiteBitmap(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(kWhite);
  bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
  return bitmap;
}

}  // namespace

TEST(SkinElement, EveryAccessorIsCheckedAgainstItsCount) {
  kytskin::ElementSpec spec = PictureElement("E", 0);
  spec.colors = {7};
  // -1 is a valid stored value; the accessor must not use it to signal a bad index.
  spec.data = {-1};
  spec.fonts = {kytskin::MakeFont(0, -11, 400, 0, "Tahoma")};
  spec.AddLink("Other", "");
  // Link 0 resolves only because a record named "Other" is in the same file.
  Loaded loaded({spec, ColorElement("Other")});
  TKytSkinElement* e = loaded.Get(u"E");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetColor(0), 7);
  EXPECT_EQ(e->GetData(0), -1);
  EXPECT_NE(e->GetFont(0), nullptr);
  EXPECT_NE(e->GetLink(0), nullptr);
  EXPECT_NE(e->GetPicture(2), nullptr);
  // 3 is the first index past the three pictures and 0xFFFF is the largest a WORD can hold; both
  // lie beyond the single colour, number and font as well.
  for (WORD i : {WORD(3), WORD(100), WORD(0xFFFF)}) {
    EXPECT_EQ(e->GetColor(i), clFuchsia);
    EXPECT_EQ(e->GetData(i), static_cast<int>(0x80000001));
    EXPECT_EQ(e->GetFont(i), nullptr);
    EXPECT_EQ(e->GetLink(i), nullptr);
    EXPECT_EQ(e->GetPicture(i), nullptr);
  }
  EXPECT_EQ(e->GetLink(1), nullptr);  // the fall-back half is never filled
  EXPECT_EQ(e->GetPicturesCount(), 3);
  EXPECT_EQ(e->GetPicture(1)->Rect(), Rect(4, 0, 8, 4));
}

TEST(SkinElement, TheReferenceCountSaturatesAndThenStays) {
  Loaded loaded({ColorElement("E")});
  // Get leaves one reference, so the loop below adds 65534 more before the count reaches 0xFFFF.
  TKytSkinElement* e = loaded.Get(u"E");
  while (e->RefCount() < 0xFFFF) ASSERT_TRUE(e->IncreaseRef());
  EXPECT_FALSE(e->IncreaseRef());
  EXPECT_EQ(e->RefCount(), 0xFFFF);
  // At the limit the true number of holders is no longer known, so a release does not lower the
  // count and the element stays loaded.
  e->DecreaseRef();
  EXPECT_EQ(e->RefCount(), 0xFFFF);
  EXPECT_EQ(loaded.container.GetCount(), 1);
}

TEST(SkinElement, FontsTakeTheirEntryThenTheDefaultCharsetAndTheDefaultName) {
  kytskin::ElementSpec spec = ColorElement("E");
  // The first entry asks for charset 128 and is expected to come back with DEFAULT_CHARSET; the
  // second declares a size of 8 and carries no font description.
  spec.fonts = {kytskin::MakeFont(0x00123456, -13, 700, 128, "DejaVu Sans"), kytskin::FontEntry{8, 0, {}}};
  for (bool useDefault : {false, true}) {
    // The switch is static and shared by every container. It has to be on while the element loads
    // and is turned off before the first assertion, because a failing ASSERT leaves the test and
    // would pass the setting on to later tests.
    TKytSkinContainer::UseDefaultFont = useDefault;
    Loaded loaded({spec});
    TKytSkinElement* e = loaded.Get(u"E");
    TKytSkinContainer::UseDefaultFont = false;
    ASSERT_NE(e, nullptr);
    TFont* font = e->GetFont(0);
    EXPECT_EQ(font->Color(), 0x00123456);
    EXPECT_EQ(font->Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(font->Height(), -13);
    EXPECT_TRUE(font->Style().Contains(fsBold));
    // The switch replaces the name alone; colour, height and weight come from the entry in both
    // passes.
    EXPECT_EQ(font->Name(), useDefault ? TKytSkinContainer::DefaultFontName : String(u"DejaVu Sans"));
    TFont plain;
    EXPECT_EQ(e->GetFont(1)->Height(), plain.Height());  // an entry of another size leaves a default font
  }
}

TEST(SkinElement, LayoutsWithoutBitmapBytesLoad) {
  kytskin::ElementSpec none = ColorElement("None", {3});  // no pictures: colours, then links
  none.AddLink("Empty", "");
  kytskin::ElementSpec empty = ColorElement("Empty");      // Width 0: no BMP bytes
  empty.bitmap = {0, 5, {}};
  empty.rects = {{0, 0, 2, 2}};
  empty.data = {11};
  // A single Get of "None" loads both layouts, since "Empty" is reached through its link.
  Loaded loaded({none, empty});
  TKytSkinElement* e = loaded.Get(u"None");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetPicturesCount(), 0);
  ASSERT_NE(e->GetLink(0), nullptr);
  TKytSkinElement* zero = e->GetLink(0);
  EXPECT_EQ(zero->GetData(0), 11);
  EXPECT_EQ(zero->GetPictures()->Bitmap()->Width(), 0);
  EXPECT_EQ(zero->GetPictures()->Bitmap()->Height(), 5);
  // The rectangle 0, 0, 2, 2 meets a bitmap 0 wide and 5 high: the right edge is cut back to 0,
  // while the bottom edge at 2 fits and is kept.
  EXPECT_EQ(zero->GetPicture(0)->Width(), 0);  // clipped to a bitmap without columns
  EXPECT_EQ(zero->GetPicture(0)->Height(), 2);
}

TEST(SkinElement, ABitmapThatDoesNotReadRefusesTheElementAndReleasesItsLinks) {
  kytskin::ElementSpec broken = PictureElement("Broken", 0);
  // An exclusive or with 0xFF changes the byte whatever its value, so the damage does not depend
  // on the bitmap that was packed.
  broken.bitmap.bmp[20] ^= 0xFF;  // the DIB header's size field
  broken.bitmap.bmp[21] ^= 0xFF;
  Loaded loaded({broken, ColorElement("Other")});
  EXPECT_EQ(loaded.Get(u"Broken"), nullptr);
  // A refused element must not stay behind in the container half loaded.
  EXPECT_EQ(loaded.container.GetCount(), 0);
}

TEST(SkinElement, PictureRectanglesAreClippedToTheBitmap) {
  kytskin::ElementSpec spec = PictureElement("E", 0);
  // Against the 10 by 4 bitmap the first rectangle loses its negative part, the second is cut from
  // 50, 50 to 10, 4, and the third, whose right edge lies left of its left edge, ends up with no
  // width.
  spec.rects = {{-3, -3, 2, 2}, {6, 2, 50, 50}, {9, 9, 1, 1}};
  Loaded loaded({spec});
  TKytSkinElement* e = loaded.Get(u"E");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetPicture(0)->Rect(), Rect(0, 0, 2, 2));
  EXPECT_EQ(e->GetPicture(1)->Rect(), Rect(6, 2, 10, 4));
  EXPECT_EQ(e->GetPicture(2)->Width(), 0);
}

TEST(SkinElement, DrawingLeavesFuchsiaOutOnlyWhenUnmasked) {
  struct Case {
    std::uint8_t masked;
    bool switchedOff;  // Transparent switched off on the shared bitmap through picture 0
    // The colour expected where the picture has its fuchsia corner: white when the corner is left
    // out, fuchsia when it is drawn.
    TColor corner;
  } cases[] = {{0, false, kWhite}, {1, false, clFuchsia}, {0, true, clFuchsia}};
  for (const Case& c : cases) {
    Loaded loaded({PictureElement("E", c.masked)});
    TKytSkinElement* e = loaded.Get(u"E");
    ASSERT_NE(e, nullptr);
    if (c.switchedOff) e->GetPicture(0)->Bitmap()->SetTransparent(false);
    TKytShareResBmp* green = e->GetPicture(1);  // every picture shares the one bitmap
    // Each drawing names one target pixel from the fuchsia corner and one from the green body.
    // Draw at 2, 3 puts source pixel 3, 3 at 5, 6; the stretch to 8 by 8 doubles every pixel, so
    // 6, 6 also shows source 3, 3; the part moved by 1, 1 shows source 2, 2, the first green pixel
    // on the diagonal, at 3, 3.
    struct Draw {
      const char* what;
      std::function<void(TCanvas*)> draw;
      TPoint corner, body;
    } draws[] = {
        {"Draw", [&](TCanvas* canvas) { green->Draw(canvas, 2, 3); }, {2, 3}, {5, 6}},
        {"StretchDraw", [&](TCanvas* canvas) { green->StretchDraw(canvas, Rect(0, 0, 8, 8)); }, {0, 0}, {6, 6}},
        {"DrawPartTransparent",
         [&](TCanvas* canvas) { green->DrawPartTransparent(canvas, false, Rect(0, 0, 3, 3), Rect(1, 1, 4, 4)); },
         {1, 1},
         {3, 3}},
    };
    for (const Draw& d : draws) {
      // A new target for each drawing keeps the pixels of the previous one from satisfying the
      // checks.
      auto target = WhiteBitmap(10, 10);
      d.draw(target->Canvas());
      EXPECT_EQ(target->Canvas()->Pixels(d.corner.X, d.corner.Y), c.corner) << d.what << " masked " << int(c.masked);
      EXPECT_EQ(target->Canvas()->Pixels(d.body.X, d.body.Y), kGreen) << d.what;
      // 9, 9 lies outside all three target areas, so a drawing that spills over is noticed.
      EXPECT_EQ(target->Canvas()->Pixels(9, 9), kWhite) << d.what;
    }
    // DrawPart is always opaque, and its source is relative to the picture.
    auto target = WhiteBitmap(10, 10);
    green->DrawPart(target->Canvas(), false, Rect(0, 0, 2, 2), Rect(0, 0, 2, 2));
    EXPECT_EQ(target->Canvas()->Pixels(0, 0), clFuchsia);
  }
}

TEST(SkinElement, StreamReadersTakeOneBlockOrEntry) {
  // A bitmap block, a font entry and a bare entry of another size, back to back.
  kytskin::ElementSpec spec = PictureElement("E", 0);
  std::vector<std::uint8_t> bytes;
  // Writes the value with its lowest byte first, so 10 becomes 0A 00 00 00. The cast to unsigned
  // keeps the shift well defined for negative values.
  const auto put32 = [&](std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  };
  put32(spec.bitmap.width), put32(spec.bitmap.height);
  bytes.insert(bytes.end(), spec.bitmap.bmp.begin(), spec.bitmap.bmp.end());
  const kytskin::FontEntry font = kytskin::MakeFont(0x0000FF, -15, 400, 0, "DejaVu Sans");
  put32(font.entrySize), put32(font.color);
  bytes.insert(bytes.end(), font.logFont.begin(), font.logFont.end());
  // This entry consists of its size alone, with nothing behind it.
  put32(8);
  TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int>(bytes.size()));
  // Writing leaves the position at the end, where the readers would find nothing.
  stream.SetPosition(0);
  TBitmap bitmap;
  ASSERT_TRUE(ReadSkinBitmap(&stream, &bitmap));
  EXPECT_EQ(bitmap.Width(), 10);
  EXPECT_EQ(bitmap.Height(), 4);
  TFont first, second;
  ASSERT_TRUE(ReadSkinFont(&stream, &first));
  EXPECT_EQ(first.Height(), -15);
  EXPECT_EQ(first.Color(), 0x0000FF);
  EXPECT_EQ(first.Charset(), DEFAULT_CHARSET);
  ASSERT_TRUE(ReadSkinFont(&stream, &second));
  // The reader took the four bytes of the size and did not try to skip the 8 it announces.
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_FALSE(ReadSkinFont(&stream, &second));  // nothing left
}

TEST(SkinElement, AHolderWithoutBitmapMakesNoPictures) {
  TKytBitmapsHolder holder;
  const TRect rect = Rect(0, 0, 1, 1);
  // Pictures are cut from the holder's bitmap, so without one the call has no effect and does not
  // fail.
  holder.SetPictures(&rect, 1);
  EXPECT_EQ(holder.Count(), 0);
  TBitmap bitmap;
  bitmap.SetSize(4, 4);
  holder.SetBitmap(&bitmap);
  holder.SetPictures(&rect, 1);
  EXPECT_EQ(holder.Count(), 1);
  // Taking the bitmap away also drops the pictures made from it; index 0 is then out of range and
  // gives null.
  holder.SetBitmap(nullptr);
  EXPECT_EQ(holder.Count(), 0);
  EXPECT_EQ(holder.GetPicture(0), nullptr);
}
