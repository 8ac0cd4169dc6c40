// brennor-install BUILD: the installer's registry values for the programs built in BUILD
// (its bin/ folder). Writes a value only when it is missing or different (the help's values,
// which a user may change, only when missing), so a second run changes nothing; says what it
// wrote.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Registry.h"
#include "tools/ToolUsage.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"

namespace {

constexpr const char kUsage[] =
    "usage: brennor-install BUILD-FOLDER\n"
    "Writes the registry values the programs in BUILD-FOLDER/bin read (the cover program's path,\n"
    "the help folder) where they are missing or different.\n";

struct Setting {
  HKEY root;
  const char16_t* key;
  const char16_t* name;
  String text;
  // A value the user may have changed: written only when missing.
  bool keepStored = false;
  // A REG_DWORD of this number instead of the text.
  std::optional<DWORD> number = std::nullopt;
};

String Stored(HKEY root, const char16_t* key, const char16_t* name, bool& found) {
  found = false;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return {};
  DWORD type = 0, size = 0;
  String text;
  const bool there = RegQueryValueExW(opened, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
  if (there && type == REG_DWORD && size == sizeof(DWORD)) {
    DWORD number = 0;
    if (RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) == ERROR_SUCCESS) {
      text = Utf8ToString(std::to_string(number));
      found = true;
    }
  } else if (there && type == REG_SZ) {
    std::vector<char16_t> buffer(size / sizeof(char16_t) + 1, u'\0');
    size = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
    if (RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
        ERROR_SUCCESS) {
      text = buffer.data();
      found = true;
    }
  }
  RegCloseKey(opened);
  return text;
}

bool Write(const Setting& setting) {
  HKEY opened = nullptr;
  if (RegCreateKeyExW(setting.root, setting.key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const LSTATUS status =
      setting.number
          ? RegSetValueExW(opened, setting.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*setting.number),
                           sizeof(DWORD))
          : RegSetValueExW(opened, setting.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(setting.text.c_str()),
                           static_cast<DWORD>((setting.text.size() + 1) * sizeof(char16_t)));
  RegCloseKey(opened);
  return status == ERROR_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv)) return tools::ShowUsage(kUsage);
  if (argc != 2) return tools::WrongUse(kUsage);
  std::error_code error;
  const std::filesystem::path bin = std::filesystem::absolute(std::filesystem::path(argv[1]) / "bin", error);
  const std::vector<Setting> settings = {
      // The cover program that task 36 starts.
      {HKEY_LOCAL_MACHINE, u"Software\\Quenta\\Faltis", u"PathToExe", Utf8ToString((bin / "ZorbFaltis").string())},
      // The HTML help beside the programs, its pages addressed by topic.
      {HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quenta", u"HelpPath", Utf8ToString((bin / "resources" / "help").string()),
       true},
      {HKEY_LOCAL_MACHINE, u"SOFTWARE\\Quenta", u"HelpType", u"1", true, 1},
  };
  int failures = 0;
  for (const Setting& setting : settings) {
    bool found = false;
    const String stored = Stored(setting.root, setting.key, setting.name, found);
    if (found && (setting.keepStored || stored == setting.text)) continue;
    if (Write(setting)) {
      std::printf("install: %s\\%s = %s\n", StringToUtf8(setting.key).c_str(), StringToUtf8(setting.name).c_str(),
                  StringToUtf8(setting.text).c_str());
    } else {
      std::fprintf(stderr, "install: cannot write %s\\%s\n", StringToUtf8(setting.key).c_str(),
                   StringToUtf8(setting.name).c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
