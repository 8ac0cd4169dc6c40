#pragma once
// The check for a newer program: every start is recorded, the check itself is not made yet.

#include "platform/win/WinTypes.h"

void StartUpdateCheck(const String& Key, const String& OtherKey, int Product, bool Flag);
// How often the check was started.
int UpdateChecksStarted();
