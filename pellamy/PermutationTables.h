#pragma once
// The nibble permutations of a protected ".daa" image, built from the password: table m (m from 1
// to 128) reorders the 2m nibbles of m bytes. Descrambling a chunk applies them piece by piece.
// The tables are wiped when they are cleared or go.

#include <cstdint>
#include <span>
#include <vector>

#include "pellamy/ImagePassword.h"

class PermutationTables {
 public:
  static constexpr std::size_t kTables = 128;

  PermutationTables() = default;
  ~PermutationTables();
  PermutationTables(const PermutationTables&) = delete;
  PermutationTables& operator=(const PermutationTables&) = delete;

  void BuildPermutationTables(const ImagePassword& password);
  void Clear();
  bool IsBuilt() const { return !entries_.empty(); }

  // Table m: the nibble position each of the 2m input nibbles goes to.
  std::span<const std::uint8_t> Table(std::size_t m) const;

  // Unscrambles in.size() bytes (1 to 128) with the table of that size into `out`.
  void UnscrambleBlock(std::span<const std::uint8_t> in, std::uint8_t* out) const;
  // Unscrambles `data` in place in pieces of 128 bytes, a shorter last piece with its own table.
  void DescrambleBuffer(std::span<std::uint8_t> data) const;

  // Fills `entries` (count of them, count from 2 to 256) with one table for `password`.
  static void BuildPermutationTable(std::span<const std::uint8_t> password, std::size_t count,
                                    std::uint8_t* entries);

 private:
  std::vector<std::uint8_t> entries_;  // table m from m(m-1) on
};
