#pragma once
// The parts of a file name, split at PathDelim ("/"). A name's drive is the drive or network
// share that holds it: "/", or the root folder of a mounted volume or share.

#include "platform/win/WinTypes.h"

// The mount point of the drive or share holding an absolute name (see DriveRootOf in
// platform/win/Mounts.h); empty for a relative or empty name.
String ExtractFileDrive(const String& FileName);
// Everything up to and including the last "/"; empty when there is none.
String ExtractFilePath(const String& FileName);
// The same without that last "/", unless it is the first character or follows another "/".
String ExtractFileDir(const String& FileName);
// Everything after the last "/".
String ExtractFileName(const String& FileName);
// The extension of the name part, from its last "." on; empty when the name part has none.
String ExtractFileExt(const String& FileName);
// The name with its extension replaced by Extension (given with its dot), or Extension appended.
String ChangeFileExt(const String& FileName, const String& Extension);
