#pragma once
// Audio arrays as COM passes them: one-dimensional VT_UI1 SAFEARRAYs.

#include <cstdint>
#include <span>

#include "platform/com/Com.h"

namespace tamsel3 {

// A new array holding `bytes`; null when it cannot be made.
SAFEARRAY* NewByteArray(std::span<const uint8_t> bytes);

// The bytes of a one-dimensional array of single bytes, locked while the view lives; empty for
// a null array or any other kind.
class ByteArrayView {
 public:
  explicit ByteArrayView(SAFEARRAY* array);
  ~ByteArrayView();
  ByteArrayView(const ByteArrayView&) = delete;
  ByteArrayView& operator=(const ByteArrayView&) = delete;

  std::span<const uint8_t> Bytes() const { return bytes_; }

 private:
  SAFEARRAY* locked_ = nullptr;
  std::span<const uint8_t> bytes_;
};

}  // namespace tamsel3
