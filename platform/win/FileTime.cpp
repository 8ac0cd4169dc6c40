/*
 * Converts between Unix time, 64-bit tick counts split over two DWORDs, and calendar fields. The
 * clock and file stamps enter through FileTimeFromTimespec; calendar fields are worked out from a
 * day number counted from 1970, shifted by the 1601 offset. Arithmetic is done on joined ticks,
 * and ToTicks and FromTicks are the only places that know how the halves fit together. There is no
 * shared state apart from the last error, which the two calendar conversions set when they refuse
 * their input.
 */
#include "platform/win/FileTime.h"

#include "platform/win/WinErrors.h"

namespace {

constexpr LONGLONG kTicksPerSecond = 10'000'000;
// The same span as kDaysFrom1601To1970 in seconds: 134,774 * 86,400 = 11,644,473,600. The two must
// agree.
constexpr LONGLONG kSecondsFrom1601To1970 = 11'644'473'600;
constexpr LONGLONG kDaysFrom1601To1970 = 134'774;

ULONGLONG ToTicks(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME FromTicks(ULONGLONG ticks) {
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
LONGLONG DaysFromCivil(LONGLONG year, unsigned month, unsigned day) {
  // January and February count as months of the year before, so a leap day falls at the end of the
  // counted year.
  year -= month <= 2;
  // Division rounds toward zero, so a negative year is shifted first to get the floor.
  const LONGLONG era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  // Months run from March = 0. For 1601-01-01 the year becomes 1600, era 4, and the day of the
  // year 306, which gives 4 * 146097 + 306 - 719468 = -134774.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<LONGLONG>(dayOfEra) - 719468;
}

void CivilFromDays(LONGLONG days, LONGLONG& year, unsigned& month, unsigned& day) {
  days += 719468;
  const LONGLONG era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 cannot land in the wrong year.
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  // Undoes the shift to a March year: month index 10 is January and belongs to the next calendar
  // year.
  year = static_cast<LONGLONG>(yearOfEra) + era * 400 + (month <= 2);
}

timespec Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

}  // namespace

FILETIME FileTimeFromTimespec(const timespec& time) {
  const LONGLONG ticks =
      (time.tv_sec + kSecondsFrom1601To1970) * kTicksPerSecond + time.tv_nsec / 100;
  // Times before 1601 become 0, since the unsigned count cannot hold them.
  return FromTicks(static_cast<ULONGLONG>(ticks < 0 ? 0 : ticks));
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  const ULONGLONG ticks = ToTicks(*fileTime);
  // Counts with the top bit set are refused; below that, all later divisions work on non-negative
  // values and need no floor.
  if (ticks > 0x7FFFFFFFFFFFFFFFull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto seconds = static_cast<LONGLONG>(ticks / kTicksPerSecond);
  const LONGLONG daysSince1601 = seconds / 86400;
  const LONGLONG secondOfDay = seconds % 86400;
  LONGLONG year;
  unsigned month, day;
  CivilFromDays(daysSince1601 - kDaysFrom1601To1970, year, month, day);
  systemTime->wYear = static_cast<WORD>(year);
  systemTime->wMonth = static_cast<WORD>(month);
  systemTime->wDay = static_cast<WORD>(day);
  systemTime->wDayOfWeek = static_cast<WORD>((daysSince1601 + 1) % 7);  // 1601-01-01 was a Monday
  systemTime->wHour = static_cast<WORD>(secondOfDay / 3600);
  systemTime->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
  systemTime->wSecond = static_cast<WORD>(secondOfDay % 60);
  systemTime->wMilliseconds = static_cast<WORD>(ticks / 10'000 % 1000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
  const SYSTEMTIME& s = *systemTime;
  if (s.wYear < 1601 || s.wYear > 30827 || s.wMonth < 1 || s.wMonth > 12 || s.wDay < 1 ||
      s.wHour > 23 || s.wMinute > 59 || s.wSecond > 59 || s.wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const LONGLONG days = DaysFromCivil(s.wYear, s.wMonth, s.wDay);
  LONGLONG checkYear;
  unsigned checkMonth, checkDay;
  CivilFromDays(days, checkYear, checkMonth, checkDay);
  // The day number runs over into the next month, so 31 April comes back as 1 May and 1 differs
  // from 31. wDayOfWeek is not looked at.
  if (checkDay != s.wDay) {  // 31 April and the like
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const LONGLONG seconds =
      (days + kDaysFrom1601To1970) * 86400 + s.wHour * 3600 + s.wMinute * 60 + s.wSecond;
  *fileTime = FromTicks(static_cast<ULONGLONG>(seconds * kTicksPerSecond +
                                               static_cast<LONGLONG>(s.wMilliseconds) * 10'000));
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime) {
  const ULONGLONG ticks = ToTicks(*fileTime);
  // The offset is looked up for the moment being converted, not for now, so a summer stamp gets
  // summer time even in winter.
  const time_t seconds =
      static_cast<time_t>(static_cast<LONGLONG>(ticks / kTicksPerSecond) - kSecondsFrom1601To1970);
  tm local{};
  localtime_r(&seconds, &local);
  *localFileTime = FromTicks(ticks + static_cast<ULONGLONG>(local.tm_gmtoff * kTicksPerSecond));
  return TRUE;
}

void GetSystemTimeAsFileTime(FILETIME* fileTime) { *fileTime = FileTimeFromTimespec(Now()); }

void GetSystemTime(SYSTEMTIME* systemTime) {
  const FILETIME now = FileTimeFromTimespec(Now());
  FileTimeToSystemTime(&now, systemTime);
}

void GetLocalTime(SYSTEMTIME* systemTime) {
  FILETIME utc, local;
  GetSystemTimeAsFileTime(&utc);
  FileTimeToLocalFileTime(&utc, &local);
  FileTimeToSystemTime(&local, systemTime);
}

// Compares the joined counts, as the low halves alone say nothing when the high halves differ.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
  const ULONGLONG a = ToTicks(*first), b = ToTicks(*second);
  return a < b ? -1 : a > b ? 1 : 0;
}
