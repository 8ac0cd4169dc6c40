/*
 * Turns each logged action into one timestamped text line and appends it to a file that is opened
 * and closed for that line. One mutex guards the switch and the file name, so settings may change
 * while other threads log. Append works from a snapshot of them, and logging stays off until it is
 * enabled and a name is set.
 */
#include "platform/engines/anvik/AnvikActionLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace anvik {

void ActionLog::SetEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  enabled_ = enabled;
}

bool ActionLog::Enabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

void ActionLog::SetFileName(std::string fileName) {
  std::lock_guard lock(mutex_);
  fileName_ = std::move(fileName);
}

std::string ActionLog::FileName() const {
  std::lock_guard lock(mutex_);
  return fileName_;
}

void ActionLog::Append(const std::string& drive, const std::string& action,
                       const std::string& arguments, std::int32_t result) const {
  std::string fileName;
  {
    // The lock covers only the check and the copy of the name, so slow file work never blocks a
    // setter.
    std::lock_guard lock(mutex_);
    if (!enabled_ || fileName_.empty()) return;
    fileName = fileName_;
  }
  const auto now = std::chrono::system_clock::now();
  const auto seconds = std::chrono::system_clock::to_time_t(now);
  // The remainder keeps just the part below a second: 1234567 ms since the epoch gives 567.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis));
  const auto line = std::string(stamp) + " drive=" + (drive.empty() ? "-" : drive) + " " + action +
                    "(" + arguments + ") result=" + std::to_string(result) + "\n";
  // One write with O_APPEND keeps lines of several objects whole.
  const int descriptor = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  // Append returns nothing, so a log that can't be opened drops the line and the logged action
  // goes on.
  if (descriptor < 0) return;
  [[maybe_unused]] const auto written = ::write(descriptor, line.data(), line.size());
  ::close(descriptor);
}

}  // namespace anvik
