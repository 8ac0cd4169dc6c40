#pragma once
// A small synthetic skin written by the tests: one picture of four 30 x 30 button tiles (normal,
// hot, pressed, disabled) whose corners, edges and middle each have their own colour, and the
// sections the tests read.

#include <string>

#include "platform/vcl/rtl/Colors.h"
#include "platform/win/WinTypes.h"

namespace skintest {

// Tile t (0 normal, 1 hot, 2 pressed, 3 disabled): corners, edges and middle.
TColor CornerColor(int tile);
TColor EdgeColor(int tile);
TColor MiddleColor(int tile);

// The skin INI's text exactly as the writer gives it back.
std::string TestSkinIni();
// Writes skin.ini and tiles.bmp into folder; returns the INI's path.
String WriteTestSkin(const std::string& folder);

}  // namespace skintest
