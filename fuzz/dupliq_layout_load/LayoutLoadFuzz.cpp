// The layout round trip over every cell, indices -1 to 100.

#include <numeric>

#include "fuzz/dupliq_layout_load/LayoutRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  static const std::vector<LONG> indices = [] {
    std::vector<LONG> all(102);
    std::iota(all.begin(), all.end(), -1);
    return all;
  }();
  LayoutRoundTrip(data, size, indices);
  return 0;
}
