// What the control saves (its extent, nothing else) and loads back, through a stream and through
// a storage's "Contents" stream.

#include <gtest/gtest.h>

#include <vector>

#include "lucern/tests/LucernTesting.h"

using namespace lucerntest;

namespace {

// The tests compare saved state byte by byte: a 2-byte version followed by two 4-byte extents, 10
// bytes in all. Contents rewinds a stream and reads it back, while StreamOf makes a rewound stream
// for Load to read. A load is checked by saving again and comparing the bytes, so no test needs to
// see the extent inside the control.
std::vector<BYTE> Contents(IStream* stream) {
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  // Larger than the 10 bytes expected, so that extra output would show up in the comparison.
  std::vector<BYTE> bytes(64);
  ULONG read = 0;
  stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  bytes.resize(read);
  return bytes;
}

ComPtr<IStream> StreamOf(std::vector<BYTE> bytes) {
  ComPtr<IStream> stream;
  CreateMemoryStream(stream.GetAddressOf());
  stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  // Writing leaves the position at the end, and a Load from there would find nothing to read.
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  return stream;
}

// Version 1, then 5080 and 5080 (0x13D8), little-endian.
const std::vector<BYTE> kNewControl = {1, 0, 0xD8, 0x13, 0, 0, 0xD8, 0x13, 0, 0};

// The extent is 5080 each way, two inches in hundredths of a millimetre. Zoom and BackStyle are
// changed first, yet the control does not count as dirty and the saved bytes are those of an
// untouched one.
TEST(LucernPersist, ANewControlSavesOnlyItsExtent) {
  ComPtr<CLucern2> control = NewControl();
  control->put_Zoom(3.0);  // view properties do not persist
  control->put_BackStyle(7);
  ComPtr<IPersistStreamInit> persist;
  ASSERT_EQ(control->QueryInterface(persist.GetAddressOf()), S_OK);
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  ULARGE_INTEGER size{};
  ASSERT_EQ(persist->GetSizeMax(&size), S_OK);
  EXPECT_EQ(size.QuadPart, kNewControl.size());
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateMemoryStream(stream.GetAddressOf()), S_OK);
  ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
  EXPECT_EQ(Contents(stream.Get()), kNewControl);
  CLSID clsid{};
  ASSERT_EQ(persist->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Lucern2);
}

// The good row holds 1000 (0x03E8) and -1, and both come back unchanged, so a negative extent is
// not refused. In the "short" row the first extent is complete but the second is cut off; the save
// then writes the defaults, so a failed load leaves no half of itself behind.
TEST(LucernPersist, LoadRestoresTheExtentAndRefusesWhatItCannotRead) {
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
    HRESULT result;
    std::vector<BYTE> saved;  // what a save after the load writes
  } cases[] = {
      {"an extent", {1, 0, 0xE8, 0x03, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, S_OK,
       {1, 0, 0xE8, 0x03, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"short", {1, 0, 0xE8, 0x03, 0, 0, 1}, STG_E_READFAULT, kNewControl},
      {"another version", {2, 0, 0xE8, 0x03, 0, 0, 1, 0, 0, 0}, STG_E_READFAULT, kNewControl},
      {"empty", {}, STG_E_READFAULT, kNewControl},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<CLucern2> control = NewControl();
    ComPtr<IPersistStreamInit> persist;
    ASSERT_EQ(control->QueryInterface(persist.GetAddressOf()), S_OK);
    EXPECT_EQ(persist->Load(StreamOf(c.bytes).Get()), c.result);
    ComPtr<IStream> saved;
    CreateMemoryStream(saved.GetAddressOf());
    ASSERT_EQ(persist->Save(saved.Get(), TRUE), S_OK);
    EXPECT_EQ(Contents(saved.Get()), c.saved);
  }
}

TEST(LucernPersist, AStorageHoldsTheExtentInItsContentsStream) {
  ComPtr<IStorage> storage;
  ASSERT_EQ(CreateMemoryStorage(storage.GetAddressOf()), S_OK);
  ComPtr<CLucern2> first = NewControl();
  ComPtr<IPersistStorage> persist;
  ASSERT_EQ(first->QueryInterface(persist.GetAddressOf()), S_OK);
  ComPtr<IPersistStorage> second;
  // The temporary pointer from NewControl ends with this statement; from then on the reference in
  // second keeps the control alive.
  ASSERT_EQ(NewControl()->QueryInterface(second.GetAddressOf()), S_OK);
  // The storage has no "Contents" stream yet. The same object loads successfully further down, so
  // this failure does not spoil it.
  EXPECT_EQ(second->Load(storage.Get()), STG_E_FILENOTFOUND);

  ASSERT_EQ(persist->InitNew(storage.Get()), S_OK);
  ASSERT_EQ(persist->Save(storage.Get(), TRUE), S_OK);
  EXPECT_EQ(persist->SaveCompleted(nullptr), S_OK);
  ComPtr<IStream> contents;
  ASSERT_EQ(storage->OpenStream(u"Contents", nullptr, STGM_READ, 0, contents.GetAddressOf()), S_OK);
  EXPECT_EQ(Contents(contents.Get()), kNewControl);

  // Another extent, loaded through the storage and saved through a stream.
  ComPtr<IStream> replaced;
  // STGM_CREATE replaces the stream that the first control saved.
  ASSERT_EQ(storage->CreateStream(u"Contents", STGM_CREATE | STGM_WRITE, 0, 0,
                                  replaced.GetAddressOf()),
            S_OK);
  // The length is given because the literal contains zero bytes. It holds version 1 and the
  // extents 16 and 32.
  replaced->Write("\x01\x00\x10\x00\x00\x00\x20\x00\x00\x00", 10, nullptr);
  ASSERT_EQ(second->Load(storage.Get()), S_OK);
  ComPtr<IPersistStreamInit> asStream;
  ASSERT_EQ(second->QueryInterface(IID_IPersistStreamInit,
                                   reinterpret_cast<void**>(asStream.GetAddressOf())),
            S_OK);
  ComPtr<IStream> saved;
  CreateMemoryStream(saved.GetAddressOf());
  // Both persistence interfaces belong to one object, so an extent loaded from the storage must
  // appear in the stream.
  ASSERT_EQ(asStream->Save(saved.Get(), TRUE), S_OK);
  EXPECT_EQ(Contents(saved.Get()), (std::vector<BYTE>{1, 0, 0x10, 0, 0, 0, 0x20, 0, 0, 0}));

  ComPtr<IPersist> plain;
  // IPersist is the base of both persistence interfaces, and asking for it by itself must work
  // too.
  ASSERT_EQ(first->QueryInterface(IID_IPersist, reinterpret_cast<void**>(plain.GetAddressOf())),
            S_OK);
  CLSID clsid{};
  EXPECT_EQ(plain->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Lucern2);
}

}  // namespace
