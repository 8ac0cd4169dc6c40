// The drawing context of the layers: font sizes, names, numbers, painters, scaled bitmaps and
// the shared picture storage.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "faltis/Myutils.h"
#include "faltis/tests/LayersTesting.h"
#include "platform/win/WinStrings.h"

using namespace faltistest;

namespace {

// A size halfway between two standard sizes goes to the smaller: 32 is 4 away from both 28 and 36
// and gives 28, and 63 is 9 away from 54 and 72 and gives 54. Sizes outside the range go to its
// ends, 8 and 72.
TEST(FontSizes, LookupsAndTheNearestStandardSize) {
  const struct {
    int size, nearest;
  } cases[] = {{3, 8}, {-5, 8}, {8, 8}, {10, 10}, {13, 12}, {32, 28}, {33, 36}, {43, 48}, {63, 54}, {72, 72}, {100, 72}};
  for (const auto& c : cases) EXPECT_EQ(Layers::NearestFontSize(c.size), c.nearest) << c.size;
  // The index lookup wants an exact size, so 13 gives -1 although it has a nearest size.
  EXPECT_EQ(Layers::FontSizeIndex(13), -1);
  EXPECT_EQ(Layers::FontSizeIndex(72), 16);
  EXPECT_EQ(Layers::FontSizeIndex(8), 0);
  // Valid indexes run from 0 to 16; outside them the result is 0, which is no standard size.
  EXPECT_EQ(Layers::FontSizeAt(-1), 0);
  EXPECT_EQ(Layers::FontSizeAt(16), 72);
  EXPECT_EQ(Layers::FontSizeAt(17), 0);
}

TEST(LayerNames, RemoveTrailingDigits) {
  EXPECT_EQ(Layers::RemoveTrailingDigits(u"Text12"), u"Text");
  // A name made of digits alone loses everything, so callers must expect an empty base name.
  EXPECT_EQ(Layers::RemoveTrailingDigits(u"2024"), u"");
  EXPECT_EQ(Layers::RemoveTrailingDigits(u"Layer 1a"), u"Layer 1a");
  EXPECT_EQ(Layers::RemoveTrailingDigits(u""), u"");
}

TEST(LayerNumbers, RealsWithADecimalCommaWriteAndReadBack) {
  const struct {
    double value;
    const char16_t* text;
  } cases[] = {{0, u"0"}, {100, u"100"}, {12.5, u"12,5"}, {-1.5, u"-1,5"}, {1e-6, u"1E-6"}, {1.5e20, u"1,5E20"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Layers::FloatToStrComma(c.value), c.text);
    // The start value differs from each expected number, so a reader that returned true without
    // storing would be caught.
    double back = -42;
    EXPECT_TRUE(Layers::StrToFloatComma(c.text, back));
    EXPECT_EQ(back, c.value);
  }
  // Nothing that would not write back to a number that reads.
  for (const char16_t* text : {u"1.5", u"abc", u"", u"1E400", u"1,797693134862316E308", u"1E-320", u"INF", u"NAN"}) {
    double value = -42;
    // 1E400 overflows a double and 1E-320 is below its normal range; both are refused just like
    // text that is no number.
    EXPECT_FALSE(Layers::StrToFloatComma(text, value)) << std::u16string(text).size();
    // A refusal must leave the caller's value as it was.
    EXPECT_EQ(value, -42);
  }
  double largest = 0;
  EXPECT_TRUE(Layers::StrToFloatComma(u"-1,79769313486231E308", largest));
  EXPECT_TRUE(Layers::StrToFloatComma(Layers::FloatToStrComma(largest), largest));
}

TEST(LayerNumbers, WhatReadsWritesATextThatReadsAgainAtTheEdgesOfTheRange) {
  // The smallest normal number has no 15-digit text at or above it but 2,22507385850721E-308.
  const struct {
    const char16_t* text;
    bool reads;
  } cases[] = {
      {u"2,2250738585072014E-308", false}, {u"-2,2250738585072014E-308", false},
      {u"2,22507385850721E-308", true},    {u"-2,225073858507211E-308", true},
      {u"1,79769313486231E308", true},     {u"1,797693134862309E308", true},
      {u"1,7976931348623105E308", false},  {u"0,00001", true},
  };
  // The smallest normal double, 2,2250738585072014E-308, would be written with 15 digits as
  // 2,2250738585072E-308, which lies below the normal range and would not read again. It is
  // therefore refused at once.
  for (const auto& c : cases) {
    double value = 0;
    ASSERT_EQ(Layers::StrToFloatComma(c.text, value), c.reads) << StringToUtf8(c.text);
    if (!c.reads) continue;
    const String written = Layers::FloatToStrComma(value);
    double again = 0;
    ASSERT_TRUE(Layers::StrToFloatComma(written, again)) << StringToUtf8(written);
    // The texts are compared, not the doubles, because the first writing may round:
    // 1,797693134862309E308 is written as 1,79769313486231E308, a different double that then
    // writes the same text.
    EXPECT_EQ(Layers::FloatToStrComma(again), written);
  }
}

TEST(TexturesFolder, IsTheProgramsTexturesFolderUntilSet) {
  // The folder is shared by the whole program, so it is saved here and put back at the end for the
  // tests that build paths from it.
  const String initial = Layers::TexturesFolder();
  EXPECT_EQ(initial.substr(initial.size() - 9), u"/Textures");
  Layers::SetTexturesFolder(u"/opt/covers/Textures");
  EXPECT_EQ(Layers::TexturesFolder(), u"/opt/covers/Textures");
  Layers::SetTexturesFolder(initial);
}

TEST(PictureStorage, OneReleaseFreesAStorageAndEmptiesTheList) {
  TDataStorageServer server;
  // The storage takes over the picture and starts with a count of one, which belongs to the
  // caller.
  TSafeStorage* storage = server.NewStorage(Myutils::CreateImageArray(2, 2));
  ASSERT_EQ(server.Storages().size(), 1u);
  EXPECT_EQ(storage->GetServer(), &server);
  EXPECT_EQ(Myutils::ImageWidth(storage->GetData()), 2);
  // Release returns the remaining count. At 0 the storage and its picture are gone, so the pointer
  // must not be used again.
  EXPECT_EQ(storage->Release(), 0);
  EXPECT_TRUE(server.Storages().empty());
}

TEST(PictureStorage, ASharedPictureGoesAtTheLastRelease) {
  TDataStorageServer server;
  TSafeStorage* storage = server.NewStorage(Myutils::CreateImageArray(2, 2));
  EXPECT_EQ(storage->AddRef(), 2);
  EXPECT_EQ(storage->AddRef(), 3);
  EXPECT_EQ(storage->Release(), 2);
  EXPECT_EQ(storage->Release(), 1);
  EXPECT_EQ(server.Storages().size(), 1u);
  // With one reference left the picture must still be readable.
  EXPECT_EQ(Myutils::ImageHeight(storage->GetData()), 2);
  EXPECT_EQ(storage->Release(), 0);
  EXPECT_TRUE(server.Storages().empty());
}

TEST(PictureStorage, TheServerFreesWhatIsLeftWhenItGoes) {
  // Leak and sanitizer runs see whether both storages and their pictures are freed.
  auto server = std::make_unique<TDataStorageServer>();
  server->NewStorage(Myutils::CreateImageArray(3, 1));
  // This storage has a count of two when the server goes, so the server must free it whatever its
  // count.
  server->NewStorage(Myutils::CreateImageArray(1, 3))->AddRef();
  // A storage without a picture is listed as well, and freeing it must cope with the null.
  server->NewStorage(nullptr);
  EXPECT_EQ(server->Storages().size(), 3u);
  server.reset();
  EXPECT_NE(Layers::StorageServer, nullptr);  // the program's own server lives on
}

using DrawingContext = LayersTest;

TEST_F(DrawingContext, CreatingThePaintersTwiceMakesOnePair) {
  TImagePaint3* image = Layers::ImagePainter;
  TImageTextStatic3* text = Layers::TextPainter;
  ASSERT_NE(image, nullptr);
  ASSERT_NE(text, nullptr);
  // The fixture has already made the painters, so this is the second creation; it must keep the
  // existing pair, or pointers held elsewhere would go stale.
  Layers::CreatePainters();
  EXPECT_EQ(Layers::ImagePainter, image);
  EXPECT_EQ(Layers::TextPainter, text);
  Layers::DestroyPainters();
  EXPECT_EQ(Layers::ImagePainter, nullptr);
  // Destroying when there are no painters must do nothing.
  Layers::DestroyPainters();
}

TEST_F(DrawingContext, ScaleBitmapDrawsTheSourceOverTransparentWhite) {
  Array source(Myutils::CreateImageArray(4, 4));
  Array scaled(Layers::ScaleBitmap(source.get(), 8, 6));
  ASSERT_TRUE(scaled);
  EXPECT_EQ(Myutils::ImageWidth(scaled.get()), 8);
  EXPECT_EQ(Myutils::ImageHeight(scaled.get()), 6);
  // Alpha 0 with white colour channels is the background the target is filled with before drawing.
  EXPECT_EQ(Myutils::ImagePixels(scaled.get())[0], 0x00FFFFFFu);  // the recording painter draws nothing
  // The order matters: the brush and the mode are set between Start and the drawing call. 16777215
  // is white, 0xFFFFFF, and the rectangle is that of the 8 x 6 target, not of the 4 x 4 source.
  EXPECT_EQ(PainterLog(), (std::vector<std::string>{"Start", "brushAlpha1=255", "brushColor1=16777215",
                                                    "settingsAlphMode=2", "DrawImageScale(0,0,8,6)", "Stop"}));
}

TEST_F(DrawingContext, ScaleBitmapInsideADrawingPassGivesNothing) {
  Array source(Myutils::CreateImageArray(4, 4));
  // ScaleBitmap opens a painter pass of its own, so while another is running it must return null
  // before it touches the painter, which the empty log confirms.
  Layers::DrawingPass = true;
  EXPECT_EQ(Layers::ScaleBitmap(source.get(), 8, 6), nullptr);
  EXPECT_TRUE(PainterLog().empty());
}

}  // namespace
