#pragma once
// Locale identifiers and the decimal separator that number coercion uses.
// platform/win owns LCID and GetLocaleInfoW; until its locale header exists a private stand-in
// reads the user's numeric locale from the environment.

#include <string>

#include "platform/win/WinTypes.h"

#if __has_include("platform/win/WinLocale.h")
#include "platform/win/WinLocale.h"
#else
using LCID = DWORD;
using LCTYPE = DWORD;
constexpr LCID LOCALE_NEUTRAL = 0x0000;
constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cchData);
#endif

// The decimal separator of `locale` (a point for the invariant and neutral locales).
char16_t DecimalSeparatorOf(LCID locale);
