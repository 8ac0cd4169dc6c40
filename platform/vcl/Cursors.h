#pragma once
// The Qt cursor for a cursor handle. Private to the layer.

#include <QCursor>

#include "platform/vcl/Gdi.h"

QCursor QCursorFor(HCURSOR cursor);
