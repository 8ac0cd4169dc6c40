#pragma once
// The program-wide handle on the help: its path and kind, and the one viewer that Show started.
// The help is HTML: a type other than htFile addresses topics as pages below the help path.

#include "platform/win/WinTypes.h"

namespace ZorbHelp {

enum ZorbHelpType { htFile = 0, htTopics = 1 };

void Initialize(const String& HelpPath, ZorbHelpType HelpType);
// Ends the viewer that Show started, while it still runs.
void Deinitialize();
// Opens the help (or, for htTopics, the topic below it, a path beginning with "/") with the
// desktop's opener, after ending the viewer it started before. Nothing happens when the help
// path does not exist.
void Show(const String& Topic);
String GetPath();

}  // namespace ZorbHelp
