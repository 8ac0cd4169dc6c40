#pragma once
// The graphics unit in one include: colours, GDI, font/pen/brush, canvas and pictures.

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/rtl/Colors.h"
