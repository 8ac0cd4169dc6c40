#include "tools/dupliq-copy/CopyJob.h"

#include <chrono>
#include <filesystem>

#include "platform/win/Windows.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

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

// Polls `operation` until 0 and answers the operation's error.
template <typename Copier>
LONG WaitIdle(Copier* copier) {
  for (;;) {
    LONG operation = 0;
    copier->get_operation(&operation);
    if (operation == 0) break;
    Sleep(1);
  }
  LONG error = 0;
  copier->get_operationLastError(&error);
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

LONG CopyImageToImage(const String& sourceLayout, const String& destinationLayout,
                      const std::function<void(LONG, LONG)>& progress, CopyJobTimes* times) {
  const auto started = SteadyClock::now();
  ComPtr<IDiscCopyReader3> reader = Create<IDiscCopyReader3>(CLSID_DiscCopyReader3);
  ComPtr<IDiscCopyWriter3> writer = Create<IDiscCopyWriter3>(CLSID_DiscCopyWriter3);
  if (!reader || !writer) return 2501;

  reader->put_sourceType(1);
  reader->put_sourceImageFileName(Bstr(DataFileOf(sourceLayout)).Get());
  reader->put_sourceLayoutFileName(Bstr(sourceLayout).Get());
  ComPtr<IUnknown> handed;
  reader->ReciveDataLayout(handed.GetAddressOf());
  if (const LONG error = WaitIdle(reader.Get()); error != 0) return error;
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
  if (const LONG error = WaitIdle(writer.Get()); error != 0) return error;
  writer->StartWrite();

  LONG readError = 0;
  auto lastReport = SteadyClock::now();
  for (;;) {
    LONG writing = 0;
    writer->get_operation(&writing);
    if (writing == 0) break;
    const bool moved =
        (writing == 2612 || writing == 2616) && PumpData(reader.Get(), writer.Get(), readError);
    if (readError != 0) {
      writer->StopWrite();
      reader->StopRead();
    }
    if (progress && SteadyClock::now() - lastReport > std::chrono::milliseconds(500)) {
      LONG written = 0, total = 0;
      writer->get_destinationWriteSectors(&written);
      writer->get_destinationEstimatedSectors(&total);
      progress(written, total);
      lastReport = SteadyClock::now();
    }
    if (!moved) Sleep(1);
  }
  if (times != nullptr) times->streamingSeconds = Seconds(streaming);
  LONG error = 0;
  writer->get_operationLastError(&error);
  if (error == 0) reader->get_operationLastError(&error);
  if (error == 0) error = readError;
  reader->StopRead();
  WaitIdle(reader.Get());
  if (error == 0) {
    Bstr name(destinationLayout);
    BSTR raw = name.Get();
    layout->SaveLayout(&raw);
    layout->get_lastError(&error);
  }
  if (progress && error == 0) {
    LONG written = 0, total = 0;
    writer->get_destinationWriteSectors(&written);
    writer->get_destinationEstimatedSectors(&total);
    progress(written, total);
  }
  if (times != nullptr) times->totalSeconds = Seconds(started);
  return error;
}
