#pragma once
// File, folder, disk and shell helpers shared by both programs. Paths are joined with "/"; a
// drive is the mount point or network share that holds a path (platform/shell).

#include <cstdint>

#include "platform/shell/ItemIdLists.h"
#include "platform/shell/ShellInterfaces.h"
#include "platform/vcl/rtl/Sets.h"
#include "platform/win/FileCopy.h"
#include "platform/win/FileTime.h"
#include "platform/win/WinTypes.h"

// What the folder chooser refuses to select.
enum ZorbSelDirParam { sdNoRemovable, sdNoCDROM, sdNoRamDisk, sdNoRemote, sdNoDriveRoot, sdNoLinks, sdNoReadOnly };
using ZorbSelDirParams = TSet<ZorbSelDirParam>;

namespace ZorbUTILS {

// Listings pass over "." and ".." only; a symbolic link is never followed: it is copied, deleted,
// measured and counted as the link itself (of size 0).

// 0 nothing found, 1 a file, 2 a folder; a trailing delimiter is ignored and a path with
// wildcards tests its first match.
WORD FileExists(const String& Path);
bool DirectoryExists(const String& Path);
// The size of the first entry matching Path; 0 when none.
std::uint64_t FileSize(const String& Path);
// All files below Folder, sub-folders included.
std::uint64_t DirectorySize(const String& Folder);
int FileCount(const String& Folder, bool Recursive);

bool CopyFileA(const String& Source, const String& Destination, LPPROGRESS_ROUTINE Progress,
               LPBOOL Cancel, DWORD CopyFlags);
// Creates Destination (with its parents) and copies the tree into it. Progress hears the whole
// tree's size as the total and the bytes copied so far in the tree as transferred; its answer
// is not heeded: Cancel stops the copy. Stops at the first failure, keeping what was copied.
// One copy at a time on a thread.
bool CopyDirectory(const String& Source, const String& Destination, LPPROGRESS_ROUTINE Progress,
                   LPBOOL Cancel, DWORD CopyFlags, int Depth = 0);
// Deletes everything below Folder, and Folder itself unless ContentsOnly; tries every entry and
// answers whether all went. A folder that cannot be listed is kept and answers true.
bool DeleteDirectory(const String& Folder, bool ContentsOnly);

// Bytes free to the caller on the file system of Path: 0 for "", -1 when Path is not there.
std::int64_t DiskFree(const String& Path);
bool GetDiskFreeSpaceA(const String& Path, std::uint64_t& FreeBytes);
// 'A' plus the lowest set bit of bits 0 to 25; '[' when none is set.
WCHAR FirstDriveFromMask(DWORD Mask);
// The letter of the drive holding Path ("C" for "/"); empty for a relative path or a share.
String ExtractDrive(const String& Path);
// Path without its drive's mount point ("/Data" for "/media/stick/Data" and for "/Data").
String ExcludeDrive(const String& Path);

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

// False when Name holds any of \ / : * ? " < > |.
bool CheckFileName(const String& Name);
// "1000 bytes", "2 kb", "1.05 Mb", "1.50 Gb" (truncated, not rounded).
String MinimizeFileSize(std::uint64_t Size);
bool ValidFileTime(const FILETIME& Time);
// The temporary folder with a trailing delimiter.
bool GetTempPathA(String& Path);
// A new empty file in the temporary folder whose name begins "Zor".
bool GetTempFileNameA(String& FileName);

// Never turns the machine off: answers false.
bool ShutdownWindows(bool Reboot, bool Force);

// The shell's folder chooser, topmost over Parent, titled Caption and opened on Path; true with
// the chosen folder in Path when the user confirms, false with Path unchanged. Only folders with
// a file-system path can be confirmed, and none that an option of Options refuses.
bool SelectDirectory(const String& Caption, String& Path, ZorbSelDirParams Options, HWND Parent);

// The system image list's index of an absolute list's icon.
int ImageIndex(PCIDLIST_ABSOLUTE List, bool Large, bool Open);
bool IsFolder(IShellFolder* Folder, PCUITEMID_CHILD Item);
bool HasChildrenFolders(IShellFolder* Folder, PCUITEMID_CHILD Item);
// The item's name in Folder (its full path when ForParsing); empty when the folder refuses.
String DisplayName(IShellFolder* Folder, PCUITEMID_CHILD Item, bool ForParsing);
// The name of the last item of List, a list below Folder; List is not changed.
String DisplayNameABS(IShellFolder* Folder, PCUIDLIST_RELATIVE List, bool ForParsing);

LPITEMIDLIST CreatePIDL(int Size);
void DisposePIDL(LPITEMIDLIST List);
LPITEMIDLIST NextPIDL(LPCITEMIDLIST List);
// With the terminator; 0 for null.
int PIDLSize(LPCITEMIDLIST List);
LPITEMIDLIST CopyPIDL(LPCITEMIDLIST List);
// A one-item list from Allocator of Item, which must be the last item of its list.
LPITEMIDLIST CopyITEMID(IMalloc* Allocator, LPCITEMIDLIST Item);
// The last item inside List (List itself when it is empty).
LPITEMIDLIST StripLastID(LPCITEMIDLIST List);
// First (which may be null) followed by Second, as a new list.
LPITEMIDLIST ConcatPIDLs(LPCITEMIDLIST First, LPCITEMIDLIST Second);

}  // namespace ZorbUTILS
