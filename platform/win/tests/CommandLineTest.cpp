/*
 * Tests splitting and quoting of command lines and conversion to and from code page 1252. Split
 * runs the real splitter, and the tests compare its list with fixed cases, with arguments joined
 * by QuoteArgument and with the process's own arguments.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/Windows.h"

namespace {

std::vector<String> Split(const String& line) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(line.c_str(), &count);
  // The strings are copied before the block that holds them is freed.
  std::vector<String> result(arguments, arguments + count);
  LocalFree(arguments);
  return result;
}

TEST(CommandLineToArgvW, WindowsQuotingRules) {
  // In the third case three backslashes before a quote (n = 1) give one backslash and a literal
  // quote; in the fourth, two give one backslash and the quote closes.
  const std::pair<String, std::vector<String>> cases[] = {
      {u"prog a b", {u"prog", u"a", u"b"}},
      {u"\"C:\\Program Files\\x.exe\" \"two words\"", {u"C:\\Program Files\\x.exe", u"two words"}},
      {u"p a\\\\\\\"b", {u"p", u"a\\\"b"}},      // 2n+1 backslashes: literal quote
      {u"p \"a\\\\\" b", {u"p", u"a\\", u"b"}},  // 2n backslashes: quote toggles
      {u"p a\\b\\\\c", {u"p", u"a\\b\\\\c"}},    // not before a quote: literal
      {u"p \"\"", {u"p", u""}},
      {u"p \"a\"\"b\"", {u"p", u"a\"b"}},  // "" inside quotes
      {u"p\t  x  ", {u"p", u"x"}},
      {u"c:\\dir\\prog\\ y", {u"c:\\dir\\prog\\", u"y"}},  // the program takes no escapes
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(Split(line), expected) << StringToUtf8(line);
  }
}

TEST(CommandLineToArgvW, QuotingAnyArgumentRoundTrips) {
  // "prog" stands first because the program name is split without escapes; the awkward arguments
  // follow it.
  const std::vector<String> arguments = {u"prog", u"",           u"a b",  u"\"",
                                         u"a\\",  u"a\\\"b\\\\", u"x\ty", u"$(rm -rf x);"};
  String line;
  for (const String& argument : arguments)
    line += (line.empty() ? u"" : u" ") + QuoteArgument(argument);
  EXPECT_EQ(Split(line), arguments);
}

TEST(GetCommandLineW, GivesBackTheRealArguments) {
  // Each argument in this file ends with a zero byte, so empty arguments are kept too.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::vector<String> real;
  for (std::string argument; std::getline(in, argument, '\0');)
    real.push_back(Utf8ToString(argument));
  EXPECT_EQ(Split(GetCommandLineW()), real);
}

TEST(CodePages, Windows1252BothWays) {
  // Byte 81 has no character in code page 1252 and comes through as U+0081.
  const char bytes[] = "A\x80\x9F\xE9\x81";
  WCHAR wide[8];
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes, 5, wide, 8), 5);
  EXPECT_EQ(String(wide, 5), u"A\u20AC\u0178\u00E9\u0081");
  // A length of -1 counts the terminator: 5 + 1 = 6.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, bytes, -1, nullptr, 0), 6);  // with the terminator

  char back[8];
  BOOL usedDefault = FALSE;
  // The third character is not in the code page, so it becomes '?' and sets the flag.
  const String text = u"\u20AC\u00FC\u4E2D";
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text.c_str(), 3, back, 8, nullptr, &usedDefault), 3);
  EXPECT_EQ(std::string(back, 3), "\x80\xFC?");
  EXPECT_TRUE(usedDefault);
  // Three bytes do not fit into two.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text.c_str(), 3, back, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetACP(), 1252u);
}

}  // namespace
