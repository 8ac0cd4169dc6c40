// Bytes as a layout file, loaded into a document from memory and read into the tables, without
// the layout object, its files and its save: thousands of inputs a second. The counts read must
// stay inside the tables, which saving and the disc size walk.

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "dupliq/LayoutTables.h"
#include "fuzz/common/DocumentBytes.h"

namespace {

bool InCount(LONG value) { return value >= 0 && value <= kLayoutMaxCount; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateDomDocument(document.GetAddressOf()))) std::abort();
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->load(DocumentBytes(data, size), &loaded);
  if (loaded != VARIANT_TRUE) return 0;
  const auto tables = std::make_unique<LayoutTables>();
  ReadLayoutDocument(document.Get(), *tables);
  if (!InCount(tables->sessionCount) || !std::all_of(tables->trackCounts.begin(), tables->trackCounts.end(), InCount))
    std::abort();
  return 0;
}
