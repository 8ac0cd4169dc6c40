// zorb-drive: manages the virtual drives of the disc engine from the command line. Exits 0 on
// success, 1 after saying what failed, 2 on a wrong use.

#include <iostream>
#include <map>
#include <string>

#include "tools/zorb-drive/DriveCommands.h"

namespace {

// Goes to standard output when help is asked for, and to standard error after a wrong use.
constexpr const char* kUsage =
    "usage: zorb-drive COMMAND [ARGUMENTS]\n"
    "  list                                   the drives and their media\n"
    "  create [--letter L] [--vendor V] [--model M] [--blank TYPE]\n"
    "  insert DRIVE [--blank TYPE | --image FILE]\n"
    "                                         put a medium in (the old one is discarded);\n"
    "                                         without an option, close the tray\n"
    "  eject DRIVE                            open the tray\n"
    "  toc DRIVE                              sessions and tracks of the medium\n"
    "  export DRIVE FILE                      data sectors at their position x 2048, gaps zero\n"
    "  fault DRIVE [--read-error S [--heal-after K]] [--write-error S] [--corrupt S]\n"
    "              [--hold] [--release] [--slow ACTION_MS SECTOR_MS]\n"
    "              [--medium-change N [--type TYPE]] [--open-error] [--clear]\n"
    "DRIVE is a drive folder name or letter; TYPE a disc type name such as CD-R, DVD+RW, BD-R.\n"
    "The drives live in $ZORB_DRIVES_DIR (default $XDG_DATA_HOME/zorb/drives).\n";

}  // namespace

int main(int argc, char** argv) {
  using Command = int (*)(const zorbdrive::Arguments&, std::ostream&);
  // The keys are the accepted command names. A new command needs an entry here and a line in the
  // usage text.
  const std::map<std::string, Command> commands = {
      {"list", zorbdrive::List},   {"create", zorbdrive::Create}, {"insert", zorbdrive::Insert},
      {"eject", zorbdrive::Eject}, {"toc", zorbdrive::Toc},       {"export", zorbdrive::Export},
      {"fault", zorbdrive::Fault}};
  // Help is recognised when it is the sole argument; "--help list" falls through to the
  // unknown-command answer and exits 2.
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  // The count test must come first, since argv[1] names no command when argc is below 2.
  if (argc < 2 || !commands.count(argv[1])) {
    std::cerr << kUsage;
    return 2;
  }
  // Drops the program and command names, so args[0] is the first argument of the command itself,
  // and the list may be empty.
  const zorbdrive::Arguments args(argv + 2, argv + argc);
  try {
    return commands.at(argv[1])(args, std::cout);
  } catch (const zorbdrive::UsageError& error) {
    // UsageError derives from std::runtime_error, so its handler has to stand before the general
    // one; otherwise wrong use would exit 1 without the usage text.
    std::cerr << "zorb-drive: " << error.what() << "\n" << kUsage;
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "zorb-drive: " << error.what() << "\n";
    return 1;
  }
}
