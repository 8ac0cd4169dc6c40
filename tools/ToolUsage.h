#pragma once
// How every tool answers its command line: --help (or -h) prints the usage on standard output and
// ends with 0, a wrong use prints it on standard error and ends with 2; a failure ends with 1.

#include <cstdio>
#include <cstring>

namespace tools {

// Whether an argument asks for the usage.
inline bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

inline int ShowUsage(const char* usage) {
  std::fputs(usage, stdout);
  return 0;
}

inline int WrongUse(const char* usage) {
  std::fputs(usage, stderr);
  return 2;
}

}  // namespace tools
