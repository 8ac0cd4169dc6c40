/*
 * Keeps a set as one 64-bit mask in which bit n stands for the enumerator of value n, so sets are
 * copied and compared as plain numbers. The << and >> operators change the set in place and return
 * it for chaining, whereas +, * and - build a new set for union, intersection and difference.
 */
#pragma once
// A small set of enumeration values, as the class library's set types (TShiftState,
// TFontStyles, TAnchors...) need: membership, include, exclude, comparison.

#include <cstdint>
#include <initializer_list>

template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (E value : values) bits_ |= Bit(value);
  }
  constexpr bool Contains(E value) const { return (bits_ & Bit(value)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TSet& operator<<(E value) {
    bits_ |= Bit(value);
    return *this;
  }
  constexpr TSet& operator>>(E value) {
    bits_ &= ~Bit(value);
    return *this;
  }
  constexpr TSet operator+(TSet other) const { return FromBits(bits_ | other.bits_); }
  constexpr TSet operator*(TSet other) const { return FromBits(bits_ & other.bits_); }
  constexpr TSet operator-(TSet other) const { return FromBits(bits_ & ~other.bits_); }
  constexpr std::uint64_t Bits() const { return bits_; }
  static constexpr TSet FromBits(std::uint64_t bits) {
    TSet set;
    set.bits_ = bits;
    return set;
  }
  friend constexpr bool operator==(TSet, TSet) = default;

 private:
  // Enumerator values must lie in 0..63, as a wider shift is undefined; ssCtrl, value 2, gives the
  // mask 4.
  static constexpr std::uint64_t Bit(E value) { return std::uint64_t{1} << static_cast<int>(value); }
  std::uint64_t bits_ = 0;
};

enum class TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag>;
// Lets callers write ssShift without the scope of the enum class.
constexpr auto ssShift = TShiftStateFlag::ssShift, ssAlt = TShiftStateFlag::ssAlt,
               ssCtrl = TShiftStateFlag::ssCtrl, ssLeft = TShiftStateFlag::ssLeft,
               ssRight = TShiftStateFlag::ssRight, ssMiddle = TShiftStateFlag::ssMiddle,
               ssDouble = TShiftStateFlag::ssDouble;
