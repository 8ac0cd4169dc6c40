// The main of the Kyt benchmarks: the skin engine and its peers paint through Qt, so the
// application exists (offscreen unless QT_QPA_PLATFORM says otherwise) before any benchmark runs.

#include <benchmark/benchmark.h>

#include "platform/vcl/VclTesting.h"

int main(int argc, char** argv) {
  InitVclTesting();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
