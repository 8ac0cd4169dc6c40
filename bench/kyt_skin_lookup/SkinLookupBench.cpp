// Binding 300 controls over 40 element names, 10 of them missing from the skin, as a form full
// of Kyt controls does when it is created; the peer reads the file once into a name -> offset
// index and reads each element's payload from there.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "kyt/Kytskincontainer.h"
#include "kyt/testing/TestSkins.h"
#include "platform/vcl/rtl/Streams.h"
#include "platform/win/WinStrings.h"

namespace {

// Controls take the names in turn: 300 over 40 gives the first 20 names eight controls each and
// the others seven.
constexpr int kControls = 300;
constexpr int kNames = 40;
// Counted within kNames, so 30 names come from the skin. The missing ones are the last ten, with
// seven controls each, which makes 70 of the 300 lookups misses.
constexpr int kMissing = 10;

// Does nothing when called back, so the benchmark measures the container's lookup and loading and
// no control's reaction.
class Control : public TKytSkinnableComponent {
 public:
  void ChangeThema(bool) override {}
  void RefreshSkin(TKytSkinContainer*) override {}
  void ResetSkinElement() override {}
  void Notification(TComponent*, TOperation) override {}
};

struct Skin {
  String path;
  std::vector<String> names;
  Skin() {
    const std::vector<std::uint8_t> bytes = kyttest::TestSkinBytes();
    const auto file = std::filesystem::temp_directory_path() / "kyt-skin-lookup-bench.skn";
    // The stream is a temporary, so the file is flushed and closed before anything opens the path.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    path = Utf8ToString(file.string());
    const auto& all = kyttest::TestSkinNames();
    // Takes every second name, indexes 0 to 58, so the test skin must have at least 59.
    for (int i = 0; i < kNames - kMissing; ++i) names.push_back(Utf8ToString(all[static_cast<std::size_t>(i) * 2]));
    for (int i = 0; i < kMissing; ++i) names.push_back(u"TKytMissing" + Utf8ToString(std::to_string(i)));
  }
};

const Skin& TheSkin() {
  static const Skin skin;
  return skin;
}

void BindControls(benchmark::State& state) {
  const Skin& skin = TheSkin();
  // Sized once and declared outside the loop: the containers are handed pointers to the elements,
  // which must not move and must outlive each container.
  std::vector<Control> controls(kControls);
  for (auto _ : state) {
    // A new container in each pass starts with nothing loaded from the pass before.
    TKytSkinContainer container(nullptr);
    container.SetPath(skin.path);
    int found = 0;
    for (int i = 0; i < kControls; ++i) {
      const String& name = skin.names[static_cast<std::size_t>(i) % kNames];
      found += container.RegisterComponent(name, name, &controls[static_cast<std::size_t>(i)], false) != nullptr;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BindControls)->Unit(benchmark::kMillisecond);

void BindControlsPeer(benchmark::State& state) {
  const Skin& skin = TheSkin();
  for (auto _ : state) {
    TFileStream stream(skin.path, fmOpenRead | fmShareDenyWrite);
    kytskin::SkinReader reader(stream);
    kytskin::FileHeader header;
    reader.ReadHeader(header);
    std::unordered_map<std::string, std::int64_t> index;
    kytskin::RecordHeader record;
    // The offset is taken before the header is read, so the index points at the header and not at
    // the payload.
    std::int64_t start = stream.Position();
    while (reader.ReadRecordHeader(record)) {
      // emplace keeps the first offset if a name occurs twice.
      index.emplace(record.name, start);
      reader.SkipRecord();
      start = stream.Position();
    }
    std::unordered_map<std::string, kytskin::RecordPayload> loaded;
    int found = 0;
    for (int i = 0; i < kControls; ++i) {
      const std::string name = StringToUtf8(skin.names[static_cast<std::size_t>(i) % kNames]);
      // A name already loaded is counted without touching the file, so at most 30 payloads are
      // read for the 300 controls.
      if (loaded.count(name)) {
        ++found;
        continue;
      }
      const auto at = index.find(name);
      // Missing names are not remembered in loaded, so each of their controls searches the index
      // again.
      if (at == index.end()) continue;
      // After the scan, record no longer describes this element, so its header is read again
      // before the payload that follows it.
      stream.SetPosition(at->second);
      reader.ReadRecordHeader(record);
      found += reader.ReadPayload(record, loaded[name]);
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BindControlsPeer)->Unit(benchmark::kMillisecond);

}  // namespace
