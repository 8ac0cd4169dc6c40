#pragma once
// What brennorshot's subcommands share that draw the task window or the windows it opens: the
// window made as the program makes it, inside COM, with message boxes taking their first button.

#include <functional>
#include <string>

class TfrmMainB;

// Runs tools/zorb-drive with `Arguments`; whether it succeeded.
bool DriveTool(const std::string& Arguments);
// The letter of the data writer's current drive.
std::string DriveLetter(TfrmMainB& Window);

// Runs `Shots` with the task window and its first drive's letter and returns what it returns;
// with `PrepareDrives` the drives are prepared first, as a task's first show does.
bool WithTaskWindow(bool PrepareDrives,
                    const std::function<bool(TfrmMainB& Window, const std::string& Drive)>& Shots);
