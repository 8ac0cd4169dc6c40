#pragma once
// brennorshot's "tools" subcommand: the erase window idle and erasing, the drive information
// window over an empty drive and over a disc, and the About box with its credits.

#include <functional>
#include <string>

#include "tools/brennorshot/ShotTaskWindow.h"

class TControl;

using ShotSaver = std::function<bool(TControl* Control, const std::string& Name)>;

bool ToolWindows(const ShotSaver& Save);
