#pragma once
// Everything of platform/win in one include: the Windows-shaped services the system calls.

#include "platform/win/Clock.h"
#include "platform/win/FileNames.h"
#include "platform/win/FileTime.h"
#include "platform/win/Files.h"
#include "platform/win/FindFiles.h"
#include "platform/win/Handles.h"
#include "platform/win/Sync.h"
#include "platform/win/Threads.h"
#include "platform/win/WinCase.h"
#include "platform/win/WinErrors.h"
#include "platform/win/WinLocale.h"
#include "platform/win/WinMath.h"
#include "platform/win/WinStrings.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"
