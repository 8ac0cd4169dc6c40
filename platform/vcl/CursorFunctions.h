#pragma once
// The mouse pointer: the cursor last set, and the pointer's screen position in a window's client
// coordinates.

#include "platform/vcl/Gdi.h"

HCURSOR GetCursor();
BOOL ScreenToClient(HWND window, POINT* point);
