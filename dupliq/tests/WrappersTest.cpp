// The wrapper components over the registered library: objects made by CLSID on the first member
// call, the layout bound to the reader's own, an image copied through the three, MediaChange.

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "BuildPaths.h"
#include "dupliq/tests/DupliqTestSupport.h"
#include "platform/com/ObjectCreation.h"

using namespace dupliq_test;

namespace {

// The build folder comes from a macro and is joined to the rest at compile time, so the test
// registers the library of its own build.
const char kLibrary[] = ZORB_BINARY_DIR "/lib/libZorbDupliq3.so";

// Serves the thread's message queue until `done` holds; the bound only stops a hang.
void PumpMessagesUntil(const std::function<bool()>& done, int boundMs = 30000) {
  // Uses the steady clock, so a change of the system time can neither shorten nor stretch the
  // bound.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  // The condition is asked before the queue is served, so one that already holds returns without
  // handling a message.
  while (!done() && std::chrono::steady_clock::now() < giveUp) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Takes a wrapper by reference and reaches the object through its arrow operator. An operation
// that outlasts the bound fails the expectation, and the last error is still returned.
template <typename Copier>
LONG WaitDone(Copier& copier) {
  LONG operation = -1;
  PumpMessagesUntil([&] {
    copier->get_operation(&operation);
    return operation == 0;
  });
  EXPECT_EQ(operation, 0);
  LONG error = -1;
  copier->get_operationLastError(&error);
  return error;
}

class WrappersTest : public ::testing::Test {
 protected:
  // Both folders are set before the registration, so that it and the drives stay inside the test's
  // temporary folder.
  void SetUp() override {
    ::setenv("ZORB_DRIVES_DIR", folder_.Path("drives").c_str(), 1);
    ::setenv("ZORB_REGISTRY_DIR", folder_.Path("registry").c_str(), 1);
    // The thread becomes a single-threaded apartment, which is why the tests have to serve its
    // message queue while they wait.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ASSERT_EQ(RegisterServerLibrary(Utf8ToString(kLibrary)), S_OK);
  }
  // The wrappers are locals of the test bodies and so are destroyed before this call closes COM.
  void TearDown() override { CoUninitialize(); }

  TempFolder folder_;
};

TEST_F(WrappersTest, AnImageIsCopiedThroughTheThreeWrappers) {
  std::string image;
  // The factor 7 alone repeats every 256 bytes and would make all sectors equal. Adding the sector
  // number sets them apart: sector 0 starts with 0, sector 1 with 1, so swapped sectors would be
  // noticed.
  for (int i = 0; i < 30 * 2048; ++i) image += static_cast<char>(i * 7 + i / 2048);
  WriteAll(folder_.Path("source.bin"), image);
  {
    TDataLayout made;
    EXPECT_FALSE(made.Connected());
    FillLayout(made.DefaultInterface(), {{{0, 30, 4, 2}}});
    EXPECT_TRUE(made.Connected());  // the first member call made the object
    Bstr path = PathBstr(folder_.Path("source.icd"));
    BSTR raw = path.Get();
    made->SaveLayout(&raw);
    LONG error = -1;
    made->get_lastError(&error);
    ASSERT_EQ(error, 0);
  }

  TDiscCopyReader3 reader;
  TDiscCopyWriter3 writer;
  TDataLayout layout;
  reader->put_sourceType(1);
  reader->put_sourceImageFileName(PathBstr(folder_.Path("source.bin")).Get());
  reader->put_sourceLayoutFileName(PathBstr(folder_.Path("source.icd")).Get());
  ComPtr<IUnknown> readersLayout;
  // Hands out the reader's layout object, while the operation that fills it ends later; hence the
  // wait before the layout is used.
  reader->ReciveDataLayout(readersLayout.GetAddressOf());
  ASSERT_EQ(WaitDone(reader), 0);
  // Binds the wrapper to the existing object. A member call without this would make a new layout,
  // not the one the reader loaded.
  layout.ConnectTo(readersLayout.Get());
  LONG sessions = 0;
  layout->get_sessionCount(&sessions);
  EXPECT_EQ(sessions, 1);

  reader->StartRead();
  writer->put_destinationType(1);
  writer->put_destinationImageFileName(PathBstr(folder_.Path("copy.bin")).Get());
  writer->put_bufferWaitFullTimeout(0);
  writer->SendDataLayout(layout.DefaultInterface());
  ASSERT_EQ(WaitDone(writer), 0);
  writer->StartWrite();
  LONG writing = -1;
  PumpMessagesUntil([&] {
    writer->get_operation(&writing);
    LONG reading = 0, used = 0;
    reader->get_operation(&reading);
    reader->get_bufferSizeUsed(&used);
    // An array moves when the writer is in one of its two receiving states and the reader has
    // something buffered. Sent earlier, the writer would drop it and the copy would lack sectors.
    if ((writing == 2612 || writing == 2616) && reading == 2512 && used > 0) {
      reader->ReciveDataArray();
      LONG error = 0;
      reader->get_operationLastError(&error);
      // After an error no array was released, so this pass sends nothing and the next one tries
      // again.
      if (error == 0) {
        SAFEARRAY* array = nullptr;
        reader->get_dataArray(&array);
        writer->SendDataArray(&array);
        // The test owns the array it got from the reader and destroys it after sending, once for
        // each array.
        SafeArrayDestroy(array);
      }
    }
    return writing == 0;
  });
  ASSERT_EQ(writing, 0);
  LONG error = -1;
  // Operation 0 tells just that the write has ended; this code tells whether it succeeded.
  writer->get_operationLastError(&error);
  EXPECT_EQ(error, 0);
  // The reader stays in its reading state after the last array, so without the stop WaitDone would
  // run into its bound.
  reader->StopRead();
  WaitDone(reader);
  EXPECT_TRUE(ReadAll(folder_.Path("copy.bin")) == image);
}

TEST_F(WrappersTest, MediaChangeReachesTheWrapperOnItsOwnThread) {
  TDiscCopyReader3 reader;
  TDiscCopyWriter3 writer;
  int readerEvents = 0, writerEvents = 0;
  // The handler compares its thread with this one: events have to arrive through the queue the
  // test serves, not on a thread of the copier object.
  const auto owner = std::this_thread::get_id();
  reader.OnMediaChange = [&](TDiscCopyReader3* sender) {
    EXPECT_EQ(sender, &reader);
    EXPECT_EQ(std::this_thread::get_id(), owner);
    ++readerEvents;
  };
  writer.OnMediaChange = [&](TDiscCopyWriter3* sender) {
    EXPECT_EQ(sender, &writer);
    ++writerEvents;
  };
  // Setting a handler does not make the object; the first member call below does, and the handlers
  // must work on the object made then.
  for (OleServer* copier : {static_cast<OleServer*>(&reader), static_cast<OleServer*>(&writer)})
    EXPECT_FALSE(copier->Connected());
  reader->DetectDrives();
  // Posted right after DetectDrives without a wait between; the single WaitDone covers both.
  reader->Refresh();
  ASSERT_EQ(WaitDone(reader), 0);
  writer->DetectDrives();
  writer->Refresh();
  ASSERT_EQ(WaitDone(writer), 0);
  reader->StartReciveMediaChange();
  writer->StartReciveMediaChange();
  // Both objects watch the first drive: a new kind of disc there is announced to each.
  Bstr letter;
  reader->get_driveLetter(letter.ReleaseAndGetAddressOf());
  // The disc is changed by a separate process, which inherits ZORB_DRIVES_DIR and so finds the
  // same drives.
  const std::string command = std::string(ZORB_DRIVE_TOOL) + " insert " +
                              StringToUtf8(String(letter.View())) + " --blank DVD+R >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Waits for both, since the two objects notice the change independently and in no fixed order.
  PumpMessagesUntil([&] { return readerEvents > 0 && writerEvents > 0; });
  EXPECT_EQ(readerEvents, 1);
  EXPECT_EQ(writerEvents, 1);
  reader->StopReciveMediaChange();
  writer->StopReciveMediaChange();
}

}  // namespace
