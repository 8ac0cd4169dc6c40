// Reads arbitrary bytes as a hive, writes what was read, reads that again: the two hives and
// their texts must be equal, whether or not the bytes were a whole, valid hive.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/win/RegistryHive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RegistryHive first(u"HKEY_CURRENT_USER");
  first.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string written = first.Write();
  RegistryHive second(u"HKEY_CURRENT_USER");
  if (!second.Parse(written) || !(second == first) || second.Write() != written) std::abort();
  return 0;
}
