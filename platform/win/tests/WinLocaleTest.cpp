/*
 * Checks how the user's locale is chosen from environment variables and what the locale table
 * answers for separators, formats and language names. LocaleEnvironment changes variables that
 * belong to the whole process, so its destructor has to run before another case or test reads
 * them. Item wraps the buffer call to let expectations compare plain strings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/win/Windows.h"

namespace {

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment {
 public:
  LocaleEnvironment(const char* all, const char* numeric, const char* lang) {
    for (int i = 0; i < 3; ++i) {
      const char* old = std::getenv(kNames[i]);
      saved_[i] = old ? old : "";
      // An unset variable and an empty one differ, so the saved text alone could not tell which to
      // put back.
      hadValue_[i] = old != nullptr;
    }
    // A null pointer removes the variable, which keeps the machine's own settings out of the case.
    Set(0, all), Set(1, numeric), Set(2, lang);
  }
  ~LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) Set(i, hadValue_[i] ? saved_[i].c_str() : nullptr);
  }

 private:
  static void Set(int i, const char* value) {
    if (value) {
      setenv(kNames[i], value, 1);
    } else {
      unsetenv(kNames[i]);
    }
  }
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  std::string saved_[3];
  bool hadValue_[3];
};

// The count from GetLocaleInfoW includes the closing NUL, so one is taken off; a failed call
// answers 0 and gives "<fail>".
String Item(LCID locale, LCTYPE type) {
  WCHAR buffer[16];
  const int written = GetLocaleInfoW(locale, type, buffer, 16);
  return written > 0 ? String(buffer, written - 1) : u"<fail>";
}

struct LocaleCase {
  const char *all, *numeric, *lang;
  LCID lcid;
  const char16_t* decimal;
};

TEST(WinLocale, UserLocaleFollowsTheVariablesInOrder) {
  const LocaleCase cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", 0x0407, u","},
      {nullptr, "C", "de_DE.UTF-8", 0x0409, u"."},
      {"ru_RU.UTF-8", "C", "en_US.UTF-8", 0x0419, u","},
      {nullptr, nullptr, "POSIX", 0x0409, u"."},
      {nullptr, nullptr, nullptr, 0x0409, u"."},
      {nullptr, "it_IT@euro", nullptr, 0x0410, u","},
      {nullptr, nullptr, "nl_NL", 0x0409, u"."},
  };
  for (const LocaleCase& c : cases) {
    // Scoped to the loop body, so the old values return before the next row. LC_ALL beats
    // LC_NUMERIC, which beats LANG: "C" in LC_NUMERIC gives 0x0409 although LANG is German. The
    // unlisted nl_NL also falls back to 0x0409.
    LocaleEnvironment environment(c.all, c.numeric, c.lang);
    EXPECT_EQ(GetUserDefaultLCID(), c.lcid) << (c.lang ? c.lang : "-");
    EXPECT_EQ(Item(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), c.decimal);
  }
}

TEST(WinLocale, ItemsSizesAndThreadLocale) {
  EXPECT_EQ(Item(0x0407, LOCALE_STHOUSAND), u".");
  EXPECT_EQ(Item(0x0407, LOCALE_SSHORTDATE), u"dd.MM.yyyy");
  EXPECT_EQ(Item(0x0409, LOCALE_STIMEFORMAT), u"h:mm:ss tt");
  EXPECT_EQ(Item(0x0419, LOCALE_IDEFAULTANSICODEPAGE), u"1251");
  EXPECT_EQ(Item(LOCALE_INVARIANT, LOCALE_SDECIMAL), u".");
  // A size of 0 asks for the length needed and writes nothing.
  EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_SENGLANGUAGE, nullptr, 0), 7);  // "German" + 0
  WCHAR small[3];
  EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_SENGLANGUAGE, small, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetLocaleInfoW(0x0413, LOCALE_SDECIMAL, small, 3), 0);  // Dutch: not in the table
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  ASSERT_TRUE(SetThreadLocale(0x040C));
  EXPECT_EQ(GetThreadLocale(), 0x040Cu);
  LCID other = 0;
  // The thread locale belongs to the thread that set it, so a new thread starts from the user
  // default.
  std::thread([&] { other = GetThreadLocale(); }).join();
  EXPECT_EQ(other, GetUserDefaultLCID());
}

TEST(WinLocale, LanguageNamesFromTheTable) {
  WCHAR name[64];
  EXPECT_EQ(VerLanguageNameW(0x0409, name, 64), 23u);
  EXPECT_EQ(String(name), u"English (United States)");
  // The 8 places hold 7 characters and the NUL, so the name is cut. The count leaves out the NUL,
  // unlike that of GetLocaleInfoW.
  EXPECT_EQ(VerLanguageNameW(0x0407, name, 8), 7u);
  EXPECT_EQ(String(name), u"German ");
  EXPECT_EQ(VerLanguageNameW(0x0413, name, 64), 0u);
}

}  // namespace
