// Releasing objects in the middle of their work: every thread ends and nothing is touched after.

#include <filesystem>

#include "dupliq/tests/CopierTestSupport.h"

using namespace dupliq_test;

namespace {

// Threads of this process: the system lists each one under /proc/self/task.
std::size_t ThreadCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

// Whether the threads fall back to `count`: a thread's entry may outlive its end by a moment.
bool ThreadsFallTo(std::size_t count) {
  for (int i = 0; i < 5000 && ThreadCount() > count; ++i) Sleep(1);
  return ThreadCount() <= count;
}

class ReleaseTest : public CopierTest {};

TEST_F(ReleaseTest, AReaderReleasedWhileReadingOrWaitingForStopRead) {
  MakeImage("image", {{{0, 1000, 4, 2}}});
  for (LONG bufferSize : {64 * 2048, 41943040}) {
    SCOPED_TRACE(bufferSize);
    ComPtr<IDiscCopyReader3> reader = NewReader();
    OpenImage(reader.Get(), "image");
    reader->put_bufferSizeMax(bufferSize);
    reader->put_dataArraySizeMax(16);
    reader->StartRead();
    ASSERT_TRUE(WaitOperation(reader.Get(), kReaderRead));
    PumpMessages(20);
    reader = nullptr;
  }
}

TEST_F(ReleaseTest, AWriterReleasedWhileWaitingForData) {
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  ComPtr<IDataLayout> layout = NewLayout();
  FillLayout(layout.Get(), {{{0, 100, 4, 2}}});
  ToImage(writer.Get(), "out");
  writer->put_bufferWaitFullTimeout(0);
  writer->SendDataLayout(layout.Get());
  ASSERT_EQ(WaitDone(writer.Get()), 0);
  writer->StartWrite();
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 10 * 2048);
  ASSERT_TRUE(WaitOperation(writer.Get(), kWriterWaitingForData));
  writer->SendDataArray(&array);
  SafeArrayDestroy(array);
  ASSERT_TRUE(WaitOperation(writer.Get(), kWriterWaitingForData));
  writer = nullptr;
  // The unfinished image never took the target's name.
  EXPECT_FALSE(std::filesystem::exists(folder_.Path("out.bin")));
}

TEST_F(ReleaseTest, ObjectsReleasedWithTheMediaChangeTimerOn) {
  const std::size_t before = ThreadCount();
  ComPtr<IDiscCopyReader3> reader = NewReader();
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  reader->StartReciveMediaChange();
  writer->StartReciveMediaChange();
  // Each object runs its operation thread and its timer thread.
  EXPECT_GE(ThreadCount(), before + 4);
  PumpMessages(500);
  reader = nullptr;
  writer = nullptr;
  // The release has ended both threads of each object: no tick can reach it any more.
  EXPECT_TRUE(ThreadsFallTo(before));
  PumpMessages(300);
  EXPECT_LE(ThreadCount(), before);
}

}  // namespace
