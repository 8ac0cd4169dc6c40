// Bytes as a skin INI through the control-section reader with every type registered: whatever
// it reads, writing it and reading that again gives the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kyt-media/SkinDataTypes.h"
#include "platform/skinpack/SpSkinData.h"
#include "platform/vcl/rtl/IniFiles.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/WinStrings.h"

namespace {

String Written(TspSkinData& data) {
  TMemIniFile ini{String()};
  data.WriteCtrls(&ini);
  TStringList lines;
  ini.GetStrings(&lines);
  return lines.Text();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterKytMediaSkinDataTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TStringList lines;
  lines.SetText(Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size)));
  TMemIniFile ini{String()};
  ini.SetStrings(&lines);
  TspSkinData skin(nullptr);
  skin.ReadCtrls(&ini);
  for (TspDataSkinControl* control : skin.CtrlList()) skin.GetControlIndex(control->IDName);
  const String first = Written(skin);

  TStringList again;
  again.SetText(first);
  TMemIniFile reread{String()};
  reread.SetStrings(&again);
  TspSkinData second(nullptr);
  second.ReadCtrls(&reread);
  if (Written(second) != first) __builtin_trap();
  return 0;
}
