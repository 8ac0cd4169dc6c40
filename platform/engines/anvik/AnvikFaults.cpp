/*
 * Turns the text of the fault settings into a Faults value and back. ParseFaults fetches every
 * number through Read, which answers nothing for a missing, malformed or out-of-range entry, so
 * one bad entry falls back to its default and leaves the others alone. FormatFaults writes only
 * what is set, progress counters included, and relies on those defaults for the rest.
 */
#include "platform/engines/anvik/AnvikFaults.h"

#include "platform/engines/anvik/AnvikDiscTypes.h"
#include "platform/engines/anvik/AnvikIni.h"

namespace anvik {

namespace {

constexpr std::int64_t kMaxValue = 0x7FFFFFFF;
constexpr std::int64_t kMaxDelayMs = 60000;

// The cast loses nothing because every `maximum` passed in is at most kMaxValue; a larger limit
// would need a wider result.
std::optional<std::int32_t> Read(const IniFile& ini, std::string_view section, std::string_view key,
                                 std::int64_t minimum, std::int64_t maximum) {
  const auto* text = ini.Find(section, key);
  if (!text) return std::nullopt;
  const auto value = ParseInteger(*text, minimum, maximum);
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

// "Sector" decides whether the fault exists: without a usable value there is no fault, whatever
// else the section holds.
std::optional<SectorFault> ReadSectorFault(const IniFile& ini, std::string_view section) {
  const auto sector = Read(ini, section, "Sector", 0, kMaxValue);
  if (!sector) return std::nullopt;
  return SectorFault{*sector};
}

}  // namespace

bool Faults::Any() const {
  return readError || writeError || corruption || hold || actionDelayMs || sectorDelayMs ||
         mediumChange || openError;
}

Faults ParseFaults(std::string_view text) {
  const auto ini = IniFile::Parse(text);
  Faults faults;
  if (const auto sector = ReadSectorFault(ini, "ReadError")) {
    ReadFault fault;
    fault.sector = sector->sector;
    // A bad "HealAfter" or "Attempts" becomes 0 and the fault itself stays.
    fault.healAfter = Read(ini, "ReadError", "HealAfter", 0, kMaxValue).value_or(0);
    fault.attempts = Read(ini, "ReadError", "Attempts", 0, kMaxValue).value_or(0);
    faults.readError = fault;
  }
  faults.writeError = ReadSectorFault(ini, "WriteError");
  faults.corruption = ReadSectorFault(ini, "Corruption");
  // Only 1 switches it on; 2 is out of range, so it reads as absent and gives false.
  faults.hold = Read(ini, "Hold", "Active", 0, 1).value_or(0) == 1;
  faults.actionDelayMs = Read(ini, "Slow", "ActionMs", 0, kMaxDelayMs).value_or(0);
  faults.sectorDelayMs = Read(ini, "Slow", "SectorMs", 0, kMaxDelayMs).value_or(0);
  // The minimum of 1 means that "AfterActions=0" gives no medium change at all.
  if (const auto after = Read(ini, "MediumChange", "AfterActions", 1, kMaxValue)) {
    MediumChangeFault fault;
    fault.afterActions = *after;
    fault.actions = Read(ini, "MediumChange", "Actions", 0, kMaxValue).value_or(0);
    const auto type = Read(ini, "MediumChange", "Type", 0, kMaxValue).value_or(0);
    // A type that cannot be recorded turns into 0, so the fault still happens, with an opened tray
    // instead of a new medium.
    fault.newType = (type == 0 || IsRecordable(type)) ? type : 0;
    faults.mediumChange = fault;
  }
  faults.openError = Read(ini, "OpenError", "Active", 0, 1).value_or(0) == 1;
  return faults;
}

std::string FormatFaults(const Faults& faults) {
  IniFile ini;
  if (faults.readError) {
    ini.SetInteger("ReadError", "Sector", faults.readError->sector);
    // The count so far is stored with the limit, so progress survives when the text is parsed
    // again.
    ini.SetInteger("ReadError", "HealAfter", faults.readError->healAfter);
    ini.SetInteger("ReadError", "Attempts", faults.readError->attempts);
  }
  if (faults.writeError) ini.SetInteger("WriteError", "Sector", faults.writeError->sector);
  if (faults.corruption) ini.SetInteger("Corruption", "Sector", faults.corruption->sector);
  if (faults.hold) ini.SetInteger("Hold", "Active", 1);
  if (faults.actionDelayMs) ini.SetInteger("Slow", "ActionMs", faults.actionDelayMs);
  if (faults.sectorDelayMs) ini.SetInteger("Slow", "SectorMs", faults.sectorDelayMs);
  if (faults.mediumChange) {
    ini.SetInteger("MediumChange", "AfterActions", faults.mediumChange->afterActions);
    ini.SetInteger("MediumChange", "Actions", faults.mediumChange->actions);
    ini.SetInteger("MediumChange", "Type", faults.mediumChange->newType);
  }
  if (faults.openError) ini.SetInteger("OpenError", "Active", 1);
  return ini.Format();
}

}  // namespace anvik
