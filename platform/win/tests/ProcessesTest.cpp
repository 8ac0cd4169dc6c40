/*
 * Starts real child processes and checks what reaches them, how they end and what their handles
 * still tell. Most tests run a helper program or a small shell script that leaves a file in a
 * temporary folder, and the test reads that file as evidence. A file from a child still running is
 * polled for with a limit, while a child's exit is waited for without one. Environment variables
 * steer the opener and the mutex folder, so they are set before the call that depends on them and
 * removed at the end of the test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/ShellExecuteEx.h"
#include "platform/win/Windows.h"
#include "platform/win/internal/NamedMutex.h"
#include "platform/win/tests/TempFolder.h"

namespace {

const String kHelper = Utf8ToString(ZORB_WIN_TEST_HELPER);

// Reads arguments that each end in a NUL byte. Empty ones survive: the bytes "a", NUL, NUL, "b",
// NUL give "a", "" and "b", and the last NUL adds no extra entry. Call it after the writer has
// ended, or the list may be cut short.
std::vector<std::string> RecordedArguments(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> arguments;
  for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
  return arguments;
}

// Has no upper limit, so a child that does not end by itself must be terminated first. The handle
// stays open and still belongs to the caller.
DWORD WaitForExit(HANDLE process) {
  // The way the programs wait: 50 ms steps until the child has ended.
  while (WaitForSingleObject(process, 50) == WAIT_TIMEOUT) {
  }
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  return code;
}

TEST(CreateProcessW, ArgumentsReachTheChildUnchangedWithoutAShell) {
  TempFolder folder;
  const std::string record = folder.Native("args");
  // Each entry breaks under a different mistake: splitting at blanks, losing quotes, shell
  // expansion, a final backslash swallowing a closing quote, dropping an empty argument, or a
  // wrong text encoding.
  const std::vector<std::string> tricky = {
      "with blank", "\"quoted\"", "semi;colon", "$(touch x)", "back\\slash\\", "", "ünï"};
  std::vector<String> arguments{kHelper, u"args", Utf8ToString(record)};
  for (const std::string& argument : tricky) arguments.push_back(Utf8ToString(argument));
  PROCESS_INFORMATION child{};
  // The child works inside the temporary folder, so a shell that ran "touch x" would leave its
  // file exactly where the check below looks.
  ASSERT_TRUE(CreateProcessW(arguments, Utf8ToString(folder.Path()).c_str(), &child));
  // The helper's exit code is expected to be the number of arguments after the record path, seven
  // here.
  EXPECT_EQ(WaitForExit(child.hProcess), tricky.size());
  EXPECT_EQ(RecordedArguments(record), tricky);
  EXPECT_EQ(access(folder.Native("x").c_str(), F_OK), -1);  // nothing ran "$(touch x)"
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);

  // The same through a Windows command line.
  String line = QuoteArgument(kHelper) + u" args " + QuoteArgument(Utf8ToString(record));
  for (const std::string& argument : tricky) line += u" " + QuoteArgument(Utf8ToString(argument));
  // The command line parameter is a mutable buffer, hence data() on a string built for this call
  // alone.
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             nullptr, &child));
  EXPECT_EQ(WaitForExit(child.hProcess), tricky.size());
  EXPECT_EQ(RecordedArguments(record), tricky);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
}

TEST(CreateProcessW, MissingProgramFailsAndExitCodesArrive) {
  PROCESS_INFORMATION child{};
  EXPECT_FALSE(CreateProcessW({u"/nonexistent/program"}, nullptr, &child));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(CreateProcessW({kHelper, u"exit", u"7"}, nullptr, &child));
  EXPECT_EQ(WaitForExit(child.hProcess), 7u);
  // The handle is still open here, so the refusal comes from the process having ended and not from
  // a stale handle.
  EXPECT_FALSE(TerminateProcess(child.hProcess, 1));  // already ended
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
}

TEST(OpenProcess, OpensOnlyARunningChildOfThisProcess) {
  EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 1), nullptr);  // a stranger
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, GetCurrentProcessId()), nullptr);

  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW({u"sleep", u"30"}, nullptr, &child));
  // A second handle to the same child: the kill goes through this one, and the exit code 3 is read
  // through the first.
  HANDLE opened = OpenProcess(PROCESS_TERMINATE, FALSE, child.dwProcessId);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(TerminateProcess(opened, 3));
  EXPECT_EQ(WaitForExit(child.hProcess), 3u);
  EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, child.dwProcessId), nullptr);  // gone
  for (HANDLE handle : {opened, child.hProcess, child.hThread}) CloseHandle(handle);
}

TEST(ShellExecuteW, DocumentsAndAddressesGoToTheOpenerAsOneArgument) {
  TempFolder folder;
  const std::string script = folder.Native("opener.sh");
  // The script writes the argument count and then one argument per line, so a leading "1" proves
  // that nothing was split. It also shows that the parameters passed along with a document were
  // dropped.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << folder.Native("opened")
                        << "\"\n";
  chmod(script.c_str(), 0755);
  setenv("ZORB_OPENER", script.c_str(), 1);
  const auto openedWith = [&](const String& file) {
    // Without this the polling loop could pick up the text of the previous call.
    std::remove(folder.Native("opened").c_str());
    const auto result = reinterpret_cast<UINT_PTR>(
        ShellExecuteW(nullptr, u"open", file.c_str(), u"ignored parameters", nullptr, SW_SHOW));
    EXPECT_GT(result, 32u);
    std::string text;
    // ShellExecuteW returns before the script has written, so the file is polled for up to 500
    // times 10 ms. On timeout the text stays empty and the caller's comparison fails.
    for (int tries = 0; tries < 500 && text.empty(); ++tries, Sleep(10)) {
      std::ifstream in(folder.Native("opened"));
      std::ostringstream all;
      all << in.rdbuf();
      text = all.str();
    }
    return text;
  };
  const std::string page = "https://example.org/a b?x=$(y)";
  EXPECT_EQ(openedWith(Utf8ToString(page)), "1\n" + page + "\n");
  std::ofstream(folder.Native("notes.txt")) << "x";
  EXPECT_EQ(openedWith(folder / "notes.txt"), "1\n" + folder.Native("notes.txt") + "\n");
  // Open-with hands even a program to the opener, never runs it.
  const std::string program = folder.Native("run me .sh");
  std::ofstream(program) << "#!/bin/sh\ntouch \"" << folder.Native("ran") << "\"\n";
  chmod(program.c_str(), 0755);
  std::remove(folder.Native("opened").c_str());
  // The path holds a blank and carries no quotes, so everything after the entry point's name has
  // to be taken as one path.
  const String openWith = u"shell32.dll,OpenAs_RunDLL " + Utf8ToString(program);
  EXPECT_GT(reinterpret_cast<UINT_PTR>(ShellExecuteW(nullptr, u"open", u"rundll32.exe",
                                                     openWith.c_str(), nullptr, SW_SHOWNORMAL)),
            32u);
  std::string given;
  for (int tries = 0; tries < 500 && given.empty(); ++tries, Sleep(10)) {
    std::ifstream in(folder.Native("opened"));
    // The file holds no NUL, so this reads all of it, line breaks included.
    std::getline(in, given, '\0');
  }
  EXPECT_EQ(given, "1\n" + program + "\n");
  // Checked after the opener's output has been seen, when the call has already taken effect.
  EXPECT_NE(access(folder.Native("ran").c_str(), F_OK), 0);
  unsetenv("ZORB_OPENER");

  // Failures arrive as a small number in place of the instance handle; success is a value above
  // 32.
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(ShellExecuteW(nullptr, u"open", (folder / "missing").c_str(),
                                                     nullptr, nullptr, SW_SHOW)),
            SE_ERR_FNF);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(ShellExecuteW(
                nullptr, u"print", (folder / "notes.txt").c_str(), nullptr, nullptr, SW_SHOW)),
            SE_ERR_NOASSOC);
}

TEST(ShellExecuteExW, KeepsTheStartedProcessForTheCaller) {
  TempFolder folder;
  const std::string script = folder.Native("viewer.sh");
  // With exec the shell turns into sleep under the same process id, so terminating that id leaves
  // no sleeping grandchild behind.
  std::ofstream(script) << "#!/bin/sh\nexec sleep 30\n";
  chmod(script.c_str(), 0755);
  setenv("ZORB_OPENER", script.c_str(), 1);
  std::ofstream(folder.Native("page.htm")) << "x";
  const String page = folder / "page.htm";
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = u"open";
  info.lpFile = page.c_str();
  info.nShow = SW_SHOWNORMAL;
  ASSERT_TRUE(ShellExecuteExW(&info));
  EXPECT_GT(reinterpret_cast<UINT_PTR>(info.hInstApp), 32u);
  ASSERT_NE(info.hProcess, nullptr);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));  // the opener runs
  const DWORD id = GetProcessId(info.hProcess);
  HANDLE opened = OpenProcess(PROCESS_TERMINATE, FALSE, id);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(TerminateProcess(opened, 0));
  EXPECT_EQ(WaitForExit(info.hProcess), 0u);
  for (HANDLE handle : {opened, info.hProcess}) CloseHandle(handle);

  setenv("ZORB_OPENER", "true", 1);
  info.fMask = SEE_MASK_DEFAULT;  // without the flag no handle comes back
  ASSERT_TRUE(ShellExecuteExW(&info));
  // The structure still held the closed handle from the first call, so the call itself must have
  // cleared it.
  EXPECT_EQ(info.hProcess, nullptr);
  unsetenv("ZORB_OPENER");

  const String missing = folder / "missing";
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  // The structure borrows this pointer, so the string has to live in a variable until the call is
  // over.
  info.lpFile = missing.c_str();
  EXPECT_FALSE(ShellExecuteExW(&info));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(info.hInstApp), SE_ERR_FNF);
  EXPECT_EQ(info.hProcess, nullptr);
  info.cbSize = 0;
  EXPECT_FALSE(ShellExecuteExW(&info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// The marker file tells the test that the child has the mutex; the kill then takes the owner away
// without a release. The last check covers the file name made from a mutex name: a dot becomes
// %2E, a slash %2F, and é its two UTF-8 bytes %C3%A9, so "../" cannot climb out of the folder.
TEST(NamedMutex, SpansProcessesAndIsFreedWhenItsOwnerIsKilled) {
  TempFolder runtime;
  // Set before the child starts, so that both processes look for the mutex in the same fresh
  // folder.
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  const std::string marker = runtime.Native("marker");
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW({kHelper, u"mutex-hold", u"ZorbMEDIA", Utf8ToString(marker)}, nullptr,
                             &child));
  for (int tries = 0; tries < 1000 && access(marker.c_str(), F_OK) != 0; ++tries) Sleep(10);
  std::ifstream in(marker);
  std::string state;
  in >> state;
  EXPECT_EQ(state, "created");

  // TRUE asks for ownership at once, but that counts for a newly created mutex only. Here it
  // already exists, so the wait below has to time out.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, u"ZorbMEDIA");
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WaitForSingleObject(mutex, 100), WAIT_TIMEOUT);  // the child owns it
  EXPECT_TRUE(TerminateProcess(child.hProcess, 9));
  WaitForExit(child.hProcess);
  // The killed owner's mutex is reported as WAIT_OBJECT_0, not as WAIT_ABANDONED.
  EXPECT_EQ(WaitForSingleObject(mutex, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  HANDLE again = CreateMutexW(nullptr, FALSE, u"ZorbMEDIA");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);  // still open here
  for (HANDLE handle : {again, mutex, child.hProcess, child.hThread}) CloseHandle(handle);

  // Names never lead outside the runtime folder.
  EXPECT_EQ(EncodedMutexName(u"../x/é"), "zorb-mutex-%2E%2E%2Fx%2F%C3%A9");
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
