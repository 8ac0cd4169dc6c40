#pragma once
// How a fuzz input becomes an image folder and a call sequence:
//   byte 0       the rule: an image extension and, for keyed formats, the companion's suffix
//   bytes 1-16   four reads: a 24-bit stream position (scaled by 16) and a count byte (x 257)
//   bytes 17-20  the companion's length, little-endian (clipped to what follows)
//   then         the companion's bytes, then the image's bytes

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace OpenFuzzInput {

struct Rule {
  const char* extension;
  const char* companion;  // "" when the image stands alone
};

inline constexpr std::array<Rule, 45> kRules{{
    {".c2d", ""},     {".ncd", ""},       {".dat", ""},      {".bwi", ""},     {".bwt", ".bwi"},
    {".vcd", ""},     {".vdi", ""},       {".fcd", ""},      {".ashdisc", ""}, {".xmf", ""},
    {".xmd", ".xmf"}, {".C01", ".C00"},   {".C00", ""},      {".p2i", ".C00"}, {".rif", ".C00"},
    {".di01a", ""},   {".di01b", ".di01a"}, {".di", ".di01a"}, {".ibq01", ".ibq"}, {".ibq", ""},
    {".ibp", ".ibq"}, {".pdi", ""},       {".b5i", ""},      {".b5t", ".B5I"}, {".b00", ".B5T"},
    {".pdi01", ".pdi"}, {".000", ""},     {".dvd", ".000"},  {".001", ".000"}, {".icd", ".bin"},
    {".b6t", ".B6I"}, {".b6i", ""},       {".sub", ".img"},  {".ccd", ".img"}, {".mds", ".mdf"},
    {".cue", ".bin"}, {".nrg", ""},       {".bin", ""},      {".mdf", ""},     {".img", ""},
    {".daa", ""},     {".cdi", ""},       {".uif", ""},      {".iso", ""},     {".VaporCD", ""},
}};

inline constexpr std::size_t kHeaderSize = 21;
inline constexpr int kReads = 4;

struct Read {
  std::uint64_t position;
  std::uint32_t count;
};

inline Read ReadAt(const std::uint8_t* header, int index) {
  const std::uint8_t* op = header + 1 + 4 * index;
  const std::uint64_t position = op[0] | (op[1] << 8) | (static_cast<std::uint32_t>(op[2]) << 16);
  return {position * 16, static_cast<std::uint32_t>(op[3]) * 257};
}

// The input that writes `image` (and `companion`) under rule `rule` and reads at the given places.
inline std::vector<std::uint8_t> Encode(std::size_t rule, const std::vector<std::uint8_t>& companion,
                                        const std::vector<std::uint8_t>& image,
                                        const std::array<Read, kReads>& reads) {
  std::vector<std::uint8_t> input{static_cast<std::uint8_t>(rule)};
  for (const Read& read : reads) {
    const std::uint64_t position = read.position / 16;
    input.insert(input.end(), {static_cast<std::uint8_t>(position), static_cast<std::uint8_t>(position >> 8),
                               static_cast<std::uint8_t>(position >> 16),
                               static_cast<std::uint8_t>(read.count / 257)});
  }
  const auto length = static_cast<std::uint32_t>(companion.size());
  for (int i = 0; i < 4; ++i) input.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  input.insert(input.end(), companion.begin(), companion.end());
  input.insert(input.end(), image.begin(), image.end());
  return input;
}

}  // namespace OpenFuzzInput
