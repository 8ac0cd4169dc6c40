// The line and the rectangle: what they hand the painter, their hit tests, moves, clones and
// their content elements.

#include <gtest/gtest.h>

#include "faltis/Myutils.h"
#include "faltis/tests/LayersTesting.h"

using namespace faltistest;

namespace {

using Calls = std::vector<std::string>;

// What a default pen and brush send, in this exact order, since the logs are compared entry by
// entry. The pen size must stay first: tests copy the list and change entry 0.
const Calls kFullStyle = {"penSize=1",       "penColor=0",   "penAlpha=255",       "brushType=1000",
                          "brushColor1=16777215", "brushAlpha1=255", "brushColor2=0", "brushAlpha2=255"};

Calls Concat(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Writes the fields directly instead of using the setters, so a counting content sees no change
// from it.
template <typename Content>
void SetEdges(Content& content, double left, double top, double right, double bottom) {
  content.Left = left;
  content.Top = top;
  content.Right = right;
  content.Bottom = bottom;
}

// Compares exactly, without a tolerance. That holds for the values used here, such as 0.125 and
// -0.25, which a double stores without rounding.
template <typename Content>
void ExpectEdges(const Content& content, double left, double top, double right, double bottom) {
  EXPECT_EQ(content.Left, left);
  EXPECT_EQ(content.Top, top);
  EXPECT_EQ(content.Right, right);
  EXPECT_EQ(content.Bottom, bottom);
}

// An array of char16_t, not a String, so one operand next to it must be a String: two literals
// can't be added. Hence the String(...) around a neighbour in the tests below.
constexpr char16_t kPenAndBrush[] =
    u"<pen>\n<color>0</color>\n<alpha>255</alpha>\n<width>1</width>\n<style>0</style>\n</pen>\n"
    u"<brush>\n<pri_color>16777215</pri_color>\n<pri_alpha>255</pri_alpha>\n<sec_color>0</sec_color>\n"
    u"<sec_alpha>255</sec_alpha>\n<style>0</style>\n<texture></texture>\n<gradient_type>0</gradient_type>\n"
    u"<hatch_number>0</hatch_number>\n</brush>\n";

using RectContents = LayersTest;

TEST_F(RectContents, AnUnchangedShapeHandsThePainterItsCachedSettings) {
  TRectContent rect;
  SetEdges(rect, 1, 2, 3, 4);
  rect.Draw();
  rect.Draw();
  const Calls fill = {"DrawRectangle(1,2,3,4,-1)", "DrawRectangle(1,2,3,4,0)"};
  // The first draw puts eight settings and fetches a format; the second hands that format back
  // instead. In both, the filled rectangle (-1) comes before the outline (0), so the outline stays
  // on top.
  EXPECT_EQ(PainterLog(), Concat({kFullStyle, {"GetFormat"}, fill, {"SetFormat(1)"}, fill}));

  ClearPainterLog();
  rect.SetLeft(0);  // the edges are no part of the cached settings
  rect.Draw();
  EXPECT_EQ(PainterLog().front(), "SetFormat(1)");

  ClearPainterLog();
  // Unlike an edge, the pen width belongs to the cached settings: the cache is dropped, everything
  // is put again and a new format is fetched. The left edge is 0 from the step before.
  rect.SetPenWidth(2);
  rect.Draw();
  Calls style = kFullStyle;
  style[0] = "penSize=2";
  EXPECT_EQ(PainterLog(), Concat({style, {"GetFormat", "DrawRectangle(0,2,3,4,-1)", "DrawRectangle(0,2,3,4,0)"}}));
}

TEST_F(RectContents, TextureBrushesAreAlwaysSetAfresh) {
  TRectContent rect;
  rect.SetBrushStyle(2);
  rect.SetBrushTexture(u"/t/Wood.png");
  rect.SetBrushPriAlpha(128);
  rect.Draw();
  ClearPainterLog();
  rect.Draw();
  // This is the second draw, yet the settings are put in full and no SetFormat appears. The
  // primary alpha of 128 goes out as the texture's alpha, and no brush colours are sent.
  EXPECT_EQ(PainterLog(), (Calls{"penSize=1", "penColor=0", "penAlpha=255", "brushType=3008",
                                  "brushTexturePath=/t/Wood.png", "brushTextureAlpha=128", "GetFormat",
                                  "DrawRectangle(0,0,0,0,-1)", "DrawRectangle(0,0,0,0,0)"}));
}

TEST_F(RectContents, ScaledDrawingScalesGeometryAndPenAndLeavesTheCacheAlone) {
  TLineContent line;
  SetEdges(line, 1, 2, 10, 20.5);
  line.SetPenWidth(1.5);
  line.Draw();  // cached settings 1
  ClearPainterLog();
  Layers::ScaledDrawing = true;
  Layers::DrawScale = 4;
  line.Draw();
  Calls style = kFullStyle;
  style[0] = "penSize=6";
  // At scale 4 the pen goes from 1.5 to 6 and the bottom edge from 20.5 to 82. There is no
  // GetFormat here: a format fetched now would carry the scaled pen into later unscaled draws.
  EXPECT_EQ(PainterLog(), Concat({style, {"DrawLine(4,8,40,82)"}}));
  ClearPainterLog();
  Layers::ScaledDrawing = false;
  // Back at normal size, the format from the first draw still fits, so one SetFormat replaces all
  // the puts.
  line.Draw();
  EXPECT_EQ(PainterLog(), (Calls{"SetFormat(1)", "DrawLine(1,2,10,20.5)"}));
}

TEST_F(RectContents, DrawToStartsThePainterOnTheBitmapUnlessAPassIsOpen) {
  Array bitmap(Myutils::CreateImageArray(4, 4));
  TLineContent line;
  // With a pass already open, DrawTo must neither log a call nor touch the bitmap, whose first
  // pixel is still 0.
  Layers::DrawingPass = true;
  line.DrawTo(bitmap.get());
  EXPECT_TRUE(PainterLog().empty());
  EXPECT_EQ(Myutils::ImagePixels(bitmap.get())[0], 0u);
  Layers::DrawingPass = false;
  line.DrawTo(bitmap.get());
  EXPECT_EQ(PainterLog().front(), "Start");
  EXPECT_EQ(PainterLog().back(), "Stop");
  // The target is null again after drawing, so nothing keeps pointing at the bitmap, which is
  // freed when the test ends.
  EXPECT_EQ(Layers::DrawTarget, nullptr);
}

// The cases fit a reach of half the width plus 2 for pens thinner than 3, and half the width alone
// from 3 on. Width 1 reaches 2.5 and width 2.9 reaches 3.45, but width 3 already misses at 1.6.
// Past the ends, a pen of width 1 still hits at 2 and misses at 2.1.
TEST(LineHitTest, ABandAroundTheSegment) {
  const struct {
    double width, x, y;
    bool hit;
  } cases[] = {
      {1, 50, 2.5, true},   {1, 50, 2.6, false},  {1, 50, -2.5, true},  {1, -2, 0, true},
      {1, 102, 0, true},    {1, -2.1, 0, false},  {1, 102.1, 0, false}, {4, 50, 2, true},
      {4, 50, 2.1, false},  {2.9, 50, 3.45, true}, {3, 50, 1.6, false},
  };
  for (const auto& c : cases) {
    TLineContent line;
    SetEdges(line, 0, 0, 100, 0);
    line.SetPenWidth(c.width);
    EXPECT_EQ(line.HitTest(c.x, c.y), c.hit) << c.width << " " << c.x << "," << c.y;
  }
  TLineContent diagonal;
  // (25, 10) lies inside the box around the line but about 10.6 from the line itself, so a box
  // test alone would wrongly hit.
  SetEdges(diagonal, 10, 10, 40, 40);
  EXPECT_TRUE(diagonal.HitTest(25, 25));
  EXPECT_FALSE(diagonal.HitTest(25, 10));
  // A line without length has no direction to measure along, and it is hit nowhere, not even at
  // its own point.
  TLineContent point;
  SetEdges(point, 5, 5, 5, 5);
  EXPECT_FALSE(point.HitTest(5, 5));
}

TEST(RectHitTest, InsideWithEdgesInEitherOrder) {
  // The same rectangle given from opposite corners must answer alike. Points on the edges and
  // corners are hits; 0.01 beyond is a miss.
  TRectContent forward, reversed;
  SetEdges(forward, 0, 0, 10, 20);
  SetEdges(reversed, 10, 20, 0, 0);
  const struct {
    double x, y;
    bool hit;
  } cases[] = {{5, 5, true}, {0, 0, true}, {10, 20, true}, {10, 7, true}, {10.01, 7, false}, {5, -0.01, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(forward.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(reversed.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  }
}

TEST(RectContentsChange, OffsetMovesAllEdgesWithOneChange) {
  Counting<TRectContent> rect;
  SetEdges(rect, 0, 0, 10, 10);
  rect.Offset(5, -3);
  ExpectEdges(rect, 5, -3, 15, 7);
  // One notification for the whole move, not one for each of the four edges, so whoever listens
  // doesn't see a half-moved shape.
  EXPECT_EQ(rect.changes, 1);
  rect.SetBottom(9);
  EXPECT_EQ(rect.changes, 2);
}

TEST(RectContentsChange, AContentInALayerOrInNoneCanBeChanged) {
  TLineContent alone;
  // Without a layer there is nobody to tell about a change, and the setters must cope with a null
  // owner.
  alone.SetLeft(3);
  alone.SetPenColor(0xFF);
  EXPECT_EQ(alone.Owner(), nullptr);

  TLayer* layer = new TLayer;
  auto content = std::make_unique<TLineContent>();
  // The raw pointer is taken before the move empties the unique_ptr. It stays valid as long as the
  // layer holds the content, so it is not used after Release.
  TLineContent* line = content.get();
  layer->SetContent(std::move(content));
  EXPECT_EQ(line->Owner(), layer);
  line->Offset(1, 1);
  EXPECT_EQ(layer->GetContent(), line);
  layer->Release();
}

TEST(RectContentsClone, AClonesharesNothingWithItsSource) {
  auto source = std::make_unique<TRectContent>();
  SetEdges(*source, 1, 2, 3, 4);
  source->SetBrushStyle(2);
  source->SetBrushTexture(u"/t/Wood.png");
  source->SetPenWidth(2.5);
  TLayer* layer = new TLayer;
  TRectContent* held = source.get();
  layer->SetContent(std::move(source));
  std::unique_ptr<TLayerContent> clone = held->Clone();
  // The text is saved while the source still exists. The checks after Release then read only the
  // clone, so anything it still shared with the source would show up. The clone belongs to no
  // layer, though its source did.
  const String text = held->SaveToXML();
  layer->Release();  // the source goes with its layer
  auto* rect = dynamic_cast<TRectContent*>(clone.get());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->Owner(), nullptr);
  EXPECT_EQ(rect->Brush().texture, u"/t/Wood.png");
  EXPECT_EQ(rect->SaveToXML(), text);
  ExpectEdges(*rect, 1, 2, 3, 4);
}

TEST(RectContentsXml, LineAndRectangleWriteTheirElements) {
  TLineContent line;
  EXPECT_EQ(line.SaveToXML(), String(u"<content type=\"1\">\n<left>0</left>\n<top>0</top>\n<right>0</right>\n"
                                     u"<bottom>0</bottom>\n") +
                                  kPenAndBrush + u"</content>\n");
  TRectContent rect;
  // Top is greater than bottom here, and the edges are written as given, not sorted. Fractions use
  // a decimal comma whatever the system's locale, and whole numbers have no fraction part.
  SetEdges(rect, 0, 100, 12.5, -0.25);
  EXPECT_EQ(rect.SaveToXML(), String(u"<content type=\"3\">\n<left>0</left>\n<top>100</top>\n<right>12,5</right>\n"
                                     u"<bottom>-0,25</bottom>\n") +
                                  kPenAndBrush + u"</content>\n");
}

TEST(RectContentsXml, SavingWhatWasLoadedIsAFixedPoint) {
  TRectContent rect;
  SetEdges(rect, 1.5, -2, 300, 0.125);
  rect.SetPenWidth(2.5);
  rect.SetBrushStyle(1);
  rect.SetBrushGradientType(3);
  TRectContent loaded;
  ASSERT_TRUE(loaded.LoadFromXML(rect.SaveToXML()));
  // The text after one load is compared with the text after two, so the test asks for a stable
  // result, not for the first text to equal the original's.
  const String first = loaded.SaveToXML();
  TRectContent again;
  ASSERT_TRUE(again.LoadFromXML(first));
  EXPECT_EQ(again.SaveToXML(), first);
  ExpectEdges(again, 1.5, -2, 300, 0.125);
  EXPECT_EQ(again.Pen().width, 2.5);
}

TEST(RectContentsXml, SixChildrenInAnyOrderReadTheSame) {
  const String shuffled = String(u"<content type=\"1\">") + kPenAndBrush +
                          u"<bottom>4</bottom><right>3</right><top>2</top><left>1</left></content>";
  TLineContent line;
  ASSERT_TRUE(line.LoadFromXML(shuffled));
  ExpectEdges(line, 1, 2, 3, 4);
  TLineContent ordered, loaded;
  SetEdges(ordered, 1, 2, 3, 4);
  // The ordered line is also written and read back before the comparison, so both sides have been
  // through the reader and only the order of children differs.
  ASSERT_TRUE(loaded.LoadFromXML(ordered.SaveToXML()));
  EXPECT_EQ(line.SaveToXML(), loaded.SaveToXML());
}

TEST(RectContentsXml, TheReaderFailsOnAnyWrongChildAndKeepsWhatItHad) {
  // Left is missing here on purpose, so each case can place it, repeat it or leave it out.
  const String edges = u"<top>2</top><right>3</right><bottom>4</bottom>";
  // What was read before the fault stays read.
  const struct {
    const char* why;
    String text;
    double left;
  } cases[] = {
      {"seventh child", u"<content type=\"3\"><left>1</left>" + edges + kPenAndBrush + u"<x/></content>", 77},
      {"left twice", u"<content type=\"3\"><left>1</left><left>5</left><top>2</top><right>3</right>" +
                         String(kPenAndBrush) + u"</content>", 1},
      {"left missing", u"<content type=\"3\"><x>1</x>" + edges + kPenAndBrush + u"</content>", 77},
      {"not a real", u"<content type=\"3\">" + edges + kPenAndBrush + u"<left>abc</left></content>", 77},
      {"decimal point", u"<content type=\"3\">" + edges + kPenAndBrush + u"<left>1.5</left></content>", 77},
      {"declaration first", u"<?xml version=\"1.0\"?><content type=\"3\"><left>1</left>" + edges +
                                kPenAndBrush + u"</content>", 77},
      {"other element", u"<contents type=\"3\"><left>1</left>" + edges + kPenAndBrush + u"</contents>", 77},
      {"no XML", u"<content", 77},
  };
  for (const auto& c : cases) {
    TRectContent rect;
    // 77 appears in none of the texts, so it shows that left was not read. With a seventh child it
    // stays 77 although left comes first, so that fault is found before any child is read; with
    // left given twice, the first value, 1, stays.
    rect.Left = 77;
    EXPECT_FALSE(rect.LoadFromXML(c.text)) << c.why;
    EXPECT_EQ(rect.Left, c.left) << c.why;
  }
}

TEST(RectContentsXml, ABadPenFailsTheReadingButTheRestIsRead) {
  String text = u"<content type=\"3\"><left>1</left><top>2</top><right>3</right><bottom>4</bottom>" +
                String(kPenAndBrush) + u"</content>";
  // 16 is the length of the whole width element. Only the pen becomes unreadable; the number and
  // names of the children stay right.
  text.replace(text.find(u"<width>1</width>"), 16, u"<width>x</width>");
  Counting<TRectContent> rect;
  EXPECT_FALSE(rect.LoadFromXML(text));
  ExpectEdges(rect, 1, 2, 3, 4);
  // Even a failed read sends one change, because the edges did take new values and a listener has
  // to know.
  EXPECT_EQ(rect.changes, 1);
}

}  // namespace
