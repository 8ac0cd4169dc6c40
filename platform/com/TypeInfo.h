/*
 * Declares the contract through which a caller learns at run time what a COM interface offers. A
 * caller gets an ITypeLib from LoadTypeLib or CreateTypeLib, asks it for an ITypeInfo by index or
 * GUID, and can go back through GetContainingTypeLib. Attribute and function descriptors come out
 * as pointers and are handed back through the matching Release method of the object that gave
 * them. LoadTypeLib depends on an earlier RegisterModuleTypeLibrary for the same path that has not
 * since been forgotten.
 */
#pragma once
// ITypeLib and ITypeInfo served from a TypeLibraryDescription, and LoadTypeLib of a module path.

#include "platform/com/TypeDescription.h"

enum TYPEKIND { TKIND_ENUM, TKIND_RECORD, TKIND_MODULE, TKIND_INTERFACE, TKIND_DISPATCH, TKIND_COCLASS };
// Each kind is a separate bit, so several fit in one flags word: 2 | 4 = 6 covers both reading and
// writing a property.
enum INVOKEKIND { INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4, INVOKE_PROPERTYPUTREF = 8 };
enum FUNCKIND { FUNC_VIRTUAL, FUNC_PUREVIRTUAL, FUNC_NONVIRTUAL, FUNC_STATIC, FUNC_DISPATCH };

constexpr WORD TYPEFLAG_FCANCREATE = 0x2;
constexpr WORD TYPEFLAG_FDUAL = 0x40;
constexpr WORD TYPEFLAG_FOLEAUTOMATION = 0x100;
constexpr WORD TYPEFLAG_FDISPATCHABLE = 0x1000;
constexpr MEMBERID MEMBERID_NIL = DISPID_UNKNOWN;

using HREFTYPE = DWORD;

struct TYPEDESC {
  // Only the type code is kept. There is no nested description, so VT_PTR does not tell what is
  // pointed to.
  VARTYPE vt;
};
struct PARAMDESC {
  void* pparamdescex;
  USHORT wParamFlags;
};
struct ELEMDESC {
  TYPEDESC tdesc;
  PARAMDESC paramdesc;
};

struct TYPEATTR {
  GUID guid;
  LCID lcid;
  TYPEKIND typekind;
  WORD cFuncs;
  WORD cVars;
  WORD cImplTypes;
  WORD wTypeFlags;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
};

struct FUNCDESC {
  MEMBERID memid;
  FUNCKIND funckind;
  INVOKEKIND invkind;
  SHORT cParams;
  SHORT cParamsOpt;
  SHORT oVft;
  ELEMDESC* lprgelemdescParam;
  ELEMDESC elemdescFunc;
  WORD wFuncFlags;
};

struct TLIBATTR {
  GUID guid;
  LCID lcid;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  WORD wLibFlags;
};

// Declared ahead because the two interfaces name each other in their methods.
struct ITypeLib;

// The order of the virtual functions fixes the vtable layout, so inserting or moving one breaks
// callers that are not rebuilt.
struct ITypeInfo : IUnknown {
  static constexpr IID Iid = MakeGuid("{00020401-0000-0000-C000-000000000046}");
  virtual HRESULT GetTypeAttr(TYPEATTR** attributes) = 0;
  virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** function) = 0;
  virtual HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) = 0;
  // The reference is a handle, not an interface pointer: it is turned into an ITypeInfo by
  // GetRefTypeInfo.
  virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* reference) = 0;
  virtual HRESULT GetImplTypeFlags(UINT index, INT* flags) = 0;
  virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) = 0;
  virtual HRESULT Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* exception, UINT* argError) = 0;
  virtual HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString, DWORD* helpContext,
                                   BSTR* helpFile) = 0;
  virtual HRESULT GetRefTypeInfo(HREFTYPE reference, ITypeInfo** typeInfo) = 0;
  virtual HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) = 0;
  virtual void ReleaseTypeAttr(TYPEATTR* attributes) = 0;
  virtual void ReleaseFuncDesc(FUNCDESC* function) = 0;

 protected:
  // Protected, so that nobody can delete through the interface; an object's life ends through
  // Release.
  ~ITypeInfo() = default;
};

struct ITypeLib : IUnknown {
  static constexpr IID Iid = MakeGuid("{00020402-0000-0000-C000-000000000046}");
  virtual UINT GetTypeInfoCount() = 0;
  virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** typeInfo) = 0;
  virtual HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) = 0;
  virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** typeInfo) = 0;
  virtual HRESULT GetLibAttr(TLIBATTR** attributes) = 0;
  // index -1 describes the library itself.
  virtual HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext,
                                   BSTR* helpFile) = 0;
  virtual void ReleaseTLibAttr(TLIBATTR* attributes) = 0;

 protected:
  ~ITypeLib() = default;
};

inline constexpr IID IID_ITypeInfo = ITypeInfo::Iid;
inline constexpr IID IID_ITypeLib = ITypeLib::Iid;

// Type information of one interface, inside `library` when one is given.
HRESULT CreateTypeInfo(const InterfaceDescription& description, ITypeInfo** typeInfo,
                       const TypeLibraryDescription* library = nullptr);
HRESULT CreateTypeLib(const TypeLibraryDescription& description, ITypeLib** library);

// Makes `description` the type library of the module file `path` (done by the server module).
void RegisterModuleTypeLibrary(const String& path, const TypeLibraryDescription& description);
// Forgets the type library of `path` (its module is being unloaded).
void ForgetModuleTypeLibrary(const String& path);
// The type library of a module registered in this process; TYPE_E_CANTLOADLIBRARY otherwise.
HRESULT LoadTypeLib(LPCOLESTR path, ITypeLib** library);
