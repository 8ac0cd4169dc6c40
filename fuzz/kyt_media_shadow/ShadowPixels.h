#pragma once
// What both shadow targets read from the input: values taken in order (zeros past its end), and
// the first half, section values and picture sizes through the shadow's geometry, its
// premultiplied buffer and its nine-slice render, where every read stays inside the pictures.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/vcl/rtl/Types.h"

namespace shadowfuzz {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::int32_t Int() {
    std::int32_t value = 0;
    const std::size_t n = size_ < sizeof value ? size_ : sizeof value;
    std::memcpy(&value, data_, n);
    data_ += n, size_ -= n;
    return value;
  }
  std::uint8_t Byte() { return size_ > 0 ? (--size_, *data_++) : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// The section values read, for the component's half.
struct SectionValues {
  TRect SkinRect;
  TPoint LeftTop;
  TPoint RightBottom;
};

SectionValues ThroughThePixels(Bytes& In);

}  // namespace shadowfuzz
