// Password-protected images: the DES and nibble-permutation schemes, and what SetPassword answers
// for right, wrong and odd passwords on both formats.

#include <gtest/gtest.h>

#include <array>

#include "pellamy/DesKey.h"
#include "pellamy/PermutationTables.h"
#include "pellamy/tests/PellamyTestSupport.h"

using namespace ImageFixtures;

namespace {

// Takes the digits two at a time, so "85E8" gives 0x85, 0xE8; the bound `i + 1` drops an odd last
// digit.
Bytes FromHex(std::string_view hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

// `hex` must give at most eight bytes, since the copy is bounded by its length and not by the
// array; a shorter one leaves zeros at the end.
std::array<std::uint8_t, 8> Key(std::string_view hex) {
  const Bytes bytes = FromHex(hex);
  std::array<std::uint8_t, 8> key{};
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return key;
}

TEST(DesKey, DecryptsTheKnownAnswerWithTheInstalledLibcrypto) {
  DesKey key;
  ASSERT_TRUE(key.Set(Key("133457799BBCDFF1")));
  Bytes block = FromHex("85E813540F0AB405");
  key.DesDecryptBlocks(block);
  EXPECT_TRUE(block == FromHex("0123456789ABCDEF"));
}

TEST(DesKey, DecryptsWholeBlocksOnlyAndNothingWithoutAKey) {
  // 70 bytes are eight whole blocks and six bytes over. The known cipher text goes to offset 56,
  // the last whole block, so it comes out right only if each block is decrypted on its own, with
  // nothing chained in from the block before.
  Bytes buffer(70);
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i * 11);
  const Bytes cipher = FromHex("85E813540F0AB405");
  std::copy(cipher.begin(), cipher.end(), buffer.begin() + 56);
  const Bytes original = buffer;

  // No key is set yet: the call must return with the buffer untouched rather than decrypt under a
  // zero key.
  DesKey key;
  key.DesDecryptBlocks(buffer);
  EXPECT_TRUE(buffer == original);

  ASSERT_TRUE(key.Set(Key("133457799BBCDFF1")));
  key.DesDecryptBlocks(buffer);
  for (std::size_t block = 0; block < 8; ++block)
    EXPECT_FALSE(std::equal(buffer.begin() + 8 * block, buffer.begin() + 8 * block + 8,
                            original.begin() + 8 * block))
        << "block " << block;
  EXPECT_TRUE(Slice(buffer, 56, 8) == FromHex("0123456789ABCDEF"));
  // The six bytes after offset 64 fill no block and must stay as they were.
  EXPECT_TRUE(Slice(buffer, 64, 6) == Slice(original, 64, 6));
  key.Clear();
  EXPECT_FALSE(key.IsSet());
}

TEST(DesKey, FoldsThePasswordBlockIntoEightBytes) {
  // The password's bytes, padded with zeros, are added up as little-endian 64-bit words. For 40
  // times U+00FF, 31 bytes of 0xFF remain: three words of all ones (each -1) plus
  // 0x00FFFFFFFFFFFFFF give 0x00FFFFFFFFFFFFFC, stored as fc ff ff ff ff ff ff 00. In the long
  // text the first bytes 'T', 'w', 'n' and '3' sum to 0x16C: 6c stays and 1 carries into the next
  // byte.
  const struct {
    std::u16string password;
    const char* key;
  } cases[] = {
      {u"password", "70617373776f7264"},  // shorter than 9 bytes: itself
      {u"ThisPasswordIsLongerThan31Chars!!!!!!!!!", "6c4a791f4f54c492"},  // four words summed
      {std::u16string(40, u'\xFF'), "fcffffffffffff00"},                  // the sum wraps
      {u"", "0000000000000000"},
  };
  for (const auto& c : cases) {
    const ImagePassword password(c.password);
    EXPECT_EQ(DesKey::MakeDesKey(password), Key(c.key)) << c.key;
  }
}

TEST(ImagePassword, TakesLowBytesUpToAZeroByteAndAtMost31) {
  // Narrowing comes before the search for the end, so a character that is not zero itself can
  // still end the password: U+0100 becomes 0 and "cd" is lost.
  const struct {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"secret", "secret"},
      {u"\u015Aorb", "Zorb"},  // U+015A has the low byte 'Z'
      {u"ab\u0100cd", "ab"},   // U+0100's low byte is 0: the end
      {std::u16string(40, u'x'), std::string(31, 'x')},
      {u"", ""},
  };
  for (const auto& c : cases) {
    const ImagePassword password(c.text);
    EXPECT_EQ(std::string(password.Bytes().begin(), password.Bytes().end()), c.bytes);
  }
}

// Hands the raw bytes to the builder without going through ImagePassword, so nothing is narrowed
// or cut here. `entries` needs its full size beforehand, because the builder gets only a pointer
// to write `count` values through.
std::vector<std::uint8_t> TableOf(std::string_view password, std::size_t count) {
  std::vector<std::uint8_t> entries(count);
  PermutationTables::BuildPermutationTable(
      std::span(reinterpret_cast<const std::uint8_t*>(password.data()), password.size()), count,
      entries.data());
  return entries;
}

TEST(PermutationTables, BuildTheTablesOfThePassword) {
  // 's' (0x73) reorders the tables above 64 entries; 'A' (0x41, bits 3 and 4 clear) does not,
  // so its table of 66 ends with the 32 low positions in order.
  const struct {
    const char* password;
    std::size_t count;
    std::vector<std::uint8_t> entries;
  } cases[] = {
      {"secret", 2, {0, 1}},
      {"secret", 6, {2, 3, 0, 4, 5, 1}},
      {"Axxxxxxxxxx", 6, {1, 2, 5, 3, 4, 0}},
      {"secret", 66, {47, 36, 18, 24, 40, 64, 22, 35, 53, 8,  19, 54, 33, 0,  7,  46, 17,
                      30, 56, 11, 21, 59, 20, 16, 58, 9,  41, 37, 10, 62, 27, 44, 26, 32,
                      14, 43, 23, 60, 13, 34, 1,  51, 48, 12, 49, 65, 39, 25, 4,  5,  2,
                      29, 6,  3,  38, 50, 57, 28, 15, 63, 52, 31, 45, 42, 61, 55}},
      {"Axxxxxxxxxx", 66, {34, 57, 48, 43, 42, 47, 56, 36, 58, 50, 49, 64, 45, 63, 46, 32, 53,
                           38, 61, 52, 40, 35, 65, 62, 33, 39, 51, 60, 55, 59, 44, 37, 41, 54,
                           0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                           17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TableOf(c.password, c.count), c.entries) << c.password << " " << c.count;

  // Sorted, a table must read 0, 1, 2 ... 255. A value appearing twice would send two nibbles to
  // one position and leave another unwritten, so the scrambling could not be undone. The empty
  // password must give a full permutation too.
  for (const char* password : {"", "secret", "Zorb secret", "\xFF\x01\x02"}) {
    std::vector<std::uint8_t> sorted = TableOf(password, 256);
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], i) << password;
  }
}

TEST(PermutationTables, UnscrambleMovesEachNibbleToItsPosition) {
  PermutationTables tables;
  tables.BuildPermutationTables(ImagePassword(u"secret"));
  // Table 3 is {2, 3, 0, 4, 5, 1}: byte 0's low nibble goes to nibble 2, its high one to 3 ...
  const std::uint8_t in[3] = {0x21, 0x43, 0x65};
  std::uint8_t out[3];
  // Counted low half first, the input nibbles are 1 to 6. The table sends 1 to position 2, 2 to 3,
  // 3 to 0, 4 to 4, 5 to 5 and 6 to 1, so the output nibbles are 3, 6, 1, 2, 4, 5: bytes 0x63,
  // 0x21, 0x54.
  tables.UnscrambleBlock(in, out);
  EXPECT_EQ(out[0], 0x63);
  EXPECT_EQ(out[1], 0x21);
  EXPECT_EQ(out[2], 0x54);
}

// An object with a protected image open.
class Protected : public ::testing::Test {
 protected:
  // For images a test builds or alters itself. The log name is set before the open, so these tests
  // also run with logging on; the overload for fixtures sets none.
  HRESULT Open(const std::string& name, const Bytes& bytes) {
    WriteBytes(folder / name, bytes);
    Bstr log(PathString(folder / "pellamy.log"));
    pellamy.put_logFileName(log.Get());
    return OpenImage(pellamy, folder / name, &handle);
  }
  HRESULT Open(const Fixture& fixture) {
    return OpenImage(pellamy, WriteFixture(folder.path(), fixture), &handle);
  }
  // `result` is passed on as it is and may be null for a caller that only wants the HRESULT.
  HRESULT SetPassword(std::u16string_view password, VARIANT_BOOL* result) {
    Bstr text{String(password)};
    return pellamy.SetPassword(text.Get(), result);
  }
  LONG Error() {
    LONG error = 0;
    pellamy.get_lastError(&error);
    return error;
  }
  // Seeks to 0 first, so the answer does not depend on what was read before. 70000 is no multiple
  // of the 2048-byte sector, so reads start and end inside sectors.
  Bytes Stream() {
    Seek(pellamy, handle, 0);
    return ReadToEnd(pellamy, handle, 70000);
  }
  // Runs even when a failed ASSERT has left the test body early, so the image is closed then too.
  void TearDown() override { pellamy.CloseHandle(handle, nullptr); }

  // Declared before `pellamy` so that it is destroyed after it: the folder is removed only once
  // the object is gone.
  TempFolder folder;
  CPellamy pellamy;
  HANDLE handle = nullptr;
};

TEST_F(Protected, AWrongPasswordIs106AndTheRightOneThenReadsTheImage) {
  for (const char* name : {"daa-protected", "uif-protected"}) {
    SCOPED_TRACE(name);
    const Fixture fixture = MakeFixture(name);
    ASSERT_EQ(Open(fixture), S_OK);
    VARIANT_BOOL encrypted = VARIANT_FALSE;
    pellamy.IsEncrypted(&encrypted);
    EXPECT_EQ(encrypted, VARIANT_TRUE);

    // Preset to the opposite of the expected answer, so a call that writes nothing fails the
    // check. The wrong password differs from the right one only in the case of its last letter.
    VARIANT_BOOL result = VARIANT_TRUE;
    EXPECT_EQ(SetPassword(u"Zorb secreT", &result), S_FALSE);
    EXPECT_EQ(result, VARIANT_FALSE);
    EXPECT_EQ(Error(), 106);
    EXPECT_TRUE(Stream().empty());

    // The refused attempt must not spoil the open image: the right password is accepted without
    // opening it again.
    EXPECT_EQ(SetPassword(u"Zorb secret", &result), S_OK);
    EXPECT_EQ(result, VARIANT_TRUE);
    EXPECT_TRUE(Stream() == fixture.stream);
    // Position 300000 lies 992 bytes into sector 146 (146 * 2048 = 299008), and 5000 bytes reach
    // into sector 148, so this read starts and ends inside a sector after a jump.
    Seek(pellamy, handle, 300000);
    EXPECT_TRUE(Read(pellamy, handle, 5000) == Slice(fixture.stream, 300000, 5000));

    // A new CreateFile forgets the key: the image needs its password again.
    pellamy.CloseHandle(handle, nullptr);
    ASSERT_EQ(Open(fixture), S_OK);
    EXPECT_TRUE(Stream().empty());
    pellamy.CloseHandle(handle, nullptr);
  }
}

TEST_F(Protected, PasswordsAreNarrowedToLowBytesAndCutTo31) {
  // Each image is made with `written` and opened with the longer or wider `given`; reading the
  // whole volume back shows that both lead to the same key.
  const struct {
    std::string written;
    std::u16string given;
  } cases[] = {
      {std::string(31, 'k'), std::u16string(31, u'k') + u"123456789"},
      {"Zorb", u"\u015Aorb"},
      {"ab", u"ab\u0100cd"},
  };
  for (const auto& c : cases) {
    for (const bool uif : {false, true}) {
      SCOPED_TRACE(c.written + (uif ? " .uif" : " .daa"));
      const Bytes image = uif ? ProtectedUifFile(UifVolumeBlocks(IsoVolume()), c.written)
                              : ProtectedDaaFile(IsoVolume(), c.written, 3);
      ASSERT_EQ(Open(uif ? "image.uif" : "image.daa", image), S_OK);
      VARIANT_BOOL result = VARIANT_FALSE;
      EXPECT_EQ(SetPassword(c.given, &result), S_OK);
      EXPECT_EQ(result, VARIANT_TRUE);
      EXPECT_TRUE(Stream() == IsoVolume());
      pellamy.CloseHandle(handle, nullptr);
    }
  }
}

TEST_F(Protected, TwoObjectsReadTheirOwnImagesInterleaved) {
  TempFolder other;
  // Chunks of 4096 bytes make each full read of 30000 cross several of them, so the two objects
  // keep switching chunks in turn. Different passwords and volumes make any table or buffer they
  // shared show up as wrong bytes.
  WriteBytes(folder / "iso.daa", ProtectedDaaFile(IsoVolume(), "first", 3, 4096));
  WriteBytes(other / "udf.daa", ProtectedDaaFile(UdfVolume(), "Second", 3, 4096));
  CPellamy second;
  HANDLE secondHandle = nullptr;
  ASSERT_EQ(OpenImage(pellamy, folder / "iso.daa", &handle), S_OK);
  ASSERT_EQ(OpenImage(second, other / "udf.daa", &secondHandle), S_OK);
  VARIANT_BOOL result = VARIANT_FALSE;
  ASSERT_EQ(SetPassword(u"first", &result), S_OK);
  Bstr secondPassword(u"Second");
  ASSERT_EQ(second.SetPassword(secondPassword.Get(), &result), S_OK);
  Seek(pellamy, handle, 0);
  Seek(second, secondHandle, 0);
  Bytes iso, udf;
  // 40 reads of 30000 are more than the 1048576 bytes of a volume: 34 come back full, the next
  // gives 28576 and the last five nothing.
  for (int i = 0; i < 40; ++i) {
    const Bytes a = Read(pellamy, handle, 30000), b = Read(second, secondHandle, 30000);
    iso.insert(iso.end(), a.begin(), a.end());
    udf.insert(udf.end(), b.begin(), b.end());
  }
  EXPECT_TRUE(iso == IsoVolume());
  EXPECT_TRUE(udf == UdfVolume());
  // TearDown closes only the fixture's own handle, so the second object's is closed here.
  second.CloseHandle(secondHandle, nullptr);
}

TEST_F(Protected, TypeOneIsReadWithoutAnyCheck) {
  ASSERT_EQ(Open(MakeFixture("daa-type1")), S_OK);
  // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0). Finding it again proves that SetPassword
  // did not write the result, which a caller must therefore initialise.
  VARIANT_BOOL result = static_cast<VARIANT_BOOL>(7);
  EXPECT_EQ(SetPassword(u"whatever", &result), S_OK);
  EXPECT_EQ(result, static_cast<VARIANT_BOOL>(7));
  EXPECT_TRUE(Stream() == IsoVolume());
}

TEST_F(Protected, UnknownKeyLayoutsAnswerSFalseAndChangeNothing) {
  Bytes daa = ProtectedDaaFile(IsoVolume(), "secret", 3);
  daa[84] = 1;  // the word that must be zero
  Bytes uif = ProtectedUifFile({{3, 4, {}}}, "secret");
  uif[4] = 72;  // the "bsdr" length (the block list follows the stored bytes, here none)
  for (const auto& [name, bytes] : {std::pair{"image.daa", daa}, std::pair{"image.uif", uif}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Open(name, bytes), S_OK);
    VARIANT_BOOL result = static_cast<VARIANT_BOOL>(7);
    EXPECT_EQ(SetPassword(u"secret", &result), S_FALSE);
    EXPECT_EQ(result, static_cast<VARIANT_BOOL>(7));
    // 103 is also what the object reports after calls that succeed, so here only S_FALSE tells the
    // caller that the password was not taken.
    EXPECT_EQ(Error(), 103);
    pellamy.CloseHandle(handle, nullptr);
  }
}

TEST_F(Protected, ARightPasswordOnAnUnreadableTableGives104) {
  Bytes grown = ProtectedDaaFile(IsoVolume(), "secret", 3);
  grown.push_back(0);  // the file no longer has the size its header gives
  const Bytes tableTooEarly =
      DaaFile(IsoVolume(), 65536, Bytes{1, 0, 0, 0}, {});  // no room for type 1
  // Both images get past the password and fail at the step after it: the first in the size check,
  // the second because its four-byte encryption block puts the table too near the header. The code
  // is then 104, not the 106 of a wrong password.
  for (const Bytes& daa : {grown, tableTooEarly}) {
    ASSERT_EQ(Open("image.daa", daa), S_OK);
    VARIANT_BOOL result = VARIANT_FALSE;
    EXPECT_EQ(SetPassword(u"secret", &result), S_FALSE);
    EXPECT_EQ(Error(), 104);
    EXPECT_TRUE(Stream().empty());
    pellamy.CloseHandle(handle, nullptr);
  }
}

TEST_F(Protected, AKindNineUifOpensWithTwoSessionsAfterItsPassword) {
  ASSERT_EQ(Open("image.uif", ProtectedUifFile({{3, 1000, {}}}, "secret", 9)), S_OK);
  VARIANT_BOOL result = VARIANT_FALSE;
  EXPECT_EQ(SetPassword(u"secret", &result), S_FALSE);
  // The two answers differ on purpose here: `result` is true because the password fits, while
  // S_FALSE and 104 report the failure that follows. The sessions and the size (1000 sectors *
  // 2048 = 2048000) are available all the same.
  EXPECT_EQ(result, VARIANT_TRUE);
  EXPECT_EQ(Error(), 104);
  LONG sessions = 0;
  pellamy.get_sessionCount(&sessions);
  EXPECT_EQ(sessions, 2);
  EXPECT_EQ(StreamSize(pellamy, handle), 2048000u);
}

TEST_F(Protected, TheDamageCheckLeavesAProtectedStreamWhereItWas) {
  for (const char* name : {"daa-protected", "uif-protected"}) {
    SCOPED_TRACE(name);
    const Fixture fixture = MakeFixture(name);
    ASSERT_EQ(Open(fixture), S_OK);
    ASSERT_EQ(SetPassword(u"Zorb secret", nullptr), S_OK);
    Seek(pellamy, handle, 200000);
    EXPECT_TRUE(Read(pellamy, handle, 100) == Slice(fixture.stream, 200000, 100));
    VARIANT_BOOL damaged = VARIANT_TRUE;
    EXPECT_EQ(pellamy.IsDamagedImage(&damaged), S_OK);
    EXPECT_EQ(damaged, VARIANT_FALSE);
    // No Seek comes between the two reads: the second must go on at 200100, just behind the first,
    // whatever the damage check did to the stream meanwhile.
    EXPECT_TRUE(Read(pellamy, handle, 100) == Slice(fixture.stream, 200100, 100));
    pellamy.CloseHandle(handle, nullptr);
  }
}

}  // namespace
