// A second process for the tests: registers or unregisters a server library by its path, or
// creates a class by CLSID or ProgID and calls it by name. Prints the result as "0x%08X".

#include <cstdio>
#include <cstring>

#include "platform/com/Com.h"
#include "platform/win/WinStrings.h"

namespace {

HRESULT CreateAndCall(const String& name) {
  CLSID clsid;
  HRESULT hr = CLSIDFromString(name.c_str(), &clsid);
  if (FAILED(hr)) return hr;
  ComPtr<IDispatch> object;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch,
                        reinterpret_cast<void**>(object.GetAddressOf()));
  if (FAILED(hr)) return hr;
  LPOLESTR member = const_cast<LPOLESTR>(u"ZoomIn");
  DISPID dispid = 0;
  hr = object->GetIDsOfNames(IID_NULL, &member, 1, LOCALE_USER_DEFAULT, &dispid);
  if (FAILED(hr)) return hr;
  DISPPARAMS none{};
  return object->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr,
                        nullptr, nullptr);
}

HRESULT Run(const char* command, const String& argument) {
  if (std::strcmp(command, "register") == 0) return RegisterServerLibrary(argument);
  if (std::strcmp(command, "unregister") == 0) return UnregisterServerLibrary(argument);
  if (std::strcmp(command, "create") == 0) return CreateAndCall(argument);
  return E_INVALIDARG;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  CoInitialize(nullptr);
  const HRESULT hr = Run(argv[1], Utf8ToString(argv[2]));
  CoUninitialize();
  std::printf("0x%08X\n", static_cast<unsigned>(hr));
  return 0;
}
