/*
 * Serves ITypeInfo and ITypeLib straight from the descriptions, without a .tlb file. A TypeInfo
 * stands for either an interface or a coclass, and its methods branch on which pointer is set; a
 * TypeLib hands out such objects by index or GUID. Both keep pointers into the descriptions and a
 * hold on the server library containing them. RegisterModuleTypeLibrary files a description under
 * its module's path, and LoadTypeLib looks it up there. Name lookup and calls go on to the
 * dispatch functions.
 */
#include "platform/com/TypeInfo.h"

#include <map>
#include <mutex>

#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ServerLibraries.h"

namespace {

// A null `out` means the caller does not want this text and counts as success; otherwise the
// caller gets a new BSTR to free.
HRESULT GiveText(const std::u16string& text, BSTR* out) {
  if (out == nullptr) return S_OK;
  *out = SysAllocString(text);
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

INVOKEKIND InvokeKindOf(MemberKind kind) {
  switch (kind) {
    case MemberKind::PropertyGet: return INVOKE_PROPERTYGET;
    case MemberKind::PropertyPut: return INVOKE_PROPERTYPUT;
    case MemberKind::PropertyPutRef: return INVOKE_PROPERTYPUTREF;
    default: return INVOKE_FUNC;
  }
}

class TypeInfo final : public ComClass<TypeInfo, ITypeInfo> {
 public:
  static constexpr bool kAggregatable = false;

  // Create leaves these pointers null; the creating function then sets interface or coclass, never
  // both, before handing the object out. The library may stay null for an interface described on
  // its own.
  const InterfaceDescription* interface = nullptr;
  const CoclassDescription* coclass = nullptr;
  const TypeLibraryDescription* library = nullptr;
  ServerLibraryHold hold;  // of the library whose descriptions these are

  HRESULT GetTypeAttr(TYPEATTR** attributes) override {
    if (attributes == nullptr) return E_POINTER;
    auto* a = new TYPEATTR{};
    a->lcid = library != nullptr ? library->lcid : 0x409;
    if (library != nullptr) {
      a->wMajorVerNum = library->majorVersion;
      a->wMinorVerNum = library->minorVersion;
    }
    if (coclass != nullptr) {
      a->guid = coclass->clsid;
      a->typekind = TKIND_COCLASS;
      a->cImplTypes = static_cast<WORD>(coclass->interfaces.size());
      a->wTypeFlags = TYPEFLAG_FCANCREATE;
    } else {
      a->guid = interface->iid;
      // A dual interface reports TKIND_DISPATCH, as a dispinterface does; TYPEFLAG_FDUAL below is
      // what tells them apart.
      a->typekind = interface->kind == InterfaceKind::Custom ? TKIND_INTERFACE : TKIND_DISPATCH;
      a->cFuncs = static_cast<WORD>(interface->members.size());
      a->cImplTypes = 1;
      if (interface->kind == InterfaceKind::Dual)
        a->wTypeFlags = TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;
      else if (interface->kind == InterfaceKind::Dispinterface)
        a->wTypeFlags = TYPEFLAG_FDISPATCHABLE;
    }
    *attributes = a;
    return S_OK;
  }
  void ReleaseTypeAttr(TYPEATTR* attributes) override { delete attributes; }

  HRESULT GetFuncDesc(UINT index, FUNCDESC** function) override {
    if (function == nullptr) return E_POINTER;
    *function = nullptr;
    if (interface == nullptr || index >= interface->members.size())
      return TYPE_E_ELEMENTNOTFOUND;
    const MemberDescription& m = interface->members[index];
    auto* f = new FUNCDESC{};
    f->memid = m.dispId;
    f->funckind = interface->kind == InterfaceKind::Dispinterface ? FUNC_DISPATCH : FUNC_PUREVIRTUAL;
    f->invkind = InvokeKindOf(m.kind);
    // The retval counts as a parameter here, since params lists it last: two arguments and a
    // retval give 3.
    f->cParams = static_cast<SHORT>(m.params.size());
    f->cParamsOpt = static_cast<SHORT>(m.OptionalCount());
    // The offset counts seven slots ahead of the members, three for IUnknown and four for
    // IDispatch. With 8-byte pointers member 0 is at 56 and member 2 at 72.
    f->oVft = static_cast<SHORT>((7 + index) * sizeof(void*));
    // One element more than there are parameters, so a member without any still has an array. It
    // is allocated apart from the FUNCDESC, and ReleaseFuncDesc has to free both.
    f->lprgelemdescParam = new ELEMDESC[m.params.size() + 1]{};
    for (std::size_t i = 0; i < m.params.size(); ++i)
      f->lprgelemdescParam[i] = {{m.params[i].type}, {nullptr, m.params[i].flags}};
    f->elemdescFunc.tdesc.vt =
        interface->kind == InterfaceKind::Dispinterface ? VT_VOID : VT_HRESULT;
    *function = f;
    return S_OK;
  }
  void ReleaseFuncDesc(FUNCDESC* function) override {
    if (function == nullptr) return;
    delete[] function->lprgelemdescParam;
    delete function;
  }

  // The first member with this DISPID answers, its own name first and then its parameters' names
  // in order. With three parameters and maxNames 2 the caller gets the member's name and one
  // parameter's, and count is 2. The caller frees the strings.
  HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) override {
    if (names == nullptr || count == nullptr) return E_POINTER;
    *count = 0;
    if (interface == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    for (const MemberDescription& m : interface->members) {
      if (m.dispId != id) continue;
      if (maxNames > 0) names[(*count)++] = SysAllocString(m.name);
      for (const ParamDescription& p : m.params)
        if (*count < maxNames) names[(*count)++] = SysAllocString(p.name);
      return S_OK;
    }
    return TYPE_E_ELEMENTNOTFOUND;
  }

  // The reference is no more than the position in the coclass's interface list, so it means
  // something only to GetRefTypeInfo for the same coclass.
  HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* reference) override {
    if (reference == nullptr) return E_POINTER;
    if (coclass == nullptr || index >= coclass->interfaces.size()) return TYPE_E_ELEMENTNOTFOUND;
    *reference = index;
    return S_OK;
  }
  HRESULT GetImplTypeFlags(UINT index, INT* flags) override {
    if (flags == nullptr) return E_POINTER;
    if (coclass == nullptr || index >= coclass->interfaces.size()) return TYPE_E_ELEMENTNOTFOUND;
    *flags = coclass->interfaces[index].flags;
    return S_OK;
  }
  HRESULT GetRefTypeInfo(HREFTYPE reference, ITypeInfo** typeInfo) override {
    if (typeInfo == nullptr) return E_POINTER;
    *typeInfo = nullptr;
    if (coclass == nullptr || reference >= coclass->interfaces.size())
      return TYPE_E_ELEMENTNOTFOUND;
    return CreateTypeInfo(*coclass->interfaces[reference].description, typeInfo, library);
  }

  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
    if (interface == nullptr) return DISP_E_UNKNOWNNAME;
    return DispatchGetIDsOfNames(*interface, names, count, ids);
  }
  // `instance` must point to the described interface of an object, as a void pointer carries no
  // type to check.
  HRESULT Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override {
    if (instance == nullptr) return E_INVALIDARG;
    if (interface == nullptr) return DISP_E_MEMBERNOTFOUND;
    return DispatchInvoke(*interface, instance, id, LOCALE_USER_DEFAULT, flags, params, result,
                          exception, argError);
  }

  // MEMBERID_NIL asks for the type itself, and a coclass has texts for nothing else. For a member
  // only the name is known: docString is set to null and the call can still succeed.
  HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString, DWORD* helpContext,
                           BSTR* helpFile) override {
    if (helpContext != nullptr) *helpContext = 0;
    if (helpFile != nullptr) *helpFile = nullptr;
    if (id == MEMBERID_NIL) {
      const std::u16string& own = coclass != nullptr ? coclass->name : interface->name;
      const std::u16string& help = coclass != nullptr ? coclass->helpString : interface->helpString;
      const HRESULT hr = GiveText(own, name);
      return FAILED(hr) ? hr : GiveText(help, docString);
    }
    if (interface != nullptr)
      for (const MemberDescription& m : interface->members)
        if (m.dispId == id) {
          if (docString != nullptr) *docString = nullptr;
          return GiveText(m.name, name);
        }
    return TYPE_E_ELEMENTNOTFOUND;
  }

  HRESULT GetContainingTypeLib(ITypeLib** containing, UINT* index) override {
    if (containing == nullptr) return E_POINTER;
    *containing = nullptr;
    if (library == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    if (index != nullptr) {
      *index = 0;
      // Uses the numbering of TypeLib::GetTypeInfo, interfaces first and coclasses after them:
      // with three interfaces the second coclass is 3 + 1 = 4. A type the library does not list
      // keeps 0.
      for (UINT i = 0; i < library->interfaces.size(); ++i)
        if (library->interfaces[i] == interface) *index = i;
      for (UINT i = 0; i < library->coclasses.size(); ++i)
        if (library->coclasses[i] == coclass)
          *index = static_cast<UINT>(library->interfaces.size()) + i;
    }
    return CreateTypeLib(*library, containing);
  }
};

class TypeLib final : public ComClass<TypeLib, ITypeLib> {
 public:
  static constexpr bool kAggregatable = false;

  const TypeLibraryDescription* library = nullptr;
  ServerLibraryHold hold;

  UINT GetTypeInfoCount() override {
    return static_cast<UINT>(library->interfaces.size() + library->coclasses.size());
  }
  HRESULT GetTypeInfo(UINT index, ITypeInfo** typeInfo) override {
    if (typeInfo == nullptr) return E_POINTER;
    *typeInfo = nullptr;
    const std::size_t interfaces = library->interfaces.size();
    if (index < interfaces) return CreateTypeInfo(*library->interfaces[index], typeInfo, library);
    // The index is at least `interfaces` here, so the unsigned subtraction cannot wrap. With 3
    // interfaces and 2 coclasses, index 4 is coclass 1 and index 5 is refused.
    if (index - interfaces >= library->coclasses.size()) return TYPE_E_ELEMENTNOTFOUND;
    return CreateCoclassInfo(*library->coclasses[index - interfaces], typeInfo);
  }
  HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override {
    if (kind == nullptr) return E_POINTER;
    const std::size_t interfaces = library->interfaces.size();
    if (index < interfaces) {
      *kind = library->interfaces[index]->kind == InterfaceKind::Custom ? TKIND_INTERFACE
                                                                        : TKIND_DISPATCH;
      return S_OK;
    }
    if (index - interfaces >= library->coclasses.size()) return TYPE_E_ELEMENTNOTFOUND;
    *kind = TKIND_COCLASS;
    return S_OK;
  }
  HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** typeInfo) override {
    if (typeInfo == nullptr) return E_POINTER;
    *typeInfo = nullptr;
    for (const InterfaceDescription* i : library->interfaces)
      if (i->iid == guid) return CreateTypeInfo(*i, typeInfo, library);
    for (const CoclassDescription* c : library->coclasses)
      if (c->clsid == guid) return CreateCoclassInfo(*c, typeInfo);
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetLibAttr(TLIBATTR** attributes) override {
    if (attributes == nullptr) return E_POINTER;
    *attributes = new TLIBATTR{library->libid, library->lcid, library->majorVersion,
                               library->minorVersion, 0};
    return S_OK;
  }
  void ReleaseTLibAttr(TLIBATTR* attributes) override { delete attributes; }
  HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext,
                           BSTR* helpFile) override {
    // An index of -1 asks for the library itself. Any other negative one becomes a huge UINT, -2
    // for instance 4294967294, and GetTypeInfo refuses it.
    if (index == -1) {
      if (helpContext != nullptr) *helpContext = 0;
      if (helpFile != nullptr) *helpFile = nullptr;
      const HRESULT hr = GiveText(library->name, name);
      return FAILED(hr) ? hr : GiveText(library->helpString, docString);
    }
    ComPtr<ITypeInfo> info;
    const HRESULT hr = GetTypeInfo(static_cast<UINT>(index), info.GetAddressOf());
    if (FAILED(hr)) return hr;
    return info->GetDocumentation(MEMBERID_NIL, name, docString, helpContext, helpFile);
  }

 private:
  // The coclass counterpart of CreateTypeInfo. Its callers have already checked and cleared
  // `typeInfo`.
  HRESULT CreateCoclassInfo(const CoclassDescription& coclass, ITypeInfo** typeInfo) {
    ComPtr<TypeInfo> info;
    const HRESULT hr = TypeInfo::Create(info);
    if (FAILED(hr)) return hr;
    info->coclass = &coclass;
    info->library = library;
    info->hold = ServerLibraryHold(library);
    *typeInfo = info.Detach();
    return S_OK;
  }
};

// Guards the map from Modules(); callers take it before they call that function.
std::mutex modulesLock;
std::map<String, const TypeLibraryDescription*>& Modules() {
  static std::map<String, const TypeLibraryDescription*> modules;
  return modules;
}

}  // namespace

HRESULT CreateTypeInfo(const InterfaceDescription& description, ITypeInfo** typeInfo,
                       const TypeLibraryDescription* library) {
  if (typeInfo == nullptr) return E_POINTER;
  *typeInfo = nullptr;
  ComPtr<TypeInfo> info;
  const HRESULT hr = TypeInfo::Create(info);
  if (FAILED(hr)) return hr;
  info->interface = &description;
  info->library = library;
  // The hold is found from an address inside the server library; an interface described without a
  // type library gives its own address instead. Without the hold the pointers set above would
  // dangle once that library unloads.
  info->hold = ServerLibraryHold(library != nullptr ? static_cast<const void*>(library)
                                                    : static_cast<const void*>(&description));
  *typeInfo = info.Detach();
  return S_OK;
}

HRESULT CreateTypeLib(const TypeLibraryDescription& description, ITypeLib** library) {
  if (library == nullptr) return E_POINTER;
  *library = nullptr;
  ComPtr<TypeLib> created;
  const HRESULT hr = TypeLib::Create(created);
  if (FAILED(hr)) return hr;
  created->library = &description;
  created->hold = ServerLibraryHold(&description);
  *library = created.Detach();
  return S_OK;
}

void RegisterModuleTypeLibrary(const String& path, const TypeLibraryDescription& description) {
  std::lock_guard guard(modulesLock);
  // Keeps the pointer and not a copy, so the entry has to be removed with ForgetModuleTypeLibrary
  // before the description goes away. A second registration for the same path replaces the first.
  Modules()[path] = &description;
}

void ForgetModuleTypeLibrary(const String& path) {
  std::lock_guard guard(modulesLock);
  Modules().erase(path);
}

HRESULT LoadTypeLib(LPCOLESTR path, ITypeLib** library) {
  if (library == nullptr) return E_POINTER;
  *library = nullptr;
  if (path == nullptr) return E_INVALIDARG;
  const TypeLibraryDescription* description = nullptr;
  {
    std::lock_guard guard(modulesLock);
    // The text must equal the registered path exactly. ServerModule registers what ModulePathOf
    // resolved, and only once its module is ready, so a file merely present on disk is not found.
    const auto found = Modules().find(path);
    if (found != Modules().end()) description = found->second;
  }
  if (description == nullptr) return TYPE_E_CANTLOADLIBRARY;
  return CreateTypeLib(*description, library);
}
