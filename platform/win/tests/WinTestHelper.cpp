// A small program the tests run as a second process: registry writes and reads, a named mutex
// holder, and an argument recorder.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/win/InstanceChannel.h"
#include "platform/win/Windows.h"

namespace {

HKEY OpenTestKey(const char* folder, const char* key) {
  setenv("ZORB_REGISTRY_DIR", folder, 1);
  HKEY opened = nullptr;
  const String name = Utf8ToString(key);
  if (RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &opened, nullptr) != ERROR_SUCCESS) {
    std::exit(2);
  }
  return opened;
}

// reg-set FOLDER KEY PREFIX COUNT: COUNT dword values PREFIX0.. with their index.
int SetValues(char** argv) {
  HKEY key = OpenTestKey(argv[2], argv[3]);
  const int count = std::atoi(argv[5]);
  for (DWORD i = 0; i < static_cast<DWORD>(count); ++i) {
    const String name = Utf8ToString(argv[4] + std::to_string(i));
    if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i),
                       sizeof i) != ERROR_SUCCESS) {
      return 3;
    }
  }
  RegCloseKey(key);
  return 0;
}

// reg-sz FOLDER KEY NAME TEXT: one REG_SZ value.
int SetText(char** argv) {
  HKEY key = OpenTestKey(argv[2], argv[3]);
  const String name = Utf8ToString(argv[4]);
  const String text = Utf8ToString(argv[5]);
  const LSTATUS status =
      RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 0 : 3;
}

// args FILE ARGS...: writes each argument followed by a NUL to FILE; exits with their count.
int RecordArguments(int argc, char** argv) {
  std::ofstream out(argv[2], std::ios::binary);
  for (int i = 3; i < argc; ++i) out << argv[i] << '\0';
  return argc - 3;
}

// mutex-hold NAME MARKER: makes and owns the named mutex, writes MARKER, then waits to be killed.
int HoldMutex(char** argv) {
  const String name = Utf8ToString(argv[2]);
  HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  if (!mutex || WaitForSingleObject(mutex, 0) != WAIT_OBJECT_0) return 4;
  const std::string marker = argv[3];
  std::ofstream(marker + ".new") << (existed ? "existed" : "created");
  std::rename((marker + ".new").c_str(), marker.c_str());  // whole, or not there yet
  for (;;) ::pause();
}

// instance-listen NAME MARKER: listens on the instance channel NAME, writes MARKER, and exits
// with the number of requests (1) once one has come.
int ListenForInstances(char** argv) {
  const String name = Utf8ToString(argv[2]);
  constexpr UINT kComeForward = WM_APP + 1;
  HWND window = CreateWindowExW(0, u"Listener", u"", 0, nullptr, nullptr, nullptr);
  HANDLE channel = CreateInstanceChannel(name.c_str(), window, kComeForward);
  if (!channel) return 100;
  const std::string marker = argv[3];
  std::ofstream(marker + ".new") << "listening";
  std::rename((marker + ".new").c_str(), marker.c_str());
  int requests = 0;
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message != kComeForward) continue;
    ++requests;
    break;
  }
  CloseHandle(channel);
  DestroyWindow(window);
  return requests;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  const std::string command = argv[1];
  if (command == "reg-set" && argc == 6) return SetValues(argv);
  if (command == "reg-sz" && argc == 6) return SetText(argv);
  if (command == "args" && argc >= 3) return RecordArguments(argc, argv);
  if (command == "instance-listen" && argc == 4) return ListenForInstances(argv);
  if (command == "mutex-hold" && argc == 4) return HoldMutex(argv);
  if (command == "exit" && argc == 3) return std::atoi(argv[2]);
  return 64;
}
