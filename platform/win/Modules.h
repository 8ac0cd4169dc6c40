#pragma once
// Modules: shared libraries through dlopen, and modules that live in this process as a named
// table of functions ("uxtheme.dll", "USER32.dll"), which LoadLibrary finds first.

#include <map>
#include <string>

#include "platform/win/Handles.h"
#include "platform/win/WinTypes.h"

using FARPROC = void (*)();

constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;

// Makes `moduleName` (matched without case) loadable with these functions; replaces an earlier
// table of that name.
void RegisterModuleFunctions(const String& moduleName, std::map<std::string, FARPROC> functions);
void UnregisterModuleFunctions(const String& moduleName);

// A registered table, or a shared library opened by its path; null with ERROR_MOD_NOT_FOUND.
HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags);
HMODULE LoadLibraryW(LPCWSTR fileName);
HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags);
HMODULE LoadLibraryA(LPCSTR fileName);
// ERROR_PROC_NOT_FOUND when the module has no such function.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

// The path of a loaded library, or of the program for a null module; answers its length.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
// The program's folder, ending with PathDelim: where the files beside the program are.
String GetProgramFolder();
