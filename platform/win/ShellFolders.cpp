/*
 * Finds the user's special folders from the environment, the XDG configuration file or a default
 * below the home folder. The path is built in UTF-8, checked, created on request, and only then
 * converted to UTF-16 for the caller's buffer. Nothing is cached, so each call sees the current
 * settings.
 */
#include "platform/win/ShellFolders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/win/FileNames.h"
#include "platform/win/WinStrings.h"

namespace {

constexpr HRESULT kOk = 0;
constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005);
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057);

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and an empty one look the same to callers.
  return value ? value : "";
}

std::string Home() { return Variable("HOME"); }

// XDG_MUSIC_DIR and the like: the environment first, then user-dirs.dirs ("$HOME/Music").
std::string UserFolder(const char* variable, const char* fallback) {
  if (std::string value = Variable(variable); !value.empty()) return value;
  std::string config = Variable("XDG_CONFIG_HOME");
  if (config.empty()) config = Home() + "/.config";
  std::ifstream dirs(config + "/user-dirs.dirs");
  const std::string prefix = std::string(variable) + "=\"";
  for (std::string line; std::getline(dirs, line);) {
    // The prefix test comes first and rules out an empty line, for which back() would be invalid.
    if (!line.starts_with(prefix) || line.back() != '"') continue;
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    // 5 is the length of "$HOME": with HOME=/home/u, "$HOME/Music" becomes /home/u/Music.
    if (value.starts_with("$HOME")) value = Home() + value.substr(5);
    return value;
  }
  return Home() + "/" + fallback;
}

bool MakeFolders(const std::string& folder) {
  for (std::size_t slash = 1; slash != std::string::npos;) {
    // Makes each parent before its child: for /a/b first /a, then the whole path once no slash is
    // left. Folders that exist already answer EEXIST and are passed over.
    slash = folder.find('/', slash + 1);
    if (::mkdir(folder.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  std::string found;
  switch (folder & ~CSIDL_FLAG_CREATE) {
    case CSIDL_APPDATA: {
      found = Variable("XDG_DATA_HOME");
      if (found.empty()) found = Home() + "/.local/share";
      break;
    }
    case CSIDL_PERSONAL:
      found = UserFolder("XDG_DOCUMENTS_DIR", "Documents");
      break;
    case CSIDL_MYMUSIC:
      found = UserFolder("XDG_MUSIC_DIR", "Music");
      break;
    case CSIDL_MYVIDEO:
      found = UserFolder("XDG_VIDEOS_DIR", "Videos");
      break;
    case CSIDL_MYPICTURES:
      found = UserFolder("XDG_PICTURES_DIR", "Pictures");
      break;
    case CSIDL_DESKTOPDIRECTORY:
      found = UserFolder("XDG_DESKTOP_DIR", "Desktop");
      break;
    default:
      return kInvalidArgument;
  }
  // Refuses a relative path before a folder could be made from it.
  if (found.empty() || found.front() != '/') return kFail;
  if ((folder & CSIDL_FLAG_CREATE) && !MakeFolders(found)) return kFail;
  const String wide = Utf8ToString(found);
  // One place must remain for the terminator.
  if (wide.size() >= MAX_PATH) return kFail;
  std::copy(wide.begin(), wide.end(), path);
  path[wide.size()] = 0;
  return kOk;
}
