#pragma once
// VARIANT: the tagged value of OLE Automation, with Windows' type codes and layout, and the
// functions that initialise, free, copy and coerce it.

#include <concepts>

#include "platform/com/Dispatch.h"

struct SAFEARRAY;

using VARTYPE = USHORT;
// A 16-bit boolean, -1 for true. A type of its own, so that type descriptions tell it from SHORT.
enum VARIANT_BOOL : SHORT {};
using FLOAT = float;
using DOUBLE = double;
using DATE = double;  // days since 30 December 1899, the fraction being the time of day

constexpr VARIANT_BOOL VARIANT_TRUE = static_cast<VARIANT_BOOL>(-1);
constexpr VARIANT_BOOL VARIANT_FALSE = static_cast<VARIANT_BOOL>(0);
constexpr VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// Currency: a 64-bit integer scaled by 10,000.
union CY {
  struct {
    ULONG Lo;
    LONG Hi;
  };
  LONGLONG int64;
};

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_PTR = 26,
  VT_SAFEARRAY = 27,
  VT_USERDEFINED = 29,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    CY* pcyVal;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    CHAR* pcVal;
    USHORT* puiVal;
    ULONG* pulVal;
    ULONGLONG* pullVal;
    INT* pintVal;
    UINT* puintVal;
    void* byref;
  };
};
using LPVARIANT = VARIANT*;

// Flags of VariantChangeType(Ex).
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
constexpr USHORT VARIANT_ALPHABOOL = 0x02;
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
constexpr USHORT VARIANT_LOCALBOOL = 0x10;

void VariantInit(VARIANT* value);
// Frees what the value owns (text, array, interface reference) and makes it VT_EMPTY.
HRESULT VariantClear(VARIANT* value);
// A deep copy: text and arrays are duplicated, interfaces gain a reference.
HRESULT VariantCopy(VARIANT* destination, const VARIANT* source);
// As VariantCopy, but a VT_BYREF source is copied as the value it points to.
HRESULT VariantCopyInd(VARIANT* destination, const VARIANT* source);
// Coerces by OLE Automation's rules; numbers in text follow the user's locale.
HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags, VARTYPE type);
HRESULT VariantChangeTypeEx(VARIANT* destination, const VARIANT* source, LCID locale,
                            USHORT flags, VARTYPE type);

// An owning VARIANT: cleared when it goes, deep-copied when copied.
class Variant : public VARIANT {
 public:
  Variant() { VariantInit(this); }
  Variant(LONG value);
  Variant(DOUBLE value);
  // Exactly bool: a pointer or a text literal must not turn into VT_BOOL.
  template <typename T>
    requires std::same_as<T, bool>
  Variant(T value) : Variant() {
    vt = VT_BOOL;
    boolVal = ToVariantBool(value);
  }
  Variant(std::u16string_view text);
  Variant(const char16_t* text);  // null gives an empty text
  Variant(IDispatch* object);
  Variant(IUnknown* object);
  Variant(const Variant& other);
  Variant(const VARIANT& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant() { VariantClear(this); }

  // The address for an out parameter; what was held is cleared first.
  VARIANT* ReleaseAndGetAddressOf() {
    VariantClear(this);
    return this;
  }
  // Gives the value to the caller and leaves this empty.
  VARIANT Detach();
};
