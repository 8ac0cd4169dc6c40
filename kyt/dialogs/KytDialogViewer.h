#pragma once
// The look a Kyt dialog component gives the file viewer of its window: frame style, gradient and
// the ten colours of its table.

#include "kyt-media/Kytfileviewer.h"
#include "kyt/KytDialogLooks.h"

void ApplyViewerLooks(const TKytDialogLooks& Looks, TKytFileViewer* Viewer);
