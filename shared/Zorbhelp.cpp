#include "shared/Zorbhelp.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/win/ShellExecuteEx.h"
#include "platform/win/WinStrings.h"
#include "platform/win/WinUser.h"
#include "shared/Zorbshell.h"

namespace ZorbHelp {

namespace {

struct HelpState {
  String path;
  ZorbHelpType type = htFile;
  DWORD viewer = 0;  // the process Show started
};

HelpState& State() {
  static HelpState state;
  return state;
}

// A page with an anchor ("page.htm#part") names no file: the opener gets it as a file address,
// the path percent-encoded.
String PageTarget(const String& Page) {
  const std::size_t hash = Page.find(u'#');
  if (hash == String::npos || ZorbUTILS::FileExists(Page) != 0 || ZorbUTILS::FileExists(Page.substr(0, hash)) != 1)
    return Page;
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const unsigned char c : StringToUtf8(Page.substr(0, hash))) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      url += char(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return Utf8ToString(url) + Page.substr(hash);
}

}  // namespace

void Initialize(const String& HelpPath, ZorbHelpType HelpType) {
  State().path = HelpPath;
  State().type = HelpType;
}

void Deinitialize() {
  HelpState& state = State();
  if (state.viewer == 0) return;
  // Opens only a child of ours that still runs, never a process that took over its id.
  if (HANDLE viewer = OpenProcess(PROCESS_TERMINATE, FALSE, state.viewer)) {
    TerminateProcess(viewer, 0);
    CloseHandle(viewer);
  }
  state.viewer = 0;
}

void Show(const String& Topic) {
  Deinitialize();
  HelpState& state = State();
  if (ZorbUTILS::FileExists(state.path) == 0) return;
  const String page = PageTarget(!Topic.empty() && state.type != htFile ? state.path + Topic : state.path);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = u"open";
  info.lpFile = page.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info) || !info.hProcess) return;
  state.viewer = GetProcessId(info.hProcess);
  CloseHandle(info.hProcess);
}

String GetPath() { return State().path; }

}  // namespace ZorbHelp
