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

// Makes the library's classes creatable: by their registration, else from the library beside
// this program (../lib/libZorbDupliq3.so). False when neither works.
bool LoadCopierLibrary();

// Copies the image named by `sourceLayout` (its data file is the layout name with ".bin") to
// `destinationLayout`. Returns 0 or the first error code. `progress` gets sectors written and
// sectors to write now and then.
LONG CopyImageToImage(const String& sourceLayout, const String& destinationLayout,
                      const std::function<void(LONG written, LONG total)>& progress = {},
                      CopyJobTimes* times = nullptr);

// The data file of a layout file: the extension replaced by ".bin".
String DataFileOf(const String& layoutPath);
