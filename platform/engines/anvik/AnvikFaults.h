#pragma once
// "faults.ini": conditions a test or a user sets on a drive so that its actions fail or behave
// like a worn or busy drive. Absent sections mean no fault.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace anvik {

struct SectorFault {
  std::int32_t sector = 0;
};

struct ReadFault : SectorFault {
  std::int32_t healAfter = 0;  // reads that fail before the sector reads again; 0: never heals
  std::int32_t attempts = 0;   // failed reads so far
};

struct MediumChangeFault {
  std::int32_t afterActions = 1;
  std::int32_t actions = 0;       // actions counted so far
  std::int32_t newType = 0;       // 0: the tray opens; else a blank medium of this type goes in
};

struct Faults {
  std::optional<ReadFault> readError;        // code 52; sectors before it are delivered
  std::optional<SectorFault> writeError;     // code 59; the track ends at the sector
  std::optional<SectorFault> corruption;     // the sector reads back altered, without an error
  bool hold = false;                         // every action stays busy until this is cleared
  std::int32_t actionDelayMs = 0;
  std::int32_t sectorDelayMs = 0;
  std::optional<MediumChangeFault> mediumChange;
  bool openError = false;                    // code 17 for every action on the drive

  bool Any() const;
};

// Unparsable entries are dropped; a fuzzed or hand-edited file never stops the drive.
Faults ParseFaults(std::string_view text);
std::string FormatFaults(const Faults& faults);

}  // namespace anvik
