// Arbitrary bytes as a language file, read whole and read at the first position: whatever the
// set holds saves to a file that reads again to the same texts, line ends aside (an XML reader
// turns every carriage return into a line feed).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "faltis/Zorblanguage.h"
#include "platform/win/WinStrings.h"

using namespace ZorbLanguage;

namespace {

String Lines(String Text) {
  for (size_t i = 0; (i = Text.find(u'\r', i)) != String::npos;)
    Text.replace(i, i + 1 < Text.size() && Text[i + 1] == u'\n' ? 2 : 1, u"\n");
  return Text;
}

// Every text of the set in order, with the list sizes, so that two sets compare as one text.
String Texts(const LanguageSet& Set) {
  String all;
  const auto put = [&all](const String& Text) { all += Lines(Text) + u'\x1f'; };
  for (int l = 0; l < Set.Count(); ++l) {
    const Language* language = Set.Get(l);
    put(language->Name), put(language->CodePage), put(Utf8ToString(std::to_string(language->Count())));
    for (int f = 0; f < language->Count(); ++f) {
      const RootElement* form = language->Get(f);
      put(form->Name), put(form->ClassName), put(form->Caption), put(Utf8ToString(std::to_string(form->Count())));
      for (int e = 0; e < form->Count(); ++e) {
        const Element* element = form->Get(e);
        put(element->Name), put(element->ClassName), put(element->Caption), put(element->Hint);
      }
    }
  }
  return all;
}

const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = "/tmp/zorb-language-fuzz-XXXXXX";
    return std::string(::mkdtemp(pattern.data()));
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string input = Folder() + "/input.xml";
  FILE* file = std::fopen(input.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  const String saved = Utf8ToString(Folder() + "/saved.xml");
  for (const std::int16_t index : {std::int16_t(-1), std::int16_t(0)}) {
    LanguageSet set;
    if (set.Load(Utf8ToString(input), index) != (set.Count() > 0)) std::abort();
    if (set.Count() == 0) continue;
    LanguageSet again;
    if (!set.Save(saved) || !again.Load(saved, -1) || Texts(again) != Texts(set)) std::abort();
  }
  return 0;
}
