// The image content: its shared picture, placeholder, quarter turns and elements.

#include <gtest/gtest.h>

#include <cstring>

#include "faltis/LayersRasterContent.h"
#include "faltis/Myutils.h"
#include "faltis/tests/LayersTesting.h"
#include "platform/win/WinStrings.h"

using namespace faltistest;

namespace {

using Calls = std::vector<std::string>;

// A w x h picture whose bytes count up from 1.
Array Counted(int w, int h) {
  // Array owns the picture, so a test can hand out raw pointers with get() for as long as the
  // returned object lives.
  Array picture(Myutils::CreateImageArray(w, h));
  auto* bytes = reinterpret_cast<std::uint8_t*>(Myutils::ImagePixels(picture.get()));
  // Four bytes a pixel, with no row padding. The count wraps to 0 after 255, so only pictures of
  // up to 63 pixels are free of a zero byte; the 1 x 5 picture holds 1 to 20.
  for (int i = 0; i < w * h * 4; ++i) bytes[i] = std::uint8_t(i + 1);
  return picture;
}

// Copies the pixels out so that two pictures can be compared by value. An array without pixels
// gives an empty string, since a string must not be built from a null pointer. The cast makes the
// product a size_t before the height is multiplied in.
std::string BytesOf(SAFEARRAY* picture) {
  const auto* pixels = reinterpret_cast<const char*>(Myutils::ImagePixels(picture));
  return pixels == nullptr ? std::string() : std::string(pixels, std::size_t(Myutils::ImageWidth(picture)) *
                                                                     Myutils::ImageHeight(picture) * 4);
}

// Serves as expected output and as input, so every line break counts: the writer must reproduce it
// byte for byte, and the reader must accept what the writer makes.
const String kEmpty = u"<content type=\"0\">\n<left>0</left>\n<top>0</top>\n<right>0</right>\n<bottom>0</bottom>\n"
                      u"<alpha>255</alpha>\n<bitmap_width>0</bitmap_width>\n<bitmap_height>0</bitmap_height>\n"
                      u"<bitmap_data></bitmap_data>\n<adjust>\n</adjust>\n<effects>\n</effects>\n</content>\n";

TEST(RasterContent, ANewContentWritesAnEmptyPicture) {
  TRasterLayerContent content;
  EXPECT_EQ(content.GetStorage(), nullptr);
  EXPECT_EQ(content.SaveToXML(), kEmpty);
  EXPECT_EQ(content.SaveParamsToXML(),
            u"<content type=\"0\">\n<left>0</left>\n<top>0</top>\n<right>0</right>\n<bottom>0</bottom>\n"
            u"<alpha>255</alpha>\n<adjust>\n</adjust>\n<effects>\n</effects>\n</content>\n");
  // Reading the empty picture gives a storage of width 0, while a new content has no storage at
  // all. Both write the same text, but they are drawn differently: the placeholder appears only
  // when the storage is null.
  TRasterLayerContent read;
  ASSERT_TRUE(read.LoadFromXML(kEmpty));
  ASSERT_NE(read.GetStorage(), nullptr);
  EXPECT_EQ(Myutils::ImageWidth(read.GetStorage()->GetData()), 0);
  EXPECT_EQ(read.SaveToXML(), kEmpty);
}

TEST(RasterContent, APictureIsWrittenAsBase64AndReadBackEqual) {
  Array picture = Counted(1, 5);
  TRasterLayerContent content;
  content.SetBitmap(picture.get());
  const String text = content.SaveToXML();
  EXPECT_NE(text.find(u"<bitmap_width>1</bitmap_width>\n<bitmap_height>5</bitmap_height>\n"), String::npos);
  // 13 is the length of the opening tag, so data is where the Base64 begins. The picture has 1 * 5
  // * 4 = 20 bytes, which take 7 groups of 3, the last one padded, and so 28 characters. A line
  // break in the text would make it longer.
  const size_t data = text.find(u"<bitmap_data>") + 13;
  EXPECT_EQ(text.find(u"</bitmap_data>") - data, 28u);
  TRasterLayerContent read, again;
  ASSERT_TRUE(read.LoadFromXML(text));
  EXPECT_EQ(BytesOf(read.GetStorage()->GetData()), BytesOf(picture.get()));
  ASSERT_TRUE(again.LoadFromXML(read.SaveToXML()));
  EXPECT_EQ(again.SaveToXML(), text);
}

TEST(RasterContent, SetBitmapCopiesAndClonesShare) {
  Array picture = Counted(2, 2);
  // Held by pointer so that the source can be destroyed before its clone further down.
  auto source = std::make_unique<TRasterLayerContent>();
  source->SetBitmap(picture.get());
  // Changing the caller's array after SetBitmap must not reach the content: its first byte is
  // still 1. The clone, by contrast, points at the very same storage.
  static_cast<std::uint8_t*>(picture->pvData)[0] = 0xEE;
  TSafeStorage* storage = source->GetStorage();
  EXPECT_EQ(BytesOf(storage->GetData())[0], 1);
  std::unique_ptr<TLayerContent> clone = source->Clone();
  EXPECT_EQ(static_cast<TRasterLayerContent*>(clone.get())->GetStorage(), storage);
  EXPECT_EQ(storage->AddRef(), 3);  // the source, the clone and this
  storage->Release();
  // The storage outlives the source because the clone still holds a reference. The count of 2
  // after the next AddRef is the clone plus that call, which Release then balances.
  source.reset();
  EXPECT_EQ(BytesOf(storage->GetData()).size(), 16u);
  EXPECT_EQ(storage->AddRef(), 2);
  storage->Release();
}

TEST(RasterContent, SetStorageSharesAndQuarterTurnsMakeNewStorages) {
  Array picture = Counted(3, 2);
  Counting<TRasterLayerContent> content;
  content.Right = 30;
  content.Bottom = 20;
  // Without a storage a turn is no change, so no notification is sent.
  content.RotateBitmapRight();  // nothing to turn
  EXPECT_EQ(content.changes, 0);
  content.SetBitmap(picture.get());
  TSafeStorage* first = content.GetStorage();
  // This reference keeps the first storage alive once the turn makes the content drop its own.
  // Without it, the comparisons below would read freed memory.
  first->AddRef();  // an undo record
  content.RotateBitmapRight();
  TSafeStorage* turned = content.GetStorage();
  EXPECT_NE(turned, first);
  // A 3 x 2 picture becomes 2 x 3, but the content's edges stay as they were, so Right is still
  // 30. The turn goes into a new storage, and the bytes of the first one stay untouched for undo.
  EXPECT_EQ(Myutils::ImageWidth(turned->GetData()), 2);
  EXPECT_EQ(Myutils::ImageHeight(turned->GetData()), 3);
  EXPECT_EQ(content.Right, 30);
  EXPECT_EQ(BytesOf(first->GetData()), BytesOf(picture.get()));
  content.SetStorage(first);  // undo gives the first picture back
  EXPECT_EQ(content.GetStorage(), first);
  // Release returns the references that are left. The 1 is the content's own, which shows that
  // SetStorage took a reference instead of borrowing the pointer.
  EXPECT_EQ(first->Release(), 1);
  // Setting the storage that is already there sends no change. Setting null is allowed and takes
  // the picture away.
  const int changes = content.changes;
  content.SetStorage(first);
  EXPECT_EQ(content.changes, changes);
  content.SetStorage(nullptr);
  EXPECT_EQ(content.GetStorage(), nullptr);
}

TEST(RasterContent, HitTestAndOffset) {
  Counting<TRasterLayerContent> content;
  content.Right = 10;
  content.Bottom = 10;
  // The edges themselves count as inside, so (10, 10) is a hit and 10.5 is just out.
  EXPECT_TRUE(content.HitTest(10, 10));
  EXPECT_FALSE(content.HitTest(10.5, 5));
  // Left is now greater than Right, and the hit test must still work. Offset keeps that order: 10
  // and 0 become 15 and 5. The plain field writes send no change, so the one counted is Offset's.
  content.Left = 10;
  content.Right = 0;
  EXPECT_TRUE(content.HitTest(0, 5));
  content.Offset(5, -3);
  EXPECT_EQ(content.Left, 15);
  EXPECT_EQ(content.Top, -3);
  EXPECT_EQ(content.Right, 5);
  EXPECT_EQ(content.Bottom, 7);
  EXPECT_EQ(content.changes, 1);
}

// The element of a 1 x 1 picture with children's texts replaced.
String RasterWith(std::initializer_list<std::pair<String, String>> replaced) {
  // AQIDBA== is Base64 for the bytes 1, 2, 3, 4, exactly the one pixel that the width and height
  // of 1 call for. Changing any of the three alone breaks that match.
  String text = u"<content><left>1</left><top>2</top><right>3</right><bottom>4</bottom><alpha>9</alpha>"
                u"<bitmap_width>1</bitmap_width><bitmap_height>1</bitmap_height><bitmap_data>AQIDBA==</bitmap_data>"
                u"<adjust/><effects/></content>";
  for (const auto& [name, value] : replaced) {
    const String open = u"<" + name + u">", close = u"</" + name + u">";
    // The name must be one of the children written with an opening and a closing tag. A name that
    // is not found is not caught here and would give a wrong position.
    const size_t begin = text.find(open) + open.size();
    text.replace(begin, text.find(close) - begin, value);
  }
  return text;
}

String RasterWith(const String& name, const String& value) { return RasterWith({{name, value}}); }

TEST(RasterXml, ChildrenReadInAnyOrderAndExactlyOnce) {
  TRasterLayerContent content;
  ASSERT_TRUE(content.LoadFromXML(
      u"<content><effects/><adjust/><bitmap_data>AQIDBA==</bitmap_data><bitmap_height>1</bitmap_height>"
      u"<bitmap_width>1</bitmap_width><alpha>9</alpha><bottom>4</bottom><right>3</right><top>2</top><left>1</left>"
      u"</content>"));
  EXPECT_EQ(content.Alpha, 9);
  EXPECT_EQ(BytesOf(content.GetStorage()->GetData()), std::string("\1\2\3\4"));
  // The base text has ten children. The first bad text adds an eleventh; the next two keep ten but
  // swap effects for a second alpha or an unknown element, so counting children alone would not
  // catch them. The last one, from SaveParamsToXML, lacks the three bitmap children.
  String eleven = RasterWith(u"alpha", u"9");
  eleven.insert(eleven.find(u"</content>"), u"<x/>");
  String alphaTwice = RasterWith(u"alpha", u"9");
  alphaTwice.replace(alphaTwice.find(u"<effects/>"), 10, u"<alpha>1</alpha>");
  String noEffects = RasterWith(u"alpha", u"9");
  noEffects.replace(noEffects.find(u"<effects/>"), 10, u"<y/>");
  for (const String& bad : {eleven, alphaTwice, noEffects, RasterWith(u"left", u"abc"), content.SaveParamsToXML()}) {
    TRasterLayerContent failing;
    EXPECT_FALSE(failing.LoadFromXML(bad)) << StringToUtf8(bad);
  }
  // The two forms don't stand in for each other: the full element is refused as parameters, just
  // as the parameters were refused as a full element above.
  EXPECT_FALSE(content.LoadParamsFromXML(content.SaveToXML()));
}

TEST(RasterXml, ParamsLeaveThePictureAlone) {
  Array picture = Counted(2, 1);
  TRasterLayerContent content;
  content.SetBitmap(picture.get());
  TSafeStorage* storage = content.GetStorage();
  TRasterLayerContent moved;
  moved.Left = 7;
  moved.Alpha = 128;
  // Edges and alpha come from the other content, while the storage pointer stays the same, so the
  // picture is neither dropped nor copied.
  ASSERT_TRUE(content.LoadParamsFromXML(moved.SaveParamsToXML()));
  EXPECT_EQ(content.Left, 7);
  EXPECT_EQ(content.Alpha, 128);
  EXPECT_EQ(content.GetStorage(), storage);
  EXPECT_FALSE(content.LoadParamsFromXML(u"<content"));
}

// The picture's text read as the DOM keeps it: one stored text, or pieces that are joined.
TEST(RasterXml, ThePictureReadsTheSameHoweverItsTextIsKept) {
  // Each variant joins to AQIDBA==. A comment or a CDATA section in the middle splits the text
  // into several nodes, so reading just the first node would give AQ and fail.
  for (const String& data : {String(u"AQIDBA=="), String(u"<![CDATA[AQIDBA==]]>"), String(u"AQ<!--x-->IDBA=="),
                             String(u"AQ<![CDATA[ID]]>BA==")}) {
    TRasterLayerContent content;
    ASSERT_TRUE(content.LoadFromXML(RasterWith(u"bitmap_data", data))) << StringToUtf8(data);
    EXPECT_EQ(BytesOf(content.GetStorage()->GetData()), std::string("\1\2\3\4")) << StringToUtf8(data);
  }
}

TEST(RasterXml, APictureThatIsNotWholeLeavesTheOldOne) {
  // Each case breaks one rule. 32767 x 9000 at four bytes a pixel would be 1,179,612,000 bytes;
  // AQID holds three bytes where four are needed; AQIDBA= has seven characters, which is no
  // multiple of four.
  const struct {
    const char* why;
    String text;
  } cases[] = {
      {"negative width", RasterWith(u"bitmap_width", u"-1")},
      {"too wide", RasterWith(u"bitmap_width", u"40000")},
      {"too many bytes", RasterWith({{u"bitmap_width", u"32767"}, {u"bitmap_height", u"9000"}})},
      {"one byte short", RasterWith(u"bitmap_data", u"AQID")},
      {"one group long", RasterWith(u"bitmap_data", u"AQIDBA==AAAA")},
      {"not Base64 length", RasterWith(u"bitmap_data", u"AQIDBA=")},
  };
  Array picture = Counted(2, 2);
  for (const auto& c : cases) {
    TRasterLayerContent content;
    // The content starts with a picture, so a failed read can be seen to keep it: the pointer and
    // the bytes must both be the old ones.
    content.SetBitmap(picture.get());
    TSafeStorage* storage = content.GetStorage();
    EXPECT_FALSE(content.LoadFromXML(c.text)) << c.why;
    EXPECT_EQ(content.GetStorage(), storage) << c.why;
    EXPECT_EQ(BytesOf(storage->GetData()), BytesOf(picture.get())) << c.why;
  }
}

using RasterDrawing = LayersTest;

TEST_F(RasterDrawing, APictureIsDrawnStretchedWithItsAlpha) {
  RegisterRecordingTextPainter();
  Array picture = Counted(2, 2);
  TRasterLayerContent content;
  content.SetBitmap(picture.get());
  content.Right = 10.5;
  content.Bottom = 20;
  content.SetAlpha(128);
  content.Draw();
  // The content's alpha arrives as the brush alpha, and these settings must come before the image
  // call they apply to. The edges keep their fractions.
  EXPECT_EQ(PainterLog(), (Calls{"brushAlpha1=128", "brushColor1=16777215", "settingsAlphMode=2",
                                  "DrawImageScale(0,0,10.5,20)"}));
  ClearPainterLog();
  Layers::ScaledDrawing = true;
  Layers::DrawScale = 2;
  content.Draw();
  // With a scale of 2 the right edge 10.5 becomes 21 and the bottom 20 becomes 40.
  EXPECT_EQ(PainterLog().back(), "DrawImageScale(0,0,21,40)");
}

TEST_F(RasterDrawing, WithoutAPictureTheCaptionAndAFrameAreDrawnUnscaled) {
  TRasterLayerContent content;
  content.Right = 50.7;
  content.Bottom = 20;
  Layers::ScaledDrawing = true;
  Layers::DrawScale = 2;
  content.Draw();
  const Calls& log = PainterLog();
  ASSERT_GE(log.size(), 8u);
  // The text painter takes whole numbers, so 50.7 is cut to 50 here, while the frame below keeps
  // 50.7. Neither is doubled, although a scale of 2 is set.
  EXPECT_NE(std::find(log.begin(), log.end(), "Draw(Image,0,0,50,20)"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "edgeVisible=1"), log.end());
  // The frame comes last, after the caption, so the last seven entries are compared. The size
  // check above keeps end() - 7 inside the log.
  EXPECT_EQ(Calls(log.end() - 7, log.end()), (Calls{"penAlpha=255", "penColor=0", "penSize=1", "brushType=0",
                                                    "brushAlpha1=255", "brushColor1=16777215",
                                                    "DrawRectangle(0,0,50.7,20,0)"}));
  ClearPainterLog();
  // The caption is shared by all contents, so it is put back at the end for later tests. With no
  // caption, no text call is made at all.
  const String caption = Layers::EmptyImageText;
  Layers::EmptyImageText.clear();
  content.Draw();
  // The bracket belongs to the prefix: it keeps DrawRectangle entries from being counted as text.
  EXPECT_EQ(std::count_if(PainterLog().begin(), PainterLog().end(),
                          [](const std::string& call) { return call.rfind("Draw(", 0) == 0; }),
            0);
  Layers::EmptyImageText = caption;
}

TEST_F(RasterDrawing, AnEmptyPictureIsHandedOverWithoutPlaceholder) {
  TRasterLayerContent content;
  ASSERT_TRUE(content.LoadFromXML(kEmpty));
  Array bitmap(Myutils::CreateImageArray(2, 2));
  content.DrawTo(bitmap.get());
  // The loaded storage has width 0 but is not null, so the image call is made, with edges of 0,
  // and no caption or frame appears.
  EXPECT_EQ(PainterLog(), (Calls{"Start", "brushAlpha1=255", "brushColor1=16777215", "settingsAlphMode=2",
                                  "DrawImageScale(0,0,0,0)", "Stop"}));
  EXPECT_EQ(Layers::DrawTarget, bitmap.get());
  ClearPainterLog();
  // While a drawing pass is open, DrawTo does nothing: not even Start is recorded.
  Layers::DrawingPass = true;
  content.DrawTo(bitmap.get());
  EXPECT_TRUE(PainterLog().empty());
}

}  // namespace
