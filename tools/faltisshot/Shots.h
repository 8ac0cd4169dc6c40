#pragma once
// What the subcommands of faltisshot share.

#include <filesystem>
#include <string>

class TControl;

// Where the pictures go, and a temporary folder removed at the end.
extern std::filesystem::path folder;
extern std::filesystem::path scratch;

// Writes the control's picture as NAME.png into the picture folder and prints its path.
bool Save(TControl* control, const std::string& name);

// The export, texture, text effects and brush dialogs.
bool Dialogs();
// The print dialog's two pages, then a print of them.
bool PrintDialog();
