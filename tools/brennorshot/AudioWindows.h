#pragma once
// brennorshot's "audio" subcommand: the audio CD task with three tracks on a blank CD-R, its
// options before the burn, and its write in progress.

#include "tools/brennorshot/ToolWindows.h"

bool AudioWindows(const ShotSaver& Save, const std::string& Scratch);
