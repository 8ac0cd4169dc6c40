// Reading one language of a file of 6 languages x 40 forms x 300 elements. The peer is the
// DOM's load of the same file alone. Aim, reported only: at most twice the peer.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "faltis/Zorblanguage.h"
#include "platform/com/Variant.h"
#include "platform/win/WinStrings.h"

using namespace ZorbLanguage;

namespace {

String Number(int Value) { return Utf8ToString(std::to_string(Value)); }

const String& LanguageFile() {
  static const String path = [] {
    const String file = Utf8ToString((std::filesystem::temp_directory_path() / "faltis-language-bench.xml").string());
    LanguageSet set;
    for (int l = 0; l < 6; ++l) {
      Language* language = new Language;
      language->Name = u"Language " + Number(l);
      language->CodePage = u"l" + Number(l);
      for (int f = 0; f < 40; ++f) {
        RootElement* form = new RootElement;
        form->Name = u"frmForm" + Number(f);
        form->ClassName = u"TfrmForm" + Number(f);
        form->Caption = u"Form " + Number(f) + u" in language " + Number(l);
        for (int e = 0; e < 300; ++e) {
          Element* element = new Element;
          element->Name = u"Component" + Number(e);
          element->ClassName = u"TKytButton";
          element->Caption = u"Caption of component " + Number(e);
          element->Hint = e % 3 ? u"" : u"Hint of component " + Number(e);
          form->Add(element);
        }
        language->Add(form);
      }
      set.Add(language);
    }
    set.Save(file);
    return file;
  }();
  return path;
}

void BM_LoadOneLanguage(benchmark::State& state) {
  const String& file = LanguageFile();
  for (auto _ : state) {
    LanguageSet set;
    if (!set.Load(file, 3) || set.Get(3)->Count() != 40) state.SkipWithError("the file did not read");
  }
}

void BM_DomLoad(benchmark::State& state) {
  const String& file = LanguageFile();
  for (auto _ : state) {
    ComPtr<IXMLDOMDocument> document;
    CreateDomDocument(document.GetAddressOf());
    document->put_preserveWhiteSpace(VARIANT_TRUE);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    document->load(Variant(file), &loaded);
    benchmark::DoNotOptimize(loaded);
  }
}

BENCHMARK(BM_LoadOneLanguage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
