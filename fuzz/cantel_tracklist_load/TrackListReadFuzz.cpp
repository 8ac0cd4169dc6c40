// The track list reader on arbitrary bytes loaded from memory, without the files and the save and
// read back of the round trip: thousands of inputs a second.

#include <cstdlib>

#include "cantel/XMLConfigurator.h"
#include "fuzz/common/DocumentBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  static const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  if (!initialised) std::abort();
  cantel::CXMLConfigurator reader;
  reader.LoadFrom(DocumentBytes(data, size));
  return 0;
}
