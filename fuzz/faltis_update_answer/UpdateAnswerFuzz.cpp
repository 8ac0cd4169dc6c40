// Arbitrary text as the update service's answer: its classification, the UpdateInfo binding with
// every text read, and the strict Base64 decoder.

#include <cstdlib>
#include <string>

#include "faltis/Myutils.h"
#include "faltis/Regservice.h"
#include "platform/com/Apartment.h"

namespace {

void ReadAll(const TXMLUpdateInfoType& Info) {
  Info.Version();
  Info.UpdateType();
  const TXMLInfoLanguageTypeList entries = Info.InfoLanguage();
  for (int i = 0; i < entries.Count() && i < 16; ++i) {
    const TXMLInfoLanguageType entry = entries.Item(i);
    entry.LanguageName();
    for (auto read : {&TXMLInfoLanguageType::InfoText, &TXMLInfoLanguageType::URL}) {
      try {
        (entry.*read)();
      } catch (const EUpdateInfoError&) {
      }
    }
    const TXMLReservedType reserved = entry.Reserved();
    for (int j = 0; j < reserved.Count() && j < 16; ++j) reserved.Item(j);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  static const bool com = (CoInitialize(nullptr), true);
  (void)com;
  const String answer = Myutils::BytesToText(std::string_view(reinterpret_cast<const char*>(data), size));
  const int result = ClassifyServiceAnswer(answer);
  if (result != 0 && result != 1) std::abort();
  if (result == 1) {
    try {
      ReadAll(*GetUpdateInfo(answer));
    } catch (const EUpdateInfoError&) {
    }
  }
  DecodeServiceText(answer);
  // Whatever the bytes, their encoding decodes to the same text.
  const std::string encoded = Myutils::Base64Encode(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::optional<String> back = DecodeServiceText(String(encoded.begin(), encoded.end()));
  if (!back || *back != answer) std::abort();
  return 0;
}
