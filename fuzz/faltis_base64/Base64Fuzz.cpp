// Arbitrary bytes through both Base64 decoders, measured and with their length, and through the
// text reader; and every byte string encodes to a text that decodes back to it.

#include <cstdlib>
#include <string>

#include "faltis/Myutils.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  int count = -1;
  const auto measured = Myutils::Base64DecodeSized(bytes.c_str(), 0, count);
  if (!measured || count != int(measured->size())) std::abort();
  const auto sized = Myutils::Base64DecodeSized(bytes.c_str(), size, count);
  if (sized.has_value() != (size % 4 == 0)) std::abort();
  if (sized && Myutils::Base64Decode(bytes.c_str(), size) != sized) std::abort();
  String text;
  Myutils::Base64ToText(bytes.c_str(), size, text);

  const std::string encoded = Myutils::Base64Encode(bytes);
  if (encoded.size() % 4 != 0 || Myutils::Base64Decode(encoded.c_str(), encoded.size()) != bytes) std::abort();
  return 0;
}
