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

// The main window and the forms made with it, as the program makes them; in the test language
// of the run with TestLanguage. Closing frees them all.
bool OpenMainWindow(bool TestLanguage);
void CloseMainWindow();

// The export, texture, text effects and brush dialogs.
bool Dialogs();
// The print dialog's two pages, then a print of them.
bool PrintDialog();
// The chooser, the menus, the About box and the preset name dialog, the presets panel and the
// Text preset box (Cover.cpp).
bool Chooser();
bool Menus();
bool AboutAndPresetName();
bool Presets();
// The update dialog, plain and skinned.
bool UpdateDialog();
