/*
 * Derives nibble permutations from a password and applies them to undo the scrambling of a buffer.
 * BuildPermutationTables makes one table for each piece size from 1 to 128 bytes and packs them
 * into one vector, where Table finds them by arithmetic. A cursor that steps over free positions
 * picks the entries, so a table names each of its positions exactly once. The tables must be built
 * before UnscrambleBlock or DescrambleBuffer runs, since neither checks for them.
 */
#include "pellamy/PermutationTables.h"

#include <openssl/crypto.h>

#include <array>

namespace {

// Positions 0 to count - 1, free or used, and a cursor that walks over them.
class PositionWalk {
 public:
  explicit PositionWalk(std::size_t count) : count_(count) {}

  // Moves on until `steps` free positions have been passed; past the end it goes on at `low`.
  void Advance(std::size_t steps, std::size_t low) {
    // Stops on a free position, which Take relies on, as long as `steps` is at least 1; with no
    // free position left from `low` on, the loop would not end.
    for (std::size_t counted = 0; counted < steps;) {
      if (++pos_ == count_) pos_ = low;
      if (!used_[pos_]) ++counted;
    }
  }
  std::size_t Take() {
    used_[pos_] = true;
    return pos_;
  }
  void MoveTo(std::size_t pos) { pos_ = pos; }
  void MarkUsed(std::size_t pos) { used_[pos] = true; }

 private:
  std::size_t count_;
  std::size_t pos_ = 0;
  std::array<bool, 256> used_{};
};

}  // namespace

PermutationTables::~PermutationTables() { Clear(); }

void PermutationTables::BuildPermutationTable(std::span<const std::uint8_t> password,
                                              std::size_t count, std::uint8_t* entries) {
  const std::uint8_t first = password.empty() ? 0 : password[0];
  const std::size_t b = first >> 5;
  PositionWalk walk(count);
  if (count <= 64) {
    // With count 4 and a first byte of 0x41 the walk starts at 2; eleven steps end on 1, and the
    // next rounds on 3, 0 and 2.
    walk.MoveTo(b < count ? b : count - 1);
    for (std::size_t j = 0; j < count; ++j) {
      walk.Advance(11, 0);
      entries[j] = static_cast<std::uint8_t>(walk.Take());
    }
    return;
  }
  entries[0] = static_cast<std::uint8_t>(b + 32);
  walk.MarkUsed(b + 32);
  walk.MoveTo(b);
  // Until the cursor first wraps it can also take positions between b and 32, afterwards only
  // those from 32 on. Exactly 32 positions stay free for the last loop.
  for (std::size_t j = 1; j <= count - 33; ++j) {
    // A step of 0 would leave the cursor on a used position and repeat an entry, so zero and
    // missing password bytes count as 11.
    const std::size_t step = j < password.size() && password[j] != 0 ? password[j] : 11;
    walk.Advance(step, 32);
    entries[j] = static_cast<std::uint8_t>(walk.Take());
  }
  const std::size_t c = (first & 7) != 0 ? (first & 7) : 7;
  for (std::size_t j = count - 32; j < count; ++j) {
    walk.Advance(c, 0);
    entries[j] = static_cast<std::uint8_t>(walk.Take());
  }

  const std::size_t d = first & 0x18;
  if (d == 0) return;
  std::array<std::uint8_t, 256> previous{};
  std::copy(entries, entries + count, previous.begin());
  PositionWalk reorder(count);
  for (std::size_t m = 0; m < count; ++m) {
    reorder.Advance(d, 0);
    entries[m] = previous[reorder.Take()];
  }
  OPENSSL_cleanse(previous.data(), previous.size());
}

void PermutationTables::BuildPermutationTables(const ImagePassword& password) {
  Clear();
  // Tables 1 to m - 1 hold 2 + 4 + ... + 2(m - 1) = m(m - 1) entries, so table 3 starts at 6 and
  // the total is 128 * 129.
  entries_.resize(kTables * (kTables + 1));
  for (std::size_t m = 1; m <= kTables; ++m)
    BuildPermutationTable(password.Bytes(), 2 * m, entries_.data() + m * (m - 1));
}

void PermutationTables::Clear() {
  // The wipe must come before the swap, which frees the storage.
  if (!entries_.empty()) OPENSSL_cleanse(entries_.data(), entries_.size());
  std::vector<std::uint8_t>().swap(entries_);
}

std::span<const std::uint8_t> PermutationTables::Table(std::size_t m) const {
  return {entries_.data() + m * (m - 1), 2 * m};
}

void PermutationTables::UnscrambleBlock(std::span<const std::uint8_t> in, std::uint8_t* out) const {
  const std::span<const std::uint8_t> table = Table(in.size());
  // Nibbles are ORed in, so `out` must start at zero and must not overlap `in`. With the table 1,
  // 3, 0, 2 the bytes 0x21 0x43 become 0x13 0x24.
  std::fill(out, out + in.size(), 0);
  for (std::size_t i = 0; i < in.size(); ++i) {
    for (int half = 0; half < 2; ++half) {
      const std::uint8_t nibble = half == 0 ? in[i] & 0x0F : in[i] >> 4;
      const std::size_t q = table[2 * i + half];
      out[q / 2] |= static_cast<std::uint8_t>(q % 2 == 1 ? nibble << 4 : nibble);
    }
  }
}

void PermutationTables::DescrambleBuffer(std::span<std::uint8_t> data) const {
  std::array<std::uint8_t, kTables> piece{};
  for (std::size_t at = 0; at < data.size(); at += kTables) {
    const std::span<std::uint8_t> in = data.subspan(at, std::min(kTables, data.size() - at));
    UnscrambleBlock(in, piece.data());
    std::copy(piece.begin(), piece.begin() + in.size(), in.begin());
  }
}
