/*
 * Checks that UTF-8 and UTF-16 text convert into each other without loss, even when the bytes are
 * not valid UTF-8. A bad byte becomes the code unit 0xDC00 plus its value, and the way back turns
 * that unit into the same byte. A table covers single forms, and the tests after it cover byte
 * order, long runs and unpaired high surrogates.
 */
#include <gtest/gtest.h>

#include "platform/win/WinStrings.h"

namespace {

struct Utf8Case {
  const char* name;
  std::string utf8;
  String utf16;
};

// GoogleTest finds this through the argument's namespace and prints the case name instead of raw
// bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8RoundTrip : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8RoundTrip, ConvertsBothWays) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(Utf8ToString(c.utf8), c.utf16);
  EXPECT_EQ(StringToUtf8(c.utf16), c.utf8);
}

// In "caf\xE9.mp3" the byte 0xE9 starts no valid sequence and becomes 0xDCE9. A malformed sequence
// is escaped byte by byte, so the overlong C0 AF gives two units. The text with a NUL needs an
// explicit length, or it would end after "a".
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8RoundTrip,
    testing::Values(Utf8Case{"empty", "", u""}, Utf8Case{"ascii", "disc.iso", u"disc.iso"},
                    Utf8Case{"embedded_nul", std::string("a\0b", 3), String(u"a\0b", 3)},
                    Utf8Case{"two_byte", "M\xC3\xBCsik", u"M\u00FCsik"},
                    Utf8Case{"three_byte", "\xE2\x82\xAC", u"\u20AC"},
                    Utf8Case{"surrogate_pair", "\xF0\x9F\x8E\xB5", u"\U0001F3B5"},
                    Utf8Case{"latin1_byte_escaped", "caf\xE9.mp3", u"caf\xDCE9.mp3"},
                    Utf8Case{"lone_continuation", "\x80", u"\xDC80"},
                    Utf8Case{"truncated_sequence", "\xE2\x82", u"\xDCE2\xDC82"},
                    Utf8Case{"overlong_slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
                    Utf8Case{"encoded_surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
                    Utf8Case{"beyond_unicode", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return info.param.name; });

TEST(WinStrings, EveryByteSequenceSurvivesTheRoundTrip) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // Descending order puts lead bytes before continuation bytes, such as C0 before BF, which the
  // ascending half does not.
  for (int i = 255; i >= 0; --i) bytes += static_cast<char>(i);
  EXPECT_EQ(StringToUtf8(Utf8ToString(bytes)), bytes);
}

TEST(WinStrings, LongAsciiRunsBesideOtherCharactersConvertExactly) {
  // Runs longer than the converters' buffers, ending at and beside other characters.
  for (const std::size_t run : {1u, 2047u, 2048u, 2049u, 5000u}) {
    std::string utf8;
    String utf16;
    for (int part = 0; part < 3; ++part) {
      for (std::size_t i = 0; i < run; ++i) {
        // Stays between '!' and 'z', all one byte in UTF-8, and varies so that a dropped or
        // repeated stretch shows.
        utf8 += char('!' + (i * 7 + part) % 90);
        utf16 += char16_t('!' + (i * 7 + part) % 90);
      }
      utf8 += "\xC3\xA9\xE2\x82\xAC";
      utf16 += u"\u00E9\u20AC";
    }
    utf8 += std::string(run, 'z');
    utf16 += String(run, u'z');
    EXPECT_EQ(Utf8ToString(utf8), utf16) << run;
    EXPECT_EQ(StringToUtf8(utf16), utf8) << run;
  }
}

TEST(WinStrings, LoneHighSurrogateKeepsItsThreeByteForm) {
  // The reverse does not hold: these three bytes read as UTF-8 become three escaped units, not
  // 0xD800.
  EXPECT_EQ(StringToUtf8(u"\xD800"), "\xED\xA0\x80");
  EXPECT_EQ(StringToUtf8(u"\xD83Dx"), "\xED\xA0\xBDx");
}

}  // namespace
