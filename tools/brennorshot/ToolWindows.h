#pragma once
// brennorshot's "tools" subcommand: the erase window idle and erasing, the drive information
// window over an empty drive and over a disc, and the About box with its credits.

#include <functional>
#include <string>

class TControl;
class TfrmMainB;

using ShotSaver = std::function<bool(TControl* Control, const std::string& Name)>;

bool ToolWindows(const ShotSaver& Save);

// Runs tools/zorb-drive with `Arguments`; whether it succeeded.
bool DriveTool(const std::string& Arguments);
// The letter of the data writer's current drive.
std::string DriveLetter(TfrmMainB& Window);
