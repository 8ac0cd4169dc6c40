// The layout round trip over the cells at the tables' edges and the first few: a hundredth of the
// reads of the whole sweep.

#include "fuzz/dupliq_layout_load/LayoutRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  LayoutRoundTrip(data, size, {-1, 0, 1, 2, 3, 98, 99, 100});
  return 0;
}
