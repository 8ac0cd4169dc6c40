/*
 * Answers version queries: the system's version from fixed numbers or a test's override, and a
 * file's version from a text record in one of its ELF sections. ReadRecord extracts the text, and
 * BuildBlock turns it into one flat block of a BlockHeader followed by UTF-16 strings.
 * GetFileVersionInfoSizeW and GetFileVersionInfoW each read the file and build that block anew,
 * the first to report its size, the second to copy it out. VerQueryValueW then works on the
 * caller's copy alone, so the layout written by BuildBlock and the walk in VerQueryValueW must
 * change together.
 */
#include "platform/win/VersionInfo.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/WinCase.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"
#include "platform/win/internal/NativePaths.h"

namespace {

constexpr char kSection[] = ".zorb_version";
constexpr char kMagic[4] = {'Z', 'V', 'R', '1'};
constexpr DWORD kTranslation = 0x04E40409;  // U.S. English, Windows-1252

// A test's version as major << 16 | minor; 0 for the real answer.
std::atomic<DWORD>& ReportedVersion() {
  static std::atomic<DWORD> version{0};
  return version;
}

// The block GetFileVersionInfoW hands out: this header, then "key\0value\0" pairs in UTF-16
// and an empty key.
struct BlockHeader {
  // Lets VerQueryValueW refuse a buffer that does not start with a block built here.
  char magic[4];
  DWORD size;
  VS_FIXEDFILEINFO fixed;
  DWORD translation;
};

// A short read counts as failure, so a truncated file is not taken for a complete header, table or
// record.
bool ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
  return ::pread(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// The record's "Key=Value" lines from the file's ELF section, or false.
bool ReadRecord(const std::string& path, std::string& record) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened keeps the error for its path; failures after this point are
  // reported as ERROR_RESOURCE_DATA_NOT_FOUND.
  if (fd < 0) return SetLastErrorForPath(path), false;
  bool found = false;
  Elf64_Ehdr header{};
  // The entry size must match because the section headers are read in one go as an array of
  // Elf64_Shdr, and e_shstrndx must lie below e_shnum because it indexes that array.
  if (ReadAt(fd, &header, sizeof header, 0) && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
      header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_shentsize == sizeof(Elf64_Shdr) &&
      header.e_shstrndx < header.e_shnum) {
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (ReadAt(fd, sections.data(), sections.size() * sizeof(Elf64_Shdr),
               static_cast<off_t>(header.e_shoff))) {
      const Elf64_Shdr& names = sections[header.e_shstrndx];
      // As a std::string the table has a terminator after its last byte, so a name read through
      // c_str() ends even if the file's table lacks a final zero.
      std::string table(names.sh_size, '\0');
      if (ReadAt(fd, table.data(), table.size(), static_cast<off_t>(names.sh_offset))) {
        for (const Elf64_Shdr& section : sections) {
          // The offset comes from the file, so it is checked before it is used to point into the
          // table.
          if (section.sh_name >= table.size() ||
              table.c_str() + section.sh_name != std::string(kSection)) {
            continue;
          }
          record.assign(section.sh_size, '\0');
          found = ReadAt(fd, record.data(), record.size(), static_cast<off_t>(section.sh_offset));
          // The first section with the name decides, even when reading it failed.
          break;
        }
      }
    }
  }
  ::close(fd);
  if (!found) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return found;
}

// "3.1.1.131" -> the two DWORDs of a fixed version.
void ParseVersion(const std::string& text, DWORD& high, DWORD& low) {
  unsigned parts[4] = {0, 0, 0, 0};
  std::sscanf(text.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
  high = (parts[0] << 16) | (parts[1] & 0xFFFF);
  low = (parts[2] << 16) | (parts[3] & 0xFFFF);
}

// Turns the record's lines into a block. "FileVersion" and "ProductVersion" are used twice, as
// numbers in the fixed part and as texts among the strings.
std::vector<BYTE> BuildBlock(const std::string& record) {
  BlockHeader header{};
  std::memcpy(header.magic, kMagic, 4);
  header.fixed.dwSignature = 0xFEEF04BD;
  header.fixed.dwStrucVersion = 0x00010000;
  header.fixed.dwFileFlagsMask = 0x3F;
  header.fixed.dwFileOS = 0x00040004;  // VOS_NT_WINDOWS32
  header.translation = kTranslation;
  String strings;
  std::string fileVersion, productVersion;
  std::size_t start = 0;
  while (start < record.size()) {
    std::size_t end = record.find('\n', start);
    if (end == std::string::npos) end = record.size();
    const std::string line = record.substr(start, end - start);
    start = end + 1;
    const std::size_t equals = line.find('=');
    // A zero inside a line would break the "key\0value\0" layout, so such a line is dropped, as is
    // one without '='.
    if (equals == std::string::npos || line.find('\0') != std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "Translation") {  // "040704B0": language, then code page
      // The language ends up in the low word and the code page in the high word: "040704B0"
      // becomes 0x04B00407. A value of another length leaves the default in place.
      if (value.size() != 8) continue;
      header.translation = static_cast<DWORD>(std::strtoul(value.substr(4).c_str(), nullptr, 16) << 16 |
                                              std::strtoul(value.substr(0, 4).c_str(), nullptr, 16));
      continue;
    }
    if (key == "FileVersion") fileVersion = value;
    if (key == "ProductVersion") productVersion = value;
    strings += Utf8ToString(key) + u'\0' + Utf8ToString(value) + u'\0';
  }
  // This empty key is what stops the search loop in VerQueryValueW.
  strings += u'\0';
  ParseVersion(fileVersion, header.fixed.dwFileVersionMS, header.fixed.dwFileVersionLS);
  // A record without a ProductVersion reports its file version for both.
  ParseVersion(productVersion.empty() ? fileVersion : productVersion,
               header.fixed.dwProductVersionMS, header.fixed.dwProductVersionLS);
  header.size = static_cast<DWORD>(sizeof header + strings.size() * sizeof(char16_t));
  std::vector<BYTE> block(header.size);
  std::memcpy(block.data(), &header, sizeof header);
  std::memcpy(block.data() + sizeof header, strings.data(), strings.size() * sizeof(char16_t));
  return block;
}

// Shared by the size query and the copy, so both compute the same length as long as the file stays
// the same. A null name is treated as an empty path.
bool BuildBlockOf(LPCWSTR fileName, std::vector<BYTE>& block) {
  std::string record;
  if (!ReadRecord(NativePath(fileName ? fileName : u""), record)) return false;
  block = BuildBlock(record);
  return true;
}

}  // namespace

void SetReportedWindowsVersion(DWORD major, DWORD minor) {
  // (6, 1) is stored as 0x00060001, which GetVersionExA splits back into 6 and 1, with build
  // number 0.
  ReportedVersion() = (major & 0xFFFF) << 16 | (minor & 0xFFFF);
}

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // Loaded once, so major and minor belong to the same setting even if another thread changes it
  // meanwhile.
  const DWORD reported = ReportedVersion();
  info->dwMajorVersion = reported == 0 ? 10 : reported >> 16;
  info->dwMinorVersion = reported == 0 ? 0 : reported & 0xFFFF;
  info->dwBuildNumber = reported == 0 ? 19045 : 0;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  info->szCSDVersion[0] = '\0';
  return TRUE;
}

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  std::vector<BYTE> block;
  return BuildBlockOf(fileName, block) ? static_cast<DWORD>(block.size()) : 0;
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD length, LPVOID data) {
  std::vector<BYTE> block;
  if (!BuildBlockOf(fileName, block)) return FALSE;
  // The block is copied whole or not at all; `data` stays untouched when `length` is too small.
  if (length < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block.data(), block.size());
  return TRUE;
}

// Splits the path at backslashes and picks the answer by the number of names: none for the fixed
// part, two for the translation, three for a text. An unknown path gives FALSE without setting an
// error.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) {
  const auto* header = static_cast<const BlockHeader*>(block);
  if (!header || std::memcmp(header->magic, kMagic, 4) != 0 || !subBlock) return FALSE;
  std::u16string_view path = subBlock;
  if (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
  std::vector<String> names;
  // "\StringFileInfo\040904E4\FileVersion" gives three names; a trailing backslash adds no empty
  // one.
  for (std::size_t slash; !path.empty();
       path.remove_prefix(slash == path.npos ? path.size() : slash + 1)) {
    slash = path.find(u'\\');
    names.emplace_back(path.substr(0, slash));
  }
  if (names.empty()) {
    *buffer = const_cast<VS_FIXEDFILEINFO*>(&header->fixed);
    *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  if (names.size() == 2 && EqualsNoCase(names[0], u"VarFileInfo") &&
      EqualsNoCase(names[1], u"Translation")) {
    *buffer = const_cast<DWORD*>(&header->translation);
    *length = sizeof(DWORD);
    return TRUE;
  }
  // Room for eight hex digits and the terminator. The low word is printed first, so 0x04E40409
  // becomes "040904E4", and only the block's own translation is accepted as a table name.
  char language[9];
  std::snprintf(language, sizeof language, "%04X%04X", header->translation & 0xFFFF,
                header->translation >> 16);
  if (names.size() != 3 || !EqualsNoCase(names[0], u"StringFileInfo") ||
      !EqualsNoCase(names[1], Utf8ToString(language))) {
    return FALSE;
  }
  auto* text = reinterpret_cast<const char16_t*>(header + 1);
  while (*text) {
    const std::u16string_view key = text;
    const char16_t* value = text + key.size() + 1;
    const std::size_t valueLength = std::u16string_view(value).size();
    // For a text the length counts UTF-16 units including the terminator, whereas the two branches
    // above answer bytes.
    if (EqualsNoCase(key, names[2])) {
      *buffer = const_cast<char16_t*>(value);
      *length = static_cast<UINT>(valueLength + 1);
      return TRUE;
    }
    // Steps over the value and its terminator to the next key, or to the empty key at the end.
    text = value + valueLength + 1;
  }
  return FALSE;
}
