/*
 * Checks date conversion in both steps: calendar fields to a day number, and that number to text
 * in the user's locale. The locale is chosen through an environment variable, which a scoped
 * helper sets for each row and restores afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/vcl/rtl/DateUtils.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

// Sets LC_ALL for one test and puts the old value back.
class UserLocale {
 public:
  explicit UserLocale(const char* name) {
    const char* old = std::getenv("LC_ALL");
    // Keeps a variable that was unset apart from one set to an empty text, so each is restored as
    // it was.
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("LC_ALL", name, 1);
  }
  ~UserLocale() {
    if (had_)
      ::setenv("LC_ALL", old_.c_str(), 1);
    else
      ::unsetenv("LC_ALL");
  }

 private:
  bool had_;
  std::string old_;
};

struct TextCase {
  const char* locale;
  // The fields run year, month, weekday, day, hour, minute, second, millisecond; the rows leave
  // the weekday at 0.
  SYSTEMTIME time;
  const char16_t* text;
};

TEST(DateUtils, DateTimeToStrUsesTheShortDateAndLongTimeOfTheUser) {
  const TextCase cases[] = {
      {"de_DE.UTF-8", {2024, 2, 0, 29, 13, 5, 9, 0}, u"29.02.2024 13:05:09"},
      {"en_US.UTF-8", {2024, 2, 0, 29, 13, 5, 9, 0}, u"2/29/2024 1:05:09 PM"},
      {"en_US.UTF-8", {1999, 12, 0, 31, 0, 0, 1, 0}, u"12/31/1999 12:00:01 AM"},
      {"ru_RU.UTF-8", {2001, 7, 0, 4, 9, 30, 0, 0}, u"04.07.2001 9:30:00"},
      {"fr_FR.UTF-8", {2001, 7, 0, 4, 0, 0, 0, 0}, u"04/07/2001"},  // midnight: the date alone
      {"C", {1899, 12, 0, 30, 12, 0, 0, 0}, u"12/30/1899 12:00:00 PM"},
  };
  for (const TextCase& row : cases) {
    // Lives for one pass of the loop, so each row starts from the original setting.
    UserLocale locale(row.locale);
    EXPECT_EQ(DateTimeToStr(SystemTimeToDateTime(row.time)), row.text) << row.locale;
  }
}

TEST(DateUtils, DaysCountFromTheLibrarysEpoch) {
  EXPECT_EQ(SystemTimeToDateTime({1899, 12, 0, 30, 0, 0, 0, 0}), 0.0);
  // Two days after 30 December 1899, and 6 of 24 hours make the .25.
  EXPECT_EQ(SystemTimeToDateTime({1900, 1, 0, 1, 6, 0, 0, 0}), 2.25);
  EXPECT_EQ(SystemTimeToDateTime({2000, 1, 0, 1, 0, 0, 0, 0}), 36526.0);
}

TEST(DateUtils, ADateThatDoesNotExistRaisesEConvertError) {
  // In turn: 29 February outside a leap year, month 13, hour 24 and year 0.
  const SYSTEMTIME bad[] = {{2023, 2, 0, 29, 0, 0, 0, 0},
                            {2023, 13, 0, 1, 0, 0, 0, 0},
                            {2023, 1, 0, 1, 24, 0, 0, 0},
                            {0, 1, 0, 1, 0, 0, 0, 0}};
  for (const SYSTEMTIME& time : bad) {
    EXPECT_THROW(SystemTimeToDateTime(time), EConvertError) << time.wMonth << "/" << time.wDay;
  }
}

}  // namespace
