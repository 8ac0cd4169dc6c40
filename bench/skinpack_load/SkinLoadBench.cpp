// Reading and writing a skin of 130 control sections, as the program does at start-up and a skin
// editor on save; the peer reads every key of the same file with QSettings (IniFormat) and writes
// them all to another file.

#include <benchmark/benchmark.h>

#include <QtCore/QSettings>
#include <filesystem>
#include <fstream>

#include "platform/skinpack/SpSkinData.h"
#include "platform/vcl/rtl/IniFiles.h"
#include "platform/win/WinStrings.h"

namespace {

constexpr int kSections = 130;

struct Files {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "zorb-skinpack-load-bench";
  std::filesystem::path ini = folder / "skin.ini";
  std::filesystem::path out = folder / "out.ini";
  Files() {
    std::filesystem::create_directories(folder);
    const char* types[] = {"button", "panel", "combobox", "scrollbar", "trackbar", "form", "popupmenu", "checkradio"};
    // Written once through the container so the file holds every key of every section.
    TMemIniFile skin(Utf8ToString(ini.string()));
    skin.WriteInteger(u"SKINCONTROLS", u"count", kSections);
    for (int i = 0; i < kSections; ++i)
      skin.WriteString(u"SKINCONTROLS", Utf8ToString(std::to_string(i)),
                       Utf8ToString("c" + std::to_string(i) + ":" + types[i % 8]));
    TspSkinData data(nullptr);
    data.ReadCtrls(&skin);
    for (TspDataSkinControl* c : data.CtrlList()) c->SkinRect = TRect(1, 2, 30, 40);
    data.SaveToCustomIniFile(&skin);
  }
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

void SkinData(benchmark::State& state) {
  const Files& files = TheFiles();
  for (auto _ : state) {
    TspSkinData data(nullptr);
    data.LoadFromFile(Utf8ToString(files.ini.string()));
    TMemIniFile out(Utf8ToString(files.out.string()));
    data.SaveToCustomIniFile(&out);
    benchmark::DoNotOptimize(data.CtrlList().size());
  }
}
BENCHMARK(SkinData)->Unit(benchmark::kMicrosecond);

void QSettingsPeer(benchmark::State& state) {
  const Files& files = TheFiles();
  for (auto _ : state) {
    QSettings in(QString::fromStdString(files.ini.string()), QSettings::IniFormat);
    std::filesystem::remove(files.out);
    QSettings out(QString::fromStdString(files.out.string()), QSettings::IniFormat);
    for (const QString& key : in.allKeys()) out.setValue(key, in.value(key));
    out.sync();
    benchmark::DoNotOptimize(out.status());
  }
}
BENCHMARK(QSettingsPeer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
