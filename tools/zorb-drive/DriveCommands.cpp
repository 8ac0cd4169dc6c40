#include "tools/zorb-drive/DriveCommands.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/engines/anvik/AnvikDriveActions.h"
#include "platform/engines/anvik/AnvikDriveStore.h"
#include "platform/engines/anvik/AnvikErrors.h"
#include "platform/engines/anvik/AnvikIni.h"
#include "platform/engines/anvik/AnvikSectorReader.h"

namespace zorbdrive {

namespace {

using namespace anvik;

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

// The value after `name`, or nothing when the option is absent.
std::optional<std::string> Option(const Arguments& args, const std::string& name) {
  const auto found = std::find(args.begin(), args.end(), name);
  if (found == args.end()) return std::nullopt;
  if (found + 1 == args.end()) Fail(name + " needs a value");
  return *(found + 1);
}

bool Flag(const Arguments& args, const std::string& name) {
  return std::find(args.begin(), args.end(), name) != args.end();
}

std::int32_t Number(const std::string& text, const std::string& what) {
  const auto value = ParseInteger(text, 0, 0x7FFFFFFF);
  if (!value) Fail("bad " + what + ": " + text);
  return static_cast<std::int32_t>(*value);
}

std::int32_t DiscTypeArgument(const std::string& name) {
  const auto type = DiscTypeFromName(name);
  if (!IsRecordable(type)) Fail("not a recordable disc type: " + name);
  return type;
}

DriveEntry Drive(const Arguments& args) {
  if (args.empty()) Fail("name a drive");
  auto drive = FindDrive(DrivesRoot(), args[0]);
  if (!drive) Fail("no drive " + args[0]);
  return *drive;
}

int Report(std::int32_t result, std::ostream& out) {
  if (result == kOk) return 0;
  out << "error " << result << (result == kErrorDriveBusy ? " (drive busy)" : "") << "\n";
  return 2;
}

std::string MediumSummary(const Medium& medium) {
  if (!medium.present) return medium.trayOpen ? "tray open, empty" : "empty";
  if (!medium.valid) return "unreadable medium description";
  std::string text(DiscTypeName(medium.type));
  static const char* const kStates[] = {"blank", "open", "closed", "formattable"};
  text += std::string(" ") + kStates[medium.state];
  if (!medium.image.empty()) text += " image " + medium.image;
  if (medium.trayOpen) text += " (tray open)";
  return text;
}

}  // namespace

int List(const Arguments&, std::ostream& out) {
  for (const auto& drive : ListDrives(DrivesRoot())) {
    FolderLock lock(drive.folder.Path(), false);
    out << drive.folder.Name() << " " << drive.description.letter << ": " << drive.description.vendor
        << " " << drive.description.model << " " << drive.description.firmware << " - "
        << MediumSummary(drive.folder.LoadMedium()) << "\n";
  }
  return 0;
}

int Create(const Arguments& args, std::ostream& out) {
  DriveDescription description;
  if (auto letter = Option(args, "--letter")) description.letter = *letter;
  if (auto vendor = Option(args, "--vendor")) description.vendor = *vendor;
  if (auto model = Option(args, "--model")) description.model = *model;
  if (description.letter.size() > 1 || (description.letter.size() == 1 && !std::isupper(description.letter[0])))
    Fail("a drive letter is one capital letter");
  const auto blank = Option(args, "--blank");
  const auto drive = CreateDrive(DrivesRoot(), description, blank ? DiscTypeArgument(*blank) : kCdRw);
  if (!drive) Fail("cannot create a drive in " + DrivesRoot().string());
  out << drive->folder.Name() << " " << drive->description.letter << ":\n";
  return 0;
}

int Insert(const Arguments& args, std::ostream& out) {
  const auto drive = Drive(args);
  const Holds tool("tool-" + std::to_string(::getpid()));
  if (auto blank = Option(args, "--blank")) return Report(InsertBlank(drive.folder, tool, DiscTypeArgument(*blank)), out);
  if (auto image = Option(args, "--image")) return Report(InsertImage(drive.folder, tool, *image), out);
  return Report(CloseTray(drive.folder, tool), out);
}

int Eject(const Arguments& args, std::ostream& out) {
  const auto drive = Drive(args);
  const Holds tool("tool-" + std::to_string(::getpid()));
  return Report(EjectTray(drive.folder, tool), out);
}

int Toc(const Arguments& args, std::ostream& out) {
  const auto drive = Drive(args);
  FolderLock lock(drive.folder.Path(), false);
  const auto medium = drive.folder.LoadMedium();
  out << "medium " << MediumSummary(medium);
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

int Export(const Arguments& args, std::ostream& out) {
  const auto drive = Drive(args);
  if (args.size() < 2) Fail("name the file to write");
  Medium medium;
  {
    FolderLock lock(drive.folder.Path(), false);
    medium = drive.folder.LoadMedium();
  }
  if (!medium.Readable()) return Report(kErrorTrackAccess, out);
  const int file = ::open(args[1].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) Fail("cannot create " + args[1]);
  SectorReader reader;
  const std::atomic<bool> stop{false};
  std::int32_t end = 0;
  std::int32_t result = kOk;
  for (const auto& session : medium.sessions) {
    for (const auto& track : session.tracks) {
      if (track.type != kDataSector) continue;
      for (auto sector = track.begin; sector < track.end && result == kOk;) {
        const auto chunkEnd = std::min(track.end, sector + 512);
        std::vector<std::uint8_t> data;
        result = reader.Read(drive.folder, medium.generation, sector, chunkEnd, kDataSector, stop, data);
        if (::pwrite(file, data.data(), data.size(), static_cast<off_t>(sector) * kDataSectorSize) !=
            static_cast<ssize_t>(data.size()))
          Fail("cannot write " + args[1]);
        sector = chunkEnd;
      }
      end = track.end;
    }
  }
  const bool sized = ::ftruncate(file, static_cast<off_t>(end) * kDataSectorSize) == 0;
  ::close(file);
  if (!sized) Fail("cannot write " + args[1]);
  return Report(result, out);
}

int Fault(const Arguments& args, std::ostream& out) {
  const auto drive = Drive(args);
  FolderLock lock(drive.folder.Path(), true);
  auto faults = Flag(args, "--clear") ? Faults{} : drive.folder.LoadFaults();
  if (auto sector = Option(args, "--read-error")) {
    ReadFault fault;
    fault.sector = Number(*sector, "sector");
    if (auto heal = Option(args, "--heal-after")) fault.healAfter = Number(*heal, "attempt count");
    faults.readError = fault;
  }
  if (auto sector = Option(args, "--write-error")) faults.writeError = SectorFault{Number(*sector, "sector")};
  if (auto sector = Option(args, "--corrupt")) faults.corruption = SectorFault{Number(*sector, "sector")};
  if (Flag(args, "--hold")) faults.hold = true;
  if (Flag(args, "--release")) faults.hold = false;
  if (auto slow = std::find(args.begin(), args.end(), "--slow"); slow != args.end()) {
    if (args.end() - slow < 3) Fail("--slow needs ACTION_MS and SECTOR_MS");
    faults.actionDelayMs = Number(*(slow + 1), "delay");
    faults.sectorDelayMs = Number(*(slow + 2), "delay");
  }
  if (auto count = Option(args, "--medium-change")) {
    MediumChangeFault change;
    change.afterActions = std::max(1, Number(*count, "action count"));
    if (auto type = Option(args, "--type")) change.newType = DiscTypeArgument(*type);
    faults.mediumChange = change;
  }
  if (Flag(args, "--open-error")) faults.openError = true;
  if (!drive.folder.SaveFaults(faults)) Fail("cannot write the faults of " + drive.folder.Name());
  out << FormatFaults(faults);
  return 0;
}

}  // namespace zorbdrive
