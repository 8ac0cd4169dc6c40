#pragma once
// The ".dcp" project: UTF-8 XML with root ZorbDataProject, the volume settings and the own items
// as nested folder and file elements. Session and image items are not saved.

#include <cstdint>
#include <string>

#include "platform/engines/tessel3/ItemTree.h"

namespace tessel3 {

struct ProjectVolume {
  std::string label;
  std::int32_t fileSystem = 2;
  bool bootEnabled = false;
  std::string bootImagePath;
};

// Writes the project atomically; 0, or 7941 with the old file left as it was.
int SaveProject(const std::string& path, const ItemTree& tree, const ProjectVolume& volume);

// Reads a project into `tree` and `volume` (both fresh); 0, 3858 when files whose source is
// gone were dropped, or 7941 when the file is unreadable, malformed or nested too deep.
int LoadProject(const std::string& path, ItemTree& tree, ProjectVolume& volume);

// The same on bytes in memory (a file's content).
int LoadProjectText(const char* data, std::size_t size, ItemTree& tree, ProjectVolume& volume);

}  // namespace tessel3
