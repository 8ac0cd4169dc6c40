#pragma once
// Case mapping and case-insensitive comparison with Unicode simple case folding (the scripts of
// the six interface languages and their neighbours), in place of Windows' linguistic collation.

#include <string_view>

#include "platform/win/WinTypes.h"

char16_t FoldCase(char16_t unit);
char16_t ToUpperCase(char16_t unit);
char16_t ToLowerCase(char16_t unit);

// <0, 0 or >0 comparing the folded texts unit by unit.
int CompareNoCase(std::u16string_view left, std::u16string_view right);
bool EqualsNoCase(std::u16string_view left, std::u16string_view right);

// File-name wildcards: '*' any run, '?' one unit, case folded; "*.*" matches every name.
bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name);

int lstrcmpiW(LPCWSTR left, LPCWSTR right);
LPWSTR CharUpperW(LPWSTR text);
LPWSTR CharLowerW(LPWSTR text);
DWORD CharUpperBuffW(LPWSTR text, DWORD length);
DWORD CharLowerBuffW(LPWSTR text, DWORD length);

// CompareStringW: folded order first, then (unless NORM_IGNORECASE) lower case before upper case
// at the first difference, as linguistic sorting places "a" < "A" < "b". The locale is accepted and
// unused; a length of -1 means up to the terminator. 0 with 87 or 1004 on bad arguments.
constexpr DWORD NORM_IGNORECASE = 0x00000001;
constexpr DWORD LINGUISTIC_IGNORECASE = 0x00000010;
constexpr DWORD SORT_STRINGSORT = 0x00001000;
constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;

int CompareStringW(DWORD locale, DWORD flags, LPCWSTR string1, int count1, LPCWSTR string2,
                   int count2);
