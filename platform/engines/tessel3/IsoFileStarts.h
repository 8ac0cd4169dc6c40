#pragma once
// Reads back where an ISO 9660 image put each file: the first sector of its content by its Rock
// Ridge path, walking the directory records from the primary volume descriptor.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace tessel3 {

// Copies the absolute sector `number` to `out` (2048 bytes); false when it cannot.
using SectorFetch = std::function<bool(std::uint32_t number, std::uint8_t* out)>;

// Files by path ("/a/b") to their first sector; false on a malformed or unreadable tree.
bool ReadIsoFileStarts(const SectorFetch& fetch, std::uint32_t descriptorSector,
                       std::map<std::string, std::uint32_t>& starts);

}  // namespace tessel3
