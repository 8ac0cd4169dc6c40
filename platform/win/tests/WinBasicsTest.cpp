/*
 * Checks the small Win32 helpers that need no kernel object: scaled division, error codes, file
 * times, and comparing, mapping and matching text without regard to case. Tables hold inputs
 * beside expected answers and a loop runs them, naming the failing row. The tests share no data,
 * but refused calls are judged by the thread's last error, which must be read straight after the
 * call.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>

#include "platform/win/Windows.h"

namespace {

struct MulDivCase {
  int number, numerator, denominator, expected;
};

TEST(MulDiv, RoundsHalvesAwayFromZeroWithA64BitProduct) {
  const MulDivCase cases[] = {
      {10, 3, 4, 8},          {5, 1, 2, 3},       {-5, 1, 2, -3},
      {5, -1, 2, -3},         {5, 1, -2, -3},     {-5, -1, -2, -3},
      {7, 1, 3, 2},           {100, 96, 72, 133}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {0x40000000, 4, 2, -1}, {1, 1, 0, -1},      {INT_MIN, 1, 1, INT_MIN},
  };
  // 10 * 3 / 4 is 7.5 and gives 8, while -5 * 1 / 2 is -2.5 and gives -3. A zero divisor or a
  // quotient outside int gives -1: 0x40000000 * 4 / 2 is 0x80000000, one above INT_MAX. INT_MIN
  // itself still fits and comes back as it is.
  for (const MulDivCase& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

TEST(WinErrors, ErrnoMapsToWindowsCodes) {
  const std::pair<int, DWORD> cases[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND},   {EACCES, ERROR_ACCESS_DENIED},
      {ENOSPC, ERROR_DISK_FULL},        {EEXIST, ERROR_ALREADY_EXISTS},
      {ENOTEMPTY, ERROR_DIR_NOT_EMPTY}, {EBADF, ERROR_INVALID_HANDLE},
      {EROFS, ERROR_WRITE_PROTECT},
  };
  for (const auto& [error, expected] : cases)
    EXPECT_EQ(WinErrorFromErrno(error), expected) << error;
}

TEST(FileTime, ConvertsToAndFromSystemTime) {
  // The third field is the day of the week and the fourth the day of the month, so 4 and 29 must
  // not be swapped.
  const SYSTEMTIME leapDay{2024, 2, 4, 29, 13, 45, 30, 250};  // a Thursday
  FILETIME fileTime;
  ASSERT_TRUE(SystemTimeToFileTime(&leapDay, &fileTime));
  SYSTEMTIME back;
  ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &back));
  EXPECT_EQ(back.wYear, 2024);
  EXPECT_EQ(back.wMonth, 2);
  EXPECT_EQ(back.wDay, 29);
  EXPECT_EQ(back.wDayOfWeek, 4);
  EXPECT_EQ(back.wHour, 13);
  EXPECT_EQ(back.wMinute, 45);
  EXPECT_EQ(back.wSecond, 30);
  EXPECT_EQ(back.wMilliseconds, 250);

  // 1970-01-01 is 116444736000000000 ticks after 1601-01-01.
  const FILETIME epoch = FileTimeFromTimespec(timespec{0, 0});
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  EXPECT_EQ((ULONGLONG(epoch.dwHighDateTime) << 32) | epoch.dwLowDateTime, 116444736000000000ull);

  // April has 30 days, so the conversion must refuse the date rather than roll it over to May 1.
  const SYSTEMTIME april31{2024, 4, 0, 31, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToFileTime(&april31, &fileTime));
}

TEST(WinCase, ComparesAndMapsWithoutCase) {
  EXPECT_EQ(lstrcmpiW(u"DISC.ISO", u"disc.iso"), 0);
  EXPECT_EQ(lstrcmpiW(u"Ärger", u"ärger"), 0);
  EXPECT_EQ(lstrcmpiW(u"ДИСК", u"диск"), 0);
  EXPECT_EQ(lstrcmpiW(u"ΣΟΦΊΑ", u"σοφία"), 0);
  EXPECT_LT(lstrcmpiW(u"apple", u"Banana"), 0);
  EXPECT_GT(lstrcmpiW(u"apples", u"APPLE"), 0);
  // Mapping works in place and keeps the length, so ß, whose capital form is two letters, stays. ÿ
  // has its capital outside Latin-1 and still maps.
  String text = u"straße ÿ ёж čž";
  CharUpperW(text.data());
  EXPECT_EQ(text, u"STRAßE Ÿ ЁЖ ČŽ");
  CharLowerW(text.data());
  EXPECT_EQ(text, u"straße ÿ ёж čž");
}

// A count of -1 means the text runs to its NUL; other counts limit how many characters take part.
struct CompareCase {
  const char16_t* left;
  int leftCount;
  const char16_t* right;
  int rightCount;
  DWORD flags;
  int expected;
};

TEST(WinCase, CompareStringOrdersFoldedThenLowerCaseFirst) {
  const CompareCase cases[] = {
      {u"DISC.ISO", -1, u"disc.iso", -1, NORM_IGNORECASE, CSTR_EQUAL},
      {u"ДИСК", -1, u"диск", -1, NORM_IGNORECASE, CSTR_EQUAL},
      {u"Ärger", -1, u"ärger", -1, LINGUISTIC_IGNORECASE, CSTR_EQUAL},
      {u"apple", -1, u"Banana", -1, NORM_IGNORECASE, CSTR_LESS_THAN},
      {u"apple", -1, u"Banana", -1, 0, CSTR_LESS_THAN},  // not 'B' < 'a' by code
      {u"apples", -1, u"APPLE", -1, NORM_IGNORECASE, CSTR_GREATER_THAN},
      {u"a", -1, u"A", -1, 0, CSTR_LESS_THAN},
      {u"Disc", -1, u"disc", -1, 0, CSTR_GREATER_THAN},
      {u"disc", -1, u"disc", -1, SORT_STRINGSORT, CSTR_EQUAL},
      {u"disc2", 4, u"DISC1", 4, NORM_IGNORECASE, CSTR_EQUAL},  // counted lengths
      {u"disc", 3, u"dis", -1, 0, CSTR_EQUAL},
      {u"", -1, u"a", -1, NORM_IGNORECASE, CSTR_LESS_THAN},
  };
  // Case decides only when the folded texts are equal: "apple" precedes "Banana" even with no
  // flags, while "Disc" follows "disc". With counts of 4, "disc2" and "DISC1" are both cut before
  // the digit and compare equal.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const CompareCase& c = cases[i];
    EXPECT_EQ(
        CompareStringW(LOCALE_USER_DEFAULT, c.flags, c.left, c.leftCount, c.right, c.rightCount),
        c.expected)
        << "case " << i;
  }
}

TEST(WinCase, CompareStringRefusesBadArguments) {
  // Clears any earlier error, so the code read below comes from the refused call. Zero is the
  // failure answer and differs from the three CSTR results.
  SetLastError(0);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, nullptr, -1, u"a", -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"a", -2, u"a", -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0x40000000, u"a", -1, u"a", -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

// Each ? takes exactly one character, so "track1.wav" is one short for two of them. A * may take
// none, and *.* also accepts a name without a dot.
TEST(WinCase, WildcardsMatchWithoutCase) {
  EXPECT_TRUE(MatchesWildcard(u"*.JPG", u"a.jpg"));
  EXPECT_TRUE(MatchesWildcard(u"*.*", u"noextension"));
  EXPECT_TRUE(MatchesWildcard(u"track??.wav", u"TRACK01.WAV"));
  EXPECT_FALSE(MatchesWildcard(u"track??.wav", u"track1.wav"));
  EXPECT_TRUE(MatchesWildcard(u"*a*b*", u"xxaYYbzz"));
  EXPECT_FALSE(MatchesWildcard(u"*.jpg", u"a.jpeg"));
}

}  // namespace
