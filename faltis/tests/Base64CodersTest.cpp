// Each Base64 coder this processor runs (vector and plain) against the same text coded one group
// at a time, which no coder's run reaches: at the lengths about the vector blocks, and with every
// byte value at every place of a block.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "faltis/Myutils.h"

using namespace Myutils;

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string GroupByGroupEncode(const std::string& Bytes) {
  std::string text;
  for (std::size_t at = 0; at < Bytes.size(); at += 3) text += Base64Encode(std::string_view(Bytes).substr(at, 3));
  return text;
}

// Each group alone, so "=" counts out bytes of its own group only.
std::string GroupByGroupDecode(const std::string& Text) {
  std::string bytes;
  for (std::size_t at = 0; at < Text.size(); at += 4) bytes += *Base64Decode(Text.c_str() + at, 4);
  return bytes;
}

std::string RandomBytes(std::size_t Count, std::mt19937& Random) {
  std::string bytes(Count, '\0');
  for (char& c : bytes) c = char(Random());
  return bytes;
}

std::string RandomText(std::size_t Length, std::mt19937& Random) {
  std::string text(Length, 'A');
  for (char& c : text) c = kAlphabet[Random() % 64];
  return text;
}

// The decoded bytes when Text gives exactly Size of them, checking that nothing is written past
// Size; "none" otherwise.
std::string DecodeInto(const std::string& Text, std::size_t Size, const Base64Coder& Coder) {
  std::string out(Size + 32, '#');
  const bool decoded = Base64DecodeInto(Text, out.data(), Size, Coder);
  EXPECT_EQ(out.substr(Size), std::string(32, '#')) << Coder.Name << " " << Text;
  return decoded ? out.substr(0, Size) : "none";
}

TEST(Base64Coders, EncodeAsOneGroupAtATime) {
  std::mt19937 random(65);
  for (const Base64Coder& coder : Base64Coders()) {
    // 12 bytes are a vector block's; a run reads 4 bytes past its last block.
    for (std::size_t n = 0; n <= 100; ++n) {
      const std::string bytes = RandomBytes(n, random);
      EXPECT_EQ(Base64Encode(bytes, coder), GroupByGroupEncode(bytes)) << coder.Name << " " << n;
    }
  }
}

TEST(Base64Coders, DecodeTextsOfAlphabetCharactersAsOneGroupAtATime) {
  std::mt19937 random(66);
  for (const Base64Coder& coder : Base64Coders()) {
    for (std::size_t length = 0; length <= 136; length += 4) {
      const std::string text = RandomText(length, random);
      const std::string bytes = GroupByGroupDecode(text);
      EXPECT_EQ(DecodeInto(text, bytes.size(), coder), bytes) << coder.Name << " " << text;
      // One byte short or over: a run never writes past the room it is given.
      if (!bytes.empty()) {
        EXPECT_EQ(DecodeInto(text, bytes.size() - 1, coder), "none") << coder.Name << " " << text;
      }
      EXPECT_EQ(DecodeInto(text, bytes.size() + 1, coder), "none") << coder.Name << " " << text;
    }
  }
}

// Every byte, "=" and those outside the alphabet (0 included) among them, at each place of texts
// of one to six 16-character blocks and lengths between.
TEST(Base64Coders, DecodeEveryByteAtEveryPlaceAsOneGroupAtATime) {
  std::mt19937 random(67);
  for (const Base64Coder& coder : Base64Coders()) {
    for (const std::size_t length : {16u, 20u, 32u, 44u, 48u, 64u, 96u}) {
      const std::string valid = RandomText(length, random);
      for (std::size_t at = 0; at < length; ++at) {
        for (int byte = 0; byte < 256; ++byte) {
          std::string text = valid;
          text[at] = char(byte);
          const std::string bytes = GroupByGroupDecode(text);
          ASSERT_EQ(DecodeInto(text, bytes.size(), coder), bytes) << coder.Name << " " << at << " " << byte;
        }
      }
    }
  }
}

// A padded text runs through blocks before its end and after an inner "=" group.
TEST(Base64Coders, PaddingOnlyCountsOutBytesOfItsOwnGroup) {
  std::mt19937 random(68);
  for (const Base64Coder& coder : Base64Coders()) {
    for (const char* tail : {"QQ==", "QUI=", "=QUJ", "Q=JD"}) {
      for (const std::size_t before : {0u, 12u, 16u, 28u, 32u}) {
        const std::string text = RandomText(before, random) + tail + RandomText(64, random) + "QUI=";
        const std::string bytes = GroupByGroupDecode(text);
        EXPECT_EQ(DecodeInto(text, bytes.size(), coder), bytes) << coder.Name << " " << text;
      }
    }
  }
}

}  // namespace
