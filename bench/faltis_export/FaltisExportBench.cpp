// The export of an 840 x 347 view (the scene of faltis_compose, with its disc mask) in each of
// the ten formats: the dialog's WriteView composes the canvas white outside the product and
// writes it, ms per file. The peer in the same run is the imaging layer's writer alone on the
// same canvas. Aim, reported only: within 1.5 times the peer.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/faltis_compose/FaltisScene.h"
#include "faltis/Exportimagedlg.h"
#include "interfaces/ZorbPicraLib.h"
#include "platform/vcl/VclTesting.h"

namespace {

using namespace faltisbench;

constexpr int kWidth = 840, kHeight = 347;

String Target(int Format) {
  return Utf8ToString((std::filesystem::temp_directory_path() / "faltis-bench-export").string()) +
         ExportExtensions[Format];
}

void BM_ExportView(benchmark::State& state) {
  const int format = int(state.range(0));
  TLayerList list(kWidth, kHeight);
  BuildScene(list);
  TLayersMask* mask = new DiscMask;
  list.SetMask(mask);
  list.SetMaskEnabled(true);
  mask->Release();
  TExportImgDlg dialog(nullptr);
  for (auto _ : state)
    if (!dialog.WriteView(&list, Target(format), format)) state.SkipWithError("not written");
  state.SetLabel(StringToUtf8(ExportExtensions[format]));
}

void BM_WriterAlone(benchmark::State& state) {
  const int format = int(state.range(0));
  TLayerList list(kWidth, kHeight);
  BuildScene(list);
  list.Render();
  TExportImgDlg dialog(nullptr);
  for (auto _ : state)
    if (!dialog.SaveImage(Target(format), list.GetCanvas(), format)) state.SkipWithError("not written");
  state.SetLabel(StringToUtf8(ExportExtensions[format]));
}

BENCHMARK(BM_ExportView)->DenseRange(0, 9)->MinWarmUpTime(0.2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterAlone)->DenseRange(0, 9)->MinWarmUpTime(0.2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  InitVclTesting();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  Layers::CreatePainters();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Layers::DestroyPainters();
  CoUninitialize();
  for (int format = 0; format < 10; ++format) std::filesystem::remove(StringToUtf8(Target(format)));
  return 0;
}
