#include "tools/dupliq-copy/CopyJob.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/win/Windows.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// What may wait in each of the reader's and the writer's buffers: about seven 256-sector arrays.
constexpr LONG kInFlightBytes = 4 << 20;

double Seconds(SteadyClock::time_point from) {
  return std::chrono::duration<double>(SteadyClock::now() - from).count();
}

template <typename I>
ComPtr<I> Create(const CLSID& clsid) {
  ComPtr<I> object;
  CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, I::Iid,
                   reinterpret_cast<void**>(object.GetAddressOf()));
  return object;
}

// The copier's state is only there to be asked: a caller waiting on it asks again after a pause
// that starts short, for the array that is nearly there, and grows while nothing happens, so that
// a long wait costs few looks.
class Backoff {
 public:
  void Wait() {
    std::this_thread::sleep_for(pause_);
    pause_ = std::min(pause_ * 2, kLongest);
  }
  void Reset() { pause_ = kShortest; }

 private:
  static constexpr std::chrono::microseconds kShortest{25}, kLongest{2000};
  std::chrono::microseconds pause_ = kShortest;
};

// Polls `operation` until 0 and answers the operation's error.
template <typename Copier>
LONG WaitIdle(Copier* copier) {
  Backoff backoff;
  for (;;) {
    LONG operation = 0;
    copier->get_operation(&operation);
    if (operation == 0) break;
    backoff.Wait();
  }
  LONG error = 0;
  copier->get_operationLastError(&error);
  return error;
}

// The reader's failure, or 0 while it reads or holds what it read: a read that ended by itself
// ended on an error.
LONG ReaderFailure(IDiscCopyReader3* reader) {
  LONG reading = 0, used = 0, error = 0;
  reader->get_operation(&reading);
  if (reading != 2512) {
    reader->get_operationLastError(&error);
    return error != 0 ? error : 2519;
  }
  reader->get_bufferSizeUsed(&used);
  if (used == 0) reader->get_operationLastError(&error);
  return error;
}

// Moves one array from reader to writer when both are ready; false when nothing moved.
// `error` receives a reader error other than "buffer empty for the moment".
bool PumpData(IDiscCopyReader3* reader, IDiscCopyWriter3* writer, LONG& error) {
  LONG reading = 0, writerUsed = 0, writerMax = 0, readerUsed = 0;
  reader->get_operation(&reading);
  if (reading != 2512) return false;
  writer->get_bufferSizeUsed(&writerUsed);
  writer->get_bufferSizeMaxEstimated(&writerMax);
  if (writerUsed > writerMax) return false;
  reader->get_bufferSizeUsed(&readerUsed);
  if (readerUsed == 0) return false;
  reader->ReciveDataArray();
  LONG code = 0;
  reader->get_operationLastError(&code);
  if (code != 0) {
    if (code != 2539) error = code;
    return false;
  }
  SAFEARRAY* array = nullptr;
  reader->get_dataArray(&array);
  writer->SendDataArray(&array);
  SafeArrayDestroy(array);
  return true;
}

}  // namespace

String DataFileOf(const String& layoutPath) {
  std::filesystem::path path(StringToUtf8(layoutPath));
  path.replace_extension(".bin");
  return Utf8ToString(path.string());
}

bool LoadCopierLibrary() {
  if (Create<IDataLayout>(CLSID_DataLayout)) return true;
  std::error_code failed;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return false;
  const auto library = self.parent_path().parent_path() / "lib" / "libZorbDupliq3.so";
  return SUCCEEDED(RegisterServerModule(Utf8ToString(library.string()))) &&
         Create<IDataLayout>(CLSID_DataLayout);
}

DestinationLock::DestinationLock(const String& destinationLayout) {
  const std::string path = StringToUtf8(destinationLayout) + ".lock";
  file_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (file_ >= 0 && ::flock(file_, LOCK_EX | LOCK_NB) != 0) {
    busy_ = true;
    ::close(file_);
    file_ = -1;
  }
}

DestinationLock::~DestinationLock() {
  if (file_ >= 0) ::close(file_);
}

LONG CopyImageToImage(const String& sourceLayout, const String& destinationLayout,
                      const std::function<void(LONG, LONG)>& progress, CopyJobTimes* times,
                      CopyStep* failedStep) {
  const auto started = SteadyClock::now();
  const LONG error = CopyImageToImage(Create<IDiscCopyReader3>(CLSID_DiscCopyReader3),
                                      Create<IDiscCopyWriter3>(CLSID_DiscCopyWriter3), sourceLayout,
                                      destinationLayout, progress, times, failedStep);
  if (times != nullptr) times->totalSeconds = Seconds(started);
  return error;
}

LONG CopyImageToImage(ComPtr<IDiscCopyReader3> reader, ComPtr<IDiscCopyWriter3> writer,
                      const String& sourceLayout, const String& destinationLayout,
                      const std::function<void(LONG, LONG)>& progress, CopyJobTimes* times,
                      CopyStep* failedStep) {
  CopyStep ignored = CopyStep::None;
  CopyStep& step = failedStep != nullptr ? *failedStep : ignored;
  step = CopyStep::None;
  const auto started = SteadyClock::now();
  LONG error = 0;
  if (reader) reader->get_operationLastError(&error);
  if (!reader || !writer || error != 0) {
    step = CopyStep::Library;
    return 2501;
  }
  // The data file and the layout file of the destination are one pair: no other copy writes
  // them meanwhile, or the pair could come from two sources.
  const DestinationLock lock(destinationLayout);
  if (lock.Busy()) {
    step = CopyStep::Lock;
    return 2619;
  }

  // Few arrays in flight between the reader and the writer: each is written while it is still
  // in the processor's caches, and the copy stays small in memory.
  reader->put_bufferSizeMax(kInFlightBytes);
  writer->put_bufferSizeMaxEstimated(kInFlightBytes);
  reader->put_sourceType(1);
  reader->put_sourceImageFileName(Bstr(DataFileOf(sourceLayout)).Get());
  reader->put_sourceLayoutFileName(Bstr(sourceLayout).Get());
  ComPtr<IUnknown> handed;
  reader->ReciveDataLayout(handed.GetAddressOf());
  step = CopyStep::SourceLayout;
  if (const LONG failed = WaitIdle(reader.Get()); failed != 0) return failed;
  ComPtr<IDataLayout> layout;
  if (!handed || FAILED(handed->QueryInterface(IDataLayout::Iid,
                                               reinterpret_cast<void**>(layout.GetAddressOf()))))
    return 2538;

  const auto streaming = SteadyClock::now();
  reader->StartRead();
  writer->put_destinationType(1);
  writer->put_destinationImageFileName(Bstr(DataFileOf(destinationLayout)).Get());
  // An image needs no head start: the write begins with the first array.
  writer->put_bufferWaitFullTimeout(0);
  writer->SendDataLayout(layout.Get());
  step = CopyStep::Write;
  if (const LONG failed = WaitIdle(writer.Get()); failed != 0) return failed;
  writer->StartWrite();

  // Both sides are watched: the copy ends as soon as either fails.
  LONG readError = 0;
  Backoff backoff;
  auto lastReport = SteadyClock::now();
  for (;;) {
    LONG writing = 0;
    writer->get_operation(&writing);
    if (writing == 0) break;
    if (readError == 0) readError = ReaderFailure(reader.Get());
    if (readError != 0) break;
    const bool moved =
        (writing == 2612 || writing == 2616) && PumpData(reader.Get(), writer.Get(), readError);
    if (progress && SteadyClock::now() - lastReport > std::chrono::milliseconds(500)) {
      LONG written = 0, total = 0;
      writer->get_destinationWriteSectors(&written);
      writer->get_destinationEstimatedSectors(&total);
      progress(written, total);
      lastReport = SteadyClock::now();
    }
    if (moved)
      backoff.Reset();
    else
      backoff.Wait();
  }
  if (readError != 0) {
    // Released in the middle of its write, the writer drops what it wrote: a stop would keep it.
    writer = nullptr;
    reader->StopRead();
    WaitIdle(reader.Get());
    step = CopyStep::Read;
    return readError;
  }
  if (times != nullptr) times->streamingSeconds = Seconds(streaming);
  writer->get_operationLastError(&error);
  if (error == 0) {
    reader->get_operationLastError(&error);
    if (error != 0) step = CopyStep::Read;
  }
  reader->StopRead();
  WaitIdle(reader.Get());
  if (error == 0) {
    step = CopyStep::DestinationLayout;
    Bstr name(destinationLayout);
    BSTR raw = name.Get();
    layout->SaveLayout(&raw);
    layout->get_lastError(&error);
  }
  if (error == 0) step = CopyStep::None;
  if (progress && error == 0) {
    LONG written = 0, total = 0;
    writer->get_destinationWriteSectors(&written);
    writer->get_destinationEstimatedSectors(&total);
    progress(written, total);
  }
  if (times != nullptr) times->totalSeconds = Seconds(started);
  return error;
}
