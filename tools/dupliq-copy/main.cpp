// dupliq-copy SRC.icd DST.icd: copies a disc image (a layout file and its ".bin" data file)
// through the disc copier library, as the copy window does, and saves the destination layout.
// Exits 0, or with the low byte of the error code (never 0) after printing the code.

#include <cstdio>

#include "tools/dupliq-copy/CopyJob.h"
#include "platform/win/Windows.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dupliq-copy SOURCE.icd DESTINATION.icd\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (!LoadCopierLibrary()) {
    std::fprintf(stderr, "dupliq-copy: the disc copier library cannot be loaded\n");
    return 1;
  }
  const LONG error = CopyImageToImage(
      Utf8ToString(argv[1]), Utf8ToString(argv[2]), [](LONG written, LONG total) {
        std::fprintf(stderr, "\r%ld of %ld sectors (%ld%%)", static_cast<long>(written),
                     static_cast<long>(total),
                     total > 0 ? static_cast<long>(written * 100LL / total) : 0L);
      });
  std::fprintf(stderr, "\n");
  CoUninitialize();
  if (error == 0) return 0;
  std::fprintf(stderr, "dupliq-copy: error %ld\n", static_cast<long>(error));
  return (error & 0xFF) != 0 ? (error & 0xFF) : 1;
}
