#pragma once
// Test support of the reader and writer: the virtual drives of the core engine in a temporary
// $ZORB_DRIVES_DIR, objects made the way the library makes them, bounded waits, a message pump,
// generated raw images and the data pump of a copy.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "dupliq/DataLayout.h"
#include "dupliq/DiscCopyReader3.h"
#include "dupliq/DiscCopyWriter3.h"
#include "dupliq/SectorSize.h"
#include "dupliq/tests/DupliqTestSupport.h"
#include "platform/engines/anvik/AnvikComObjects.h"
#include "platform/engines/anvik/AnvikDriveActions.h"
#include "platform/engines/anvik/AnvikDriveStore.h"

namespace dupliq_test {

// Handles the calling thread's posted messages for about `milliseconds`.
inline void PumpMessages(int milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(2);
  } while (std::chrono::steady_clock::now() < until);
}

// Polls `operation` until 0 (bounded only to stop a hang), pumping messages; returns
// `operationLastError`.
template <typename Copier>
LONG WaitDone(Copier* copier, int limitSeconds = 60) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  LONG operation = 0;
  for (;;) {
    copier->get_operation(&operation);
    if (operation == 0) break;
    if (std::chrono::steady_clock::now() > limit) {
      ADD_FAILURE() << "operation " << operation << " did not end";
      return -1;
    }
    PumpMessages(1);
  }
  LONG error = 0;
  copier->get_operationLastError(&error);
  return error;
}

// Polls `operation` until it reads `wanted`; false after the bound.
template <typename Copier>
bool WaitOperation(Copier* copier, LONG wanted, int limitSeconds = 30) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  for (;;) {
    LONG operation = 0;
    copier->get_operation(&operation);
    if (operation == wanted) return true;
    if (std::chrono::steady_clock::now() > limit) return false;
    PumpMessages(1);
  }
}

inline LONG TakeError(IDiscCopyReader3* reader) {
  LONG error = 0;
  reader->get_operationLastError(&error);
  return error;
}
inline LONG TakeError(IDiscCopyWriter3* writer) {
  LONG error = 0;
  writer->get_operationLastError(&error);
  return error;
}

// Moves arrays from reader to writer, as the copy window does, until the writer's operation
// ends; returns the writer's error. Stops the reader at the end.
inline LONG PumpCopy(IDiscCopyReader3* reader, IDiscCopyWriter3* writer, int limitSeconds = 60) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  for (;;) {
    LONG writing = 0, reading = 0;
    writer->get_operation(&writing);
    if (writing == 0) break;
    if (std::chrono::steady_clock::now() > limit) {
      ADD_FAILURE() << "the write did not end";
      break;
    }
    reader->get_operation(&reading);
    LONG writerUsed = 0, writerMax = 0, readerUsed = 0;
    writer->get_bufferSizeUsed(&writerUsed);
    writer->get_bufferSizeMaxEstimated(&writerMax);
    reader->get_bufferSizeUsed(&readerUsed);
    if ((writing == kWriterWrite || writing == kWriterWaitingForData) && reading == kReaderRead &&
        writerUsed <= writerMax && readerUsed > 0) {
      reader->ReciveDataArray();
      const LONG error = TakeError(reader);
      if (error != 0 && error != kReaderBufferEmpty) {
        ADD_FAILURE() << "reader error " << error;
        writer->StopWrite();
        continue;
      }
      if (error == 0) {
        SAFEARRAY* array = nullptr;
        reader->get_dataArray(&array);
        writer->SendDataArray(&array);
        SafeArrayDestroy(array);
        continue;
      }
    }
    PumpMessages(1);
  }
  const LONG error = TakeError(writer);
  reader->StopRead();
  WaitDone(reader);
  return error;
}

// The cookie of the engine's class while this test process has it registered, else 0.
inline DWORD& EngineCookie() {
  static DWORD cookie = 0;
  return cookie;
}

// The engine's class, registered once for the test process (again after an EngineRevoked) in
// place of the registration its library makes when it loads, which the tests cannot restore.
inline void RegisterEngineOnce() {
  static const bool libraryRevoked =
      ZorbAnvikDriveClassCookie == 0 || SUCCEEDED(CoRevokeClassObject(ZorbAnvikDriveClassCookie));
  ASSERT_TRUE(libraryRevoked);
  if (EngineCookie() != 0) return;
  ASSERT_EQ(RegisterProcessClass(CLSID_AnvikDrive, &anvik::CreateAnvikDrive, &EngineCookie()),
            S_OK);
}

// While it lives, the engine's class cannot be created, as when its library is not registered.
class EngineRevoked {
 public:
  EngineRevoked() {
    CoRevokeClassObject(EngineCookie());
    EngineCookie() = 0;
  }
  ~EngineRevoked() { RegisterEngineOnce(); }
  EngineRevoked(const EngineRevoked&) = delete;
  EngineRevoked& operator=(const EngineRevoked&) = delete;
};

// A temporary folder that is also $ZORB_DRIVES_DIR (under "drives"), with an apartment on the
// test thread.
class CopierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("ZORB_DRIVES_DIR", folder_.Path("drives").c_str(), 1);
    ::setenv("ZORB_REGISTRY_DIR", folder_.Path("registry").c_str(), 1);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    RegisterEngineOnce();
  }
  void TearDown() override { CoUninitialize(); }

  static ComPtr<IDiscCopyReader3> NewReader() {
    ComPtr<CDiscCopyReader3> made;
    EXPECT_EQ(CDiscCopyReader3::Create(made), S_OK);
    return ComPtr<IDiscCopyReader3>(made.Get());
  }
  static ComPtr<IDiscCopyWriter3> NewWriter() {
    ComPtr<CDiscCopyWriter3> made;
    EXPECT_EQ(CDiscCopyWriter3::Create(made), S_OK);
    return ComPtr<IDiscCopyWriter3>(made.Get());
  }
  static ComPtr<IDataLayout> NewLayout() {
    ComPtr<CDataLayout> made;
    EXPECT_EQ(CDataLayout::Create(made), S_OK);
    return ComPtr<IDataLayout>(made.Get());
  }

  // Bytes of `sectors` sectors of a track: each sector tells its track, number and type.
  static std::string TrackBytes(const TrackSpec& track, int seed) {
    const LONG size = SectorSizeOfType(track.type);
    std::string bytes(static_cast<std::size_t>(track.end - track.begin) * size, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<char>((i / size + track.begin) * 13 + i * 7 + seed * 31 + track.type);
    return bytes;
  }

  // Writes a raw image and its layout file for `sessions`; returns the image bytes.
  std::string MakeImage(const std::string& name, const std::vector<SessionSpec>& sessions,
                        LONG closeType = 1) {
    std::string image;
    int seed = 0;
    for (const SessionSpec& session : sessions)
      for (const TrackSpec& track : session) image += TrackBytes(track, ++seed);
    WriteAll(folder_.Path(name + ".bin"), image);
    ComPtr<IDataLayout> layout = NewLayout();
    FillLayout(layout.Get(), sessions, closeType);
    Bstr path = PathBstr(folder_.Path(name + ".icd"));
    BSTR raw = path.Get();
    layout->SaveLayout(&raw);
    LONG error = -1;
    layout->get_lastError(&error);
    EXPECT_EQ(error, 0);
    return image;
  }

  // Points `reader` at the image `name` (".bin" and ".icd") and takes its layout.
  ComPtr<IDataLayout> OpenImage(IDiscCopyReader3* reader, const std::string& name,
                                LONG* error = nullptr) {
    reader->put_sourceType(1);
    reader->put_sourceImageFileName(PathBstr(folder_.Path(name + ".bin")).Get());
    reader->put_sourceLayoutFileName(PathBstr(folder_.Path(name + ".icd")).Get());
    ComPtr<IUnknown> unknown;
    reader->ReciveDataLayout(unknown.GetAddressOf());
    const LONG result = WaitDone(reader);
    if (error != nullptr) *error = result;
    ComPtr<IDataLayout> layout;
    if (unknown)
      unknown->QueryInterface(IDataLayout::Iid, reinterpret_cast<void**>(layout.GetAddressOf()));
    return layout;
  }

  // Copies the open `reader` to `writer` (destination already chosen) with `layout`.
  LONG Copy(IDiscCopyReader3* reader, IDiscCopyWriter3* writer, IDataLayout* layout) {
    reader->StartRead();
    writer->put_bufferWaitFullTimeout(0);
    writer->SendDataLayout(layout);
    const LONG taken = WaitDone(writer);
    if (taken != 0) return taken;
    writer->StartWrite();
    return PumpCopy(reader, writer);
  }

  void ToImage(IDiscCopyWriter3* writer, const std::string& name) {
    writer->put_destinationType(1);
    writer->put_destinationImageFileName(PathBstr(folder_.Path(name + ".bin")).Get());
  }

  TempFolder folder_;
};

}  // namespace dupliq_test
