#pragma once
// The keys a server module registers: its AppID, each class with its two ProgIDs, its type
// library and the interfaces that library describes.

#include <vector>

#include "platform/com/Registrar.h"
#include "platform/com/ServerModule.h"

std::vector<RegistrarKey> AppIdKeys(const ServerModuleInfo& info);
// `path` is the module's absolute file name (InprocServer32 and the type library's file).
std::vector<RegistrarKey> ClassKeys(const ServerModuleInfo& info,
                                    const std::vector<ServerClass>& classes, const String& path);
std::vector<RegistrarKey> TypeLibraryKeys(const TypeLibraryDescription& library,
                                          const String& path);
