// Test helpers for in-process server libraries: the library loaded as the runtime loads it, its
// classes hive with the library's own location folded out, and an outer object that aggregates.
#pragma once

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/com/Com.h"
#include "platform/com/ObjectWithSite.h"

namespace comtest {

// Loaded once and kept, as the COM runtime keeps the libraries it loads.
class ServerLibrary {
 public:
  explicit ServerLibrary(const char* path) : path_(path), module_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}

  bool Loaded() const { return module_ != nullptr; }
  template <typename F>
  F* Export(const char* name) const {
    return reinterpret_cast<F*>(dlsym(module_, name));
  }
  HRESULT CanUnloadNow() const { return Export<HRESULT()>("DllCanUnloadNow")(); }

  ComPtr<IClassFactory> Factory(REFCLSID clsid) const {
    ComPtr<IClassFactory> factory;
    Export<HRESULT(REFCLSID, REFIID, void**)>("DllGetClassObject")(
        clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.GetAddressOf()));
    return factory;
  }
  template <typename I>
  ComPtr<I> Create(REFCLSID clsid) const {
    ComPtr<I> object;
    if (ComPtr<IClassFactory> factory = Factory(clsid))
      factory->CreateInstance(nullptr, I::Iid, reinterpret_cast<void**>(object.GetAddressOf()));
    return object;
  }

  // The absolute path, as registration writes it.
  std::string ResolvedPath() const {
    char resolved[PATH_MAX];
    return realpath(path_, resolved) != nullptr ? resolved : path_;
  }

 private:
  const char* path_;
  void* module_;
};

inline std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The classes hive of a registry folder, with the library's path and folder written as %MODULE%
// and %FOLDER%, so that it compares with a file kept in the source tree.
inline std::string ClassesHive(const std::filesystem::path& registryFolder, const std::string& libraryPath) {
  std::string text = ReadFileText(registryFolder / "HKEY_CLASSES_ROOT.reg");
  ReplaceAll(text, libraryPath, "%MODULE%");
  ReplaceAll(text, libraryPath.substr(0, libraryPath.rfind('/')), "%FOLDER%");
  return text;
}

// An outer object that aggregates a server's object and hands out its interfaces as its own.
class AggregatingOuter final : public ComClass<AggregatingOuter, IObjectWithSite> {
 public:
  HRESULT SetSite(IUnknown*) override { return S_OK; }
  HRESULT GetSite(REFIID, void**) override { return E_NOTIMPL; }
  HRESULT QueryOtherInterface(REFIID riid, void** object) {
    return inner ? inner->QueryInterface(riid, object) : E_NOINTERFACE;
  }
  ComPtr<IUnknown> inner;
};

}  // namespace comtest
