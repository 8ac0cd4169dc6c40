/*
 * Makes a uniquely named folder, fills it with fixed folders and files, and points four
 * environment variables into it after saving their former values. Destruction restores the values
 * and then deletes the folder, so the object must outlive every read of those paths. Path turns a
 * name relative to the temporary root, such as home/Music, into the string type the controls take.
 */
#pragma once
// The small home folder the file viewer families draw (the real home is never shown): $HOME and
// the XDG folders point at it while the family draws.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/WinStrings.h"

namespace kytshot {

class TemporaryHome {
 public:
  TemporaryHome() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kytshot-viewer-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so the pattern must be a
    // writable buffer.
    root_ = ::mkdtemp(pattern.data());
    for (const char* folder : {"home/Desktop", "home/Music/Live", "home/Projects/Alpha",
                               "home/Projects/Beta", "home/Documents"})
      std::filesystem::create_directories(root_ + "/" + folder);
    const std::pair<const char*, std::size_t> files[] = {
        {"home/Music/song.mp3", 1500},        {"home/Music/track two.mp3", 480000},
        {"home/Music/cover.jpg", 25000},      {"home/Music/.hidden", 10},
        {"home/Projects/plan.txt", 2500},     {"home/Projects/readme", 0},
        {"home/Desktop/notes.txt", 700}};
    for (const auto& [name, size] : files)
      std::ofstream(root_ + "/" + name) << std::string(size, 'x');
    Set("HOME", root_ + "/home");
    Set("XDG_DESKTOP_DIR", root_ + "/home/Desktop");
    Set("XDG_DOCUMENTS_DIR", root_ + "/home/Documents");
    Set("XDG_MUSIC_DIR", root_ + "/home/Music");
  }
  ~TemporaryHome() {
    for (const auto& [name, value] : saved_) {
      // An empty saved value stands for a variable that was not set.
      if (value.empty())
        ::unsetenv(name.c_str());
      else
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::error_code ignored;
    // With an error code a failed removal cannot throw out of the destructor.
    std::filesystem::remove_all(root_, ignored);
  }
  String Path(const std::string& name) const { return Utf8ToString(root_ + "/" + name); }

 private:
  void Set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? old : "");
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  std::string root_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace kytshot
