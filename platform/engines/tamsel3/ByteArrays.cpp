/*
 * Copies plain bytes into COM byte arrays and reads such arrays in place: NewByteArray gives its
 * caller an array to destroy, while ByteArrayView only locks one, which must outlive the view.
 */
#include "platform/engines/tamsel3/ByteArrays.h"

#include <cstring>
#include <limits>

namespace tamsel3 {

SAFEARRAY* NewByteArray(std::span<const uint8_t> bytes) {
  if (bytes.size() > std::numeric_limits<ULONG>::max()) return nullptr;
  // Filled here before anyone sees it, so it need not be cleared first.
  SAFEARRAY* array = SafeArrayCreateVectorShareable(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (array == nullptr || bytes.empty()) return array;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) {
    SafeArrayDestroy(array);
    return nullptr;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  SafeArrayUnaccessData(array);
  return array;
}

ByteArrayView::ByteArrayView(SAFEARRAY* array) {
  if (array == nullptr || SafeArrayGetDim(array) != 1 || SafeArrayGetElemsize(array) != 1) return;
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  void* data = nullptr;
  // Bounds are inclusive, so 0 and 3 mean four bytes, and an empty array has its upper bound one
  // below the lower. It then stays unlocked, and the destructor has nothing to release.
  if (upper < lower || FAILED(SafeArrayAccessData(array, &data))) return;
  locked_ = array;
  bytes_ = std::span(static_cast<const uint8_t*>(data),
                     static_cast<size_t>(int64_t{upper} - lower + 1));
}

ByteArrayView::~ByteArrayView() {
  if (locked_ != nullptr) SafeArrayUnaccessData(locked_);
}

}  // namespace tamsel3
