/*
 * Asks COM for the engine's drive object, accepting either an in-process or a local server.
 */
#include "dupliq/CopyFrame.h"

ComPtr<IAnvikDrive> CreateEngineDrive() {
  ComPtr<IAnvikDrive> drive;
  if (FAILED(CoCreateInstance(CLSID_AnvikDrive, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                              IAnvikDrive::Iid, reinterpret_cast<void**>(drive.GetAddressOf()))))
    return nullptr;
  return drive;
}
