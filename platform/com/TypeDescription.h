#pragma once
// The declarative description of a type library, in place of MIDL sources and .tlb files:
// the library, its interfaces with their members in slot order, and its coclasses. Type
// information (ITypeLib, ITypeInfo) and the generic IDispatch are served from it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/Variant.h"

enum class MemberKind { Method, PropertyGet, PropertyPut, PropertyPutRef };
enum class InterfaceKind { Dual, Dispinterface, Custom };

// Parameter flags with Windows' values.
constexpr USHORT PARAMFLAG_NONE = 0x00;
constexpr USHORT PARAMFLAG_FIN = 0x01;
constexpr USHORT PARAMFLAG_FOUT = 0x02;
constexpr USHORT PARAMFLAG_FRETVAL = 0x08;
constexpr USHORT PARAMFLAG_FOPT = 0x10;

// How a parameter is written in a description; the type comes from the C++ signature unless
// given (an array's element type, OLE_COLOR as VT_I4, an event's argument types).
struct Param {
  Param(const char16_t* name, VARTYPE type = VT_EMPTY, USHORT flags = PARAMFLAG_NONE)
      : name(name), type(type), flags(flags) {}
  std::u16string name;
  VARTYPE type;
  USHORT flags;
};

struct ParamDescription {
  std::u16string name;
  VARTYPE type;  // VT_BYREF marks a pointer the member writes to
  USHORT flags;  // PARAMFLAG_*
};

struct CallContext;

struct MemberDescription {
  DISPID dispId;
  std::u16string name;
  MemberKind kind;
  std::vector<ParamDescription> params;  // the retval, if any, is the last
  VARTYPE resultType = VT_EMPTY;         // type of the retval, VT_EMPTY when none
  // Calls the member on an object of the interface; empty for dispinterface events.
  std::function<HRESULT(void* object, CallContext& call)> invoke;

  bool HasRetval() const {
    return !params.empty() && (params.back().flags & PARAMFLAG_FRETVAL) != 0;
  }
  UINT ArgumentCount() const { return static_cast<UINT>(params.size() - (HasRetval() ? 1 : 0)); }
  UINT OptionalCount() const;
};

struct InterfaceDescription {
  IID iid;
  std::u16string name;
  std::u16string helpString;
  InterfaceKind kind = InterfaceKind::Dual;
  std::vector<MemberDescription> members;  // in slot order

  // The member with this DISPID and kind, or null.
  const MemberDescription* Find(DISPID dispId, MemberKind kind) const;
  bool Has(DISPID dispId) const;
};

constexpr int IMPLTYPEFLAG_FDEFAULT = 0x1;
constexpr int IMPLTYPEFLAG_FSOURCE = 0x2;

struct CoclassInterface {
  const InterfaceDescription* description;
  int flags;  // IMPLTYPEFLAG_*
};

struct CoclassDescription {
  CLSID clsid;
  std::u16string name;
  std::u16string helpString;
  std::vector<CoclassInterface> interfaces;

  const InterfaceDescription* DefaultInterface() const;
  const InterfaceDescription* DefaultSource() const;
};

struct TypeLibraryDescription {
  GUID libid;
  std::u16string name;
  std::u16string helpString;
  WORD majorVersion = 1;
  WORD minorVersion = 0;
  LCID lcid = 0x409;
  std::vector<const InterfaceDescription*> interfaces;
  std::vector<const CoclassDescription*> coclasses;

  // "1.0"
  String VersionText() const;
};
