#pragma once
// The process's resident size and its peak, from /proc: a benchmark resets the peak before a call
// and reads how far it rose.

#include <fstream>
#include <string>

namespace faltisbench {

// "VmRSS:" or "VmHWM:" in bytes.
inline long long StatusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::string(key).size())) * 1024;
  return 0;
}

// Writing 5 to clear_refs starts a new peak.
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace faltisbench
