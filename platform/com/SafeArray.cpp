/*
 * Implements arrays as two allocations: a descriptor with a hidden prefix in front of it, and a
 * reference-counted data block that several arrays may share. Creation runs through NewArray,
 * which checks sizes, allocates both and joins them. Copying an unlocked shareable array only adds
 * a reference to its block; locking, element addresses and element writes first go through
 * OwnData, which replaces a shared block with a private one. Only types that own nothing can be
 * shareable, so blocks with strings, references or variants have a single owner. The lock count
 * holds off destruction and resizing.
 */
#include "platform/com/SafeArray.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/com/ArrayData.h"

namespace {

// Each descriptor is preceded by this block, which remembers the element type and holds the
// reference to the data.
struct alignas(16) Prefix {
  VARTYPE type;
  ArrayData* data;
};

// Valid only for descriptors made by AllocateDescriptor: a SAFEARRAY built by hand, on the stack
// for example, has no prefix before it.
Prefix* PrefixOf(SAFEARRAY* array) {
  return reinterpret_cast<Prefix*>(reinterpret_cast<char*>(array) - sizeof(Prefix));
}

// Zero marks an unsupported type. NewArray must refuse it before CountElements, which divides by
// this size.
ULONG ElementSize(VARTYPE type) {
  switch (type) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
      return 8;
    case VT_BSTR:
      return sizeof(BSTR);
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(IUnknown*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

USHORT FeaturesOf(VARTYPE type) {
  switch (type) {
    case VT_BSTR:
      return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN:
      return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH:
      return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT:
      return FADF_HAVEVARTYPE | FADF_VARIANT;
    default:
      return FADF_HAVEVARTYPE;
  }
}

VARTYPE TypeOf(SAFEARRAY* array) { return PrefixOf(array)->type; }

ArrayData* DataOf(SAFEARRAY* array) { return PrefixOf(array)->data; }

// Takes over a reference the caller already holds and does not release the previous block. The
// prefix and pvData must change together, since elements are reached through one and the block is
// released through the other.
void AttachData(SAFEARRAY* array, ArrayData* data) {
  PrefixOf(array)->data = data;
  array->pvData = data->Data();
}

// Number of elements, or nullopt-like max when the product overflows the cap.
bool CountElements(UINT dims, const SAFEARRAYBOUND* bounds, ULONG elementSize,
                   unsigned long long& count) {
  count = 1;
  for (UINT i = 0; i < dims; ++i) {
    const unsigned long long n = bounds[i].cElements;
    // Dividing before multiplying keeps the product from overflowing. With the cap at 2^30, bounds
    // of 2^20 and 2^11 are refused because 2^20 exceeds 2^30 / 2^11 = 2^19. An empty dimension is
    // let through and makes the count 0.
    if (n != 0 && count > kSafeArrayMaxBytes / n) return false;
    count *= n;
  }
  // The loop limited the number of elements; this limits their bytes, so 8-byte elements may
  // number at most 2^27.
  return count <= kSafeArrayMaxBytes / elementSize;
}

unsigned long long ElementCount(SAFEARRAY* array) {
  unsigned long long count = 1;
  for (UINT i = 0; i < array->cDims; ++i) count *= array->rgsabound[i].cElements;
  return count;
}

void* ElementAt(SAFEARRAY* array, unsigned long long index) {
  return static_cast<char*>(array->pvData) + index * array->cbElements;
}

// Whether elements of this type own text, references or variants.
bool OwnsResources(VARTYPE type) {
  return type == VT_BSTR || type == VT_UNKNOWN || type == VT_DISPATCH || type == VT_VARIANT;
}

// Frees what elements [first, last) own.
void ClearElements(SAFEARRAY* array, unsigned long long first, unsigned long long last) {
  // The slots keep their stale values, so the caller must drop the range or the whole array
  // afterwards.
  const VARTYPE type = TypeOf(array);
  if (!OwnsResources(type)) return;
  for (unsigned long long i = first; i < last; ++i) {
    void* element = ElementAt(array, i);
    if (type == VT_BSTR) {
      SysFreeString(*static_cast<BSTR*>(element));
    } else if (type == VT_UNKNOWN || type == VT_DISPATCH) {
      if (auto* object = *static_cast<IUnknown**>(element)) object->Release();
    } else if (type == VT_VARIANT) {
      VariantClear(static_cast<VARIANT*>(element));
    }
  }
}

// Copies element `from` into the uninitialised (zeroed) slot `to`.
HRESULT CopyElement(VARTYPE type, const void* from, void* to, ULONG size) {
  if (type == VT_BSTR) {
    BSTR text = *static_cast<const BSTR*>(from);
    if (text == nullptr) {
      *static_cast<BSTR*>(to) = nullptr;
      return S_OK;
    }
    // Copying by byte length keeps embedded nulls and odd byte counts, which a copy up to the
    // first null would lose.
    BSTR copy = SysAllocStringByteLen(reinterpret_cast<const char*>(text), SysStringByteLen(text));
    if (copy == nullptr) return E_OUTOFMEMORY;
    *static_cast<BSTR*>(to) = copy;
  } else if (type == VT_UNKNOWN || type == VT_DISPATCH) {
    IUnknown* object = *static_cast<IUnknown* const*>(from);
    if (object != nullptr) object->AddRef();
    *static_cast<IUnknown**>(to) = object;
  } else if (type == VT_VARIANT) {
    // VariantCopy clears its target first, so the target must already be a valid variant.
    VariantInit(static_cast<VARIANT*>(to));
    return VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from));
  } else {
    std::memcpy(to, from, size);
  }
  return S_OK;
}

SAFEARRAY* AllocateDescriptor(VARTYPE type, UINT dims) {
  // The struct declares one bound, so the size is taken up to rgsabound and then one bound is
  // added per dimension. The zeroed block starts with no locks and no data.
  const std::size_t bytes =
      sizeof(Prefix) + offsetof(SAFEARRAY, rgsabound) + dims * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<char*>(std::calloc(1, bytes));
  if (block == nullptr) return nullptr;
  reinterpret_cast<Prefix*>(block)->type = type;
  auto* array = reinterpret_cast<SAFEARRAY*>(block + sizeof(Prefix));
  array->cDims = static_cast<USHORT>(dims);
  array->fFeatures = FeaturesOf(type);
  array->cbElements = ElementSize(type);
  return array;
}

void FreeDescriptor(SAFEARRAY* array) { std::free(PrefixOf(array)); }

// A new array; its data is cleared when `clear` is set (always for elements that own resources).
SAFEARRAY* NewArray(VARTYPE type, UINT dims, const SAFEARRAYBOUND* bounds, bool clear,
                    bool shareable) {
  const ULONG size = ElementSize(type);
  // The dimension limit is what the 16-bit cDims can hold; a larger count would be cut off
  // silently.
  if (size == 0 || dims == 0 || dims > 0xFFFF || bounds == nullptr) return nullptr;
  unsigned long long count;
  if (!CountElements(dims, bounds, size, count)) return nullptr;
  SAFEARRAY* array = AllocateDescriptor(type, dims);
  if (array == nullptr) return nullptr;
  // Bounds arrive first dimension first and are stored last first: sizes 2, 3, 4 are kept as 4, 3,
  // 2.
  for (UINT i = 0; i < dims; ++i) array->rgsabound[dims - 1 - i] = bounds[i];
  ArrayData* data = ArrayData::Create(count * size, shareable);
  if (data == nullptr) {
    FreeDescriptor(array);
    return nullptr;
  }
  // Elements that own something must start as zero even when no clearing was asked for: if a copy
  // fails halfway, SafeArrayDestroy walks all the slots and must find empty ones rather than stray
  // pointers.
  if (clear || OwnsResources(type)) std::memset(data->Data(), 0, data->Bytes());
  AttachData(array, data);
  return array;
}

// Gives `array` data of its own before it may be written, so that the arrays sharing its data
// keep seeing it unchanged.
HRESULT OwnData(SAFEARRAY* array) {
  ArrayData* data = DataOf(array);
  if (!data->Shared()) return S_OK;
  ArrayData* own = ArrayData::Create(data->Bytes(), data->Shareable());
  if (own == nullptr) return E_OUTOFMEMORY;
  // A plain byte copy is enough because only elements that own nothing are ever in a shared block.
  // The old reference is given up only after the copy, so a failed allocation leaves the array as
  // it was.
  std::memcpy(own->Data(), data->Data(), data->Bytes());
  data->Release();
  AttachData(array, own);
  return S_OK;
}

// The element's position in the data; `indices` holds one index per dimension.
HRESULT ElementIndex(SAFEARRAY* array, const LONG* indices, unsigned long long& index) {
  if (array == nullptr || indices == nullptr) return E_INVALIDARG;
  unsigned long long offset = 0, stride = 1;
  // The first dimension has stride 1 and each later one the product of the sizes before it. With
  // sizes 3 and 4, lower bounds 1 and 0, indices (2, 3) become positions 1 and 3, giving 1 + 3 * 3
  // = 10.
  for (UINT dim = 0; dim < array->cDims; ++dim) {
    const SAFEARRAYBOUND& b = array->rgsabound[array->cDims - 1 - dim];
    // Subtracted in 64 bits, since a large index minus a negative lower bound can exceed a LONG.
    const long long position = static_cast<long long>(indices[dim]) - b.lLbound;
    if (position < 0 || position >= static_cast<long long>(b.cElements)) return DISP_E_BADINDEX;
    offset += static_cast<unsigned long long>(position) * stride;
    stride *= b.cElements;
  }
  index = offset;
  return S_OK;
}

// The address of an element that may be written.
HRESULT WritableElement(SAFEARRAY* array, const LONG* indices, void** element) {
  unsigned long long index = 0;
  // Indices are checked first, so a bad one does not cost a copy of the data. The address is
  // worked out last, because OwnData may have moved the elements.
  HRESULT hr = ElementIndex(array, indices, index);
  if (SUCCEEDED(hr)) hr = OwnData(array);
  if (FAILED(hr)) return hr;
  *element = ElementAt(array, index);
  return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dims, const SAFEARRAYBOUND* bounds) {
  return NewArray(type, dims, bounds, true, false);
}

SAFEARRAY* SafeArrayCreateVectorShareable(VARTYPE type, LONG lowerBound, ULONG elements) {
  // Sharing would put the same strings or references into two arrays, and each would free them.
  if (OwnsResources(type)) return nullptr;
  const SAFEARRAYBOUND bound{elements, lowerBound};
  return NewArray(type, 1, &bound, false, true);
}

SAFEARRAY* SafeArrayCreateUncleared(VARTYPE type, UINT dims, const SAFEARRAYBOUND* bounds) {
  if (OwnsResources(type)) return nullptr;
  return NewArray(type, dims, bounds, false, false);
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG elements) {
  const SAFEARRAYBOUND bound{elements, lowerBound};
  return SafeArrayCreate(type, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (array == nullptr) return S_OK;
  if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  // Must come before the block is released, as it reads the elements. It need not ask whether the
  // block is shared: for plain values it does nothing.
  ClearElements(array, 0, ElementCount(array));
  DataOf(array)->Release();
  FreeDescriptor(array);
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array == nullptr ? 0 : array->cDims; }

UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array == nullptr ? 0 : array->cbElements; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type) {
  if (array == nullptr || type == nullptr) return E_INVALIDARG;
  *type = TypeOf(array);
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  // Dimensions count from 1 but are stored in reverse: of three, dimension 1 is rgsabound[2] and
  // dimension 3 is rgsabound[0].
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  *bound = array->rgsabound[array->cDims - dim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  // The upper bound is inclusive, so an empty dimension with lower bound 0 reports -1.
  const SAFEARRAYBOUND& b = array->rgsabound[array->cDims - dim];
  *bound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

// A locked array has data of its own, so SafeArrayCopy (which copies a locked array) never shares
// data that the lock's holder may be writing.
HRESULT SafeArrayLock(SAFEARRAY* array) {
  if (array == nullptr) return E_INVALIDARG;
  if (array->cLocks == 0xFFFF) return E_UNEXPECTED;
  // Only the first lock has to separate the data: while any lock is held, SafeArrayCopy duplicates
  // instead of sharing, so the block stays private.
  if (array->cLocks == 0) {
    const HRESULT hr = OwnData(array);
    if (FAILED(hr)) return hr;
  }
  ++array->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
  if (array == nullptr) return E_INVALIDARG;
  if (array->cLocks == 0) return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (data == nullptr) return E_INVALIDARG;
  *data = nullptr;
  if (array == nullptr) return E_INVALIDARG;
  // On failure no lock is held and the caller's pointer stays null, so there must be no matching
  // unaccess call.
  const HRESULT hr = SafeArrayLock(array);
  if (SUCCEEDED(hr)) *data = array->pvData;
  return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

// Takes no lock: the address holds only until the array is resized or destroyed, and a later
// SafeArrayCopy may share the block it points into. Lock the array to keep using the address
// across such calls.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** element) {
  if (element == nullptr) return E_INVALIDARG;
  return WritableElement(array, indices, element);
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value) {
  if (value == nullptr) return E_INVALIDARG;
  unsigned long long index = 0;
  HRESULT hr = ElementIndex(array, indices, index);
  if (FAILED(hr)) return hr;
  const VARTYPE type = TypeOf(array);
  // The caller's variant is treated as uninitialised memory; anything it held is overwritten
  // without being freed.
  if (type == VT_VARIANT) VariantInit(static_cast<VARIANT*>(value));
  return CopyElement(type, ElementAt(array, index), value, array->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* value) {
  void* element;
  HRESULT hr = WritableElement(array, indices, &element);
  if (FAILED(hr)) return hr;
  const VARTYPE type = TypeOf(array);
  if (type == VT_BSTR || type == VT_UNKNOWN || type == VT_DISPATCH) {
    // The caller passes the BSTR or pointer itself.
    alignas(void*) char copy[sizeof(void*)];
    // The new value is duplicated before the old one is freed. A failed copy thus leaves the
    // element intact, and storing an element's own current string or pointer back into it works.
    hr = CopyElement(type, &value, copy, array->cbElements);
    if (FAILED(hr)) return hr;
    if (type == VT_BSTR)
      SysFreeString(*static_cast<BSTR*>(element));
    else if (auto* old = *static_cast<IUnknown**>(element))
      old->Release();
    std::memcpy(element, copy, sizeof copy);
    return S_OK;
  }
  // Checked only here because a null BSTR or pointer is a legal value above and empties the
  // element; other types need an address to read from.
  if (value == nullptr) return E_INVALIDARG;
  if (type == VT_VARIANT)
    return VariantCopy(static_cast<VARIANT*>(element), static_cast<const VARIANT*>(value));
  std::memcpy(element, value, array->cbElements);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy) {
  if (copy == nullptr) return E_INVALIDARG;
  *copy = nullptr;
  if (source == nullptr) return S_OK;
  const VARTYPE type = TypeOf(source);
  const UINT dims = source->cDims;
  // A locked array may be written through the address its lock gave out: it is copied.
  if (DataOf(source)->Shareable() && source->cLocks == 0) {
    SAFEARRAY* result = AllocateDescriptor(type, dims);
    if (result == nullptr) return E_OUTOFMEMORY;
    // Both descriptors store bounds last dimension first, so they are copied without reversing.
    std::copy(source->rgsabound, source->rgsabound + dims, result->rgsabound);
    // This is the new array's own reference, dropped when it is destroyed; AttachData adds none.
    DataOf(source)->AddRef();
    AttachData(result, DataOf(source));
    *copy = result;
    return S_OK;
  }
  SAFEARRAYBOUND bounds[0x100];
  SAFEARRAY* result;
  if (dims <= 0x100) {
    // Turns the stored order back into first dimension first, as NewArray expects and reverses
    // again.
    for (UINT i = 0; i < dims; ++i) bounds[i] = source->rgsabound[dims - 1 - i];
    result = NewArray(type, dims, bounds, false, false);
  } else {
    result = nullptr;
  }
  if (result == nullptr) return E_OUTOFMEMORY;
  const unsigned long long count = ElementCount(source);
  if (!OwnsResources(type)) {
    std::memcpy(result->pvData, source->pvData, count * source->cbElements);
    *copy = result;
    return S_OK;
  }
  for (unsigned long long i = 0; i < count; ++i) {
    const HRESULT hr = CopyElement(type, ElementAt(source, i), ElementAt(result, i),
                                   source->cbElements);
    if (FAILED(hr)) {
      // Frees the elements copied so far; the slots not reached are still zero.
      SafeArrayDestroy(result);
      return hr;
    }
  }
  *copy = result;
  return S_OK;
}

// The last dimension varies slowest, so resizing it only adds or cuts elements at the end and the
// others keep their positions. Going from 3 by 4 to 3 by 2 gives a slice of 3 and a new count of
// 6: elements 0 to 5 stay and 6 to 11 are cleared.
HRESULT SafeArrayRedim(SAFEARRAY* array, const SAFEARRAYBOUND* lastBound) {
  if (array == nullptr || lastBound == nullptr) return E_INVALIDARG;
  if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  if (array->fFeatures & FADF_FIXEDSIZE) return E_INVALIDARG;
  const unsigned long long oldCount = ElementCount(array);
  unsigned long long slice = 1;
  for (UINT i = 1; i < array->cDims; ++i) slice *= array->rgsabound[i].cElements;
  const unsigned long long newElements = lastBound->cElements;
  if (newElements != 0 && slice > kSafeArrayMaxBytes / newElements) return E_OUTOFMEMORY;
  const unsigned long long newCount = slice * newElements;
  if (newCount > kSafeArrayMaxBytes / array->cbElements) return E_OUTOFMEMORY;
  // With an equal count the data stays put and only the bounds change, for example when just the
  // lower bound moves.
  if (newCount != oldCount) {
    ArrayData* old = DataOf(array);
    if (newCount < oldCount) ClearElements(array, newCount, oldCount);
    // A smaller array whose block is its own gives back the tail where it lies.
    const bool shrunk = newCount < oldCount && !old->Shared() && old->Shrink(newCount * array->cbElements);
    ArrayData* resized = shrunk ? nullptr : ArrayData::Create(newCount * array->cbElements, old->Shareable());
    // Growing has changed nothing up to here, so on failure the array is still whole with its old
    // bounds.
    if (resized == nullptr && newCount > oldCount) return E_OUTOFMEMORY;
    // A failed shrink keeps the larger block, which is still valid.
    if (resized != nullptr) {
      const std::size_t kept = std::min(newCount, oldCount) * array->cbElements;
      // Strings, references and variants move as raw bytes and their ownership moves with them, so
      // releasing the old block must not clear its elements. The added tail is zeroed, which reads
      // as empty for every element type.
      std::memcpy(resized->Data(), old->Data(), kept);
      std::memset(static_cast<char*>(resized->Data()) + kept, 0, resized->Bytes() - kept);
      old->Release();
      AttachData(array, resized);
    }
  }
  array->rgsabound[0] = *lastBound;
  return S_OK;
}
