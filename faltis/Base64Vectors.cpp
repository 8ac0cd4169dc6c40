#include "faltis/Base64Vectors.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Myutils {

#if defined(__x86_64__)

namespace {

// Encoding: the three bytes of each group spread over four 16-bit halves, the four six-bit
// values moved to their bytes by two multiplies, then each value's distance to its character
// looked up by its range (A-Z, a-z, 0-9, "+", "/").
// Decoding: a character is in the alphabet when the bits its low and high nibbles look up share
// none; the same high nibble picks the distance back to its value ("/" is the one odd one of its
// row); two multiply-adds pack four six-bit values into three bytes.

#define ZORB_SSSE3 __attribute__((target("ssse3")))

ZORB_SSSE3 __m128i SixBitValues(__m128i In) {
  In = _mm_shuffle_epi8(In, _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
  const __m128i high = _mm_mulhi_epu16(_mm_and_si128(In, _mm_set1_epi32(0x0FC0FC00)), _mm_set1_epi32(0x04000040));
  const __m128i low = _mm_mullo_epi16(_mm_and_si128(In, _mm_set1_epi32(0x003F03F0)), _mm_set1_epi32(0x01000010));
  return _mm_or_si128(high, low);
}

ZORB_SSSE3 __m128i Characters(__m128i Values) {
  const __m128i distances = _mm_setr_epi8(65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0);
  __m128i range = _mm_subs_epu8(Values, _mm_set1_epi8(51));
  range = _mm_sub_epi8(range, _mm_cmpgt_epi8(Values, _mm_set1_epi8(25)));
  return _mm_add_epi8(Values, _mm_shuffle_epi8(distances, range));
}

ZORB_SSSE3 std::size_t EncodeSsse3(const std::uint8_t* In, std::size_t Groups, char* Out) {
  std::size_t g = 0;
  // Sixteen bytes read for the twelve coded.
  for (; (g + 4) * 3 + 4 <= Groups * 3; g += 4, In += 12, Out += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), Characters(SixBitValues(bytes)));
  }
  return g;
}

// The values of sixteen characters, when all are in the alphabet.
ZORB_SSSE3 bool Values(__m128i& Text) {
  const __m128i lowBits = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B,
                                        0x1B, 0x1B, 0x1A);
  const __m128i highBits = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                                         0x10, 0x10, 0x10, 0x10);
  const __m128i distances = _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i slash = _mm_set1_epi8(0x2F);
  const __m128i high = _mm_and_si128(_mm_srli_epi32(Text, 4), _mm_set1_epi8(0x0F));
  const __m128i low = _mm_and_si128(Text, _mm_set1_epi8(0x0F));
  const __m128i shared = _mm_and_si128(_mm_shuffle_epi8(lowBits, low), _mm_shuffle_epi8(highBits, high));
  if (_mm_movemask_epi8(_mm_cmpgt_epi8(shared, _mm_setzero_si128())) != 0) return false;
  const __m128i row = _mm_add_epi8(_mm_cmpeq_epi8(Text, slash), high);
  Text = _mm_add_epi8(Text, _mm_shuffle_epi8(distances, row));
  return true;
}

// Four six-bit values a group packed into three bytes: the groups' bytes at 0..11.
ZORB_SSSE3 __m128i GroupBytes(__m128i Values) {
  const __m128i pairs = _mm_maddubs_epi16(Values, _mm_set1_epi32(0x01400140));
  const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
  return _mm_shuffle_epi8(groups, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
}

ZORB_SSSE3 std::size_t DecodeSsse3(const char* In, std::size_t Groups, std::uint8_t* Out, std::size_t Room) {
  std::size_t g = 0;
  // Sixteen bytes written for the twelve decoded.
  for (; g + 4 <= Groups && g * 3 + 16 <= Room; g += 4, In += 16, Out += 12) {
    __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In));
    if (!Values(text)) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), GroupBytes(text));
  }
  return g;
}

#undef ZORB_SSSE3

}  // namespace

std::optional<Base64Coder> Base64VectorCoder() {
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("ssse3")) return std::nullopt;
  return Base64Coder{"SSSE3", EncodeSsse3, DecodeSsse3};
}

#else

std::optional<Base64Coder> Base64VectorCoder() { return std::nullopt; }

#endif

}  // namespace Myutils
