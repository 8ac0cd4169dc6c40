// Streams and storages in memory: reading back what was written, seeking from each origin, and
// named streams that are created, replaced and opened again.

#include <gtest/gtest.h>

#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/Persist.h"

namespace {

// LARGE_INTEGER is a union, so the offset is put in through its 64-bit member, sign included.
LARGE_INTEGER Move(long long by) {
  LARGE_INTEGER move;
  move.QuadPart = by;
  return move;
}

TEST(MemoryStream, ReadsBackWhatWasWrittenFromWhereItSeeks) {
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateMemoryStream(stream.GetAddressOf()), S_OK);
  ULONG count = 0;
  ASSERT_EQ(stream->Write("abcdef", 6, &count), S_OK);
  EXPECT_EQ(count, 6u);
  // The rows share one stream and depend on their order. The third reads four bytes from 1 and
  // stops at 5, so the fourth, -1 from the current position, lands on 4 and reads "ef". Position
  // 10 lies past the six bytes and is allowed, but gives nothing to read. A position before the
  // start and an unknown origin are refused.
  const struct {
    long long move;
    DWORD origin;
    HRESULT result;
    unsigned long long position;
    const char* read;  // what a read of four bytes then gives
  } cases[] = {
      {0, STREAM_SEEK_SET, S_OK, 0, "abcd"},
      {-2, STREAM_SEEK_END, S_OK, 4, "ef"},
      {1, STREAM_SEEK_SET, S_OK, 1, "bcde"},
      {-1, STREAM_SEEK_CUR, S_OK, 4, "ef"},
      {10, STREAM_SEEK_SET, S_OK, 10, ""},
      {-1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, 0, nullptr},
      {0, 7, STG_E_INVALIDFUNCTION, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.move << " from " << c.origin);
    ULARGE_INTEGER position{};
    EXPECT_EQ(stream->Seek(Move(c.move), c.origin, &position), c.result);
    // A null text marks the rows whose seek must fail; they have no position or data to compare.
    if (c.read == nullptr) continue;
    EXPECT_EQ(position.QuadPart, c.position);
    // One byte more than is read, all zero, so that a short read such as "ef" is still a
    // terminated string.
    char buffer[5] = {};
    ASSERT_EQ(stream->Read(buffer, 4, &count), S_OK);
    EXPECT_STREQ(buffer, c.read);
  }
  // Writing past the end fills the gap.
  ASSERT_EQ(stream->Seek(Move(8), STREAM_SEEK_SET, nullptr), S_OK);
  // Six bytes were there and the write starts at 8, so bytes 6 and 7 become zero and the length
  // becomes 9.
  ASSERT_EQ(stream->Write("z", 1, nullptr), S_OK);
  ASSERT_EQ(stream->Seek(Move(0), STREAM_SEEK_SET, nullptr), S_OK);
  char all[9] = {};
  ASSERT_EQ(stream->Read(all, 9, &count), S_OK);
  EXPECT_EQ(count, 9u);
  // Both strings are built with their length, since a plain C string would end at the first zero
  // of the gap.
  EXPECT_EQ(std::string(all, 9), std::string("abcdef\0\0z", 9));
}

TEST(MemoryStorage, KeepsNamedStreams) {
  ComPtr<IStorage> storage;
  ASSERT_EQ(CreateMemoryStorage(storage.GetAddressOf()), S_OK);
  ComPtr<IStream> stream;
  EXPECT_EQ(storage->OpenStream(u"Contents", nullptr, STGM_READ, 0, stream.ReleaseAndGetAddressOf()),
            STG_E_FILENOTFOUND);
  ASSERT_EQ(storage->CreateStream(u"Contents", STGM_WRITE, 0, 0, stream.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(stream->Write("1234", 4, nullptr), S_OK);
  // Without STGM_CREATE an existing name is refused. The call also lets go of the first stream
  // pointer, yet the data is found again below, so the storage itself keeps it.
  EXPECT_EQ(storage->CreateStream(u"Contents", STGM_WRITE, 0, 0, stream.ReleaseAndGetAddressOf()),
            STG_E_FILEALREADYEXISTS);

  // Opened again from its start.
  ASSERT_EQ(storage->OpenStream(u"Contents", nullptr, STGM_READ, 0, stream.ReleaseAndGetAddressOf()), S_OK);
  char buffer[5] = {};
  ULONG count = 0;
  ASSERT_EQ(stream->Read(buffer, 4, &count), S_OK);
  EXPECT_STREQ(buffer, "1234");

  ASSERT_EQ(storage->CreateStream(u"Contents", STGM_CREATE | STGM_WRITE, 0, 0,
                                  stream.ReleaseAndGetAddressOf()),
            S_OK);
  ASSERT_EQ(storage->OpenStream(u"Contents", nullptr, STGM_READ, 0, stream.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(stream->Read(buffer, 4, &count), S_OK);
  // The count decides here: reading at the end still returns S_OK, and the buffer still holds the
  // "1234" read earlier.
  EXPECT_EQ(count, 0u);  // replaced by an empty stream
}

}  // namespace
