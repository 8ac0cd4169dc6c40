#pragma once
// The process and option windows, the source browser and the two frames the task window makes
// once.

#include "brennor/Audiooptions.h"
#include "brennor/Burnoptions.h"
#include "brennor/Copycd.h"
#include "brennor/Createcda.h"
#include "brennor/Erase.h"
#include "brennor/Info.h"
#include "brennor/MainWaits.h"
#include "brennor/Source.h"
#include "brennor/Write.h"
#include "platform/vcl/Forms.h"
