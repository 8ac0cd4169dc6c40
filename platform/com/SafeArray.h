#pragma once
// SAFEARRAY: the self-describing arrays of OLE Automation, with Windows' layout and functions.
//
// Bounds are passed to SafeArrayCreate from the first dimension on; the first dimension varies
// fastest in memory, so element (i0, i1, i2) lies at i0 + n0 * (i1 + n1 * i2). Dimension numbers
// of GetLBound/GetUBound count from 1. Sizes are checked for overflow; arrays larger than
// kSafeArrayMaxBytes are not created (null, which callers report as E_OUTOFMEMORY). The memory of
// large arrays is kept for reuse when they are destroyed (platform/com/ArrayData.h).

#include "platform/com/Variant.h"

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

// Windows keeps the bounds from the last dimension to the first: rgsabound[0] is the last.
struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
};
using LPSAFEARRAY = SAFEARRAY*;

constexpr USHORT FADF_AUTO = 0x0001;
constexpr USHORT FADF_STATIC = 0x0002;
constexpr USHORT FADF_EMBEDDED = 0x0004;
constexpr USHORT FADF_FIXEDSIZE = 0x0010;
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

inline constexpr unsigned long long kSafeArrayMaxBytes = 1ull << 30;

SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements);
// A vector of plain values (not text, references or variants) for data that is written once and
// then only read, such as a stream of byte arrays handed from thread to thread. Its elements are
// not cleared: the creator fills them through pvData before anyone else sees the array. Copies
// made by SafeArrayCopy share its data instead of duplicating it, so write the data of such an
// array, or of a copy, only through SafeArrayLock, SafeArrayAccessData, SafeArrayPtrOfIndex or
// SafeArrayPutElement: they give the array data of its own first. Null for other types.
SAFEARRAY* SafeArrayCreateVectorShareable(VARTYPE type, LONG lowerBound, ULONG elements);
// As SafeArrayCreate for plain values, but the elements are not cleared: for a creator that
// writes every one of them before the array is read, such as a decoded picture. Null for other
// types.
SAFEARRAY* SafeArrayCreateUncleared(VARTYPE type, UINT dims, const SAFEARRAYBOUND* bounds);
// Frees the elements' text, references and variants, then the array; refused while locked.
HRESULT SafeArrayDestroy(SAFEARRAY* array);

UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);

HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);
// Locks the array and gives its data; SafeArrayUnaccessData unlocks it.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
// The address of one element; `indices` holds one index per dimension, first dimension first.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** element);

// Copies the element out: text, variants and references are duplicated for the caller.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);
// Stores a copy; for VT_BSTR, VT_UNKNOWN and VT_DISPATCH `value` is the BSTR or pointer itself.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* value);

// A deep copy; the copy of an unlocked shareable array shares its data.
HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy);
// Changes the last dimension's bounds, keeping the elements that remain.
HRESULT SafeArrayRedim(SAFEARRAY* array, const SAFEARRAYBOUND* lastBound);
