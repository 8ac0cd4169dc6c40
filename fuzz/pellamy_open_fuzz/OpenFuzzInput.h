#pragma once
// How a fuzz input becomes an image folder and a call sequence:
//   byte 0       the rule: an image extension and, for keyed formats, the companion's suffix
//   bytes 1-16   four reads: a 24-bit stream position (scaled by 16) and a count byte (x 257)
//   bytes 17-20  the companion's length, little-endian (clipped to what follows)
//   then         the companion's bytes, then the image's bytes

#include <array>
#include <cstddef>
#include <cstdint>

#include "fuzz/pellamy_common/PellamyFuzz.h"

namespace OpenFuzzInput {

struct Rule {
  const char* extension;
  const char* companion;  // "" when the image stands alone
};

inline constexpr std::array<Rule, 45> kRules{{
    {".c2d", ""},         {".ncd", ""},       {".dat", ""},       {".bwi", ""},
    {".bwt", ".bwi"},     {".vcd", ""},       {".vdi", ""},       {".fcd", ""},
    {".ashdisc", ""},     {".xmf", ""},       {".xmd", ".xmf"},   {".C01", ".C00"},
    {".C00", ""},         {".p2i", ".C00"},   {".rif", ".C00"},   {".di01a", ""},
    {".di01b", ".di01a"}, {".di", ".di01a"},  {".ibq01", ".ibq"}, {".ibq", ""},
    {".ibp", ".ibq"},     {".pdi", ""},       {".b5i", ""},       {".b5t", ".B5I"},
    {".b00", ".B5T"},     {".pdi01", ".pdi"}, {".000", ""},       {".dvd", ".000"},
    {".001", ".000"},     {".icd", ".bin"},   {".b6t", ".B6I"},   {".b6i", ""},
    {".sub", ".img"},     {".ccd", ".img"},   {".mds", ".mdf"},   {".cue", ".bin"},
    {".nrg", ""},         {".bin", ""},       {".mdf", ""},       {".img", ""},
    {".daa", ""},         {".cdi", ""},       {".uif", ""},       {".iso", ""},
    {".VaporCD", ""},
}};

inline constexpr std::size_t kHeaderSize = 1 + PellamyFuzz::kReadsSize + 4;

// The input that writes `image` (and `companion`) under rule `rule` and reads at the given places.
inline PellamyFuzz::Bytes Encode(std::size_t rule, const PellamyFuzz::Bytes& companion,
                                 const PellamyFuzz::Bytes& image, const PellamyFuzz::Reads& reads) {
  PellamyFuzz::Bytes input{static_cast<std::uint8_t>(rule)};
  PellamyFuzz::EncodeReads(input, reads);
  PellamyFuzz::EncodeLength(input, companion.size());
  input.insert(input.end(), companion.begin(), companion.end());
  input.insert(input.end(), image.begin(), image.end());
  return input;
}

}  // namespace OpenFuzzInput
