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
