/*
 * Carries out the command-line operations on virtual drives, which are kept as folders under
 * DrivesRoot(). Apart from listing and creating, a command resolves its first argument to a drive
 * folder, then either works on the folder's files under a FolderLock or hands an engine action a
 * Holds object named after this process. The drive folder is the state that separate tool runs and
 * other programs share. Failures leave as exceptions: UsageError for most bad arguments,
 * std::runtime_error for the rest, with engine result codes turned into the latter by Report.
 */
#include "tools/zorb-drive/DriveCommands.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/engines/anvik/AnvikDriveActions.h"
#include "platform/engines/anvik/AnvikDriveStore.h"
#include "platform/engines/anvik/AnvikErrors.h"
#include "platform/engines/anvik/AnvikIni.h"
#include "platform/engines/anvik/AnvikSectorReader.h"
#include "interfaces/copier/ErrorTexts.h"

namespace zorbdrive {

namespace {

using namespace anvik;
namespace fs = std::filesystem;

constexpr const char* kDescriptionFile = "drive.ini";

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }
[[noreturn]] void WrongUse(const std::string& message) { throw UsageError(message); }

// The value after `name`, or nothing when the option is absent.
std::optional<std::string> Option(const Arguments& args, const std::string& name) {
  // The first match wins, and the argument after it is taken as it stands, even when it looks like
  // another option.
  const auto found = std::find(args.begin(), args.end(), name);
  if (found == args.end()) return std::nullopt;
  // A name in last place has nothing after it, so this check also keeps the dereference below
  // inside the vector.
  if (found + 1 == args.end()) WrongUse(name + " needs a value");
  return *(found + 1);
}

bool Flag(const Arguments& args, const std::string& name) {
  return std::find(args.begin(), args.end(), name) != args.end();
}

// The upper bound 0x7FFFFFFF is the largest int32_t, so the cast cannot change the value. Negative
// numbers are refused as wrong use.
std::int32_t Number(const std::string& text, const std::string& what) {
  const auto value = ParseInteger(text, 0, 0x7FFFFFFF);
  if (!value) WrongUse("bad " + what + ": " + text);
  return static_cast<std::int32_t>(*value);
}

// Callers evaluate this before their engine call or save, so a bad type name leaves the drive as
// it was.
std::int32_t DiscTypeArgument(const std::string& name) {
  const auto type = DiscTypeFromName(name);
  if (!IsRecordable(type)) WrongUse("not a recordable disc type: " + name);
  return type;
}

// The emptiness check must come before args[0] is read. A missing name is wrong use (exit 2), an
// unknown drive a plain failure (exit 1).
DriveEntry Drive(const Arguments& args) {
  if (args.empty()) WrongUse("name a drive");
  auto drive = FindDrive(DrivesRoot(), args[0]);
  if (!drive) Fail("no drive " + args[0]);
  return *drive;
}

// What failed, with the engine's code and its text.
int Report(std::int32_t result, const std::string& what) {
  if (result == kOk) return 0;
  // This general text stays in place when the engine's table has no entry for the code, so the
  // message has both a number and words, as in "(18: Drive busy.)".
  std::u16string_view text = copier::kUnexpectedError;
  if (const auto* found = copier::FindText(copier::kEngineTexts, result)) text = *found;
  Fail(what + " (" + std::to_string(result) + ": " + std::string(text.begin(), text.end()) + ")");
}

// Why a drive folder is no drive: its description is missing, too large or does not parse.
std::string UnreadableDescription(const fs::path& folder) {
  std::error_code error;
  const auto path = folder / kDescriptionFile;
  // The error_code overload keeps a folder that cannot be examined from ending the whole listing
  // with an exception.
  if (!fs::exists(path, error)) return kDescriptionFile + std::string(" is missing");
  if (fs::file_size(path, error) > kMaxTextFileBytes)
    return kDescriptionFile + std::string(" is larger than ") + std::to_string(kMaxTextFileBytes) +
           " bytes";
  if (!ReadWholeFile(path)) return kDescriptionFile + std::string(" cannot be read");
  // Reached by elimination: the file exists, is within the size bound and can be read, so parsing
  // is the cause that is left.
  return kDescriptionFile + std::string(" does not parse");
}

std::string MediumSummary(const Medium& medium) {
  // The absent and the invalid medium are answered first, because the type and state used below
  // describe a present, valid one.
  if (!medium.present) return medium.trayOpen ? "tray open, empty" : "empty";
  if (!medium.valid) return "unreadable medium description";
  std::string text(DiscTypeName(medium.type));
  // The state value is the index here, so the order of these names must follow the engine's
  // numbering of the states.
  static const char* const kStates[] = {"blank", "open", "closed", "formattable"};
  text += std::string(" ") + kStates[medium.state];
  if (!medium.image.empty()) text += " image " + medium.image;
  if (medium.trayOpen) text += " (tray open)";
  return text;
}

}  // namespace

int List(const Arguments&, std::ostream& out) {
  const auto root = DrivesRoot();
  const auto drives = ListDrives(root);
  std::vector<fs::path> folders;
  std::error_code error;
  // The root is walked a second time because folders missing from ListDrives must be shown as
  // unreadable. A root that cannot be opened gives an empty walk, and so the "no drive yet" answer
  // with exit 0.
  for (const auto& entry : fs::directory_iterator(root, error))
    if (entry.is_directory(error)) folders.push_back(entry.path());
  // Directory iteration has no promised order; sorting keeps the output stable between runs.
  std::sort(folders.begin(), folders.end());
  if (folders.empty()) {
    out << "no drive yet in " << root.string()
        << ": \"zorb-drive create\" makes one (the programs make a first recorder on their first run)\n";
    return 0;
  }
  for (const auto& folder : folders) {
    const auto drive = std::find_if(drives.begin(), drives.end(), [&](const DriveEntry& entry) {
      return entry.folder.Path() == folder;
    });
    if (drive == drives.end()) {
      out << folder.filename().string() << " - unreadable drive: " << UnreadableDescription(folder)
          << "\n";
      continue;
    }
    // The lock covers one drive at a time and lasts until its line is written. Commands that just
    // read pass false; Fault, which loads, changes and saves, passes true.
    FolderLock lock(drive->folder.Path(), false);
    out << drive->folder.Name() << " " << drive->description.letter << ": "
        << drive->description.vendor << " " << drive->description.model << " "
        << drive->description.firmware << " - " << MediumSummary(drive->folder.LoadMedium()) << "\n";
  }
  return 0;
}

int Create(const Arguments& args, std::ostream& out) {
  DriveDescription description;
  if (auto letter = Option(args, "--letter")) description.letter = *letter;
  if (auto vendor = Option(args, "--vendor")) description.vendor = *vendor;
  if (auto model = Option(args, "--model")) description.model = *model;
  if (description.letter.size() > 1 || (description.letter.size() == 1 && !std::isupper(description.letter[0])))
    WrongUse("a drive letter is one capital letter");
  const auto blank = Option(args, "--blank");
  // Without --blank the new drive starts with a blank CD-RW in it.
  const auto drive = CreateDrive(DrivesRoot(), description, blank ? DiscTypeArgument(*blank) : kCdRw);
  if (!drive) Fail("cannot create a drive in " + DrivesRoot().string());
  out << drive->folder.Name() << " " << drive->description.letter << ":\n";
  return 0;
}

namespace {

// Whether sector 16 of `file` starts a volume descriptor of ISO 9660 or of UDF's volume
// recognition sequence, as every data disc image has.
bool HasVolumeDescriptor(std::ifstream& file) {
  char head[6] = {};
  // With 2048-byte sectors, sector 16 begins at byte 32768. A file that ends before the six bytes
  // read here counts as having no descriptor.
  file.seekg(16 * kDataSectorSize);
  if (!file.read(head, sizeof head)) return false;
  // Byte 0 of a descriptor is its type number; the five-character identifier fills bytes 1 to 5.
  const std::string_view identifier(head + 1, 5);
  for (const char* known : {"CD001", "BEA01", "NSR02", "NSR03", "TEA01", "BOOT2", "CDW02"})
    if (identifier == known) return true;
  return false;
}

}  // namespace

int Insert(const Arguments& args, std::ostream&) {
  const auto drive = Drive(args);
  // The process id in the owner name tells the holds of this run from those of other running
  // processes.
  const Holds tool("tool-" + std::to_string(::getpid()));
  const std::string where = " in " + drive.folder.Name();
  // The options are tried in this order, so --blank wins when --image is given too, and with
  // neither one the tray is closed.
  if (auto blank = Option(args, "--blank"))
    return Report(InsertBlank(drive.folder, tool, DiscTypeArgument(*blank)), "cannot insert a blank disc" + where);
  if (auto image = Option(args, "--image")) {
    std::ifstream file(*image, std::ios::binary);
    if (!file) Fail("cannot open the image " + *image + ": " + std::strerror(errno));
    std::error_code error;
    const auto size = fs::file_size(*image, error);
    // Zero needs its own test, since 0 % 2048 is 0 and an empty file would otherwise pass as whole
    // sectors.
    if (error || size == 0 || size % kDataSectorSize != 0)
      Fail(*image + " is no disc image: its size is not a whole number of 2048-byte sectors");
    if (!HasVolumeDescriptor(file))
      Fail(*image + " is no disc image: it has no ISO 9660 or UDF volume descriptor at sector 16");
    return Report(InsertImage(drive.folder, tool, *image), "cannot insert " + *image + where);
  }
  return Report(CloseTray(drive.folder, tool), "cannot close the tray of " + drive.folder.Name());
}

int Eject(const Arguments& args, std::ostream&) {
  const auto drive = Drive(args);
  const Holds tool("tool-" + std::to_string(::getpid()));
  return Report(EjectTray(drive.folder, tool), "cannot open the tray of " + drive.folder.Name());
}

int Toc(const Arguments& args, std::ostream& out) {
  const auto drive = Drive(args);
  FolderLock lock(drive.folder.Path(), false);
  const auto medium = drive.folder.LoadMedium();
  out << "medium " << MediumSummary(medium);
  // Capacity and next writable sector are printed for a readable medium alone; for any other the
  // line ends after the summary.
  if (medium.Readable())
    out << " capacity " << medium.capacity << " next " << medium.NextWritable();
  out << "\n";
  for (std::size_t s = 0; s < medium.sessions.size(); ++s) {
    out << "session " << s + 1 << "\n";
    const auto& tracks = medium.sessions[s].tracks;
    for (std::size_t t = 0; t < tracks.size(); ++t)
      out << "  track " << t + 1 << " begin " << tracks[t].begin << " end " << tracks[t].end
          << " type " << tracks[t].type << " control " << tracks[t].control << "\n";
  }
  return 0;
}

int Export(const Arguments& args, std::ostream&) {
  const auto drive = Drive(args);
  if (args.size() < 2) WrongUse("name the file to write");
  Medium medium;
  {
    // The lock ends with this block, so a long export does not hold it. The copied medium fixes
    // the track list, and its generation is passed along with each read.
    FolderLock lock(drive.folder.Path(), false);
    medium = drive.folder.LoadMedium();
  }
  const std::string what = "cannot export the medium of " + drive.folder.Name();
  // Tested before the output file is opened, so an unreadable medium leaves nothing at the target
  // path.
  if (!medium.Readable()) return Report(kErrorTrackAccess, what);
  // O_TRUNC drops old content, which would otherwise show through in the gaps between data tracks
  // that are not written.
  const int file = ::open(args[1].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) Fail("cannot create " + args[1]);
  // An export that fails leaves no file that looks whole.
  struct Removal {
    const std::string& path;
    bool keep = false;
    // Also runs when Fail or Report throws, since main catches the exception and the stack is
    // unwound. The object is made after the open has succeeded, so a failed open removes nothing.
    ~Removal() {
      if (!keep) ::unlink(path.c_str());
    }
  } removal{args[1]};
  SectorReader reader;
  const std::atomic<bool> stop{false};
  std::int32_t end = 0;
  std::int32_t result = kOk;
  for (const auto& session : medium.sessions) {
    for (const auto& track : session.tracks) {
      if (track.type != kDataSector) continue;
      // Works in chunks of at most 512 sectors, or 1 MiB. A track from 0 to 1000 is read as 0-512
      // and 512-1000; the end is exclusive. After a failed read the condition stops this loop and
      // skips those of later tracks.
      for (auto sector = track.begin; sector < track.end && result == kOk;) {
        const auto chunkEnd = std::min(track.end, sector + 512);
        std::vector<std::uint8_t> data;
        result = reader.Read(drive.folder, medium.generation, sector, chunkEnd, kDataSector, stop, data);
        // The file offset is the sector number times 2048, so a track that begins at sector 300
        // lands at byte 614400 whatever was written before it.
        if (::pwrite(file, data.data(), data.size(), static_cast<off_t>(sector) * kDataSectorSize) !=
            static_cast<ssize_t>(data.size())) {
          ::close(file);
          Fail("cannot write " + args[1]);
        }
        sector = chunkEnd;
      }
      end = track.end;
    }
  }
  // Sets the size to the end of the last data track visited, and to 0 when there is none.
  const bool sized = ::ftruncate(file, static_cast<off_t>(end) * kDataSectorSize) == 0;
  const bool closed = ::close(file) == 0;
  if (!sized || !closed) Fail("cannot write " + args[1]);
  // Must be set before Report, which throws on a failed read and so lets the destructor delete the
  // partial file.
  removal.keep = result == kOk;
  return Report(result, what);
}

int Fault(const Arguments& args, std::ostream& out) {
  const auto drive = Drive(args);
  FolderLock lock(drive.folder.Path(), true);
  // Starts from the saved faults, so separate runs add up. --clear starts from none wherever it
  // stands among the arguments: "--clear --read-error 7" leaves just that read error.
  auto faults = Flag(args, "--clear") ? Faults{} : drive.folder.LoadFaults();
  if (auto sector = Option(args, "--read-error")) {
    // Built anew rather than edited, so leaving out --heal-after returns it to its default instead
    // of keeping the earlier count.
    ReadFault fault;
    fault.sector = Number(*sector, "sector");
    if (auto heal = Option(args, "--heal-after")) fault.healAfter = Number(*heal, "attempt count");
    faults.readError = fault;
  }
  if (auto sector = Option(args, "--write-error")) faults.writeError = SectorFault{Number(*sector, "sector")};
  if (auto sector = Option(args, "--corrupt")) faults.corruption = SectorFault{Number(*sector, "sector")};
  if (Flag(args, "--hold")) faults.hold = true;
  // Comes after --hold, so --release wins when both are given.
  if (Flag(args, "--release")) faults.hold = false;
  if (auto slow = std::find(args.begin(), args.end(), "--slow"); slow != args.end()) {
    // The distance counts the option itself, so 3 means the option and two values; this keeps both
    // reads below inside the vector.
    if (args.end() - slow < 3) Fail("--slow needs ACTION_MS and SECTOR_MS");
    faults.actionDelayMs = Number(*(slow + 1), "delay");
    faults.sectorDelayMs = Number(*(slow + 2), "delay");
  }
  if (auto count = Option(args, "--medium-change")) {
    MediumChangeFault change;
    // A count of 0 is raised to 1.
    change.afterActions = std::max(1, Number(*count, "action count"));
    if (auto type = Option(args, "--type")) change.newType = DiscTypeArgument(*type);
    faults.mediumChange = change;
  }
  if (Flag(args, "--open-error")) faults.openError = true;
  // Bad values have thrown by now, so a refused command leaves the saved faults unchanged.
  if (!drive.folder.SaveFaults(faults)) Fail("cannot write the faults of " + drive.folder.Name());
  out << FormatFaults(faults);
  return 0;
}

}  // namespace zorbdrive
