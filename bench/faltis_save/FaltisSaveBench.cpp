// Saving the generated cover project (three views of 200 vector layers and a 2000 x 1500 picture
// layer): the text, its parse, the preview and the write. The peer is the DOM's save of the same
// parsed document alone. Aim, reported only: at most three times the peer.

#include <benchmark/benchmark.h>

#include "bench/faltis_open/FaltisBenchProject.h"
#include "bench/faltis_save/FaltisMainformBench.h"

namespace {

BenchMainForm& Form() {
  static BenchMainForm form;
  static const bool opened = form.form->OpenProject(Utf8ToString(ProjectFile()));
  if (!opened) std::abort();
  return form;
}

String Target() { return Utf8ToString((std::filesystem::temp_directory_path() / "faltis-save-bench.cov").string()); }

void BM_SaveProject(benchmark::State& state) {
  TMainFrm* form = Form().form;
  const String target = Target();
  for (auto _ : state)
    if (!form->SaveProject(target)) state.SkipWithError("the project was not saved");
}

void BM_DomSave(benchmark::State& state) {
  Form();
  ComPtr<IXMLDOMDocument> document;
  CreateDomDocument(document.GetAddressOf());
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->load(Variant(Utf8ToString(ProjectFile()).c_str()), &loaded);
  const String target = Target();
  for (auto _ : state)
    if (FAILED(document->save(Variant(target.c_str())))) state.SkipWithError("the document was not saved");
}

BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
