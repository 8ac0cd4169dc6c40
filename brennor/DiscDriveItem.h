#pragma once
// An entry of the erase and drive information windows' drive lists: the drive's text followed by
// the current disc's type and state in brackets, drawn transparent from 4 pixels in.

#include "platform/vcl/rtl/Types.h"

class TCanvas;

// Gap: the blanks between the drive and the bracket.
void DrawDiscDriveItem(TCanvas* Canvas, const TRect& Rect, const String& Item, const String& Gap);
