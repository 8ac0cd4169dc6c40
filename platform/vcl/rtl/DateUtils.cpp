/*
 * Turns calendar fields into a TDateTime and a TDateTime into text. Both directions go through a
 * day count from 1970-01-01, shifted by kDelphiEpoch, with integer formulas that work in 400-year
 * eras of 146097 days. Text is built by running the locale's date and time pictures through
 * FormatPicture. Before the 1899 epoch the time fraction grows away from zero, and both directions
 * must keep to that.
 */
#include "platform/vcl/rtl/DateUtils.h"

#include <cmath>

#include "platform/vcl/rtl/SysUtils.h"
#include "platform/win/WinLocale.h"

namespace {

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years run from March here, so that a leap day falls at the end; January and February count
  // with the year before.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March becomes month 0 and February month 11; the -3 wraps in unsigned arithmetic and still
  // comes out right. 1 January gives (153 * 10 + 2) / 5 = day 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

struct Civil {
  long long year;
  unsigned month, day;
};
Civil CivilFromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365. The last day of an era, 146096, becomes 145999
  // and gives year 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February go back to the following calendar year, undoing the shift in
  // DaysFromCivil.
  return {static_cast<long long>(yoe) + era * 400 + (m <= 2), m, d};
}

constexpr long long kDelphiEpoch = -25569;  // 1899-12-30 in days from 1970-01-01

bool LeapYear(unsigned year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

unsigned DaysInMonth(unsigned year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

String LocaleItem(LCTYPE type) {
  WCHAR buffer[32];
  const int written = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 32);
  // The count includes the closing zero, hence the -1. A failed lookup gives an empty picture and
  // so empty text.
  return written > 0 ? String(buffer, static_cast<std::size_t>(written - 1)) : String();
}

String Number(long long value, std::size_t digits) {
  String text = IntToStr(value);
  while (text.size() < digits) text.insert(text.begin(), u'0');
  return text;
}

// A Windows date or time picture: d dd M MM yy yyyy h hh H HH m mm s ss tt, text in quotes.
String FormatPicture(const String& picture, const Civil& date, unsigned hour, unsigned minute,
                     unsigned second) {
  String out;
  for (std::size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    switch (c) {
      case u'd':
        out += Number(date.day, run >= 2 ? 2 : 1);
        break;
      case u'M':
        out += Number(date.month, run >= 2 ? 2 : 1);
        break;
      case u'y':
        // Both y and yy give two digits, so 2005 shows as 05.
        out += run >= 3 ? Number(date.year, 4) : Number(date.year % 100, 2);
        break;
      case u'h':
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        out += Number(hour % 12 == 0 ? 12 : hour % 12, run >= 2 ? 2 : 1);
        break;
      case u'H':
        out += Number(hour, run >= 2 ? 2 : 1);
        break;
      case u'm':
        out += Number(minute, run >= 2 ? 2 : 1);
        break;
      case u's':
        out += Number(second, run >= 2 ? 2 : 1);
        break;
      case u't':
        out += hour < 12 ? u"AM" : u"PM";
        break;
      case u'\'': {
        const std::size_t end = picture.find(u'\'', i + 1);
        out += picture.substr(i + 1, (end == String::npos ? picture.size() : end) - i - 1);
        // Replaces the run counted above so that both quotes are skipped; an unclosed quote takes
        // the rest of the picture.
        run = end == String::npos ? picture.size() - i : end - i + 1;
        break;
      }
      default:
        out.append(run, c);
    }
    i += run;
  }
  return out;
}

}  // namespace

TDateTime SystemTimeToDateTime(const SYSTEMTIME& SystemTime) {
  const SYSTEMTIME& t = SystemTime;
  // The month must be checked before DaysInMonth, which uses it as an array index.
  if (t.wYear < 1 || t.wYear > 9999 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
      t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
      t.wMilliseconds > 999) {
    throw EConvertError(u"Invalid argument to date encode");
  }
  const long long days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) - kDelphiEpoch;
  const double time =
      (((t.wHour * 60.0 + t.wMinute) * 60.0 + t.wSecond) * 1000.0 + t.wMilliseconds) / 86400000.0;
  // Six in the morning on 1899-12-29 is day -1 and becomes -1.25, not -0.75.
  return days >= 0 ? days + time : days - time;
}

String DateTimeToStr(TDateTime DateTime) {
  // Truncation towards zero matches that encoding: -1.25 splits into day -1 and a quarter of a
  // day.
  const double whole = std::trunc(DateTime);
  const long long days = static_cast<long long>(whole);
  // Milliseconds of the day, rounded, as the library's decoding does.
  long long ms = std::llround(std::fabs(DateTime - whole) * 86400000.0);
  // Rounding can reach a full day; the cap keeps the time at 23:59:59 on the same date.
  if (ms >= 86400000) ms = 86399999;
  const Civil date = CivilFromDays(days + kDelphiEpoch);
  const unsigned seconds = static_cast<unsigned>(ms / 1000);
  String text = FormatPicture(LocaleItem(LOCALE_SSHORTDATE), date, 0, 0, 0);
  if (ms != 0) {
    text += u' ';
    text += FormatPicture(LocaleItem(LOCALE_STIMEFORMAT), date, seconds / 3600, seconds / 60 % 60,
                          seconds % 60);
  }
  return text;
}
