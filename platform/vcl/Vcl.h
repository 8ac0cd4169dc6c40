#pragma once
// All of platform/vcl in one include: components, graphics, controls and the rest of the class
// library, plus platform/win, which they are built on.

#include "platform/vcl/AppEvnts.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Hooks.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/Component.h"
#include "platform/vcl/rtl/Filer.h"
#include "platform/vcl/rtl/Messages.h"
#include "platform/vcl/rtl/Sets.h"
#include "platform/vcl/rtl/Thread.h"
#include "platform/vcl/rtl/Types.h"
#include "platform/win/Windows.h"
