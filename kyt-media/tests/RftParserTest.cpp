/*
 * Runs the RTF parser over short byte strings and checks which words it draws, where they land and
 * what it returns. RtfCanvas owns a bitmap, lets a fresh parser draw on that bitmap's canvas while
 * a recorder listens, and turns the recorded text calls into a Rendered. Expected positions are
 * measured on the same canvas, so the checks follow whatever font it has. A word keeps the blank
 * that ends it, and a line starts at x 4.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kyt-media/RftParser.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/CanvasRecorder.h"

namespace {

struct Word {
  String text;
  int x, y;
  bool operator==(const Word&) const = default;
};

// Lets a failed comparison print words; each character is narrowed to char, so text beyond ASCII
// comes out changed in the message.
std::ostream& operator<<(std::ostream& out, const Word& w) {
  return out << std::string(w.text.begin(), w.text.end()) << "@" << w.x << "," << w.y;
}

struct Rendered {
  int result;
  int drawnHeight;
  std::vector<Word> words;
};

// The bitmap the words are drawn on, Width wide, in its default font.
class RtfCanvas {
 public:
  explicit RtfCanvas(int Width = 400) { bitmap.SetSize(Width, 300); }
  TCanvas* canvas() { return bitmap.Canvas(); }
  int Width(const String& Text) { return canvas()->TextWidth(Text); }
  int Line() { return canvas()->TextHeight(u"L"); }

  Rendered Render(const std::string& Rtf) {
    TCanvasRecorder recorder;
    RFTParser parser;
    Rendered r;
    // The size is passed along with the pointer, so zero bytes inside the text reach the parser as
    // well.
    r.result =
        parser.ParseBytes(reinterpret_cast<const std::uint8_t*>(Rtf.data()), Rtf.size(), canvas());
    r.drawnHeight = parser.DrawnHeight();
    for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
      if (!call.Text.empty()) r.words.push_back({call.Text, call.Args[0], call.Args[1]});
    return r;
  }

  TBitmap bitmap;
};

TEST(RftParser, OneGroupOfTwoWordsEndingInParIsOneLineHigh) {
  RtfCanvas c;
  const Rendered r = c.Render("{\\rtf1 two words\\par}");
  EXPECT_EQ(r.words, (std::vector<Word>{{u"two ", 4, 0}, {u"words", 4 + c.Width(u"two "), 0}}));
  EXPECT_EQ(r.result, c.Line());
  EXPECT_EQ(r.drawnHeight, c.Line());
}

TEST(RftParser, ResultCodes) {
  const struct {
    const char* rtf;
    int result;
    std::vector<String> drawn;
  } cases[] = {
      {"{a }}b ", 1, {u"a "}},                              // one "}" too many: stack underflow
      {"{\\rtf1 {open text\\par", 3, {u"open ", u"text"}},  // groups left open: all drawn, then 3
      {"{x\\'g1}", 4, {}},                                  // not a hex digit
      {"{x\\'4", 3, {u"x"}},   // a hex escape cut short: the word is still drawn
      {"{ab\\", 7, {}},        // the input ends after a backslash
      {"{ab\\b-", 7, {}},      // or after a minus
      {"{ab\\b", 3, {u"ab"}},  // a keyword at the very end is whole
  };
  // Each case gets its own canvas and parser, so a parse that stops halfway leaves nothing behind
  // for the next one.
  for (const auto& c : cases) {
    RtfCanvas canvas;
    const Rendered r = canvas.Render(c.rtf);
    EXPECT_EQ(r.result, c.result) << c.rtf;
    std::vector<String> drawn;
    for (const Word& w : r.words) drawn.push_back(w.text);
    EXPECT_EQ(drawn, c.drawn) << c.rtf;
  }
  RtfCanvas canvas;
  RFTParser parser;
  EXPECT_EQ(parser.ParseFile(u"/nonexistent/License Agreement.rtf", canvas.canvas()), 8);
}

TEST(RftParser, DestinationsAndUnknownStarredGroupsAreNotDrawn) {
  RtfCanvas c;
  const Rendered r = c.Render(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 "
      "Arial;}}{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
      "{\\info{\\title Title}{\\author Someone}}{\\pict\\wmetafile8 0a0b0c}"
      "{\\*\\generator Hidden;}{\\*\\b seen }after\\par}");
  std::vector<String> drawn;
  for (const Word& w : r.words) drawn.push_back(w.text);
  // Of the two starred groups only the one whose keyword \b is known is drawn; \generator is not
  // known, so its whole group goes.
  EXPECT_EQ(drawn, (std::vector<String>{u"seen ", u"after"}));
  EXPECT_EQ(r.result, c.Line());
}

TEST(RftParser, DrawsWhatTheSubsetMeansAndDropsTheRest) {
  const struct {
    const char* rtf;
    std::vector<String> drawn;
  } cases[] = {
      // Windows-1252: escaped and raw bytes alike.
      {"{caf\\'e9 \\'80 \xE9t\xE9 }", {u"caf\u00E9 ", u"\u20AC ", u"\u00E9t\u00E9 "}},
      {"{\\ldblquote Hi\\rdblquote  a\\{b\\}c\\\\d }", {u"\"Hi\" ", u"a{b}c\\d "}},
      {"{a\\tab b }", {u"a\tb "}},
      // Line breaks, quotes and dashes outside the subset vanish; \u leaves its fallback.
      {"{one\\line two\\rquote s\\emdash x caf\\u233?s }", {u"onetwosx ", u"caf?s "}},
  };
  for (const auto& c : cases) {
    RtfCanvas canvas;
    std::vector<String> drawn;
    for (const Word& w : canvas.Render(c.rtf).words) drawn.push_back(w.text);
    EXPECT_EQ(drawn, c.drawn) << c.rtf;
  }
  // A backslash before a zero byte is a line end.
  RtfCanvas canvas;
  // The length is given because a string built from the literal alone would end at the zero byte.
  // The 7 bytes are brace, a, backslash, zero, b, blank and brace.
  const Rendered r = canvas.Render(std::string("{a\\\0b }", 7));
  EXPECT_EQ(r.words, (std::vector<Word>{{u"a", 4, 0}, {u"b ", 4, canvas.Line()}}));
}

TEST(RftParser, WrapsWordsAndPutsATooWideWordAloneOnItsLine) {
  RtfCanvas c(100);
  const int h = c.canvas()->TextHeight(u"alpha ");
  const std::string wide(40, 'W');
  const Rendered r = c.Render("{alpha beta gamma " + wide + " z }");
  ASSERT_EQ(r.words.size(), 5u);
  EXPECT_EQ(r.words[0], (Word{u"alpha ", 4, 0}));
  // Each word goes on the line while x + width + 4 stays below the canvas's width.
  int x = 4 + c.Width(u"alpha "), y = 0;
  for (int i = 1; i < 3; ++i) {
    const int w = c.Width(r.words[i].text);
    if (x + w + 4 >= 100) x = 4, y += h;
    EXPECT_EQ(r.words[i], (Word{r.words[i].text, x, y}));
    x += w;
  }
  // Here y is still the row of "gamma ". The wide word fits on no line and takes the next row, y +
  // h; "z " cannot follow it and takes y + 2h, which puts the bottom of the drawing at y + 3h.
  EXPECT_EQ(r.words[3], (Word{String(wide.begin(), wide.end()) + u" ", 4, y + h}));
  EXPECT_EQ(r.words[4], (Word{u"z ", 4, y + 2 * h}));
  EXPECT_EQ(r.drawnHeight, y + 3 * h);
}

TEST(RftParser, OverlongWordsAndParametersAndBinaryRunsStopCleanly) {
  RtfCanvas c;
  const std::string letters(300, 'k'), digits(40, '9');
  // An unknown keyword is skipped and the rest of its group is drawn; after \* the same keyword
  // drops the group with its text.
  Rendered r = c.Render("{\\" + letters + " shown }{\\*\\" + letters + " hidden }");
  ASSERT_EQ(r.words.size(), 1u);
  EXPECT_EQ(r.words[0].text, u"shown ");
  EXPECT_EQ(r.result, -1);

  r = c.Render("{\\li" + digits + " \\fi-" + digits + " ok }");
  ASSERT_EQ(r.words.size(), 1u);
  EXPECT_EQ(r.words[0].text, u"ok ");

  // Binary bytes go through as characters; a count beyond the input ends with the input.
  r = c.Render("{\\bin99999999 ab");
  // The count swallows the rest of the input, so the group is still open at the end, which is
  // result 3.
  EXPECT_EQ(r.result, 3);
  ASSERT_EQ(r.words.size(), 1u);
  EXPECT_EQ(r.words[0].text, u"ab");
  // The blank after the 2 only ends the keyword. The two data bytes join "x " into one word, and
  // the last brace closes the only group.
  r = c.Render("{\\bin2 }{x }");  // the "}" and "{" are data
  EXPECT_EQ(r.result, -1);
  ASSERT_EQ(r.words.size(), 1u);
  EXPECT_EQ(r.words[0].text, u"}{x ");
}

TEST(RftParser, BlanksBetweenWordsMoveAlongAndALastWordIsDrawn) {
  RtfCanvas c;
  const Rendered r = c.Render("{a  b\\par  c} tail");
  const int h = c.Line();
  // The second blank after "a" draws nothing but shifts "b" by its width. The first blank after
  // \par belongs to the keyword and the second shifts "c", whose own ending blank comes only after
  // the closing brace.
  EXPECT_EQ(r.words, (std::vector<Word>{{u"a ", 4, 0},
                                        {u"b", 4 + c.Width(u"a ") + c.Width(u" "), 0},
                                        {u"c ", 4 + c.Width(u" "), h},
                                        {u"tail", 4 + c.Width(u" ") + c.Width(u"c "), h}}));
  // The result is the height reached at the last \par, one line; the drawn height also counts the
  // unfinished line after it. Balanced text without any \par gives -1, as in the tests above.
  EXPECT_EQ(r.result, h);
  EXPECT_EQ(r.drawnHeight, 2 * h);
}

TEST(RftParser, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  RtfCanvas c;
  std::string deep(RFTParser::kMaxDepth + 1, '{');
  EXPECT_EQ(c.Render(deep + "x").result, 2);
  // 50000 nested groups must still parse normally, so kMaxDepth cannot drop below that number
  // without failing here.
  std::string nested = std::string(50000, '{') + "x " + std::string(50000, '}');
  const Rendered r = c.Render(nested);
  EXPECT_EQ(r.result, -1);
  ASSERT_EQ(r.words.size(), 1u);
}

}  // namespace
