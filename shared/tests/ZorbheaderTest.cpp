/*
 * Checks the registry class, the version reader, the text helpers, the browser opener and the ANSI
 * conversion of Zorbheader.h. The registry tests run on the shared temporary registry and look at
 * the keys from outside the class. The opener tests put a script in place of the desktop's opener
 * through ZORB_OPENER; it runs as a separate process, so its output file has to be polled before
 * it can be compared.
 */
#include "shared/Zorbheader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinStrings.h"
#include "shared/tests/SharedTesting.h"

namespace {

using MyRegistryTest = RegistryTest;

TEST_F(MyRegistryTest, ReadStringLeavesTheMissingKeyCreatedReadIntegerCreatesNothing) {
  MyRegistry strings(u"Software\\Quenta\\Strings", HKEY_CURRENT_USER);
  EXPECT_EQ(strings.ReadString(u"Publisher", u"none"), u"none");
  EXPECT_TRUE(KeyThere(HKEY_CURRENT_USER, u"Software\\Quenta\\Strings"));
  MyRegistry numbers(u"Software\\Quenta\\Numbers", HKEY_CURRENT_USER);
  EXPECT_EQ(numbers.ReadInteger(u"Count", 9), 9);
  EXPECT_TRUE(numbers.ReadBool(u"Flag", true));
  EXPECT_FALSE(KeyThere(HKEY_CURRENT_USER, u"Software\\Quenta\\Numbers"));
}

TEST_F(MyRegistryTest, WritesRoundTripAndAWrongTypeRaises) {
  MyRegistry registry(u"SOFTWARE\\Quenta", HKEY_LOCAL_MACHINE);
  registry.WriteString(u"Publisher", u"abc");
  registry.WriteInteger(u"HelpType", 0);
  registry.WriteBool(u"Flag", true);
  // A second instance reads the values, so they must come from the registry and not from anything
  // the writer kept.
  MyRegistry again(u"SOFTWARE\\Quenta", HKEY_LOCAL_MACHINE);
  EXPECT_EQ(again.ReadString(u"Publisher", u""), u"abc");
  EXPECT_EQ(again.ReadInteger(u"HelpType", 5), 0);
  EXPECT_TRUE(again.ReadBool(u"Flag", false));
  // HelpType was written as an integer above, so reading it as a string meets the wrong type.
  EXPECT_THROW(again.ReadString(u"HelpType", u""), ERegistryException);
  again.WriteInteger(u"After", 1);  // full access is back after the error
  EXPECT_EQ(again.ReadInteger(u"After", 0), 1);
}

TEST(SharedHeader, GetFileVersionTextReadsOnlyTheUsEnglishBlock) {
  // The running test program is itself the file with a US English version record.
  const String self = Utf8ToString(std::filesystem::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(GetFileVersionText(self), u"3.5.5.408");
  EXPECT_EQ(GetFileVersionText(Utf8ToString(ZORB_SHARED_TEST_GERMAN)), u"0.0.0.0");
  EXPECT_EQ(GetFileVersionText(u"/nonexistent/zorb"), u"0.0.0.0");
  TempFolder folder;
  std::ofstream(folder.Path() + "/plain") << "no record";
  EXPECT_EQ(GetFileVersionText(folder / "plain"), u"0.0.0.0");
}

TEST(SharedHeader, ReplacePlaceholdersAndEscapeForUrl) {
  // The placeholders are replaced one after another, and inserted text is searched again: %1
  // becomes "%3", giving "%3 %3 %2", then %2 gives "%3 %3 b", and %3 at last gives "c c b".
  EXPECT_EQ(ReplacePlaceholders(u"%1 %1 %2", u"%3", u"b", u"c"), u"c c b");
  EXPECT_EQ(ReplacePlaceholders(u"none", u"a", u"b", u"c"), u"none");
  EXPECT_EQ(EscapeForUrl(u"a b\nc"), u"a%20b%0d%0ac");
  // A line feed becomes a full %0d%0a whatever stands before it, and a carriage return passes
  // through as it is, so a CR LF pair keeps its raw CR in front of the escapes.
  EXPECT_EQ(EscapeForUrl(u"a\r\nb"), u"a\r%0d%0ab");
}

// The desktop's opener, replaced by a script that appends its argument to a file.
class OpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string script = folder_.Path() + "/opener";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << folder_.Path() << "/opened'\n";
    ::chmod(script.c_str(), 0755);
    setenv("ZORB_OPENER", script.c_str(), 1);
  }
  void TearDown() override { unsetenv("ZORB_OPENER"); }
  // The addresses opened, once `count` have arrived (the opener runs on its own).
  std::string Opened(std::size_t count) {
    std::string text;
    // Waits up to 500 times 10 ms, about five seconds, then returns whatever has arrived; the
    // caller's comparison reports a shortfall.
    for (int tries = 0; tries < 500; ++tries) {
      std::ifstream file(folder_.Path() + "/opened");
      std::stringstream read;
      read << file.rdbuf();
      text = read.str();
      // Counting line ends, not bytes, keeps a half-written last line from passing as complete.
      if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
  }
  TempFolder folder_;
};

TEST_F(OpenerTest, OnlyWebAddressesAreOpened) {
  // The first three calls have no check of their own: a line from one of them in the text would
  // fail the exact comparison below.
  OpenUrlInBrowser(u"file:///etc/passwd");
  OpenUrlInBrowser(u"/usr/bin/xterm");
  OpenUrlInBrowser(u"javascript:alert(1)");
  OpenUrlInBrowser(u"http://example.com/a?b=c&Publisher=abc");
  OpenUrlInBrowser(u"HTTPS://example.com/");
  const std::string opened = Opened(2);  // the openers run side by side: either order
  EXPECT_TRUE(opened == "http://example.com/a?b=c&Publisher=abc\nHTTPS://example.com/\n" ||
              opened == "HTTPS://example.com/\nhttp://example.com/a?b=c&Publisher=abc\n")
      << opened;
}

TEST(SharedHeader, AnsiToBstrConvertsFromTheAnsiPage) {
  // The literal is split because a hex escape takes in all hex digits that follow, and "e" is one.
  const char text[] = "Gr\xFC\xDF" "e";  // "Grüße" in Windows-1252
  BSTR five = AnsiToBstr(text, 5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(BstrView(five), u"Gr\u00FC\u00DFe");
  SysFreeString(five);
  BSTR whole = AnsiToBstr(text, -1);  // the terminator is converted too
  ASSERT_NE(whole, nullptr);
  // Five letters and the terminator, which a length of -1 includes.
  EXPECT_EQ(SysStringLen(whole), 6u);
  EXPECT_EQ(String(whole), u"Gr\u00FC\u00DFe");
  SysFreeString(whole);
}

}  // namespace
