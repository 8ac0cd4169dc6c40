/*
 * Checks the string helpers of ZorbUTILS in two groups. The plain tests compare number conversion,
 * placeholder filling, quoting, escaping and last-line lookup with literal results, odd inputs
 * included, so they also pin down how those inputs are treated. The ClipStringTest cases need a
 * canvas to measure text, and where the exact width matters they derive the limit from that same
 * canvas instead of writing pixel counts down.
 */
#include "shared/Zorbstrings.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/WinStrings.h"

namespace {

using namespace ZorbUTILS;

// Comma and point both separate decimals, and a missing part on either side counts as zero. A
// letter is taken as a digit too: "a" is code 97, less 48 for "0" gives 49, so "1a" is 1 * 10 + 49
// = 59.
TEST(ZorbStrings, StringToDouble) {
  const struct {
    const char16_t* text;
    double value;
  } cases[] = {{u"12,5", 12.5}, {u"12.5", 12.5}, {u"", 0}, {u"7", 7}, {u"0.25", 0.25},
               {u"3,", 3},      {u",5", 0.5},    {u"1a", 59}};  // "a" is a digit of 49
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StringToDouble(c.text), c.value) << StringToUtf8(c.text);
}

// The second argument is the least number of digits and the third a suffix; a number that is
// already wide enough stays whole, as 150 and 1234 show. With -1 a zero yields nothing at all, not
// even the suffix.
TEST(ZorbStrings, NumbersAsText) {
  EXPECT_EQ(LongToString(5, 2, u":"), u"05:");
  EXPECT_EQ(LongToString(0, -1, u":"), u"");
  EXPECT_EQ(LongToString(0, 2, u"s"), u"00s");
  EXPECT_EQ(LongToString(150, 3, u" x"), u"150 x");
  EXPECT_EQ(LongToString(42, 3, u""), u"042");
  EXPECT_EQ(LongToString(7, 3, u""), u"007");
  EXPECT_EQ(LongToString(12, 2, u""), u"12");
  EXPECT_EQ(LongToString(-5, 2, u""), u"0-5");  // below 10, zeros in front of the sign
  EXPECT_EQ(LongToStr(7, 3), u"007");
  EXPECT_EQ(LongToStr(1234, 3), u"1234");
  EXPECT_EQ(LongToStr(0, 0), u"0");
}

// The placeholders are replaced in turn, each at all its places, in the text as the earlier steps
// left it. So "%1 and %2" becomes "<%2> and %2" and then "<two> and two", while a "%1" brought in
// by the second replacement comes too late and stays.
TEST(ZorbStrings, FormatStringReplacesInTheGrowingResult) {
  EXPECT_EQ(FormatString(u"%1 and %2", u"<%2>", u"two", u"three"), u"<two> and two");
  EXPECT_EQ(FormatString(u"%1%1 %3 %4", u"a", u"b", u"c"), u"aa c %4");
  EXPECT_EQ(FormatString(u"%1", u"%3", u"", u"done"), u"done");
  EXPECT_EQ(FormatString(u"plain", u"a", u"b", u"c"), u"plain");
  EXPECT_EQ(FormatString(u"%2", u"", u"%1", u""), u"%1");  // not scanned again for "%1"
}

// A leading quote decides the path: if a closing quote follows, the quoted part is taken as it is,
// otherwise the inner quotes are doubled and the whole is wrapped. An opening quote without an end
// therefore gives three in front: the added one and its own, doubled.
TEST(ZorbStrings, MakeQuotedString) {
  const struct {
    const char16_t* text;
    const char16_t* quoted;
  } cases[] = {
      {u"abc", u"\"abc\""},
      {u"\"abc\"", u"\"abc\""},             // already quoted
      {u"a\"b", u"\"a\"\"b\""},             // inner quote doubled
      {u"\"abc", u"\"\"\"abc\""},           // never closed: quoted as a whole
      {u"\"ab\"cd", u"\"ab\""},             // after the closing quote: dropped
      {u"\"a\"\"b\"", u"\"a\"\"b\""},       // doubled quote inside a quoted text
      {u"", u"\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeQuotedString(c.text), c.quoted) << StringToUtf8(c.text);
}

// A line feed alone becomes the pair %0d%0a, so a carriage return already in front of it stays and
// is followed by an escaped one. The percent sign is not escaped. LastString passes over a line
// feed at the very end when it looks for the last line, but keeps it in the result.
TEST(ZorbStrings, ConvertToInternetSafeAndLastString) {
  EXPECT_EQ(ConvertToInternetSafe(u"a b c\nd"), u"a%20b%20c%0d%0ad");
  EXPECT_EQ(ConvertToInternetSafe(u"x\r\ny"), u"x\r%0d%0ay");
  EXPECT_EQ(ConvertToInternetSafe(u"%20"), u"%20");
  EXPECT_EQ(LastString(u"one\ntwo\n"), u"two\n");
  EXPECT_EQ(LastString(u"one\ntwo"), u"two");
  EXPECT_EQ(LastString(u"only\n"), u"only\n");
  EXPECT_EQ(LastString(u"\n"), u"\n");
  EXPECT_EQ(LastString(u""), u"");
}

// Gives each case a fresh bitmap with a fixed font, so that no case depends on the canvas state
// another one left.
class ClipStringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitVclTesting(); }
  void SetUp() override {
    bitmap_ = std::make_unique<TBitmap>();
    bitmap_->SetSize(10, 10);
    canvas_ = bitmap_->Canvas();
    canvas_->Font()->SetName(u"Tahoma");
    canvas_->Font()->SetSize(8);
  }
  int Width(const String& text) { return canvas_->TextWidth(text); }
  std::unique_ptr<TBitmap> bitmap_;
  // Belongs to bitmap_, so it is valid only while that bitmap lives.
  TCanvas* canvas_ = nullptr;
};

TEST_F(ClipStringTest, OneLineKeepsTheLongestBeginningThatFitsWithDots) {
  const String text = u"Burn Disc Image to Blu-Ray";
  // A width that is met exactly still fits, so nothing is clipped.
  EXPECT_EQ(ClipString(text, canvas_, Width(text)), text);
  const int width = Width(u"Burn Disc...");
  const String clipped = ClipString(text, canvas_, width);
  EXPECT_LE(Width(clipped), width);
  ASSERT_GE(clipped.size(), 3u);
  EXPECT_EQ(clipped.substr(clipped.size() - 3), u"...");
  // Takes the three dots off and puts one more character of the text in front of them.
  const String longer = text.substr(0, clipped.size() - 3 + 1) + u"...";
  EXPECT_GT(Width(longer), width);  // one more character would not fit
  // With less room the dots go one at a time until a single character is left, which is returned
  // even where it does not fit.
  EXPECT_EQ(ClipString(text, canvas_, Width(u"B..")), u"B..");
  EXPECT_EQ(ClipString(text, canvas_, Width(u"B.")), u"B.");
  EXPECT_EQ(ClipString(text, canvas_, 1), u"B");  // narrower than any character
}

TEST_F(ClipStringTest, WrappingStopsAtTheMaximumWithDots) {
  const String text = u"The quick brown fox jumps over the lazy dog and keeps running far away";
  const int width = Width(u"The quick brown ");  // the blank is seen only after the check
  TStringList lines;
  ClipString(&lines, text, canvas_, width, 3);
  ASSERT_EQ(lines.Count(), 3);
  for (int i = 0; i < lines.Count(); ++i) EXPECT_LE(Width(lines[i]), width) << i;
  EXPECT_EQ(lines[0], u"The quick brown");
  const String last = lines[2];
  EXPECT_EQ(last.substr(last.size() - 3), u"...");

  TStringList all;  // a maximum of 0 never stops the walk
  ClipString(&all, text, canvas_, width, 0);
  // Joining with one blank gives the text back, so each break swallows exactly one blank and no
  // word is lost.
  String joined;
  for (int i = 0; i < all.Count(); ++i) joined += (i ? u" " : u"") + all[i];
  EXPECT_EQ(joined, text);
  EXPECT_GT(all.Count(), 3);
}

// Without blanks to break at, the word is cut between characters. Joining the pieces with nothing
// between them shows that no character is dropped and no dots are added.
TEST_F(ClipStringTest, WrappingCutsAWordLongerThanALine) {
  TStringList lines;
  const int width = Width(u"abcd");
  ClipString(&lines, u"abcdefghij", canvas_, width, 0);
  String joined;
  for (int i = 0; i < lines.Count(); ++i) {
    EXPECT_LE(Width(lines[i]), width);
    joined += lines[i];
  }
  EXPECT_EQ(joined, u"abcdefghij");
}

TEST_F(ClipStringTest, LineCount) {
  const String text = u"abcdefghijklmnopqrstuvwxyz";
  EXPECT_EQ(ClipString(text, canvas_, Width(text), 5), 1);
  EXPECT_EQ(ClipString(text, canvas_, Width(u"W") - 1, 5), 1);  // narrower than "W"
  const int width = Width(text.substr(0, 10));
  int expected = 0;  // greedy cuts anywhere, counted here with the same canvas
  for (std::size_t start = 0; start < text.size(); ++expected) {
    // One character is taken even if it is too wide, so start moves on in each round and the loop
    // ends.
    std::size_t n = text.size() - start;
    while (n > 1 && Width(text.substr(start, n)) > width) --n;
    start += n;
  }
  EXPECT_EQ(ClipString(text, canvas_, width, 10), expected);
  EXPECT_EQ(ClipString(text, canvas_, width, 2), 2);
}

}  // namespace
