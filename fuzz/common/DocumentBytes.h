#pragma once
// An input as the DOM loads a file's bytes: a byte array in a variant, so that a target reads a
// document from memory instead of a file.

#include <algorithm>
#include <cstddef>

#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

inline Variant DocumentBytes(const unsigned char* data, std::size_t size) {
  Variant bytes;
  bytes.vt = VT_ARRAY | VT_UI1;
  bytes.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(size));
  std::copy_n(data, size, static_cast<unsigned char*>(bytes.parray->pvData));
  return bytes;
}
