// Skin data arrive as ini text inside skin files: any text must load, and what it writes back
// must load to the same sections and values.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/vcl/rtl/IniFiles.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/WinStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TStringList lines;
  lines.SetText(Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size)));
  TMemIniFile ini(u"");
  ini.SetStrings(&lines);
  TStringList written;
  ini.GetStrings(&written);
  TMemIniFile again(u"");
  again.SetStrings(&written);
  TStringList rewritten;
  again.GetStrings(&rewritten);
  if (!written.Equals(&rewritten)) __builtin_trap();
  TStringList sections;
  ini.ReadSections(&sections);
  for (int i = 0; i < sections.Count(); ++i) {
    TStringList keys;
    ini.ReadSection(sections[i], &keys);
    for (int k = 0; k < keys.Count(); ++k) ini.ReadInteger(sections[i], keys[k], 0);
  }
  return 0;
}
