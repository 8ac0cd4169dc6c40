#pragma once
// Disc images of every format, all made from one small hand-built ISO 9660 volume (or its UDF
// form), in the layout each format's probe expects. Bytes outside the descriptors depend on
// their position, so a byte delivered from the wrong place shows.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pellamy/SectorGeometry.h"

namespace ImageFixtures {

using Bytes = std::vector<std::uint8_t>;

// Sectors 0-15 zero, the primary descriptor at 32768, the terminator, a root directory, then
// position-dependent data: 512 sectors make 1 MiB.
Bytes IsoVolume(std::uint32_t sectors = 512);
// The same with a UDF volume recognition sequence ("BEA01", "NSR02", "TEA01") from sector 16.
Bytes UdfVolume(std::uint32_t sectors = 512);

enum class Layout {
  Plain,
  Mode1Raw,            // sync, header, user data, 288 bytes of error fields
  Mode2Form1Raw,       // sync, header, subheader, user data, 280 bytes
  Mode2Raw2336,        // subheader, user data, 280 bytes
  CdiRaw2336,          // the same with the CDI subheader
  Mode1SubchannelFF,   // Mode 1 raw + 96 bytes of subchannel, all 0xFF
  Mode1SubchannelMdf,  // Mode 1 raw + 96 bytes of subchannel starting as MDF writes it
};

// Encodes whole 2048-byte sectors; headers carry addresses from `firstAddress` on (sector 0 of a
// data track after its 150-sector pregap is address 150, 00:02:00).
Bytes EncodeSectors(const Bytes& userData, Layout layout, std::uint32_t firstAddress = 150);
// 150 sectors of zero user data in the layout, addressed from 0.
Bytes Pregap(Layout layout);

// A ".daa" file holding `volume` in raw-deflated chunks of `chunkSize` decoded bytes.
Bytes DaaFile(const Bytes& volume, std::uint32_t chunkSize = 65536);
// The same with `encryption` (an encryption block) between header and table, each compressed
// chunk passed through `scramble`.
Bytes DaaFile(const Bytes& volume, std::uint32_t chunkSize, const Bytes& encryption,
              const std::function<void(Bytes&)>& scramble);
// A ".daa" protected with `password`. Type 3 scrambles a key block and every compressed chunk
// with the password's nibble permutations (the inverse of the reader's); type 1 stores them as
// they are.
Bytes ProtectedDaaFile(const Bytes& volume, const std::string& password, std::uint32_t encryptionType,
                       std::uint32_t chunkSize = 65536);

// One block of a ".uif" file: its type (1 stored, 3 zeros, 5 zlib), decoded sectors of 2048
// bytes, and what is stored for it.
struct UifBlockSpec {
  std::uint32_t type;
  std::uint32_t sectors;
  Bytes stored;
};
// A ".uif" file of the given blocks; `kind` is the trailer's image kind. With `encrypt`, the
// stored bytes and the packed list pass through it, and a "bsdr" block with an encrypted copy of
// the trailer precedes the list.
Bytes UifFile(const std::vector<UifBlockSpec>& blocks, std::uint16_t kind = 0,
              const std::function<void(Bytes&)>& encrypt = {});
// `volume` as blocks of 16 sectors: zero blocks as type 3, every third block stored, the rest zlib.
std::vector<UifBlockSpec> UifVolumeBlocks(const Bytes& volume);
Bytes UifVolumeFile(const Bytes& volume);
// A ".uif" of `blocks` encrypted with DES under the key folded from `password`.
Bytes ProtectedUifFile(const std::vector<UifBlockSpec>& blocks, const std::string& password,
                       std::uint16_t kind = 0);
Bytes ZlibCompress(const Bytes& data);

struct FixtureFile {
  std::string name;
  Bytes bytes;
};

struct Fixture {
  std::string name;                // the case, such as "bin-mode1"
  std::string openName;            // the file a caller opens
  std::vector<FixtureFile> files;  // everything written into the folder
  std::int32_t imageType = 0;
  SectorGeometry geometry;
  Bytes stream;                    // what reads from position 0 deliver until the end
  std::uint64_t size = 0;          // what GetFileSize reports
  std::string password;            // what SetPassword needs, for a protected image
};

// Every fixture made from the 1 MiB volume, one or more per format.
std::vector<std::string> FixtureNames();
Fixture MakeFixture(const std::string& name);
// Writes the fixture's files into `folder`; answers the path of the file to open.
std::filesystem::path WriteFixture(const std::filesystem::path& folder, const Fixture& fixture);
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace ImageFixtures
