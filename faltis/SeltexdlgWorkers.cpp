/*
 * Makes thumbnails on several threads and still delivers them in file order. Workers take indexes
 * from FNext, read and draw without holding the lock, and store each result in the slot of its
 * index; Take hands out finished slots and raises FTaken, which lets workers start further files.
 * FLock guards this shared state, and FChanged wakes both sides.
 */
#include "faltis/SeltexdlgWorkers.h"

#include <sched.h>

#include <algorithm>

#include "faltis/Myutils.h"
#include "interfaces/ZorbPicraLib.h"
#include "platform/com/Apartment.h"

namespace {

// The cores this process may run on (a CPU set or a container gives fewer than the machine has).
std::size_t UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0)
    return std::size_t(std::max(CPU_COUNT(&set), 1));
  return std::max(std::thread::hardware_concurrency(), 1u);
}

OwnedArray MakeThumbnail(TImageFile& Reader, TImagePaint3& Painter, const String& Path) {
  try {
    SAFEARRAY* loaded = nullptr;
    const bool read = Reader.LoadImageReduced(Path, ThumbnailSize, ThumbnailSize, &loaded);
    OwnedArray picture(loaded);
    if (!read || !picture) return nullptr;
    OwnedArray thumbnail(Myutils::CreateImageArray(ThumbnailSize, ThumbnailSize));
    if (!thumbnail || !DrawThumbnail(Painter.DefaultInterface(), picture.get(), thumbnail.get()))
      return nullptr;
    return thumbnail;
  } catch (const std::exception&) {
    // A file that breaks the reader is left out like one it refuses.
    return nullptr;
  }
}

}  // namespace

TThumbnailWorkers::TThumbnailWorkers(const String& Folder, std::vector<String> Files)
    : FFolder(Folder), FFiles(std::move(Files)), FThumbnails(FFiles.size()), FDone(FFiles.size()) {
  const std::size_t count = std::min(UsableCores(), FFiles.size());
  // Thumbnails are small; a few per worker keep each busy while the GUI thread takes its turn.
  FAhead = 4 * count;
  try {
    for (std::size_t i = 0; i < count; ++i) FWorkers.emplace_back([this] { Work(); });
  } catch (...) {
    // No destructor runs for an object whose constructor throws, and destroying a joinable
    // std::thread ends the process, so the threads already started are joined here.
    Stop();
    throw;
  }
}

TThumbnailWorkers::~TThumbnailWorkers() { Stop(); }

void TThumbnailWorkers::Stop() {
  {
    std::lock_guard lock(FLock);
    FStopping = true;
  }
  FChanged.notify_all();
  for (std::thread& worker : FWorkers) worker.join();
  FWorkers.clear();
}

// First has to be a valid index and carry on where the last call ended. Waits for that one file,
// then adds finished neighbours up to Most; a null entry stands for a file that gave no thumbnail.
std::vector<OwnedArray> TThumbnailWorkers::Take(std::size_t First, std::size_t Most) {
  std::vector<OwnedArray> thumbnails;
  std::unique_lock lock(FLock);
  FChanged.wait(lock, [&] { return bool(FDone[First]); });
  for (std::size_t i = First; i < FFiles.size() && FDone[i] && thumbnails.size() < Most; ++i)
    thumbnails.push_back(std::move(FThumbnails[i]));
  FTaken = First + thumbnails.size();
  lock.unlock();
  FChanged.notify_all();
  return thumbnails;
}

void TThumbnailWorkers::Work() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  {
    // The inner block destroys reader and painter before CoUninitialize closes the apartment.
    TImageFile reader;
    TImagePaint3 painter;
    for (;;) {
      std::size_t index;
      {
        std::unique_lock lock(FLock);
        // With 4 workers FAhead is 16: indexes 0 to 15 may start at once, and 16 waits until Take
        // has raised FTaken to at least 1.
        FChanged.wait(
            lock, [&] { return FStopping || FNext >= FFiles.size() || FNext < FTaken + FAhead; });
        if (FStopping || FNext >= FFiles.size()) break;
        index = FNext++;
      }
      OwnedArray thumbnail = MakeThumbnail(reader, painter, FFolder + FFiles[index]);
      {
        std::lock_guard lock(FLock);
        FThumbnails[index] = std::move(thumbnail);
        FDone[index] = true;
      }
      FChanged.notify_all();
    }
  }
  CoUninitialize();
}
