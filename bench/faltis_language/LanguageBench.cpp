// Reading one language of a file of 6 languages x 40 forms x 300 elements, and looking its texts
// up by form and key. Peers: the DOM's load of the same file alone, and lookups of the same keys
// in a hash map. Aims, reported only: the load at most twice its peer, lookups at most five times.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "faltis/Zorbglossa.h"
#include "faltis/Zorblanguage.h"
#include "platform/vcl/rtl/Component.h"
#include "platform/com/Variant.h"
#include "platform/win/WinStrings.h"

using namespace ZorbLanguage;

namespace {

String Number(int Value) { return Utf8ToString(std::to_string(Value)); }

// The file is written on the first call, inside the initializer of the function's static, and
// later calls only return its path. The load benchmarks therefore call this before their timing
// loops, which keeps the generation out of the measured time.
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
          // Elements 0, 3, 6 and so on get a hint, 100 of the 300 in each form; the others have an
          // empty one.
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
    // A fresh set for each pass, so no texts carry over from the last load; its construction and
    // destruction are timed too.
    LanguageSet set;
    // Language 3 of 0 to 5 is read, and finding its 40 forms shows that the load reached real
    // content.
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

// The keys asked for, spread over the forms, and the forms that ask.
struct Lookups {
  // Owns the components that the keys point to, so it must live as long as they do. Growing the
  // vector moves only the pointers, not the components.
  std::vector<std::unique_ptr<TComponent>> forms;
  std::vector<std::pair<TComponent*, String>> keys;
  Lookups() {
    for (int f = 0; f < 40; ++f) {
      forms.push_back(std::make_unique<TComponent>(nullptr));
      forms.back()->SetName(u"frmForm" + Number(f));
    }
    // The steps 7 and 13 share no factor with 40 and 300, so all forms and all components are
    // reached: i = 1 asks form 7 for Component13, i = 40 asks form 0 for Component220. The pairs
    // repeat after 600 keys.
    for (int i = 0; i < 4096; ++i) keys.emplace_back(forms[(i * 7) % 40].get(), u"Component" + Number((i * 13) % 300));
  }
};

void BM_GetLangString(benchmark::State& state) {
  const Lookups lookups;
  // The language must be in place before the first lookup and is freed after the loop, so neither
  // step is timed.
  InitLanguage(LanguageFile(), 3, false);
  const String fallback = u"default";
  size_t i = 0;
  for (auto _ : state) {
    // The count of 4096 keys is a power of two, so the mask wraps the index without a division;
    // changing one number means changing the other.
    const auto& [form, key] = lookups.keys[i++ & 4095];
    benchmark::DoNotOptimize(GetLangString(key, form, fallback));
  }
  FreeLanguage();
  state.SetItemsProcessed(state.iterations());
}

void BM_HashMapLookup(benchmark::State& state) {
  const Lookups lookups;
  std::unordered_map<String, String> texts;
  for (int f = 0; f < 40; ++f)
    for (int e = 0; e < 300; ++e)
      texts.emplace(u"frmForm" + Number(f) + u"." + u"Component" + Number(e), u"Caption of component " + Number(e));
  const String fallback = u"default";
  size_t i = 0;
  for (auto _ : state) {
    const auto& [form, key] = lookups.keys[i++ & 4095];
    // Joining form name and key is part of the timed lookup, because the map is keyed by the
    // joined text, such as frmForm7.Component13.
    const auto found = texts.find(form->Name() + u"." + key);
    benchmark::DoNotOptimize(found == texts.end() ? fallback : found->second);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_LoadOneLanguage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetLangString);
BENCHMARK(BM_HashMapLookup);

}  // namespace

BENCHMARK_MAIN();
