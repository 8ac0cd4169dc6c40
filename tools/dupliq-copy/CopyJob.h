#pragma once
// One image-to-image copy through the disc copier library, driven as the copy window drives it:
// the reader reads the source image, the job moves each data array to the writer, the writer
// writes the destination image, and the destination layout file is saved last.

#include <functional>

#include "interfaces/ZorbDupliq3Lib.h"

struct CopyJobTimes {
  double streamingSeconds = 0;  // from StartRead until the writer's operation is 0
  double totalSeconds = 0;
};

// Where a copy failed.
enum class CopyStep { None, Library, Lock, SourceLayout, Read, Write, DestinationLayout };

// An exclusive lock on a destination pair: a lock file beside its layout file ("NAME.icd.lock"),
// held while the object lives. Busy when another copy holds it; a folder where no lock file can
// be made is no reason to refuse (the write itself then fails and says so).
class DestinationLock {
 public:
  explicit DestinationLock(const String& destinationLayout);
  ~DestinationLock();
  DestinationLock(const DestinationLock&) = delete;
  DestinationLock& operator=(const DestinationLock&) = delete;
  bool Busy() const { return busy_; }

 private:
  int file_ = -1;
  bool busy_ = false;
};

// Makes the library's classes creatable: by their registration, else from the library beside
// this program (../lib/libZorbDupliq3.so). False when neither works.
bool LoadCopierLibrary();

// Copies the image named by `sourceLayout` (its data file is the layout name with ".bin") to
// `destinationLayout`. Returns 0 or the first error code, and in `failedStep` where it failed.
// `progress` gets sectors written and sectors to write now and then. A copy that does not
// complete leaves an earlier destination as it was.
LONG CopyImageToImage(const String& sourceLayout, const String& destinationLayout,
                      const std::function<void(LONG written, LONG total)>& progress = {},
                      CopyJobTimes* times = nullptr, CopyStep* failedStep = nullptr);
// The same copy with a reader and writer the caller created and hands over: a failed read
// releases the writer so that it drops what it wrote.
LONG CopyImageToImage(ComPtr<IDiscCopyReader3> reader, ComPtr<IDiscCopyWriter3> writer,
                      const String& sourceLayout, const String& destinationLayout,
                      const std::function<void(LONG written, LONG total)>& progress = {},
                      CopyJobTimes* times = nullptr, CopyStep* failedStep = nullptr);

// The data file of a layout file: the extension replaced by ".bin".
String DataFileOf(const String& layoutPath);
