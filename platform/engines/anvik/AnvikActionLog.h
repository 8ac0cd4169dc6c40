#pragma once
// The engine's log: with logging on, each action appends one UTF-8 line (time, drive, action,
// arguments, result) to the log file. Sector data and parameter values never go into it.

#include <cstdint>
#include <mutex>
#include <string>

namespace anvik {

class ActionLog {
 public:
  void SetEnabled(bool enabled);
  bool Enabled() const;
  void SetFileName(std::string fileName);
  std::string FileName() const;

  void Append(const std::string& drive, const std::string& action, const std::string& arguments,
              std::int32_t result) const;

 private:
  mutable std::mutex mutex_;
  bool enabled_ = false;
  std::string fileName_;
};

}  // namespace anvik
