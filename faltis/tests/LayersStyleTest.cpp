// Pens and brushes: their exact elements and what their readers accept.

#include <gtest/gtest.h>

#include "faltis/Layers.h"
#include "platform/msxml/MsXml.h"
#include "platform/win/WinStrings.h"

namespace {

// The document element of Text, kept alive with its document.
struct Parsed {
  // Declared before the element, so it is destroyed after it.
  ComPtr<IXMLDOMDocument> document;
  ComPtr<IXMLDOMElement> element;
};

Parsed Parse(const String& text) {
  Parsed parsed;
  EXPECT_EQ(CreateDomDocument(parsed.document.GetAddressOf()), S_OK);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  parsed.document->loadXML(Bstr(text).Get(), &loaded);
  EXPECT_EQ(loaded, VARIANT_TRUE) << StringToUtf8(text);
  parsed.document->get_documentElement(parsed.element.GetAddressOf());
  return parsed;
}

// The temporary from Parse lives until the end of the full expression, so the raw element pointer
// stays valid throughout ReadXML.
bool ReadPen(TLayerPen& pen, const String& text) { return pen.ReadXML(Parse(text).element.Get()); }
bool ReadBrush(TLayerBrush& brush, const String& text) { return brush.ReadXML(Parse(text).element.Get()); }

constexpr char16_t kNewPen[] = u"<pen>\n<color>0</color>\n<alpha>255</alpha>\n<width>1</width>\n<style>0</style>\n</pen>\n";
constexpr char16_t kNewBrush[] =
    u"<brush>\n<pri_color>16777215</pri_color>\n<pri_alpha>255</pri_alpha>\n<sec_color>0</sec_color>\n"
    u"<sec_alpha>255</sec_alpha>\n<style>0</style>\n<texture></texture>\n<gradient_type>0</gradient_type>\n"
    u"<hatch_number>0</hatch_number>\n</brush>\n";

// A brush element with one child's text replaced.
String BrushWith(const String& name, const String& value) {
  String text = kNewBrush;
  const String open = u"<" + name + u">", close = u"</" + name + u">";
  // Points just behind the opening tag, so only the text between the tags is replaced. The name
  // must be one of the brush's children, and the value goes in unescaped, so callers pass ready
  // XML.
  const size_t begin = text.find(open) + open.size();
  return text.replace(begin, text.find(close) - begin, value);
}

TEST(Pens, ANewPenWritesItsFourChildren) { EXPECT_EQ(TLayerPen().SaveToXML(), kNewPen); }

TEST(Pens, WidthsUseTheDecimalComma) {
  TLayerPen pen;
  pen.width = 1.5;
  const String text = pen.SaveToXML();
  EXPECT_NE(text.find(u"<width>1,5</width>"), String::npos);
  TLayerPen back;
  // 7 is neither the default width nor the one written, so the comparison fails unless the reader
  // really stores the width.
  back.width = 7;
  ASSERT_TRUE(ReadPen(back, text));
  EXPECT_EQ(back, pen);
  // The decimal point is refused, not read as 1 or 15.
  EXPECT_FALSE(ReadPen(back, u"<pen><color>0</color><alpha>255</alpha><width>1.5</width><style>0</style></pen>"));
}

TEST(Pens, TheReaderWantsExactlyTheFourChildrenOnce) {
  // The count alone is not enough: a second color in the place of width still makes four children,
  // yet is refused. A comment counts as a child node but cannot stand in for a style.
  const struct {
    const char16_t* text;
    bool ok;
  } cases[] = {
      {u"<pen><style>2</style><width>3</width><alpha>9</alpha><color>5</color></pen>", true},
      {u"<pen><color>0</color><alpha>255</alpha><width>1</width><style>0</style><extra/></pen>", false},
      {u"<pen><color>0</color><alpha>255</alpha><color>1</color><style>0</style></pen>", false},
      {u"<pen><color>0</color><alpha>255</alpha><other>1</other><style>0</style></pen>", false},
      {u"<pen><color>0</color><alpha>255</alpha><width>1</width></pen>", false},
      {u"<pen><color>0</color><alpha>255</alpha><width>1</width><!-- x --></pen>", false},
      {u"<brush><color>0</color><alpha>255</alpha><width>1</width><style>0</style></brush>", false},
      {u"<pen><color>x</color><alpha>255</alpha><width>1</width><style>0</style></pen>", false},
  };
  for (const auto& c : cases) {
    TLayerPen pen;
    EXPECT_EQ(ReadPen(pen, c.text), c.ok) << StringToUtf8(c.text);
  }
  TLayerPen pen;
  ASSERT_TRUE(ReadPen(pen, cases[0].text));
  // The children came in reverse order, with color 5, alpha 9, width 3 and style 2, and each must
  // land in its own field.
  EXPECT_EQ(pen, (TLayerPen{5, 9, 3, 2}));
}

TEST(Pens, ColoursWithTheTopBitSetReadBack) {
  TLayerPen pen;
  // The largest 32-bit value, 2 to the power of 32 less 1. A signed reader would reject it or turn
  // it negative, while alpha is signed and keeps its -1.
  pen.color = 4294967295u;
  pen.alpha = -1;
  TLayerPen back;
  ASSERT_TRUE(ReadPen(back, pen.SaveToXML()));
  EXPECT_EQ(back, pen);
  // One more than the largest colour must be refused; wrapping round would quietly give 0.
  EXPECT_FALSE(ReadPen(back, u"<pen><color>4294967296</color><alpha>255</alpha><width>1</width><style>0</style></pen>"));
}

TEST(Brushes, ANewBrushWritesAnEmptyTextureThatReadsAsNoTexture) {
  EXPECT_EQ(TLayerBrush().SaveToXML(), kNewBrush);
  TLayerBrush brush;
  ASSERT_TRUE(ReadBrush(brush, kNewBrush));
  // The reader turns the empty text into this bare word, without a folder.
  EXPECT_EQ(brush.texture, u"notexture");
  ASSERT_TRUE(ReadBrush(brush, brush.SaveToXML()));
  // Written out again, the word is an ordinary file name, so reading it puts the folder in front.
  // The texture therefore differs after the second round.
  EXPECT_EQ(brush.texture, Layers::TexturesFolder() + u"/notexture");
}

TEST(Brushes, EveryFieldRoundTrips) {
  TLayerBrush brush;
  brush.pri_color = 0x123456;
  brush.pri_alpha = 10;
  // The top bit is set here too, so the secondary colour must also be read as unsigned.
  brush.sec_color = 0x80000005;
  brush.sec_alpha = 20;
  brush.style = 3;
  // Only the file name is written and the reader puts the textures folder in front, so a path in
  // any other folder would not compare equal.
  brush.texture = Layers::TexturesFolder() + u"/Wood.png";
  brush.gradient_type = 4;
  brush.hatch_number = 52;
  TLayerBrush back;
  ASSERT_TRUE(ReadBrush(back, brush.SaveToXML()));
  EXPECT_EQ(back, brush);
}

TEST(Brushes, AlphasKeepTheirLowestByte) {
  TLayerBrush brush;
  ASSERT_TRUE(ReadBrush(brush, BrushWith(u"pri_alpha", u"300")));
  // 300 is 256 + 44, so the lowest byte is 44. The value is cut down, not refused.
  EXPECT_EQ(brush.pri_alpha, 44);
}

TEST(Brushes, ATextureIsAFileOfTheTexturesFolderOrNone) {
  const struct {
    const char16_t* written;
    String path;
  } cases[] = {
      {u"Wood.png", Layers::TexturesFolder() + u"/Wood.png"},
      {u"R&amp;D &lt;1&gt;.png", Layers::TexturesFolder() + u"/R&D <1>.png"},
      {u"../../etc/passwd", u"notexture"},
      {u"a/b.png", u"notexture"},
      {u"a\\b.png", u"notexture"},
      {u"..", u"notexture"},
      {u"a&#9;b", u"notexture"},
  };
  for (const auto& c : cases) {
    TLayerBrush brush;
    // A name that is not a plain file name costs the brush only its texture; the read itself still
    // succeeds. Separators of both kinds, the parent folder and a control character such as the
    // tab are turned down this way.
    ASSERT_TRUE(ReadBrush(brush, BrushWith(u"texture", c.written))) << StringToUtf8(c.written);
    EXPECT_EQ(brush.texture, c.path) << StringToUtf8(c.written);
  }
}

TEST(Brushes, AReservedCharacterInATextureNameStaysReadable) {
  TLayerBrush brush;
  // The folder need not be the textures folder: the writer drops it, and after reading the file is
  // looked for in the textures folder.
  brush.texture = u"/somewhere/R&D <1>.png";
  const String text = brush.SaveToXML();
  EXPECT_NE(text.find(u"<texture>R&amp;D &lt;1&gt;.png</texture>"), String::npos);
  TLayerBrush back;
  ASSERT_TRUE(ReadBrush(back, text));
  EXPECT_EQ(back.texture, Layers::TexturesFolder() + u"/R&D <1>.png");
}

TEST(Brushes, TheReaderWantsExactlyTheEightChildrenOnce) {
  String nine = kNewBrush;
  nine.insert(nine.find(u"</brush>"), u"<x/>");
  String twice = kNewBrush;
  const std::u16string_view hatch = u"<hatch_number>0</hatch_number>";
  // Replacing the hatch number by a second style keeps the count at eight, so this case fails on
  // the repeated name and not on the number of children.
  twice.replace(twice.find(hatch), hatch.size(), u"<style>0</style>");
  // Whole numbers are wanted, so 1.0 is refused, and unlike the texture a colour may not be empty.
  const String cases[] = {nine, twice, BrushWith(u"style", u"1.0"), BrushWith(u"sec_color", u"")};
  for (const String& text : cases) {
    TLayerBrush brush;
    EXPECT_FALSE(ReadBrush(brush, text)) << StringToUtf8(text);
  }
}

TEST(Brushes, PainterBrushTypes) {
  const struct {
    int style;
    std::uint32_t number;
    std::int32_t type;
  } cases[] = {{0, 5, 1000}, {1, 3, 2004}, {2, 5, 3008}, {3, 7, 4016}, {9, 0, 1000}};
  // An unknown style such as 9 falls back to the type of style 0, which is 1000 here even with a
  // number of 5.
  for (const auto& c : cases) {
    TLayerBrush brush;
    brush.style = c.style;
    // Both fields get the same number, so the expected type holds whichever of the two a style
    // uses.
    brush.gradient_type = brush.hatch_number = c.number;
    EXPECT_EQ(brush.PainterBrushType(), c.type) << c.style;
  }
}

}  // namespace
