#pragma once
// "drive.ini": what a virtual recorder is (vendor, model, firmware, letter), which disc types it
// reads and writes, its write speeds per disc family (as multiples of 1x) and whether it writes
// session-at-once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engines/anvik/AnvikDiscTypes.h"

namespace anvik {

struct DriveDescription {
  std::string vendor = "ZORB";
  std::string model = "Virtual Recorder";
  std::string firmware = "1.00";
  std::string letter;  // one capital letter, no colon
  std::int32_t readMask = AllReadableMask();
  std::int32_t writeMask = AllWritableMask();
  std::vector<double> cdSpeeds{4, 8, 16, 24, 32, 40, 48};
  std::vector<double> dvdSpeeds{2, 4, 6, 8, 12, 16};
  std::vector<double> bdSpeeds{2, 4, 6, 8};
  bool sessionAtOnce = true;

  // Write speeds of the family in KB/s, slowest first.
  std::vector<std::int32_t> SpeedsKBps(DiscFamily family) const;
  // The fastest family the drive writes (BD, else DVD, else CD): an empty drive reports its
  // speeds. None when it writes nothing.
  DiscFamily FastestWrittenFamily() const;
};

// Nothing when the text is not a valid description (bad numbers, a bad letter, no speeds...).
std::optional<DriveDescription> ParseDriveDescription(std::string_view text);
std::string FormatDriveDescription(const DriveDescription& description);

}  // namespace anvik
