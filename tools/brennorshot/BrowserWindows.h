#pragma once
// brennorshot's "browser" subcommand: the "Add files" window over a data task with a folder
// listed and two entries selected, over a photo task with a picture in its preview, and over an
// MP3 task with its audio bar.

#include <string>

#include "tools/brennorshot/ToolWindows.h"

bool BrowserWindows(const ShotSaver& Save, const std::string& Scratch);
