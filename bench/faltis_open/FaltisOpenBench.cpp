// Reading a cover project of three views of 200 vector layers and a 2000 x 1500 picture layer:
// the DOM's load of the file and the reading of every view. The peer is the DOM's load of the
// same file alone. Aim, reported only: at most three times the peer.

#include <benchmark/benchmark.h>

#include "bench/faltis_open/FaltisBenchProject.h"
#include "faltis/GeneralProject.h"
#include "platform/win/WinStrings.h"

namespace {

ComPtr<IXMLDOMDocument> Load() {
  ComPtr<IXMLDOMDocument> document;
  CreateDomDocument(document.GetAddressOf());
  VARIANT_BOOL loaded = VARIANT_FALSE;
  const String path = Utf8ToString(ProjectFile());
  document->load(Variant(path.c_str()), &loaded);
  return document;
}

void BM_ReadProject(benchmark::State& state) {
  ProjectFile();
  for (auto _ : state) {
    ComPtr<IXMLDOMDocument> document = Load();
    ComPtr<IXMLDOMNode> root;
    document->get_firstChild(root.GetAddressOf());
    TProjectContent project;
    if (ReadProjectContent(root.Get(), project) != 0) state.SkipWithError("the project did not read");
  }
}

void BM_DomLoad(benchmark::State& state) {
  ProjectFile();
  for (auto _ : state) benchmark::DoNotOptimize(Load());
}

BENCHMARK(BM_ReadProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
