/*
 * Gives the temporary folder, temporary file names and long path names as UTF-16 in the caller's
 * buffer. Two of the calls share one rule for short buffers, while GetTempFileNameW takes no
 * length and needs MAX_PATH characters.
 */
#include "platform/win/TempPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/win/FileNames.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"
#include "platform/win/internal/NativePaths.h"

namespace {

// Copies `text` with its terminator as the Get*Path calls do: its length on success, the size
// needed (with the terminator) when the buffer is short.
DWORD Answer(const String& text, LPWSTR buffer, DWORD bufferLength) {
  // For a text of 5 characters, a buffer of 6 is filled and the answer is 5, while a buffer of 5
  // is left alone and the answer is 6.
  if (!buffer || bufferLength <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

}  // namespace

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
  const char* folder = std::getenv("TMPDIR");
  String path = Utf8ToString(folder && *folder ? folder : "/tmp");
  if (path.back() != PathDelim) path += PathDelim;
  return Answer(path, buffer, bufferLength);
}

UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefix, UINT unique, LPWSTR tempFileName) {
  String folder = pathName ? pathName : u"";
  if (!folder.empty() && folder.back() != PathDelim) folder += PathDelim;
  const String start = String(prefix ? prefix : u"").substr(0, 3);
  const auto nameFor = [&](UINT number) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
    // Prefix "abcd" and number 0x1A2B give abc1A2B.tmp.
    return folder + start + Utf8ToString(hex) + u".tmp";
  };
  const auto deliver = [&](const String& name, UINT number) {
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0u;
    }
    std::copy(name.begin(), name.end(), tempFileName);
    tempFileName[name.size()] = 0;
    return number;
  };
  // With a number given, no file is created and none is looked for.
  if (unique != 0) return deliver(nameFor(unique), unique & 0xFFFF);
  std::minstd_rand numbers(static_cast<unsigned>(::getpid()) ^ std::random_device{}());
  for (int attempt = 0; attempt < 0x10000; ++attempt) {
    // Runs from 1 to 0xFFFF, since 0 is the answer for failure.
    const UINT number = (numbers() % 0xFFFF) + 1;
    const String name = nameFor(number);
    const std::string path = NativePath(name);
    // O_EXCL makes the check and the creation one step, so two processes cannot both get the same
    // name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return deliver(name, number);
    }
    // Only a name already in use is worth another number; other errors end the search at once.
    if (errno != EEXIST) {
      SetLastErrorForPath(path);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD bufferLength) {
  const String path = shortPath ? shortPath : u"";
  const std::string native = NativePath(path);
  struct stat info {};
  // lstat looks at a link itself, so a link whose target is gone still counts as existing.
  if (::lstat(native.c_str(), &info) != 0) {
    SetLastErrorForPath(native);
    return 0;
  }
  return Answer(path, longPath, bufferLength);
}
