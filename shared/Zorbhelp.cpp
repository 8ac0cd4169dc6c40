#include "shared/Zorbhelp.h"

#include "platform/win/ShellExecuteEx.h"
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
  const String page = !Topic.empty() && state.type != htFile ? state.path + Topic : state.path;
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
