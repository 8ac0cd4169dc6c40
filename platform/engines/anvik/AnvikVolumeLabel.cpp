#include "platform/engines/anvik/AnvikVolumeLabel.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/engines/anvik/AnvikDriveStore.h"
#include "platform/engines/anvik/AnvikSectorReader.h"
#include "platform/win/Drives.h"

namespace anvik {

namespace {

constexpr std::int32_t kFirstDescriptor = 16;
constexpr std::int32_t kMaxDescriptors = 32;
constexpr std::size_t kLabelOffset = 40;
constexpr std::size_t kLabelBytes = 32;

bool IsJolietEscape(const std::uint8_t* escape) {
  return escape[0] == '%' && escape[1] == '/' && (escape[2] == '@' || escape[2] == 'C' || escape[2] == 'E');
}

std::u16string Trimmed(std::u16string text) {
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\0')) text.pop_back();
  return text;
}

std::u16string JolietLabel(const std::uint8_t* descriptor) {
  std::u16string label;
  for (std::size_t i = 0; i + 1 < kLabelBytes; i += 2)
    label += static_cast<char16_t>(descriptor[kLabelOffset + i] << 8 | descriptor[kLabelOffset + i + 1]);
  return Trimmed(label);
}

std::u16string IsoLabel(const std::uint8_t* descriptor) {
  std::u16string label;
  for (std::size_t i = 0; i < kLabelBytes; ++i) label += static_cast<char16_t>(descriptor[kLabelOffset + i]);
  return Trimmed(label);
}

// The first sector of the last session that holds a data track.
std::optional<std::int32_t> LastDataSessionStart(const Medium& medium) {
  std::optional<std::int32_t> start;
  for (const auto& session : medium.sessions)
    for (const auto& track : session.tracks)
      if (track.type == kDataSector) {
        start = track.begin;
        break;
      }
  return start;
}

}  // namespace

std::optional<std::u16string> VolumeLabel(const DriveFolder& folder) {
  Medium medium;
  {
    FolderLock lock(folder.Path(), false);
    medium = folder.LoadMedium();
  }
  const auto start = LastDataSessionStart(medium);
  if (!medium.Readable() || !start) return std::nullopt;
  SectorReader reader;
  const std::atomic<bool> stop{false};
  std::vector<std::uint8_t> sectors;
  reader.Read(folder, medium.generation, *start + kFirstDescriptor,
              *start + kFirstDescriptor + kMaxDescriptors, kDataSector, stop, sectors);
  std::optional<std::u16string> isoLabel;
  for (std::size_t offset = 0; offset + kDataSectorSize <= sectors.size(); offset += kDataSectorSize) {
    const auto* descriptor = sectors.data() + offset;
    if (std::memcmp(descriptor + 1, "CD001", 5) != 0 || descriptor[0] == 255) break;
    if (descriptor[0] == 2 && IsJolietEscape(descriptor + 88)) return JolietLabel(descriptor);
    if (descriptor[0] == 1 && !isoLabel) isoLabel = IsoLabel(descriptor);
  }
  return isoLabel;
}

namespace {

char16_t UpperLetter(char16_t letter) { return letter >= u'a' && letter <= u'z' ? letter - 32 : letter; }

// The drive whose letter this is, answered the way the drive functions need it.
VirtualDriveAnswer AnswerForLetter(WCHAR letter) {
  for (const auto& drive : ListDrives(DrivesRoot()))
    if (drive.description.letter.size() == 1 &&
        UpperLetter(drive.description.letter[0]) == UpperLetter(letter))
      return {true, VolumeLabel(drive.folder).value_or(u"")};
  return {};
}

}  // namespace

std::optional<std::u16string> VolumeLabelOfLetter(char16_t letter) {
  const VirtualDriveAnswer answer = AnswerForLetter(letter);
  if (!answer.found || answer.volumeName.empty()) return std::nullopt;
  return answer.volumeName;
}

void RegisterDriveLetters() {
  static std::once_flag registered;
  std::call_once(registered, [] { RegisterVirtualDrives(&AnswerForLetter); });
}

}  // namespace anvik
