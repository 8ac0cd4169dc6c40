#pragma once
// Default handling of the emulated frame's messages. Private to the layer.

#include "platform/vcl/Controls.h"

// Handles WM_NCPAINT, WM_NCACTIVATE, WM_NCLBUTTONDOWN/DBLCLK, WM_SYSCOMMAND and WM_CLOSE the
// way the system would; false for other messages.
bool NonClientDefault(TWinControl* window, TMessage& Message);
// The caption button under a window point, or HTNOWHERE.
LRESULT CaptionButtonAt(TWinControl* window, int x, int y);
