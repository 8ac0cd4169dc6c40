#pragma once
// File and folder tests and the texts of a file's version record, shared by both programs.

#include "platform/vcl/rtl/Sets.h"
#include "platform/win/WinTypes.h"

// What the folder chooser refuses to select.
enum ZorbSelDirParam { sdNoRemovable, sdNoCDROM, sdNoRamDisk, sdNoRemote, sdNoDriveRoot, sdNoLinks, sdNoReadOnly };
using ZorbSelDirParams = TSet<ZorbSelDirParam>;

namespace ZorbUTILS {

// 0 nothing found, 1 a file, 2 a folder; a trailing delimiter is ignored and a path with
// wildcards tests its first match.
WORD FileExists(const String& Path);
bool DirectoryExists(const String& Path);

// The first free name Folder/Base_NNN followed by Extension (given with its dot), NNN from "001"
// to "099"; empty when all 99 exist. The extension follows the number, so a base holding a dot
// keeps it.
String GenerateFileName(const String& Folder, const String& Base, const String& Extension);

// A text of the file's version record in its first language block: "LegalCopyright",
// "ProductName", "FileVersion", "FileDescription", "CompanyName", "InternalName",
// "LegalTrademarks", "OriginalFileName", "ProductVersion", "Comments" (exactly so written), or
// "Language", the block's language name cut to seven characters. "0.0.0.0" on any failure.
String GetVersionInfo(const String& File, const String& Key);
String FileVersion(const String& File);
// The first 1, 2 or 3 numbers of the file version; any other count the whole text.
String FileVersion(const String& File, int Parts);

// The shell's folder chooser, topmost over Parent, titled Caption and opened on Path; true with
// the chosen folder in Path when the user confirms, false with Path unchanged. Only folders with
// a file-system path can be confirmed. The refusals of Options are not applied yet: no caller
// passes any.
bool SelectDirectory(const String& Caption, String& Path, ZorbSelDirParams Options, HWND Parent);

}  // namespace ZorbUTILS
