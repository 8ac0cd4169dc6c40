// dupliq-copy SRC.icd DST.icd: copies a disc image (a layout file and its ".bin" data file)
// through the disc copier library, as the copy window does, and saves the destination layout.
// Exits 0 on success, 1 after saying what failed, 2 on a wrong use.

#include <cstdio>
#include <string>

#include "interfaces/copier/ErrorTexts.h"
#include "platform/win/Windows.h"
#include "tools/ToolUsage.h"
#include "tools/dupliq-copy/CopyJob.h"

namespace {

constexpr const char kUsage[] =
    "usage: dupliq-copy SOURCE.icd DESTINATION.icd\n"
    "Copies the disc image SOURCE.icd (its data file SOURCE.bin beside it) to DESTINATION.icd\n"
    "and DESTINATION.bin. A copy that does not complete leaves an earlier destination as it was.\n";

std::string Utf8(std::u16string_view text) { return StringToUtf8(String(text)); }

std::string Name(const String& path) { return StringToUtf8(path); }

// What failed, with the file and the library's text of the code.
std::string Failure(CopyStep step, LONG code, const String& source, const String& destination) {
  const std::string number = std::to_string(code);
  switch (step) {
    // The code is 2501 here whatever the reader itself reported, since the copy answers that one
    // value when an object is missing or starts with an error.
    case CopyStep::Library:
      return "the disc copier objects cannot be made (" + number + ": " +
             Utf8(copier::ReaderErrorMessage(code)) + ")";
    // This step has the single code 2619, so the text stands without a number.
    case CopyStep::Lock:
      return Name(destination) + " is being written by another copy";
    case CopyStep::SourceLayout:
      return "cannot read the layout file " + Name(source) + " (" + number + ": " +
             Utf8(copier::ReaderErrorMessage(code)) + ")";
    // The user named the layout file but the data file is at fault, so DataFileOf turns disc.icd
    // into disc.bin for the text.
    case CopyStep::Read:
      return "cannot read the image " + Name(DataFileOf(source)) + " (" + number + ": " +
             Utf8(copier::ReaderErrorMessage(code)) + ")";
    case CopyStep::Write:
      return "cannot write the image " + Name(DataFileOf(destination)) + " (" + number + ": " +
             Utf8(copier::WriterErrorMessage(code)) + ")";
    case CopyStep::DestinationLayout:
      return "cannot save the layout file " + Name(destination) + " (" + number + ": " +
             Utf8(copier::LayoutErrorMessage(code)) + ")";
    case CopyStep::None:
      break;
  }
  return "error " + number;
}

}  // namespace

int main(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv)) return tools::ShowUsage(kUsage);
  if (argc != 3) return tools::WrongUse(kUsage);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Needs COM initialized first, because it tries to create an object to see whether the library
  // is registered.
  if (!LoadCopierLibrary()) {
    std::fprintf(stderr, "dupliq-copy: the disc copier library cannot be loaded\n");
    return 1;
  }
  const String source = Utf8ToString(argv[1]);
  const String destination = Utf8ToString(argv[2]);
  CopyStep step = CopyStep::None;
  // This overload makes its own reader and writer and has released them when it returns, so
  // CoUninitialize runs after they are gone.
  const LONG error = CopyImageToImage(
      source, destination,
      [](LONG written, LONG total) {
        // The carriage return rewrites one line in place. The product is taken in 64 bits so that
        // a large sector count does not overflow: 512 of 2048 gives 25%, and a total of 0 gives 0%
        // instead of a division by zero.
        std::fprintf(stderr, "\r%ld of %ld sectors (%ld%%)", static_cast<long>(written),
                     static_cast<long>(total),
                     total > 0 ? static_cast<long>(written * 100LL / total) : 0L);
      },
      nullptr, &step);
  // Ends the progress line, which has no newline of its own, so that an error text starts on a
  // fresh line.
  std::fprintf(stderr, "\n");
  CoUninitialize();
  if (error == 0) return 0;
  std::fprintf(stderr, "dupliq-copy: %s\n", Failure(step, error, source, destination).c_str());
  return 1;
}
