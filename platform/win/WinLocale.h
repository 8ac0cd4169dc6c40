#pragma once
// Locales: the user's comes from LC_ALL, LC_NUMERIC or LANG (in that order) and a table of the
// six interface languages (English, Russian, German, French, Spanish, Italian). Neither setlocale
// nor the system's locale database is used; other languages answer as English.

#include "platform/win/WinTypes.h"

using LCID = DWORD;
using LCTYPE = DWORD;
using LANGID = WORD;

constexpr LCID LOCALE_NEUTRAL = 0x0000;
constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

constexpr LCTYPE LOCALE_ILANGUAGE = 0x0001;
constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;
constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x0059;
constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x005A;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;   // a date picture: "M/d/yyyy"
constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;  // a time picture: "h:mm:ss tt"

constexpr WORD PRIMARYLANGID(LANGID language) { return language & 0x3FF; }

LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LANGID GetUserDefaultLangID();
// The calling thread's locale: the user's until SetThreadLocale changes it for this thread.
LCID GetThreadLocale();
BOOL SetThreadLocale(LCID locale);

// Writes the item with its terminator and answers the units written; with `size` 0 answers the
// units needed. Too small a buffer gives 0 and ERROR_INSUFFICIENT_BUFFER, an unknown locale or
// item 0 and ERROR_INVALID_PARAMETER.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);

// The language's name ("German (Germany)"), cut to fit `size` units with a terminator; answers
// its length, or 0 for a language the table does not know.
DWORD VerLanguageNameW(DWORD language, LPWSTR name, DWORD size);
