// Bytes as an RTF document, drawn twice with a fresh reader each time on a bitmap of fixed width,
// as the document view measures and then draws: no read outside the input, and both passes end
// with the same code and the same height.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "kyt-media/RftParser.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/VclTesting.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitVclTesting();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto measure = std::make_unique<TBitmap>();
  measure->SetSize(240, 1);
  RFTParser first;
  const int code = first.ParseBytes(data, size, measure->Canvas());
  auto page = std::make_unique<TBitmap>();
  page->SetSize(240, 64);
  RFTParser second;
  if (second.ParseBytes(data, size, page->Canvas()) != code || second.DrawnHeight() != first.DrawnHeight())
    std::abort();
  return 0;
}
