#pragma once
// brennorshot's "password" and "image" subcommands: the password dialog with a short and with a
// long question, and the image tasks with an opened image (task 27 before and after a new
// folder, task 26).

#include "tools/brennorshot/ToolWindows.h"

bool PasswordWindows(const ShotSaver& Save);
bool ImageWindows(const ShotSaver& Save, const std::string& Scratch);
