// Load and save of a 10 MB project-like document through the DOM, and pugixml alone on the
// same file as the peer.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/msxml/MsXml.h"

namespace {

namespace fs = std::filesystem;

// A cover project: views of layers, each with a content of a few numeric elements and a
// Base64-like name, one element per line as the cover program writes them.
// The file, written once and removed when the program ends.
struct ProjectFileOwner {
  fs::path path;
  ~ProjectFileOwner() { fs::remove(path); }
};

const fs::path& ProjectFile() {
  static const ProjectFileOwner file{[] {
    const fs::path path = fs::temp_directory_path() / ("zorb-bench-" + std::to_string(getpid()) + ".cov");
    std::ofstream out(path, std::ios::binary);
    out << "<zorb_cover>\n";
    std::size_t written = 0;
    for (int layer = 0; written < 10u << 20; ++layer) {
      std::string text = "<layer>\n<name>TGF5ZXIgbmFtZQ==" + std::to_string(layer) +
                         "</name>\n<enabled>1</enabled>\n<content type=\"2\">\n";
      for (const char* edge : {"left", "top", "right", "bottom"})
        text += std::string("<") + edge + ">" + std::to_string(layer % 977) + ",25</" + edge + ">\n";
      text += "<pen><color>255</color><width>1</width></pen>\n</content>\n</layer>\n";
      out << text;
      written += text.size();
    }
    out << "</zorb_cover>\n";
    return path;
  }()};
  return file.path;
}

void DomLoadSave(benchmark::State& state) {
  const String path = ProjectFile().u16string();
  const String saved = path + u".saved";
  for (auto _ : state) {
    ComPtr<IXMLDOMDocument> document;
    CreateDomDocument(document.GetAddressOf());
    VARIANT_BOOL ok;
    document->load(Variant(std::u16string_view(path)), &ok);
    if (ok != VARIANT_TRUE) state.SkipWithError("load failed");
    document->save(Variant(std::u16string_view(saved)));
  }
  fs::remove(fs::path(saved));
  state.SetBytesProcessed(state.iterations() * fs::file_size(ProjectFile()));
}
BENCHMARK(DomLoadSave)->Unit(benchmark::kMillisecond);

void PugixmlLoadSave(benchmark::State& state) {
  const std::string saved = ProjectFile().string() + ".pugi";
  for (auto _ : state) {
    pugi::xml_document document;
    if (!document.load_file(ProjectFile().c_str())) state.SkipWithError("load failed");
    document.save_file(saved.c_str(), "", pugi::format_raw | pugi::format_no_declaration);
  }
  fs::remove(saved);
  state.SetBytesProcessed(state.iterations() * fs::file_size(ProjectFile()));
}
BENCHMARK(PugixmlLoadSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
