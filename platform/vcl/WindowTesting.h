#pragma once
// Input for tests on windows that are no control of the layer's (the child window of an embedded
// object), at points of its client area; otherwise as InjectMouse in VclTesting.h.

#include "platform/vcl/VclTesting.h"

void InjectMouse(HWND window, TestMouse kind, int x, int y, TShiftState shift = {}, bool rightButton = false);
void InjectMouse(HWND window, TestMouse kind, int x, int y, TShiftState shift, TMouseButton button);
