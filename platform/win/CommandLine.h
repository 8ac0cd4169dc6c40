#pragma once
// Command lines: split by Windows' rules (CommandLineToArgvW), and the program's own line.

#include <vector>

#include "platform/win/WinTypes.h"

using HLOCAL = void*;

// Splits a command line: blanks separate arguments; quotes group; 2n backslashes before a quote
// give n and toggle quoting, 2n+1 give n and a literal quote; "" inside quotes is a literal
// quote. The first argument (the program) ends at the next quote or blank, without escapes.
// An empty line gives the program's path. Free the answer with LocalFree.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* argumentCount);
HLOCAL LocalFree(HLOCAL memory);

// The program's arguments (/proc/self/cmdline) quoted so that CommandLineToArgvW gives them back.
LPCWSTR GetCommandLineW();

// The same rules, into a vector; `firstIsProgram` applies the program rule to the first argument.
std::vector<String> SplitCommandLine(std::u16string_view commandLine, bool firstIsProgram);
// One argument quoted for a command line (the inverse of the rules above).
String QuoteArgument(std::u16string_view argument);
