#pragma once
// Drives: a Linux path's drive is the mount that holds it, read from /proc/self/mountinfo
// ($ZORB_MOUNTINFO in tests), or a virtual drive an engine registered.

#include <functional>

#include "platform/win/WinTypes.h"

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// Every path below `root` answers `driveType`, and GetVolumeInformationW answers `label`, until
// the drive is unregistered. An engine's virtual disc drives register themselves this way.
void RegisterVirtualDrive(const String& root, UINT driveType, const String& label);
void UnregisterVirtualDrive(const String& root);

// Drive letters ("V:", "V:\\", "V:/") exist only for an engine's virtual drives: one query,
// set by the engine (a later call replaces it), answers whether a letter is its drive and the
// label of the disc in it. Such a letter is DRIVE_CDROM.
struct VirtualDriveAnswer {
  bool found = false;
  String volumeName;
};
using VirtualDriveQuery = std::function<VirtualDriveAnswer(WCHAR letter)>;
void RegisterVirtualDrives(VirtualDriveQuery query);

// CDROM for iso9660/udf or an optical device, REMOVABLE for a removable or USB disk, REMOTE for
// a network file system or a path beginning with two separators, RAMDISK for tmpfs/ramfs, else
// FIXED; NO_ROOT_DIR when the path does not exist. A null path asks for the current folder.
UINT GetDriveTypeW(LPCWSTR rootPathName);
// The label comes from /dev/disk/by-label, the file system name is the mount's type in capitals.
BOOL GetVolumeInformationW(LPCWSTR rootPathName, LPWSTR volumeName, DWORD volumeNameSize,
                           LPDWORD serialNumber, LPDWORD maximumComponentLength,
                           LPDWORD fileSystemFlags, LPWSTR fileSystemName,
                           DWORD fileSystemNameSize);
// Space free for the caller, total space and all free space of the path's file system.
BOOL GetDiskFreeSpaceExW(LPCWSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                         PULARGE_INTEGER totalNumberOfBytes,
                         PULARGE_INTEGER totalNumberOfFreeBytes);
