#pragma once
// The audio files the program takes, by name alone: the track list's test, which the playlists
// of the task window share.

#include "platform/win/WinTypes.h"

// WmaSkipped is set when the name is a ".wma" file and WmaAvailable is false.
bool IsAudioFileName(const String& Path, bool WmaAvailable, bool& WmaSkipped);
// The extension from the name's last point, lower-cased; empty without one.
String LowerExtensionOf(const String& Path);
