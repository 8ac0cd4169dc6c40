#pragma once
// Virtual drives set up beyond what tools/zorb-drive offers: a disc as a recorder would have left
// it, with sessions and tracks of the test's choosing, and a drive's description changed.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engines/anvik/AnvikDriveStore.h"

// Data tracks as [begin, end) in sectors, by session.
using RecordedDisc = std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>>;

// Gives the inserted disc of drive `Letter` these sessions of data tracks, left open.
inline void PutRecordedSessions(const std::string& DrivesFolder, const std::string& Letter,
                                const RecordedDisc& Sessions) {
  for (const anvik::DriveEntry& entry : anvik::ListDrives(DrivesFolder)) {
    if (entry.description.letter != Letter) continue;
    anvik::FolderLock lock(entry.folder.Path(), true);
    anvik::Medium medium = entry.folder.LoadMedium();
    medium.state = anvik::kOpen;
    medium.sessions.clear();
    for (const auto& tracks : Sessions) {
      medium.sessions.emplace_back();
      for (const auto& [begin, end] : tracks) {
        const std::string file = anvik::DataFileName(begin);
        std::ofstream(entry.folder.DataFile(file), std::ios::binary)
            << std::string(static_cast<std::size_t>(end - begin) * 2048, 'd');
        medium.sessions.back().tracks.push_back({begin, end, anvik::kDataSector, 4, file});
      }
    }
    ASSERT_TRUE(entry.folder.SaveMedium(medium));
  }
}

// Changes the description of drive `Letter`.
inline void ChangeDriveDescription(const std::string& DrivesFolder, const std::string& Letter,
                                   const std::function<void(anvik::DriveDescription&)>& Change) {
  for (const anvik::DriveEntry& entry : anvik::ListDrives(DrivesFolder)) {
    if (entry.description.letter != Letter) continue;
    anvik::FolderLock lock(entry.folder.Path(), true);
    anvik::DriveDescription description = entry.description;
    Change(description);
    ASSERT_TRUE(entry.folder.SaveDescription(description));
  }
}
