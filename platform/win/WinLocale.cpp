/*
 * Answers locale queries from a built-in table of six languages instead of the system's locale
 * data. The user's language comes from environment variables, read anew on each query, with
 * English as the fallback. An explicit LCID goes through LanguageOf, which looks only at the
 * primary language, and GetLocaleInfoW then takes the requested text from the entry found. A
 * locale set for a thread affects GetThreadLocale alone, so callers must pass its answer on
 * themselves.
 */
#include "platform/win/WinLocale.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/WinErrors.h"

namespace {

struct Language {
  LCID lcid;
  const char* iso639;
  const char16_t* iso3166;
  const char16_t* englishName;
  const char16_t* fullName;
  const char16_t* decimal;
  const char16_t* thousand;
  const char16_t* ansiCodePage;
  const char16_t* shortDate;
  const char16_t* timeFormat;
};

// Kept apart from the table because it also serves as the fallback and as the invariant locale.
constexpr Language kEnglish{0x0409, "en", u"US",   u"English",  u"English (United States)",
                            u".",   u",", u"1252", u"M/d/yyyy", u"h:mm:ss tt"};
constexpr Language kLanguages[] = {
    kEnglish,
    {0x0419, "ru", u"RU", u"Russian", u"Russian (Russia)", u",", u"\u00A0", u"1251", u"dd.MM.yyyy",
     u"H:mm:ss"},
    {0x0407, "de", u"DE", u"German", u"German (Germany)", u",", u".", u"1252", u"dd.MM.yyyy",
     u"HH:mm:ss"},
    {0x040C, "fr", u"FR", u"French", u"French (France)", u",", u"\u00A0", u"1252", u"dd/MM/yyyy",
     u"HH:mm:ss"},
    {0x0C0A, "es", u"ES", u"Spanish", u"Spanish (Spain)", u",", u".", u"1252", u"dd/MM/yyyy",
     u"H:mm:ss"},
    {0x0410, "it", u"IT", u"Italian", u"Italian (Italy)", u",", u".", u"1252", u"dd/MM/yyyy",
     u"HH:mm:ss"},
};

const Language* LanguageOf(LCID lcid) {
  for (const Language& language : kLanguages) {
    // Regional variants share an entry: 0x0807 and 0x0407 both have primary language 0x07, so both
    // find German.
    if (PRIMARYLANGID(static_cast<LANGID>(language.lcid)) == PRIMARYLANGID(lcid & 0xFFFF)) {
      return &language;
    }
  }
  return nullptr;
}

// "de_DE.UTF-8" -> the German entry; "C", "POSIX" and unknown languages -> English.
const Language& LanguageOfLocaleName(const std::string& name) {
  const std::string code = name.substr(0, name.find_first_of("_.@"));
  for (const Language& language : kLanguages) {
    if (code == language.iso639) return language;
  }
  return kEnglish;
}

std::string UserLocaleName() {
  // The first variable that is set and not empty wins, so LC_NUMERIC overrides LANG for every
  // item, not just for number formats.
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "C";
}

// 0 can stand for "not set" because SetThreadLocale refuses it: no entry has primary language 0.
thread_local LCID threadLocale = 0;  // 0: not set, follow the user's

// `known` tells an unsupported type apart from a text that is merely empty.
std::u16string ItemOf(const Language& language, LCTYPE type, bool& known) {
  known = true;
  switch (type) {
    case LOCALE_ILANGUAGE: {
      char hex[8];
      // Prints the entry's own LCID, so a query for 0x0807 answers "0407". The four digits are
      // copied without the terminator.
      std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(language.lcid));
      return std::u16string(hex, hex + 4);
    }
    case LOCALE_SDECIMAL:
      return language.decimal;
    case LOCALE_STHOUSAND:
      return language.thousand;
    case LOCALE_SENGLANGUAGE:
      return language.englishName;
    case LOCALE_IDEFAULTANSICODEPAGE:
      return language.ansiCodePage;
    case LOCALE_SISO639LANGNAME: {
      const std::string code = language.iso639;
      return std::u16string(code.begin(), code.end());
    }
    case LOCALE_SISO3166CTRYNAME:
      return language.iso3166;
    case LOCALE_SSHORTDATE:
      return language.shortDate;
    case LOCALE_STIMEFORMAT:
      return language.timeFormat;
    default:
      known = false;
      return {};
  }
}

}  // namespace

LCID GetUserDefaultLCID() { return LanguageOfLocaleName(UserLocaleName()).lcid; }

LCID GetSystemDefaultLCID() { return GetUserDefaultLCID(); }

LANGID GetUserDefaultLangID() { return static_cast<LANGID>(GetUserDefaultLCID()); }

LCID GetThreadLocale() { return threadLocale ? threadLocale : GetUserDefaultLCID(); }

BOOL SetThreadLocale(LCID locale) {
  if (!LanguageOf(locale)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Stores the LCID as given, not the entry's, so GetThreadLocale returns the same regional
  // variant.
  threadLocale = locale;
  return TRUE;
}

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size) {
  const Language* language = nullptr;
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT ||
      locale == LOCALE_NEUTRAL) {
    language = &LanguageOfLocaleName(UserLocaleName());
  } else if (locale == LOCALE_INVARIANT) {
    language = &kEnglish;
  } else {
    language = LanguageOf(locale);
  }
  bool known = false;
  const std::u16string item = language ? ItemOf(*language, type, known) : std::u16string();
  if (!known || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Counts the terminator: "1252" needs 5. With size 0 this count is the answer and `data` is not
  // touched.
  const int needed = static_cast<int>(item.size()) + 1;
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(item.begin(), item.end(), data);
  data[item.size()] = 0;
  return needed;
}

DWORD VerLanguageNameW(DWORD language, LPWSTR name, DWORD size) {
  const Language* found = LanguageOf(language);
  // Unlike the other lookups this needs the exact language: 0x0407 has a name here, 0x0807 answers
  // 0.
  if (!found || (language & 0xFFFF) != (found->lcid & 0xFFFF)) return 0;
  const std::u16string_view full = found->fullName;
  // Must come before `size - 1`, which would wrap for 0.
  if (size == 0) return 0;
  // Shortens a long name instead of failing: with size 7, "German (Germany)" becomes "German" and
  // the answer is 6, without the terminator.
  const DWORD length = std::min<DWORD>(static_cast<DWORD>(full.size()), size - 1);
  std::copy_n(full.begin(), length, name);
  name[length] = 0;
  return length;
}
