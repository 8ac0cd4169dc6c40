/*
 * Exercises the module loader and version calls against two kinds of module: function tables
 * registered in memory and a real library at a path the build supplies. A registered table is
 * found by name and hands out its functions through the same calls as a library, until it is
 * removed or replaced. The version test fetches one block and then queries it by path, so the
 * block has to outlive the returned pointers. Tables and the reported system version outlast the
 * calls that set them, which is why the tests undo both.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win/Windows.h"

namespace {

const String kModule = Utf8ToString(ZORB_WIN_TEST_MODULE);

int Seven() { return 7; }

TEST(Modules, RegisteredTablesComeFirstAndLibrariesOpenByPath) {
  RegisterModuleFunctions(u"uxtheme.dll", {{"IsThemeActive", reinterpret_cast<FARPROC>(Seven)}});
  // Registered in lower case and loaded in upper case, so the table lookup has to ignore case.
  HMODULE theme = LoadLibraryW(u"UXTHEME.DLL");
  ASSERT_NE(theme, nullptr);
  const auto isThemeActive = reinterpret_cast<int (*)()>(GetProcAddress(theme, "IsThemeActive"));
  ASSERT_NE(isThemeActive, nullptr);
  EXPECT_EQ(isThemeActive(), 7);
  // A table answers for its own entries alone: a name it lacks fails with an error.
  EXPECT_EQ(GetProcAddress(theme, "OpenThemeData"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(theme));
  UnregisterModuleFunctions(u"uxtheme.dll");
  EXPECT_EQ(LoadLibraryExA("uxtheme.dll", nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

  HMODULE library = LoadLibraryW(kModule.c_str());
  ASSERT_NE(library, nullptr);
  const auto answer = reinterpret_cast<int (*)()>(GetProcAddress(library, "ZorbTestAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  WCHAR path[4096];
  const DWORD length = GetModuleFileNameW(library, path, 4096);
  EXPECT_EQ(String(path, length), kModule);
  EXPECT_TRUE(FreeLibrary(library));

  const DWORD own = GetModuleFileNameW(nullptr, path, 4096);
  const String program(path, own);
  // The folder keeps its trailing delimiter: with '/' as delimiter, "/a/b/prog" gives "/a/b/".
  EXPECT_EQ(GetProgramFolder(), program.substr(0, program.rfind(PathDelim) + 1));
}

TEST(Modules, AHandleKeptPastItsTableIsNeverTakenForALibrary) {
  for (const bool replaced : {true, false}) {
    RegisterModuleFunctions(u"kept.dll", {{"Seven", reinterpret_cast<FARPROC>(Seven)}});
    HMODULE kept = LoadLibraryW(u"kept.dll");
    ASSERT_NE(kept, nullptr);
    if (replaced) {
      RegisterModuleFunctions(u"kept.dll", {{"Seven", reinterpret_cast<FARPROC>(Seven)}});
    } else {
      UnregisterModuleFunctions(u"kept.dll");
    }
    // The replacement table also has an entry "Seven", so null here shows that the old handle is
    // not passed on to its successor.
    EXPECT_EQ(GetProcAddress(kept, "Seven"), nullptr) << replaced;
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND) << replaced;
    WCHAR path[64];
    EXPECT_EQ(GetModuleFileNameW(kept, path, 64), 0u) << replaced;
    EXPECT_TRUE(FreeLibrary(kept)) << replaced;
    UnregisterModuleFunctions(u"kept.dll");
  }
}

TEST(VersionInfo, ALibrarysRecordAnswersItsStringsAndNumbers) {
  // Starts at 1 so that the zero expected below must have been written by the call.
  DWORD handle = 1;
  const DWORD size = GetFileVersionInfoSizeW(kModule.c_str(), &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoW(kModule.c_str(), 0, size, block.data()));

  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(
      VerQueryValueW(block.data(), u"\\StringfileInfo\\040904E4\\FileVersion", &value, &length));
  EXPECT_EQ(String(static_cast<LPCWSTR>(value)), u"3.1.1.131");
  EXPECT_EQ(length, 10u);
  ASSERT_TRUE(
      VerQueryValueW(block.data(), u"StringFileInfo\\040904e4\\CompanyName", &value, &length));
  EXPECT_EQ(String(static_cast<LPCWSTR>(value)), u"Quenta \"Test\"");
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  // The low word 0x0409 followed by the high word 0x04E4 spells the "040904E4" used in the string
  // paths above.
  EXPECT_EQ(*static_cast<DWORD*>(value), 0x04E40409u);
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00030001u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00010083u);
  EXPECT_FALSE(
      VerQueryValueW(block.data(), u"\\StringFileInfo\\040904E4\\Missing", &value, &length));

  EXPECT_EQ(GetFileVersionInfoSizeW(u"/nonexistent", nullptr), 0u);
  OSVERSIONINFOA os{};
  os.dwOSVersionInfoSize = sizeof os;
  ASSERT_TRUE(GetVersionExA(&os));
  EXPECT_EQ(os.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(os.dwMajorVersion, 10u);

  SetReportedWindowsVersion(5, 1);
  ASSERT_TRUE(GetVersionExA(&os));
  EXPECT_EQ(os.dwMajorVersion, 5u);
  EXPECT_EQ(os.dwMinorVersion, 1u);
  // Zeros withdraw the override, bringing back 10.0 for whatever runs next in this process.
  SetReportedWindowsVersion(0, 0);
  ASSERT_TRUE(GetVersionExA(&os));
  EXPECT_EQ(os.dwMajorVersion, 10u);
  EXPECT_EQ(os.dwMinorVersion, 0u);
}

}  // namespace
