/*
 * Derives a class's bare name from its runtime type.
 */
#include "platform/vcl/rtl/SysObject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/win/WinStrings.h"

String TObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle returns memory from malloc, so free must release it.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Keeps only what follows the last ::, dropping namespaces and enclosing classes.
  if (auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
  return Utf8ToString(name);
}
