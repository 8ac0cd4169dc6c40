#pragma once
// ZorbFaltis's start and end: the settings, the painters, the main window and the chooser, then
// the message loop. The arguments are the process's own after the program's path.

#include <vector>

#include "platform/win/WinTypes.h"

// The main window, whose OnCreate makes the translator, then the forms that translate
// themselves when they are made.
void CreateFaltisForms();
// The dialogs of the main window's commands, kept for the whole run, and the hooks of File,
// Print and File, Export to image that open them; after CreateFaltisForms.
void CreateFaltisDialogs();
// 0 after a normal end; a failed start reports itself and ends with 1.
int RunZorbFaltis(const std::vector<String>& Arguments);
