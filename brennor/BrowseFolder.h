#pragma once
// The shell's folder chooser with the rules of the program's folder settings: any folder; not a
// drive's root, nor a folder on a removable drive or a RAM disk; or only an existing folder on a
// fixed drive or a RAM disk (the fixed-drive rule wins when both are asked for).

#include "platform/win/WinTypes.h"

// 1 when a folder was chosen (Path becomes it), else 0 with Path unchanged.
int BrowseForFolder(const String& Title, String& Path, bool NotRoot, bool FixedDrive, HWND Owner);
