#pragma once
// The engine's COM objects: the drive object (IAnvikDrive) and its CD reader and writer views
// (IAnvikReaderCD, IAnvikWriterCD), all faces of one DriveCore.

#include "interfaces/ZorbAnvikLib.h"

namespace anvik {

// A new AnvikDrive object, queried for `iid`.
HRESULT CreateAnvikDrive(REFIID iid, void** object);

}  // namespace anvik

// The class's entry in the process class table (CoCreateInstance of CLSID_AnvikDrive), made
// when the library loads; CoRevokeClassObject with it removes the registration.
extern "C" const DWORD ZorbAnvikDriveClassCookie;
