/*
 * Serves two kinds of module through one handle type: function tables registered by name, and
 * shared libraries opened with dlopen. Loading looks for a table first; afterwards the handle's
 * value alone tells which kind it is. One mutex guards the map of tables and the handle counter,
 * and it is released before any call to the dynamic loader.
 */
#include "platform/win/Modules.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "platform/win/WinCase.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinStrings.h"

namespace {

struct FunctionTable {
  String name;
  std::map<std::string, FARPROC> functions;
};

// Tables get 0x7F000000, 0x7F000010, 0x7F000020 and so on, in order of registration.
constexpr UINT_PTR kFirstTableHandle = 0x7F000000, kTableHandleStep = 0x10;

// Registered tables, keyed by their pseudo module handle; handles only grow.
struct Tables {
  std::mutex lock;
  std::map<UINT_PTR, FunctionTable> tables;
  UINT_PTR next = kFirstTableHandle;
};

Tables& TablesOf() {
  static auto* tables = new Tables;
  return *tables;
}

// The caller holds the lock. The map is ordered by handle, so a name needs a scan, which ignores
// case.
HMODULE FindTable(Tables& tables, std::u16string_view name) {
  for (const auto& [handle, table] : tables.tables) {
    if (EqualsNoCase(table.name, name)) return reinterpret_cast<HMODULE>(handle);
  }
  return nullptr;
}

// A handle some table was given, kept by a caller after the table was replaced or removed: it
// must never reach dlsym, dlclose or dlinfo.
bool IsTableHandle(const Tables& tables, HMODULE module) {
  const auto handle = reinterpret_cast<UINT_PTR>(module);
  // After two registrations next is 0x7F000020. Then 0x7F000010 passes even if its table is gone,
  // 0x7F000008 fails on the step and 0x7F000020 on the upper bound. This works only while next
  // never goes back.
  return handle >= kFirstTableHandle && handle < tables.next && (handle - kFirstTableHandle) % kTableHandleStep == 0;
}

std::string ProgramPath() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  // readlink writes no final zero and answers the length, so the string is cut to it; a failure
  // leaves it empty.
  path.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return path;
}

}  // namespace

void RegisterModuleFunctions(const String& moduleName, std::map<std::string, FARPROC> functions) {
  Tables& tables = TablesOf();
  std::lock_guard guard(tables.lock);
  if (HMODULE existing = FindTable(tables, moduleName)) {
    tables.tables.erase(reinterpret_cast<UINT_PTR>(existing));
  }
  // A replacement gets a new handle. Callers that kept the old one then get ERROR_MOD_NOT_FOUND
  // from GetProcAddress and must load the module again.
  tables.tables.emplace(tables.next, FunctionTable{moduleName, std::move(functions)});
  tables.next += kTableHandleStep;
}

void UnregisterModuleFunctions(const String& moduleName) {
  Tables& tables = TablesOf();
  std::lock_guard guard(tables.lock);
  if (HMODULE existing = FindTable(tables, moduleName)) {
    tables.tables.erase(reinterpret_cast<UINT_PTR>(existing));
  }
}

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE, DWORD) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  {
    Tables& tables = TablesOf();
    std::lock_guard guard(tables.lock);
    // Loading a table again answers the same handle; no count of loads is kept.
    if (HMODULE table = FindTable(tables, fileName)) return table;
  }
  // RTLD_NOW makes a library with unresolved functions fail here, not at some later call.
  // RTLD_LOCAL keeps its symbols out of the lookups of libraries loaded afterwards.
  void* library = ::dlopen(StringToUtf8(fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) SetLastError(ERROR_MOD_NOT_FOUND);
  return static_cast<HMODULE>(library);
}

HMODULE LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags) {
  // A null name becomes an empty one, which LoadLibraryExW refuses with ERROR_INVALID_PARAMETER.
  const String wide = Utf8ToString(fileName ? fileName : "");
  return LoadLibraryExW(wide.c_str(), file, flags);
}

HMODULE LoadLibraryA(LPCSTR fileName) { return LoadLibraryExA(fileName, nullptr, 0); }

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  {
    Tables& tables = TablesOf();
    std::lock_guard guard(tables.lock);
    const auto table = tables.tables.find(reinterpret_cast<UINT_PTR>(module));
    if (table != tables.tables.end()) {
      const auto function = table->second.functions.find(procName);
      if (function != table->second.functions.end()) return function->second;
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
    if (IsTableHandle(tables, module)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
  }
  // Null is kept from dlsym because glibc takes a null handle as RTLD_DEFAULT and would search the
  // whole program.
  void* symbol = module ? ::dlsym(module, procName) : nullptr;
  if (!symbol) SetLastError(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  {
    Tables& tables = TablesOf();
    std::lock_guard guard(tables.lock);
    // Freeing does not unregister: the table stays loadable until UnregisterModuleFunctions or a
    // replacement.
    if (IsTableHandle(tables, module)) return TRUE;  // a table, or one since replaced: nothing to close
  }
  if (!module || ::dlclose(module) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  std::string path;
  if (!module) {
    path = ProgramPath();
  } else {
    bool isTable = false;  // registered functions have no file
    {
      Tables& tables = TablesOf();
      std::lock_guard guard(tables.lock);
      isTable = IsTableHandle(tables, module);
    }
    link_map* map = nullptr;
    if (isTable || ::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    path = map->l_name;
  }
  const String wide = Utf8ToString(path);
  // There is no room even for the final zero, and size - 1 below would wrap around.
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Windows cuts the path to the buffer and answers its size when it does not fit.
  const DWORD copied = std::min<DWORD>(static_cast<DWORD>(wide.size()), size - 1);
  // A path of 10 units with size 8 gives 7 units and a zero, and the answer is 8 with
  // ERROR_INSUFFICIENT_BUFFER. With size 11 it fits and the answer is 10.
  std::copy_n(wide.begin(), copied, fileName);
  fileName[copied] = 0;
  if (copied < wide.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return copied;
}

String GetProgramFolder() {
  const std::string path = ProgramPath();
  // "/opt/app/run" gives "/opt/app/". For an empty path, npos + 1 wraps to 0 and the result is
  // empty.
  return Utf8ToString(path.substr(0, path.find_last_of('/') + 1));
}
