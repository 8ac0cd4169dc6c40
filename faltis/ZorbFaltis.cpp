/*
 * Converts the arguments after the program name from UTF-8 for RunZorbFaltis.
 */
#include "faltis/Program.h"
#include "platform/win/WinStrings.h"

int main(int argc, char** argv) {
  std::vector<String> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(Utf8ToString(argv[i]));
  return RunZorbFaltis(arguments);
}
