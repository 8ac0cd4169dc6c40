// Text to every number type and back: a number that converts must come back as text that
// converts again, and (but for VT_R4, whose seven digits are lossy by design) to the same text.

#include <cstdlib>

#include "platform/com/Com.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size < 1) return 0;
  static constexpr VARTYPE kTypes[] = {VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_I8,
                                       VT_UI8, VT_INT, VT_UINT, VT_R4, VT_R8, VT_CY, VT_BOOL};
  const VARTYPE type = kTypes[data[0] % std::size(kTypes)];
  const LCID locale = (data[0] & 0x80) ? LOCALE_INVARIANT : LOCALE_USER_DEFAULT;
  Variant text(String(reinterpret_cast<const char*>(data + 1),
                      reinterpret_cast<const char*>(data + size)));
  Variant number;
  if (FAILED(VariantChangeTypeEx(&number, &text, locale, 0, type))) return 0;
  Variant back, again;
  if (FAILED(VariantChangeTypeEx(&back, &number, locale, 0, VT_BSTR))) std::abort();
  if (FAILED(VariantChangeTypeEx(&again, &back, locale, 0, type))) std::abort();
  Variant backAgain;
  VariantChangeTypeEx(&backAgain, &again, locale, 0, VT_BSTR);
  if (type != VT_R4 && BstrView(back.bstrVal) != BstrView(backAgain.bstrVal)) std::abort();
  return 0;
}
