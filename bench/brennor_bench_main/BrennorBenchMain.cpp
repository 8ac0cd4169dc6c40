/*
 * Sets up the surroundings the window benchmarks run in, runs them, and takes everything down in
 * reverse. The environment variables are set before COM, the writer library and the data module
 * come up, so those start with the private folders. Teardown also runs when an argument is not
 * recognized; only the benchmarks are skipped then.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "bench/brennor_bench_main/BrennorBench.h"
#include "brennor/Common.h"
#include "platform/com/Com.h"
#include "platform/com/ObjectCreation.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace fs = std::filesystem;

namespace {

fs::path gRoot;

}  // namespace

const fs::path& BenchRoot() { return gRoot; }

double Seconds(std::chrono::steady_clock::duration Span) {
  return std::chrono::duration<double>(Span).count();
}

int main(int argc, char** argv) {
  InitVclTesting();
  // The process id keeps two runs of the same program at once from sharing a root.
  gRoot = fs::temp_directory_path() /
          (fs::path(argv[0]).filename().string() + "_" + std::to_string(getpid()));
  fs::create_directories(gRoot);
  for (const char* name :
       {"ZORB_REGISTRY_DIR", "ZORB_DRIVES_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
    setenv(name, (gRoot / name).c_str(), 1);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Every task window's audio CD frame makes its writer from the library beside the build.
  RegisterServerLibrary(Utf8ToString(
      (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "libZorbCantel3.so")
          .string()));
  dmCommon = new TdmCommon(nullptr);
  SetModalFormHandler(u"frmDlg", [](TCustomForm* Form) { Form->SetModalResult(1); });
  benchmark::Initialize(&argc, argv);
  if (!benchmark::ReportUnrecognizedArguments(argc, argv)) benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SetModalFormHandler(u"frmDlg", nullptr);
  // The data module goes while COM is still initialized, and the folders go last.
  delete dmCommon;
  dmCommon = nullptr;
  CoUninitialize();
  std::error_code error;
  fs::remove_all(gRoot, error);
  return 0;
}
