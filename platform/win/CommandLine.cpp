/*
 * Splits command lines into arguments and builds lines that split back into the same arguments.
 * SplitCommandLine and QuoteArgument are a pair: a change to the backslash or quote rules in one
 * needs the matching change in the other. CommandLineToArgvW packs the split result into one
 * allocated block, and GetCommandLineW rebuilds the process's own line through the quoting side.
 */
#include "platform/win/CommandLine.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/win/Modules.h"
#include "platform/win/WinStrings.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::vector<String> SplitCommandLine(std::u16string_view line, bool firstIsProgram) {
  std::vector<String> arguments;
  std::size_t i = 0;
  if (firstIsProgram && !line.empty()) {
    String program;
    if (line[0] == u'"') {
      const std::size_t close = line.find(u'"', 1);
      // For "a b" in quotes, the closing quote is at index 4, so 3 characters are taken and
      // scanning resumes at 5. Without a closing quote the rest of the line is the name.
      program = line.substr(1, close == std::u16string_view::npos ? close : close - 1);
      i = close == std::u16string_view::npos ? line.size() : close + 1;
    } else {
      while (i < line.size() && !IsBlank(line[i])) program += line[i++];
    }
    // Pushed even when empty: a line that starts with a blank has an empty program name.
    arguments.push_back(program);
  }
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    String argument;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      if (line[i] == u'\\') {
        std::size_t slashes = 0;
        while (i < line.size() && line[i] == u'\\') ++slashes, ++i;
        // Three backslashes and a quote give one backslash and a literal quote. After an even
        // count the quote is left in place, and the next pass treats it as a toggle.
        if (i < line.size() && line[i] == u'"') {
          argument.append(slashes / 2, u'\\');
          if (slashes % 2) argument += u'"', ++i;
        } else {
          argument.append(slashes, u'\\');
        }
      } else if (line[i] == u'"') {
        if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          argument += u'"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        argument += line[i++];
      }
    }
    // An argument written as an empty pair of quotes still counts. An unclosed quote runs to the
    // end of the line.
    arguments.push_back(argument);
  }
  return arguments;
}

String QuoteArgument(std::u16string_view argument) {
  // An empty argument needs its quotes, or splitting would lose it.
  if (!argument.empty() && argument.find_first_of(u" \t\n\v\"") == std::u16string_view::npos) {
    return String(argument);
  }
  String quoted = u"\"";
  for (std::size_t i = 0;; ++i) {
    std::size_t slashes = 0;
    while (i < argument.size() && argument[i] == u'\\') ++slashes, ++i;
    if (i == argument.size()) {
      // The closing quote follows these backslashes, so they are doubled to keep it from being
      // read as a literal one.
      quoted.append(slashes * 2, u'\\');
      break;
    }
    if (argument[i] == u'"') {
      // One backslash before a quote becomes three: two give the backslash back and the third
      // escapes the quote.
      quoted.append(slashes * 2 + 1, u'\\');
    } else {
      quoted.append(slashes, u'\\');
    }
    quoted += argument[i];
  }
  return quoted + u"\"";
}

LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* argumentCount) {
  std::vector<String> arguments;
  if (!commandLine || !*commandLine) {
    WCHAR path[4096];
    const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
    arguments.emplace_back(path, length);
  } else {
    arguments = SplitCommandLine(commandLine, true);
  }
  // One block: the pointer array, then the texts, so that one LocalFree releases all.
  std::size_t units = 0;
  for (const String& argument : arguments) units += argument.size() + 1;
  // One extra slot holds the closing null pointer. Pointers come first so that they are aligned;
  // the texts follow directly.
  const std::size_t pointerBytes = (arguments.size() + 1) * sizeof(LPWSTR);
  auto* block = static_cast<char*>(std::malloc(pointerBytes + units * sizeof(WCHAR)));
  auto* pointers = reinterpret_cast<LPWSTR*>(block);
  auto* text = reinterpret_cast<LPWSTR>(block + pointerBytes);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    pointers[i] = text;
    std::memcpy(text, arguments[i].c_str(), (arguments[i].size() + 1) * sizeof(WCHAR));
    text += arguments[i].size() + 1;
  }
  pointers[arguments.size()] = nullptr;
  if (argumentCount) *argumentCount = static_cast<int>(arguments.size());
  return pointers;
}

HLOCAL LocalFree(HLOCAL memory) {
  std::free(memory);
  return nullptr;
}

LPCWSTR GetCommandLineW() {
  // Built once on first use, so the returned pointer stays valid for later callers.
  static const String line = [] {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string all = bytes.str();
    String joined;
    std::size_t start = 0;
    for (bool first = true; start < all.size(); first = false) {
      // Each argument ends in a NUL, so an empty argument shows up as an empty range and is kept.
      const std::size_t end = all.find('\0', start);
      const String argument = Utf8ToString(all.substr(start, end - start));
      if (!first) joined += u' ';
      // The program name allows no escapes: quote it whole.
      joined += first ? u"\"" + argument + u"\"" : QuoteArgument(argument);
      start = end == std::string::npos ? all.size() : end + 1;
    }
    return joined;
  }();
  return line.c_str();
}
