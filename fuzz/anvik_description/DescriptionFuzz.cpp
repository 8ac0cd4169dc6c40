// The parsers of a drive folder's "drive.ini", "medium.ini" and "faults.ini". The first byte picks
// the file; a medium is also loaded through a drive folder, where its data files are missing.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engines/anvik/AnvikDriveFolder.h"

namespace {

// A scratch drive folder in memory-backed storage where there is one (the writes are flushed),
// removed when the fuzzer ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/dev/shm/anvik-fuzz-XXXXXX";
    char fallback[] = "/tmp/anvik-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    folder_ = anvik::DriveFolder(made ? made : ::mkdtemp(fallback));
  }
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(folder_.Path(), error);
  }
  const anvik::DriveFolder& Folder() const { return folder_; }

 private:
  anvik::DriveFolder folder_{{}};
};

const anvik::DriveFolder& Folder() {
  static const ScratchFolder scratch;
  return scratch.Folder();
}

void CheckMedium(const anvik::Medium& medium) {
  if (medium.present && !medium.trayOpen && !medium.valid && medium.DiscType() != anvik::kUnreadableDisc)
    std::abort();
  if (!medium.valid) return;
  // What parses formats to text that parses to the same medium.
  const auto again = anvik::ParseMedium(anvik::FormatMedium(medium));
  if (anvik::FormatMedium(again) != anvik::FormatMedium(medium)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0:
      if (const auto description = anvik::ParseDriveDescription(text)) {
        for (auto family : {anvik::DiscFamily::Cd, anvik::DiscFamily::Dvd, anvik::DiscFamily::Bd})
          description->SpeedsKBps(family);
        if (!anvik::ParseDriveDescription(anvik::FormatDriveDescription(*description))) std::abort();
      }
      break;
    case 1: {
      CheckMedium(anvik::ParseMedium(text));
      if (anvik::WriteFileAtomically(Folder().Path() / "medium.ini", text)) {
        const auto medium = Folder().LoadMedium();
        CheckMedium(medium);
        medium.NextWritable();
      }
      break;
    }
    case 2: {
      const auto faults = anvik::ParseFaults(text);
      if (anvik::FormatFaults(anvik::ParseFaults(anvik::FormatFaults(faults))) != anvik::FormatFaults(faults))
        std::abort();
      break;
    }
  }
  return 0;
}
