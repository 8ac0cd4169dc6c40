#pragma once
// The engine's COM objects: the drive object (IAnvikDrive) and its CD reader and writer views
// (IAnvikReaderCD, IAnvikWriterCD), all faces of one DriveCore.

#include "interfaces/ZorbAnvikLib.h"

namespace anvik {

// A new AnvikDrive object, queried for `iid`.
HRESULT CreateAnvikDrive(REFIID iid, void** object);

}  // namespace anvik
