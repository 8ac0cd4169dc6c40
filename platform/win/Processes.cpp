/*
 * Starts child processes with posix_spawnp, wraps each in a kernel object behind handles, and
 * builds the shell's "open" on top of that. Both CreateProcessW forms and ShellOpen lead to Spawn,
 * which lists the child in RunningChildren and gives it a detached thread running Reap. Reap waits
 * for the child's end, stores its exit code and wakes the waiters. The map and the objects'
 * changing fields are guarded by WaitMutex, so kills, look-ups and exit codes agree on whether a
 * child has ended.
 */
#include "platform/win/Processes.h"
#include "platform/win/ShellExecuteEx.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <thread>

#include "platform/win/CommandLine.h"
#include "platform/win/Threads.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"
#include "platform/win/internal/Waits.h"

extern char** environ;

namespace {

// A child: signalled when reaped. State is guarded by the wait lock.
class ProcessObject : public KernelObject {
 public:
  ProcessObject(pid_t pid, int pidfd) : pid(pid), pidfd(pidfd) {}
  ~ProcessObject() override {
    if (pidfd >= 0) ::close(pidfd);
  }
  bool IsWaitable() const override { return true; }
  bool IsSignaled(DWORD) const override { return ended; }

  const pid_t pid;
  const int pidfd;  // names this very process, so a reused id is never hit
  bool ended = false;
  // Set by TerminateProcess, so that Reap keeps the caller's exit code instead of deriving one
  // from SIGKILL.
  bool terminated = false;
  DWORD exitCode = STILL_ACTIVE;
};

// Running children by id, for OpenProcess. Guarded by the wait lock.
std::map<pid_t, std::weak_ptr<ProcessObject>>& RunningChildren() {
  // Allocated once and not destroyed: detached reapers may still touch the map while static
  // objects are torn down at exit.
  static auto* children = new std::map<pid_t, std::weak_ptr<ProcessObject>>;
  return *children;
}

// Takes the object by value: this reference keeps it alive until the child is reaped, even if the
// caller closes its handles at once.
void Reap(std::shared_ptr<ProcessObject> child) {
  int status = 0;
  // Blocks without the wait lock, so other waits and look-ups go on while the child runs; an
  // interrupting signal only restarts the call.
  while (::waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::lock_guard guard(WaitMutex());
  RunningChildren().erase(child->pid);
  child->ended = true;
  if (!child->terminated) {
    // A death by signal gives 128 plus the signal number, as shells do: SIGSEGV (11) reads as 139.
    child->exitCode = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                        : 128 + static_cast<DWORD>(WTERMSIG(status));
  }
  // Comes after the fields are final, so a woken waiter sees the end and the exit code together.
  NotifyWaiters();
}

// Spawns the child; answers its object, or null with the last error set.
std::shared_ptr<ProcessObject> Spawn(const std::vector<String>& arguments, LPCWSTR directory) {
  if (arguments.empty() || arguments[0].empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::string> bytes;
  for (const String& argument : arguments) bytes.push_back(StringToUtf8(argument));
  std::vector<char*> argv;
  // Pointers are taken only once `bytes` is complete: growing the vector can move its strings and
  // leave earlier pointers dangling.
  for (std::string& argument : bytes) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string folder = directory ? StringToUtf8(directory) : std::string();
  // The folder changes in the child alone; this process and its other threads keep their working
  // directory.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : WinErrorFromErrno(error));
    return nullptr;
  }
  // Opened before the reaper starts: a child that has exited but is not yet reaped still holds its
  // id, so the descriptor names the right process. A failure leaves -1, which makes
  // TerminateProcess refuse.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  auto child = std::make_shared<ProcessObject>(pid, pidfd);
  {
    std::lock_guard guard(WaitMutex());
    // Listed before the reaper starts, so that Reap's erase cannot come first and leave a stale
    // entry behind.
    RunningChildren()[pid] = child;
  }
  std::thread(Reap, child).detach();
  return child;
}

}  // namespace

BOOL CreateProcessW(const std::vector<String>& arguments, LPCWSTR currentDirectory,
                    LPPROCESS_INFORMATION processInformation) {
  const auto child = Spawn(arguments, currentDirectory);
  if (!child) return FALSE;
  if (processInformation) {
    // Two separate handles on one object; the caller must close both.
    processInformation->hProcess = AddHandle(child);
    processInformation->hThread = AddHandle(child);
    processInformation->dwProcessId = static_cast<DWORD>(child->pid);
    processInformation->dwThreadId = static_cast<DWORD>(child->pid);
  }
  return TRUE;
}

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCWSTR currentDirectory,
                    LPSTARTUPINFOW, LPPROCESS_INFORMATION processInformation) {
  std::vector<String> arguments = SplitCommandLine(commandLine ? commandLine : u"", true);
  // The program replaces the first word of the command line: "/usr/bin/tool" with "tool -v" runs
  // /usr/bin/tool with the one argument "-v".
  if (applicationName) {
    if (arguments.empty()) arguments.emplace_back(applicationName);
    arguments[0] = applicationName;
  }
  return CreateProcessW(arguments, currentDirectory, processInformation);
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  const auto child = LookupHandleOf<ProcessObject>(process);
  if (!child) return FALSE;
  std::lock_guard guard(WaitMutex());
  *exitCode = child->exitCode;
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  const auto child = LookupHandleOf<ProcessObject>(process);
  if (!child) return FALSE;
  std::lock_guard guard(WaitMutex());
  // Success means only that SIGKILL was sent. The handle becomes signalled later, when Reap has
  // collected the child.
  if (child->ended || child->pidfd < 0 ||
      ::syscall(SYS_pidfd_send_signal, child->pidfd, SIGKILL, nullptr, 0) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Without this mark Reap would replace the code with 137 (128 + 9).
  child->terminated = true;
  child->exitCode = exitCode;
  return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  std::shared_ptr<ProcessObject> child;
  {
    std::lock_guard guard(WaitMutex());
    const auto found = RunningChildren().find(static_cast<pid_t>(processId));
    // The strong reference is taken under the lock, so the object stays valid below even if the
    // child ends meanwhile.
    if (found != RunningChildren().end()) child = found->second.lock();
  }
  if (!child) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return AddHandle(child);
}

DWORD GetProcessId(HANDLE process) {
  const auto child = LookupHandleOf<ProcessObject>(process);
  return child ? static_cast<DWORD>(child->pid) : 0;
}

namespace {

// "http:", "mailto:" ...: a scheme of two or more letters before a colon.
bool IsAddress(std::u16string_view text) {
  const std::size_t colon = text.find(u':');
  // A colon at index 1 is a drive letter, so "C:\x" is a file and not an address.
  if (colon == std::u16string_view::npos || colon < 2) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char16_t c = text[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    // Digits and "+-." count only after the first letter. A slash before the colon fails, so
    // "dir/a:b" is a path.
    if (!letter && !(i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'))) {
      return false;
    }
  }
  return true;
}

HINSTANCE ShellResult(UINT_PTR value) { return reinterpret_cast<HINSTANCE>(value); }

}  // namespace

namespace {

// The shell's "open": SE_ERR_* or a value above 32; a started process stays in `started`.
UINT_PTR ShellOpen(LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                   PROCESS_INFORMATION& started) {
  const std::u16string_view verb = operation ? operation : u"open";
  if (verb != u"open" && verb != u"explore") return SE_ERR_NOASSOC;
  if (!file || !*file) return SE_ERR_FNF;
  // The shell's open-with dialog ("rundll32.exe" with "shell32.dll,OpenAs_RunDLL " and a path) is
  // the desktop's opener on that path, blanks kept; a program is never run for it.
  constexpr std::u16string_view kOpenWith = u"shell32.dll,OpenAs_RunDLL ";
  const bool openWith = std::u16string_view(file) == u"rundll32.exe" && parameters &&
                        std::u16string_view(parameters).starts_with(kOpenWith);
  // The rest of the parameters is one path, not split at blanks: "shell32.dll,OpenAs_RunDLL
  // /tmp/my file" gives "/tmp/my file".
  const String target = openWith ? String(parameters + kOpenWith.size()) : String(file);
  if (openWith) {
    struct stat info {};
    if (::stat(StringToUtf8(target).c_str(), &info) != 0) return SE_ERR_FNF;
  } else if (!IsAddress(target)) {
    struct stat info {};
    const std::string path = StringToUtf8(target);
    if (::stat(path.c_str(), &info) != 0) return SE_ERR_FNF;
    // Folders often carry the execute bit too, where it means search permission, so only regular
    // files may run.
    if (S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0) {
      std::vector<String> arguments{target};
      for (String& argument : SplitCommandLine(parameters ? parameters : u"", false)) {
        arguments.push_back(std::move(argument));
      }
      return CreateProcessW(arguments, directory, &started) ? 42 : SE_ERR_ACCESSDENIED;
    }
  }
  // An empty variable counts as unset. `parameters` is not passed to the opener.
  const char* opener = std::getenv("ZORB_OPENER");
  const String program = Utf8ToString(opener && *opener ? opener : "xdg-open");
  return CreateProcessW({program, target}, directory, &started) ? 42 : SE_ERR_NOASSOC;
}

}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT) {
  PROCESS_INFORMATION started{};
  const UINT_PTR result = ShellOpen(operation, file, parameters, directory, started);
  // This form hands out no handles, so both are closed here; the child runs on, and its reaper
  // still holds a reference.
  if (started.hProcess) {
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
  }
  return ShellResult(result);
}

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
  if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PROCESS_INFORMATION started{};
  const UINT_PTR result = ShellOpen(info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory, started);
  info->hInstApp = ShellResult(result);
  // Stays null unless a process was started and the caller asked to keep it.
  info->hProcess = nullptr;
  if (started.hThread) CloseHandle(started.hThread);
  if (started.hProcess) {
    // With the flag set, the handle passes to the caller, who must close it.
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS) info->hProcess = started.hProcess;
    else CloseHandle(started.hProcess);
  }
  // The error is set last, after the handles are closed, and replaces whatever Spawn had set.
  if (result <= 32) {
    SetLastError(result == SE_ERR_FNF ? ERROR_FILE_NOT_FOUND
                 : result == SE_ERR_ACCESSDENIED ? ERROR_ACCESS_DENIED
                                                 : ERROR_NO_ASSOCIATION);
    return FALSE;
  }
  return TRUE;
}
