// The track list file reader on arbitrary bytes: whatever it reads must save, and the saved file
// must read back to the same paths.

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cantel/XMLConfigurator.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    // The pattern must be a writable array, as mkdtemp fills in the name in place. The result
    // points into it, so it is copied before the array goes.
    char pattern[] = "/tmp/cantel-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  return folder;
}

std::vector<String> PathsOf(const cantel::CXMLConfigurator& configurator) {
  std::vector<String> paths;
  for (const cantel::TrackItem& item : configurator.Items()) paths.push_back(item.path);
  return paths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  // Runs once per process, at the first input; a second initialisation on the same thread would
  // also count as success.
  static const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  if (!initialised) std::abort();
  const std::string input = Folder() + "/input.xml";
  const std::string saved = Folder() + "/saved.xml";
  FILE* file = std::fopen(input.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  cantel::CXMLConfigurator first;
  // The result is ignored on purpose: whatever items a failed load leaves must still save and read
  // back.
  first.Load(Utf8ToString(input));
  const std::vector<String> paths = PathsOf(first);
  cantel::CXMLConfigurator writer;
  if (!writer.Save(Utf8ToString(saved), first.Items())) std::abort();
  cantel::CXMLConfigurator second;
  // Only the paths and their order are compared, not the items' other values.
  if (!second.Load(Utf8ToString(saved)) || PathsOf(second) != paths) std::abort();
  return 0;
}
