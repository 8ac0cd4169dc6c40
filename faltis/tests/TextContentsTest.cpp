// The text kinds: the text painter settings they hand over, their text data element, text
// presets, drawing calls, hit tests and content elements.

#include <gtest/gtest.h>

#include "faltis/LayersTextContents.h"
#include "faltis/tests/LayersTesting.h"

using namespace faltistest;

namespace {

using Calls = std::vector<std::string>;

// The calls from the first whose text starts with `prefix`.
Calls CallsStartingWith(const std::string& prefix) {
  // Keeps each call that begins with the prefix, in log order, and leaves out the others even when
  // they stand between two matches. With position 0, rfind can match only at the very start. The
  // prefix "Draw(" therefore does not pick up DrawEllipse.
  Calls calls;
  for (const std::string& call : PainterLog())
    if (call.rfind(prefix, 0) == 0) calls.push_back(call);
  return calls;
}

TEST(TextContents, ANewTextHasTheDefaults) {
  TTextContent text;
  EXPECT_EQ(text.Text, Layers::DefaultText);
  EXPECT_EQ(text.FontName, u"Arial");
  EXPECT_EQ(text.FontSize, 24);
  EXPECT_FALSE(text.Bold || text.Italic || text.Underline || text.Strikeout || text.ShadowEnabled || text.ShowEdge);
  EXPECT_EQ(text.ShadowX, 3);
  EXPECT_EQ(text.ShadowY, 3);
  EXPECT_EQ(text.ShadowAlpha, 255);
  // The pen of a new text is fully transparent, unlike that of the shapes, whose alpha starts at
  // 255.
  EXPECT_EQ(text.Pen().alpha, 0);
  EXPECT_EQ(text.Pen().width, 1);
  EXPECT_EQ(text.Right, 100);
  TTextAroundContent around;
  // The one text setting in which a new text on a circle differs from a plain one, where the
  // vertical alignment is 0.
  EXPECT_EQ(around.VAlign, 1);
  EXPECT_EQ(around.Radius, 100);
  EXPECT_EQ(around.SweepAngle, 180);
}

TEST(TextContents, TheShadowGrowsWithTheFontSize) {
  Counting<TTextContent> text;
  // The offsets are multiplied by new size over old size: 3 * 48 / 24 = 6. Size and shadow
  // together report a single change.
  text.SetFontSize(48);
  EXPECT_EQ(text.ShadowX, 6);
  EXPECT_EQ(text.ShadowY, 6);
  EXPECT_EQ(text.changes, 1);
  // With an old size of zero there is no ratio to scale by, so the offsets stay at 6 and only the
  // size is taken over.
  text.FontSize = 0;
  text.SetFontSize(10);
  EXPECT_EQ(text.ShadowX, 6);
  EXPECT_EQ(text.FontSize, 10);
}

using TextPainting = LayersTest;

TEST_F(TextPainting, ApplyStyleSetsTheWholeTextPainter) {
  TTextContent text;
  text.SetBold(true);
  text.SetRotation(45.7);
  text.SetShadowBlur(3);
  text.SetBrushStyle(2);
  text.SetBrushTexture(u"/t/Wood.png");
  text.ApplyStyle();
  // The whole log is compared, so the order of the settings counts as well. Flags are handed over
  // as -1 or 0, the rotation 45.7 loses its fraction, brush style 2 becomes type 3008, and the
  // edge settings come from the pen: its width is the distance.
  EXPECT_EQ(PainterLog(),
            (Calls{"fontName=Arial", "fontSize=24", "fontItalic=0", "fontBold=-1", "fontUnderline=0",
                   "fontStrikeout=0", "brushColor1=16777215", "brushAlpha1=255", "brushColor2=0", "brushAlpha2=255",
                   "brushType=3008", "brushTexturePath=/t/Wood.png", "brushTextureAlpha=255",
                   "formatAlignVertical=0", "formatAlignHorizontal=0", "formatRotate=45", "shadowVisible=0",
                   "shadowDistanceX=3", "shadowDistanceY=3", "shadowColor=0", "shadowAlpha=255", "shadowBlur=3",
                   "edgeVisible=0", "edgeDistance=1", "edgeColor=0", "edgeAlpha=0"}));
  // The log grows from call to call, so without this the search below could find entries of the
  // unscaled run.
  ClearPainterLog();
  Layers::ScaledDrawing = true;
  Layers::DrawScale = 2;
  text.ApplyStyle();
  // Lengths double, the font size from 24 to 48 and the edge from 1 to 2, but the rotation is an
  // angle and stays at 45.
  for (const char* expected : {"fontSize=48", "formatRotate=45", "shadowDistanceX=6", "shadowDistanceY=6",
                               "shadowBlur=6", "edgeDistance=2"})
    EXPECT_NE(std::find(PainterLog().begin(), PainterLog().end(), expected), PainterLog().end()) << expected;
}

TEST_F(TextPainting, HugeNumbersReachThePainterClamped) {
  TTextContent text;
  // The painter takes 32-bit integers. Converting a double beyond that range is undefined in C++,
  // so the value must be limited to the nearest bound before the cast.
  text.Rotation = 1e20;
  text.ShadowX = -1e300;
  text.ApplyStyle();
  EXPECT_EQ(CallsStartingWith("formatRotate"), Calls{"formatRotate=2147483647"});
  EXPECT_EQ(CallsStartingWith("shadowDistanceX"), Calls{"shadowDistanceX=-2147483648"});
}

TEST_F(TextPainting, ATextDrawsInItsTruncatedRectangleWithTheEdgeForcedOn) {
  TTextContent text;
  text.Left = 10.7;
  // Truncation goes towards zero, so -3.5 becomes -3, where rounding down would give -4.
  text.Top = -3.5;
  text.Right = 100.9;
  text.Bottom = 50;
  text.Text = u"Hi";
  text.Draw();
  // The last two entries show the order: edgeVisible=2 is set after the style and just before the
  // drawing, although ShowEdge is off in this text.
  const Calls tail(PainterLog().end() - 2, PainterLog().end());
  EXPECT_EQ(tail, (Calls{"edgeVisible=2", "Draw(Hi,10,-3,100,50)"}));
  ClearPainterLog();
  text.Top = 0;
  text.Right = 100;
  Layers::ScaledDrawing = true;
  Layers::DrawScale = 2;
  text.Draw();
  // Scaling comes before truncation: 10.7 * 2 = 21.4 gives 21, while truncating first would give
  // 20.
  EXPECT_EQ(PainterLog().back(), "Draw(Hi,21,0,200,100)");
}

TEST_F(TextPainting, ATextAroundDrawsOnTheCircleHalfAFontInside) {
  TTextAroundContent around;
  around.CenterX = 200;
  around.CenterY = 150;
  around.FontSize = 20;
  around.Text = u"Ring";
  around.Draw();
  // The circle drawn on has the radius less half the font size: 100 - 20 / 2 = 90. Around the
  // centre (200, 150) that gives 110 to 290 across and 60 to 240 down. Start and sweep follow as
  // the last two arguments.
  EXPECT_EQ(PainterLog().back(), "DrawEllipse(Ring,110,60,290,240,0,180)");
  // Unlike a plain text, a text on a circle does not force the edge on.
  EXPECT_EQ(CallsStartingWith("edgeVisible"), Calls{"edgeVisible=0"});
  ClearPainterLog();
  Layers::ScaledDrawing = true;
  Layers::DrawScale = 2;
  around.Draw();
  // Everything but the angles doubles: the centre is (400, 300) and the radius 180, so the left
  // edge is 400 - 180 = 220.
  EXPECT_EQ(PainterLog().back(), "DrawEllipse(Ring,220,120,580,480,0,180)");
  EXPECT_EQ(CallsStartingWith("fontSize"), Calls{"fontSize=40"});
}

TEST_F(TextPainting, DrawToMakesTheArrayTheTargetUnlessAPassIsOpen) {
  Array bitmap(SafeArrayCreateVector(VT_UI1, 0, 4));
  TTextContent text;
  // While a pass is open, DrawTo must leave both the painter and the current target alone.
  Layers::DrawingPass = true;
  text.DrawTo(bitmap.get());
  EXPECT_TRUE(PainterLog().empty());
  EXPECT_EQ(Layers::DrawTarget, nullptr);
  Layers::DrawingPass = false;
  text.DrawTo(bitmap.get());
  EXPECT_EQ(Layers::DrawTarget, bitmap.get());
  EXPECT_TRUE(CallsStartingWith("Start").empty());  // the image painter is not started
  EXPECT_EQ(CallsStartingWith("Draw(").size(), 1u);
}

TEST_F(TextPainting, APresetIsTakenOverWithAStandardSize) {
  // Each preset is a pair of maps, numbers first and texts second, under the names the painter
  // uses for its settings. The third names only a brush type and no font.
  SetTextPresets({
      {{{"fontSize", 25}, {"brushType", 3008}, {"fontItalic", -1}, {"edgeVisible", -1}, {"edgeAlpha", 99},
        {"edgeDistance", 2}, {"shadowVisible", 1}, {"shadowDistanceX", 4}, {"formatRotate", 30}},
       {{"fontName", u"Serif"}, {"brushTexturePath", u"/t/Marble.png"}}},
      {{{"fontSize", 13}, {"brushType", 2003}, {"edgeVisible", 0}, {"edgeAlpha", 99}}, {{"fontName", u"Sans"}}},
      {{{"brushType", 4012}}, {}},
  });
  TTextContent text;
  text.Text = u"kept";
  text.ApplyTextPreset(0);
  EXPECT_EQ(text.FontName, u"Serif");
  // The preset asks for 25 and the text gets 24; the second preset's 13 becomes 12 in the same
  // way.
  EXPECT_EQ(text.FontSize, 24);
  EXPECT_TRUE(text.Italic);
  // The type 3008 is read back as style 2, the reverse of what ApplyStyle sends.
  EXPECT_EQ(text.Brush().style, 2);
  EXPECT_EQ(text.Brush().texture, u"/t/Marble.png");
  EXPECT_TRUE(text.ShowEdge);
  EXPECT_EQ(text.Pen().alpha, 99);
  EXPECT_EQ(text.Pen().width, 2);
  EXPECT_TRUE(text.ShadowEnabled);
  EXPECT_EQ(text.ShadowX, 4);
  EXPECT_EQ(text.Rotation, 30);
  // A preset carries only the look; the words stay as they were.
  EXPECT_EQ(text.Text, u"kept");
  text.ApplyTextPreset(1);
  EXPECT_EQ(text.FontSize, 12);
  // One painter number holds two brush fields: 2003 gives style 1 with gradient type 2, and 4012
  // further down gives style 3 with hatch number 3.
  EXPECT_EQ(text.Brush().style, 1);
  EXPECT_EQ(text.Brush().gradient_type, 2u);
  EXPECT_FALSE(text.ShowEdge);
  // The preset names an edge alpha of 99, but its edge is switched off, which makes the pen
  // transparent.
  EXPECT_EQ(text.Pen().alpha, 0);
  text.ApplyTextPreset(2);
  EXPECT_EQ(text.Brush().style, 3);
  EXPECT_EQ(text.Brush().hatch_number, 3u);
  // The preset list is shared, so it is emptied to keep these entries from later tests.
  SetTextPresets({});
}

TEST(TextHitTest, TheRectangleAndTheDiscSector) {
  TTextContent text;
  // Left and right are swapped and must still span 0 to 100. Points on the border count as hits,
  // as the corner (0, 100) shows.
  text.Left = 100;
  text.Right = 0;
  EXPECT_TRUE(text.HitTest(0, 100));
  EXPECT_TRUE(text.HitTest(50, 50));
  EXPECT_FALSE(text.HitTest(100.5, 50));

  // The centre is (0, 0) and the radius 100. The whole sector reacts, not just the band where the
  // letters stand, so (0, 50) hits. Both limiting angles belong to it, but (-50, -1) is just past
  // 180 and misses. The centre has no direction of its own; the last two rows fix its result, a
  // miss for 0 to 180 and a hit for 180 to 360.
  const struct {
    double start, sweep, x, y;
    bool hit;
  } cases[] = {
      {0, 180, 0, 50, true},     {0, 180, 50, 0, true},    {0, 180, -50, 0, true},  {0, 180, 0, -50, false},
      {0, 180, -50, -1, false},  {0, 180, 0, 101, false},  {270, 180, 0, -50, true}, {270, 180, 50, 0, true},
      {270, 180, -50, 0, false}, {0, 180, 0, 0, false},    {180, 180, 0, 0, true},
  };
  for (const auto& c : cases) {
    TTextAroundContent around;
    around.StartAngle = c.start;
    around.SweepAngle = c.sweep;
    EXPECT_EQ(around.HitTest(c.x, c.y), c.hit) << c.start << " " << c.x << "," << c.y;
  }
}

TEST(TextChange, OffsetAndClone) {
  Counting<TTextAroundContent> around;
  around.Offset(10, 20);
  // Only the centre moves; the radius is a length and stays.
  EXPECT_EQ(around.CenterX, 10);
  EXPECT_EQ(around.CenterY, 20);
  EXPECT_EQ(around.Radius, 100);
  EXPECT_EQ(around.changes, 1);

  auto source = std::make_unique<TTextContent>();
  source->Text = u"Ωé";
  source->FontName = u"Times & Co";
  const String saved = source->SaveToXML();
  std::unique_ptr<TLayerContent> clone = source->Clone();
  // The source is destroyed before the clone is read, so the clone has to own its strings and
  // settings.
  source.reset();
  // Clone returns the base type; the cast is valid because a clone has the same kind as its
  // source.
  auto* text = static_cast<TTextContent*>(clone.get());
  EXPECT_EQ(text->Text, u"Ωé");
  EXPECT_EQ(text->FontName, u"Times & Co");
  EXPECT_EQ(clone->SaveToXML(), saved);
}

constexpr char16_t kTextPen[] =
    u"<pen>\n<color>0</color>\n<alpha>0</alpha>\n<width>1</width>\n<style>0</style>\n</pen>\n";
constexpr char16_t kBrush[] =
    u"<brush>\n<pri_color>16777215</pri_color>\n<pri_alpha>255</pri_alpha>\n<sec_color>0</sec_color>\n"
    u"<sec_alpha>255</sec_alpha>\n<style>0</style>\n<texture></texture>\n<gradient_type>0</gradient_type>\n"
    u"<hatch_number>0</hatch_number>\n</brush>\n";
// The seventeen elements the reader expects, in the order in which they are written. The words are
// stored as base64, while the font name is plain text.
constexpr char16_t kTextData[] =
    u"<text_data>\n<text>VGV4dAA=</text>\n<font>Arial</font>\n<font_size>24</font_size>\n<bold>0</bold>\n"
    u"<italic>0</italic>\n<underline>0</underline>\n<strikeout>0</strikeout>\n<show_edge>0</show_edge>\n"
    u"<shadow_enabled>0</shadow_enabled>\n<v_align>0</v_align>\n<h_align>0</h_align>\n<shadow_x>3</shadow_x>\n"
    u"<shadow_y>3</shadow_y>\n<shadow_color>0</shadow_color>\n<shadow_alpha>255</shadow_alpha>\n"
    u"<shadow_blur>0</shadow_blur>\n<rotation>0</rotation>\n</text_data>\n";

TEST(TextXml, ANewTextWritesItsElement) {
  EXPECT_EQ(TTextContent().SaveToXML(), u"<content type=\"6\">\n<left>0</left>\n<top>0</top>\n<right>100</right>\n"
                                        u"<bottom>100</bottom>\n" +
                                            String(kTextPen) + kBrush + kTextData + u"</content>\n");
  TTextAroundContent around;
  String data = kTextData;
  // Swaps the single digit of the vertical alignment; 10 is the length of the tag and its digit.
  // The rest of the data must equal that of a plain text.
  data.replace(data.find(u"<v_align>0"), 10, u"<v_align>1");
  EXPECT_EQ(around.SaveToXML(), u"<content type=\"7\">\n<center_x>0</center_x>\n<center_y>0</center_y>\n"
                                u"<radius>100</radius>\n<start_ang>0</start_ang>\n<sweep_ang>180</sweep_ang>\n" +
                                    String(kTextPen) + kBrush + data + u"</content>\n");
}

template <typename Content>
void ExpectFixedPoint(const Content& source) {
  Content first, second;
  ASSERT_TRUE(first.LoadFromXML(source.SaveToXML()));
  const String saved = first.SaveToXML();
  ASSERT_TRUE(second.LoadFromXML(saved));
  EXPECT_EQ(second.SaveToXML(), saved);
  // Two equal saved texts could both have lost the words, so the loaded values are compared with
  // the source too.
  EXPECT_EQ(second.Text, source.Text);
  EXPECT_EQ(second.FontName, source.FontName);
}

TEST(TextXml, SavingWhatWasLoadedIsAFixedPoint) {
  for (const char16_t* words : {u"", u"Ωé & <x>"}) {
    TTextContent text;
    text.Text = words;
    text.FontName = u"Times & Co";
    text.FontSize = 10.5;
    // The largest unsigned 32-bit value does not fit a signed integer, so the colour must be
    // written and read as unsigned. The alpha of -1 below needs the opposite, a sign.
    text.ShadowColor = 4294967295u;
    text.ShadowAlpha = -1;
    text.HAlign = 2;
    text.Strikeout = true;
    ExpectFixedPoint(text);
    TTextAroundContent around;
    around.Text = words;
    around.Radius = 12.25;
    ExpectFixedPoint(around);
  }
  // Names the parser would change (blanks alone, a carriage return) or could not take (a lone
  // surrogate, from a name that was not UTF-8, or U+0000) still write a document that reads back.
  for (const String& font : {String(u"  "), String(u"a\rb"), String(1, char16_t(0xDCED)), String(1, char16_t(0))}) {
    // The single characters above are built with a count, because a literal holding only U+0000
    // would end at once and give an empty string.
    TTextContent text;
    text.FontName = font;
    TTextContent first, second;
    ASSERT_TRUE(first.LoadFromXML(text.SaveToXML()));
    // A lone surrogate and U+0000 come back as the replacement character; the blanks and the
    // carriage return survive unchanged.
    EXPECT_EQ(first.FontName, font[0] == 0xDCED || font[0] == 0 ? String(u"\uFFFD") : font);
    ASSERT_TRUE(second.LoadFromXML(first.SaveToXML()));
    EXPECT_EQ(second.SaveToXML(), first.SaveToXML());
  }
  TTextContent read;
  TTextContent source;
  source.ShadowColor = 4294967295u;
  ASSERT_TRUE(read.LoadFromXML(source.SaveToXML()));
  EXPECT_EQ(read.ShadowColor, 4294967295u);
}

// A text content element whose text data has one element's text replaced.
String TextWith(const String& name, const String& value) {
  String data = kTextData;
  const String open = u"<" + name + u">", close = u"</" + name + u">";
  // The search includes the closing bracket, so asking for text does not stop at text_data. The
  // name must occur in kTextData, as a failed search is not handled. The element built here has no
  // type attribute, and the reader accepts it without one.
  const size_t begin = data.find(open) + open.size();
  data.replace(begin, data.find(close) - begin, value);
  return u"<content><left>0</left><top>0</top><right>1</right><bottom>1</bottom>" + String(kTextPen) + kBrush +
         data + u"</content>";
}

TEST(TextXml, TheTextDataReaderRules) {
  TTextContent text;
  // The blur is a whole number: 2,9 is read with a decimal comma and cut to 2.
  ASSERT_TRUE(text.LoadFromXML(TextWith(u"shadow_blur", u"2,9")));
  EXPECT_EQ(text.ShadowBlur, 2);
  // A value the document does not contain, so that 24 afterwards proves the reader went on past
  // the undecodable text.
  text.FontSize = 7;
  EXPECT_TRUE(text.LoadFromXML(TextWith(u"text", u"YWJjA")));  // five characters: no text, no fault
  EXPECT_EQ(text.Text, u"");
  EXPECT_EQ(text.FontSize, 24);
  for (const char16_t* flag : {u"true", u"2", u""}) EXPECT_FALSE(text.LoadFromXML(TextWith(u"bold", flag)));

  // Three ways to break the set of seventeen: one missing, one too many, and the right number with
  // the font twice and no rotation. The last is caught only by checking names, not by counting.
  String sixteen = TextWith(u"rotation", u"0");
  sixteen.erase(sixteen.find(u"<rotation>"), String(u"<rotation>0</rotation>\n").size());
  String eighteen = TextWith(u"rotation", u"0");
  eighteen.insert(eighteen.find(u"</text_data>"), u"<x/>");
  String fontTwice = TextWith(u"rotation", u"0");
  fontTwice.replace(fontTwice.find(u"<rotation>"), String(u"<rotation>0</rotation>").size(), u"<font>B</font>");
  for (const String& bad : {sixteen, eighteen, fontTwice}) {
    TTextContent content;
    // Differs from the 0 in the document, so the check below can tell an edge that was read from
    // one left alone. A load that returns false has therefore still changed the object.
    content.Left = 9;
    EXPECT_FALSE(content.LoadFromXML(bad));
    EXPECT_EQ(content.Left, 0);  // the edges are still read
  }
}

TEST(TextXml, ContentChildrenInAnyOrderButEachOnce) {
  TTextContent text;
  ASSERT_TRUE(text.LoadFromXML(u"<content>" + String(kTextData) + kBrush + kTextPen +
                               u"<bottom>4</bottom><right>3</right><top>2</top><left>1</left></content>"));
  EXPECT_EQ(text.Left, 1);
  EXPECT_EQ(text.Bottom, 4);
  // Seven children, as required, but left occurs twice and top is absent. The next case has the
  // right number as well, with an unknown element in place of the text data.
  EXPECT_FALSE(text.LoadFromXML(u"<content><left>1</left><left>1</left><right>3</right><bottom>4</bottom>" +
                                String(kTextPen) + kBrush + kTextData + u"</content>"));
  EXPECT_FALSE(text.LoadFromXML(u"<content><left>1</left><top>1</top><right>3</right><bottom>4</bottom>" +
                                String(kTextPen) + kBrush + u"<x/></content>"));
  TTextAroundContent around;
  // The second radius stands where the start angle is missing, so the number of children is right
  // here too.
  EXPECT_FALSE(around.LoadFromXML(u"<content><center_x>1</center_x><center_y>1</center_y><radius>3</radius>"
                                  u"<radius>3</radius><sweep_ang>4</sweep_ang>" +
                                  String(kTextPen) + kBrush + kTextData + u"</content>"));
}

TEST(TextXml, AFaultyPenStillReadsTheRest) {
  String text = TextWith(u"font", u"Mono");
  // Only the pen has a width element, so the search finds the right place; 16 is the length of the
  // whole element.
  text.replace(text.find(u"<width>1</width>"), 16, u"<width>?</width>");
  TTextContent content;
  EXPECT_FALSE(content.LoadFromXML(text));
  // The text data follows the pen in the document, so the new font shows that reading went on
  // after the fault, though the result is false.
  EXPECT_EQ(content.FontName, u"Mono");
  EXPECT_EQ(content.Right, 1);
}

}  // namespace
