#pragma once
// Helpers of the copier tests: a temporary folder, files, and layouts built from a table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "interfaces/ZorbDupliq3Lib.h"
#include "platform/win/Windows.h"

namespace dupliq_test {

// A folder under the system's temporary folder, removed with its content afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dupliq-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::filesystem::path Path(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline Bstr PathBstr(const std::filesystem::path& path) { return Bstr(Utf8ToString(path.string())); }

struct TrackSpec {
  LONG begin;
  LONG end;
  SHORT ctrl;
  SHORT type;
};
using SessionSpec = std::vector<TrackSpec>;

// Fills `layout` with the sessions given.
inline void FillLayout(IDataLayout* layout, const std::vector<SessionSpec>& sessions,
                       LONG closeType = 1, LONG copyMode = 0) {
  layout->put_sessionCount(static_cast<LONG>(sessions.size()));
  layout->put_discCloseType(closeType);
  layout->put_discCopyMode(copyMode);
  for (LONG s = 0; s < static_cast<LONG>(sessions.size()); ++s) {
    layout->put_sessionNum(s);
    layout->put_trackCount(static_cast<LONG>(sessions[s].size()));
    for (LONG t = 0; t < static_cast<LONG>(sessions[s].size()); ++t) {
      layout->put_trackNum(t);
      layout->put_trackBeginSector(sessions[s][t].begin);
      layout->put_trackEndSector(sessions[s][t].end);
      layout->put_trackCtrl(sessions[s][t].ctrl);
      layout->put_trackType(sessions[s][t].type);
    }
  }
}

// The sessions a layout holds.
inline std::vector<SessionSpec> ReadLayout(IDataLayout* layout) {
  LONG sessions = 0;
  layout->get_sessionCount(&sessions);
  std::vector<SessionSpec> result;
  for (LONG s = 0; s < sessions; ++s) {
    layout->put_sessionNum(s);
    LONG tracks = 0;
    layout->get_trackCount(&tracks);
    SessionSpec session;
    for (LONG t = 0; t < tracks; ++t) {
      layout->put_trackNum(t);
      TrackSpec track{};
      layout->get_trackBeginSector(&track.begin);
      layout->get_trackEndSector(&track.end);
      layout->get_trackCtrl(&track.ctrl);
      layout->get_trackType(&track.type);
      session.push_back(track);
    }
    result.push_back(session);
  }
  return result;
}

inline bool operator==(const TrackSpec& a, const TrackSpec& b) {
  return a.begin == b.begin && a.end == b.end && a.ctrl == b.ctrl && a.type == b.type;
}

}  // namespace dupliq_test
