/*
 * Translates a medium between its ini text and the Medium structure, and answers what lies in the
 * tray and where writing goes on. ParseMedium reads the general section first, then sessions and
 * tracks in disc order, and leaves through Invalid at the first structure error, so a caller gets
 * either the complete layout or none of it. FormatMedium writes the same sections, with
 * SessionSection and TrackSection supplying the names in both directions. BlankMedium and
 * ImageMedium build a medium without any text.
 */
#include "platform/engines/anvik/AnvikMedium.h"

#include <algorithm>

#include "platform/engines/anvik/AnvikIni.h"

namespace anvik {

namespace {

constexpr std::string_view kMediumSection = "Medium";
// The largest std::int32_t, so a number checked against it can be narrowed without loss.
constexpr std::int64_t kMaxSector = 0x7FFFFFFF;

std::string SessionSection(std::size_t session) { return "Session " + std::to_string(session + 1); }

// Indexes count from 0, names from 1: session 0, track 1 is "Track 1.2".
std::string TrackSection(std::size_t session, std::size_t track) {
  return "Track " + std::to_string(session + 1) + "." + std::to_string(track + 1);
}

// A data file name stays inside the drive folder.
bool IsPlainFileName(std::string_view name) {
  // A NUL would cut the name short in a C call, so the file opened would not be the one checked
  // here.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Only the sessions are dropped; tray and generation as read so far are kept, so an open tray
// still reports no disc.
Medium Invalid(Medium medium) {
  medium.valid = false;
  medium.sessions.clear();
  return medium;
}

// On failure `value` is left alone, so a caller's default survives. Missing and malformed look
// alike here; callers that must tell them apart ask Find as well.
bool ReadInteger(const IniFile& ini, std::string_view section, std::string_view key,
                 std::int64_t minimum, std::int64_t maximum, std::int64_t& value) {
  const auto* text = ini.Find(section, key);
  if (!text) return false;
  const auto parsed = ParseInteger(*text, minimum, maximum);
  if (!parsed) return false;
  value = *parsed;
  return true;
}

bool ReadTrack(const IniFile& ini, const std::string& section, bool imageBacked, Track& track) {
  // -1 marks an absent "Control", since 0 is a valid value.
  std::int64_t begin, end, type, control = -1;
  if (!ReadInteger(ini, section, "Begin", 0, kMaxSector, begin) ||
      !ReadInteger(ini, section, "End", 0, kMaxSector, end) ||
      !ReadInteger(ini, section, "Type", 1, 5, type))
    return false;
  // The key may be missing, but a bad value rejects the track instead of falling back to the
  // default.
  if (ini.Find(section, "Control") && !ReadInteger(ini, section, "Control", 0, 15, control))
    return false;
  // `end` is exclusive, so equal values would mean a track without sectors.
  if (end <= begin) return false;
  track.begin = static_cast<std::int32_t>(begin);
  track.end = static_cast<std::int32_t>(end);
  track.type = static_cast<std::int32_t>(type);
  track.control = control >= 0 ? static_cast<std::int32_t>(control) : (type == kAudioSector ? 0 : 4);
  const auto* file = ini.Find(section, "File");
  // Tracks of an image must not name a file of their own, not even an empty one.
  if (imageBacked) return !file;
  if (!file || !IsPlainFileName(*file)) return false;
  track.file = *file;
  return true;
}

}  // namespace

// The tray is looked at before `valid`: an unreadable medium behind an open tray counts as no
// disc.
std::int32_t Medium::DiscType() const {
  if (!present || trayOpen) return kNoDisc;
  return valid ? type : kUnreadableDisc;
}

std::int32_t Medium::CdState() const {
  if (!Readable()) return kNoMedium;
  return state;
}

// With tracks [0, 300) and [300, 500), sector 300 belongs to the second only. Sectors in a gap
// give null. The pointer leads into `sessions` and ends with a change to them.
const Track* Medium::FindTrack(std::int32_t sector) const {
  for (const auto& session : sessions)
    for (const auto& track : session.tracks)
      if (sector >= track.begin && sector < track.end) return &track;
  return nullptr;
}

const Track* Medium::LastTrack() const {
  if (sessions.empty() || sessions.back().tracks.empty()) return nullptr;
  return &sessions.back().tracks.back();
}

std::int32_t Medium::NextWritable() const {
  const auto* last = LastTrack();
  if (!last) return 0;
  if (state != kOpen) return last->end;
  // A CD needs no alignment. For other families the session gap doubles as the block size that the
  // start is rounded up to.
  const std::int64_t block = FamilyOf(type) == DiscFamily::Cd ? 1 : SessionGapOf(FamilyOf(type));
  std::int64_t next = last->end + SessionGapOf(FamilyOf(type));
  // With a gap of 16 and a last end of 100, `next` is 116 and becomes (116 + 15) / 16 * 16 = 128.
  if (block > 1) next = (next + block - 1) / block * block;
  return static_cast<std::int32_t>(std::min<std::int64_t>(next, kMaxSector));
}

Medium BlankMedium(std::int32_t type) {
  Medium medium;
  medium.present = true;
  medium.type = type;
  medium.state = kBlank;
  medium.capacity = CapacityOf(type);
  return medium;
}

Medium ImageMedium(std::string imagePath, std::int64_t imageBytes) {
  // Rounds up, so a last sector that is only partly filled still counts.
  const auto sectors = (imageBytes + kDataSectorSize - 1) / kDataSectorSize;
  Medium medium;
  medium.present = true;
  medium.type = RomTypeForSectors(sectors);
  medium.image = std::move(imagePath);
  medium.capacity = static_cast<std::int32_t>(std::min<std::int64_t>(sectors, kMaxSector));
  // An empty image stays blank and without tracks, because a track of no sectors would not parse
  // again.
  if (sectors == 0) return medium;
  medium.state = kClosed;
  medium.sessions.push_back(Session{{Track{0, medium.capacity, kDataSector, 4, {}}}});
  return medium;
}

Medium ParseMedium(std::string_view text) {
  const auto ini = IniFile::Parse(text);
  Medium medium;
  std::int64_t value = 0;
  // Read before anything can fail, so that an invalid medium still carries its generation. A bad
  // number leaves 0 and does not invalidate the medium.
  if (ReadInteger(ini, kMediumSection, "Generation", 0, INT64_MAX, value)) medium.generation = value;
  // Only the exact text "open" opens the tray; "Open" or anything else leaves it closed.
  if (const auto* tray = ini.Find(kMediumSection, "Tray")) medium.trayOpen = *tray == "open";
  if (!ReadInteger(ini, kMediumSection, "Type", 0, kMaxSector, value)) {
    // No "Type" at all means an empty tray; a "Type" that does not parse means a medium that
    // cannot be read.
    medium.present = ini.Find(kMediumSection, "Type") != nullptr;
    return medium.present ? Invalid(medium) : medium;
  }
  if (value == kNoDisc) return medium;
  medium.present = true;
  if (!IsKnownDiscType(static_cast<std::int32_t>(value))) return Invalid(medium);
  medium.type = static_cast<std::int32_t>(value);
  if (const auto* image = ini.Find(kMediumSection, "Image")) {
    if (image->empty() || image->front() != '/') return Invalid(medium);
    medium.image = *image;
  }
  std::int64_t state, capacity, sessionCount = 0;
  // The range stops at 3 because kNoMedium is an answer of CdState and not a stored state.
  if (!ReadInteger(ini, kMediumSection, "State", 0, 3, state) ||
      !ReadInteger(ini, kMediumSection, "Capacity", 1, kMaxSector, capacity))
    return Invalid(medium);
  if (ini.Find(kMediumSection, "Sessions") &&
      !ReadInteger(ini, kMediumSection, "Sessions", 0, kMaxSessions, sessionCount))
    return Invalid(medium);
  medium.state = static_cast<std::int32_t>(state);
  medium.capacity = static_cast<std::int32_t>(capacity);
  const bool recorded = state == kOpen || state == kClosed;
  // An open or closed disc needs at least one session, and a blank or formattable one must have
  // none: State 2 with Sessions 0 is rejected.
  if (recorded != (sessionCount > 0)) return Invalid(medium);

  // Not reset between sessions, so tracks must ascend over the whole disc. After a track ending at
  // 300, a "Begin" of 299 is rejected and 300 is accepted.
  std::int64_t previousEnd = 0;
  for (std::int64_t s = 0; s < sessionCount; ++s) {
    std::int64_t trackCount;
    if (!ReadInteger(ini, SessionSection(s), "Tracks", 1, kMaxTracks, trackCount))
      return Invalid(medium);
    Session session;
    for (std::int64_t t = 0; t < trackCount; ++t) {
      Track track;
      if (!ReadTrack(ini, TrackSection(s, t), !medium.image.empty(), track)) return Invalid(medium);
      if (track.begin < previousEnd || track.end > medium.capacity) return Invalid(medium);
      previousEnd = track.end;
      session.tracks.push_back(std::move(track));
    }
    medium.sessions.push_back(std::move(session));
  }
  return medium;
}

std::string FormatMedium(const Medium& medium) {
  IniFile ini;
  // ParseMedium stops at kNoDisc, so an absent medium needs no further entries.
  ini.SetInteger(kMediumSection, "Type", medium.present ? medium.type : kNoDisc);
  ini.Set(kMediumSection, "Tray", medium.trayOpen ? "open" : "closed");
  ini.SetInteger(kMediumSection, "Generation", medium.generation);
  if (medium.present) {
    ini.SetInteger(kMediumSection, "State", medium.state);
    ini.SetInteger(kMediumSection, "Capacity", medium.capacity);
    // Left out when empty, since ParseMedium takes an "Image" key without a path as an error.
    if (!medium.image.empty()) ini.Set(kMediumSection, "Image", medium.image);
    ini.SetInteger(kMediumSection, "Sessions", static_cast<std::int64_t>(medium.sessions.size()));
  }
  for (std::size_t s = 0; s < medium.sessions.size(); ++s) {
    const auto& tracks = medium.sessions[s].tracks;
    ini.SetInteger(SessionSection(s), "Tracks", static_cast<std::int64_t>(tracks.size()));
    for (std::size_t t = 0; t < tracks.size(); ++t) {
      const auto section = TrackSection(s, t);
      ini.SetInteger(section, "Begin", tracks[t].begin);
      ini.SetInteger(section, "End", tracks[t].end);
      ini.SetInteger(section, "Type", tracks[t].type);
      ini.SetInteger(section, "Control", tracks[t].control);
      // Must be left out for an image-backed track, as ReadTrack rejects the mere presence of the
      // key.
      if (!tracks[t].file.empty()) ini.Set(section, "File", tracks[t].file);
    }
  }
  return ini.Format();
}

}  // namespace anvik
