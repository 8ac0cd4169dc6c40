#include "shared/Zorbshell.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "platform/win/FileNames.h"
#include "platform/win/FindFiles.h"
#include "platform/win/TempPaths.h"
#include "platform/win/VersionInfo.h"
#include "platform/win/WinLocale.h"
#include "platform/win/WinStrings.h"

namespace ZorbUTILS {

namespace {

// Starts with a digit, so FileVersion shortens it like a real version: two parts give "0.0".
constexpr char16_t kNoVersion[] = u"0.0.0.0";

}  // namespace

WORD FileExists(const String& Path) {
  String path = Path;
  // The length test keeps the root "/" from becoming an empty path.
  if (path.size() > 1 && path.back() == u'/') path.pop_back();
  if (path.find_first_of(u"*?") == String::npos) {
    const DWORD attributes = GetFileAttributesW(path);
    // The error value has all bits set, so it must be ruled out before the folder bit is tested,
    // or a missing path would pass for a folder.
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? 2 : 1;
  }
  // Attributes cannot be asked for a pattern, so the search's first hit decides between file and
  // folder.
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(path, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  FindClose(search);
  return found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? 2 : 1;
}

bool DirectoryExists(const String& Path) {
  const DWORD attributes = GetFileAttributesW(Path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

String GenerateFileName(const String& Folder, const String& Base, const String& Extension) {
  String folder = Folder;
  // An empty folder gets no delimiter, so the name stays relative and does not land in the root.
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  for (int n = 1; n <= 99; ++n) {
    char number[8];
    // Always four characters, such as "_007", which is why exactly four are copied below.
    std::snprintf(number, sizeof number, "_%03d", n);
    const String name = folder + Base + String(number, number + 4) + Extension;
    // A folder of that name also counts as taken. The name is only found, not reserved: no file is
    // created.
    if (FileExists(name) == 0) return name;
  }
  return String();
}

String GetVersionInfo(const String& File, const String& Key) {
  static constexpr std::array<const char16_t*, 10> kStringKeys = {
      u"LegalCopyright", u"ProductName", u"FileVersion", u"FileDescription", u"CompanyName",
      u"InternalName", u"LegalTrademarks", u"OriginalFileName", u"ProductVersion", u"Comments"};
  if (FileExists(File) == 0) return kNoVersion;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(File.c_str(), &handle);
  if (size == 0) return kNoVersion;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(File.c_str(), handle, size, block.data())) return kNoVersion;
  LPVOID data = nullptr;
  UINT length = 0;
  // The length test makes sure that both 16-bit words, language and code page, can be read.
  if (!VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &data, &length) ||
      length < sizeof(DWORD)) {
    return kNoVersion;
  }
  // Points into block, as do all results of VerQueryValueW, so block must live until the text has
  // been copied.
  const auto* translation = static_cast<const WORD*>(data);
  if (Key == u"Language") {
    WCHAR name[64] = {};
    if (VerLanguageNameW(translation[0], name, 64) == 0) return kNoVersion;
    return String(name).substr(0, 7);
  }
  // "Language" was handled above, as it is not stored as a string in the block.
  if (std::find(kStringKeys.begin(), kStringKeys.end(), Key) == kStringKeys.end()) return kNoVersion;
  char block8[9];
  // Language and code page form the block's name as eight hex digits: 0x0409 and 0x04B0 give
  // "040904b0". The ninth char holds the terminator.
  std::snprintf(block8, sizeof block8, "%04x%04x", translation[0], translation[1]);
  const String subBlock = u"\\StringfileInfo\\" + Utf8ToString(block8) + u"\\" + Key;
  if (!VerQueryValueW(block.data(), subBlock.c_str(), &data, &length)) return kNoVersion;
  return String(static_cast<const char16_t*>(data));
}

String FileVersion(const String& File) { return GetVersionInfo(File, u"FileVersion"); }

String FileVersion(const String& File, int Parts) {
  const String version = FileVersion(File);
  // A text that does not begin with a digit is returned whole, because there would be no numbers
  // to cut.
  if (Parts < 1 || Parts > 3 || version.empty() || version[0] < u'0' || version[0] > u'9') return version;
  unsigned numbers[4] = {};
  // Reading stops at the first mismatch, and missing numbers count as 0: "5.2 beta" with three
  // parts gives "5.2.0".
  const int read = std::sscanf(StringToUtf8(version).c_str(), "%u.%u.%u.%u", &numbers[0],
                               &numbers[1], &numbers[2], &numbers[3]);
  String text;
  for (int i = 0; i < Parts; ++i) {
    if (i > 0) text += u'.';
    text += Utf8ToString(std::to_string(i < read ? numbers[i] : 0));
  }
  return text;
}

// Looks only for forbidden characters, so an empty name passes.
bool CheckFileName(const String& Name) { return Name.find_first_of(u"\\/:*?\"<>|") == String::npos; }

String MinimizeFileSize(std::uint64_t Size) {
  constexpr std::uint64_t kb = 1024, mb = kb * 1024, gb = mb * 1024;
  if (Size < kb) return Utf8ToString(std::to_string(Size) + " bytes");
  if (Size < mb) return Utf8ToString(std::to_string(Size / kb) + " kb");
  const std::uint64_t unit = Size < gb ? mb : gb;
  const std::uint64_t whole = Size / unit;
  // Taking off the whole units first keeps the product small. For 1101005 bytes the rest is 52429,
  // and 5242900 / 1048576 gives 5, hence "1.05 Mb"; the %02 keeps the leading zero.
  const std::uint64_t hundredths = (Size - whole * unit) * 100 / unit;
  char text[48];
  std::snprintf(text, sizeof text, "%llu.%02llu %s", static_cast<unsigned long long>(whole),
                static_cast<unsigned long long>(hundredths), unit == mb ? "Mb" : "Gb");
  return Utf8ToString(text);
}

// Both halves zero stands for a time that was not set.
bool ValidFileTime(const FILETIME& Time) { return Time.dwLowDateTime != 0 || Time.dwHighDateTime != 0; }

bool GetTempPathA(String& Path) {
  WCHAR buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  // A result above MAX_PATH is the size that would have been needed, not a length written, so the
  // buffer must not be used then.
  if (length == 0 || length > MAX_PATH) return false;
  Path.assign(buffer, length);
  return true;
}

bool GetTempFileNameA(String& FileName) {
  String folder;
  WCHAR name[MAX_PATH];
  // The 0 asks the system to pick a unique number and create the file. FileName is assigned only
  // after both steps succeed.
  if (!GetTempPathA(folder) || GetTempFileNameW(folder.c_str(), u"Zorb", 0, name) == 0) return false;
  FileName = name;
  return true;
}

bool ShutdownWindows(bool /*Reboot*/, bool /*Force*/) { return false; }

}  // namespace ZorbUTILS
