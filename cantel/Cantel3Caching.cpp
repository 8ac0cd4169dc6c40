// Source caching (operation 1027): tracks on removable, network, optical or RAM drives are copied
// into the cache folder under `tempFolder`, and the items read from the copies from then on.

#include "cantel/Cantel3.h"
#include "cantel/SourceCache.h"

using namespace cantel;

namespace {

bool IsOnSlowMedium(const String& path) {
  switch (GetDriveTypeW(path.c_str())) {
    case DRIVE_REMOVABLE:
    case DRIVE_REMOTE:
    case DRIVE_CDROM:
    case DRIVE_RAMDISK:
      return true;
    default:
      return false;
  }
}

}  // namespace

String CCantel3::CacheFolder() const { return TempFolder() + u"/Tavemund"; }

DWORD CCantel3::CopyProgress(LARGE_INTEGER totalFileSize, LARGE_INTEGER totalBytesTransferred,
                             LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE, LPVOID data) {
  auto* cantel = static_cast<CCantel3*>(data);
  cantel->fileTransferBytes_ = totalBytesTransferred.QuadPart;
  cantel->totalFileSize_ = totalFileSize.QuadPart;
  return PROGRESS_CONTINUE;
}

bool CCantel3::CacheSources() {
  fileTransferBytes_ = 0;
  totalFileSize_ = 0;
  const String temp = TempFolder();
  const String folder = CacheFolder();
  const LONG count = static_cast<LONG>(items_.Count());
  for (LONG i = 0; i < count && !stopping_; ++i) {
    const std::optional<TrackItem> item = items_.At(i);
    if (!item) break;
    // Copies already in the cache stay where they are, wherever the cache lives.
    if (!IsOnSlowMedium(item->path) || IsInsideFolder(item->path, folder)) continue;
    // An item that could not be measured gives no size to judge the free space by.
    if (item->sizeBytes < 0) return false;
    ULARGE_INTEGER freeBytes{};
    if (!GetDiskFreeSpaceExW(temp.c_str(), &freeBytes, nullptr, nullptr)) return false;
    if (static_cast<LONGLONG>(freeBytes.QuadPart) <= LONGLONG{item->sizeBytes}) return false;
    CreateDirectoryW(folder, nullptr);
    const String name = FileNameOfPath(item->path);
    if (!IsCacheableName(name)) continue;
    const String target = FreeCacheTarget(folder, name);
    {
      std::lock_guard guard(textsMutex_);
      itemProcessingPath_ = target;
    }
    const DWORD attributes = GetFileAttributesW(item->path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // A failed copy removes what it wrote; the item keeps reading its source.
    if (!CopyFileExW(item->path.c_str(), target.c_str(), &CCantel3::CopyProgress, this, &cancelCopy_,
                     COPY_FILE_FAIL_IF_EXISTS))
      continue;
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL);
    items_.SetPath(i, target);
  }
  return !stopping_;
}
