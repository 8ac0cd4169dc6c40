/*
 * Turns the text keys of an ini section into sorted, distinct integers, so callers meet the
 * entries in numeric order.
 */
#include "platform/skinpack/SkinIni.h"

#include <algorithm>

#include "platform/vcl/rtl/IniFiles.h"
#include "platform/vcl/rtl/StringList.h"

std::vector<int> NumberedKeys(TCustomIniFile* IniFile, const String& Section, int Count) {
  TStringList keys;
  IniFile->ReadSection(Section, &keys);
  std::vector<int> numbers;
  for (int i = 0; i < keys.Count(); ++i) {
    const String key = keys[i];
    // Ten digits at most keep the sum below within long long, and it is compared with Count before
    // being narrowed to int.
    if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == u'0')) continue;
    if (!std::all_of(key.begin(), key.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) continue;
    long long value = 0;
    for (char16_t c : key) value = value * 10 + (c - u'0');
    if (value < Count) numbers.push_back(static_cast<int>(value));
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}
