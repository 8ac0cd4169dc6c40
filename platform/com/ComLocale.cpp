#include "platform/com/ComLocale.h"

#include <cstdlib>
#include <string_view>

#if !__has_include("platform/win/WinLocale.h")
namespace {

// Languages whose numbers are written with a decimal comma (and a point or space for groups).
bool LanguageUsesDecimalComma(std::string_view name) {
  static constexpr std::string_view kCommaLanguages[] = {
      "de", "fr", "ru", "es", "it", "pt", "nl", "pl", "cs", "sk", "sv", "da", "fi", "nb", "nn", "no",
      "tr", "el", "hu", "ro", "bg", "uk", "be", "hr", "sl", "sr", "lt", "lv", "et", "id", "vi", "ca"};
  const std::string_view language = name.substr(0, name.find_first_of("_.@"));
  for (const std::string_view comma : kCommaLanguages)
    if (language == comma) return true;
  return false;
}

std::string_view UserNumericLocale() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cchData) {
  const bool user = locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT;
  const bool comma = user && LanguageUsesDecimalComma(UserNumericLocale());
  char16_t value;
  if (type == LOCALE_SDECIMAL)
    value = comma ? u',' : u'.';
  else if (type == LOCALE_STHOUSAND)
    value = comma ? u'.' : u',';
  else
    return 0;
  if (cchData == 0) return 2;
  if (data == nullptr || cchData < 2) return 0;
  data[0] = value;
  data[1] = 0;
  return 2;
}
#endif

char16_t DecimalSeparatorOf(LCID locale) {
  WCHAR buffer[8] = {};
  if (GetLocaleInfoW(locale, LOCALE_SDECIMAL, buffer, 8) < 2) return u'.';
  return buffer[0];
}
