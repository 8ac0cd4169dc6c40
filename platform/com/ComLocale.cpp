/*
 * Reads a locale's decimal separator, with a point as fallback.
 */
#include "platform/com/ComLocale.h"

char16_t DecimalSeparatorOf(LCID locale) {
  if (locale == LOCALE_INVARIANT || locale == LOCALE_NEUTRAL) return u'.';
  WCHAR buffer[8] = {};
  // The returned count includes the terminator, so 1 means empty text.
  if (GetLocaleInfoW(locale, LOCALE_SDECIMAL, buffer, 8) < 2) return u'.';
  return buffer[0];
}
