#include "platform/vcl/rtl/FileNameParts.h"

#include "platform/win/FileNames.h"
#include "platform/win/Mounts.h"
#include "platform/win/WinStrings.h"

namespace {

// The length of the path part: one past the last "/", 0 without one.
std::size_t PathLength(const String& name) {
  const std::size_t last = name.rfind(PathDelim);
  return last == String::npos ? 0 : last + 1;
}

}  // namespace

String ExtractFileDrive(const String& FileName) {
  if (!FileName.starts_with(PathDelim)) return {};
  return Utf8ToString(DriveRootOf(ReadMounts(), StringToUtf8(FileName)));
}

String ExtractFilePath(const String& FileName) { return FileName.substr(0, PathLength(FileName)); }

String ExtractFileDir(const String& FileName) {
  std::size_t length = PathLength(FileName);
  if (length > 1 && FileName[length - 2] != PathDelim) --length;
  return FileName.substr(0, length);
}

String ExtractFileName(const String& FileName) { return FileName.substr(PathLength(FileName)); }

namespace {

// Where the extension starts; the length of the name when there is none.
std::size_t ExtensionStart(const String& name) {
  const std::size_t dot = name.rfind(u'.');
  return dot == String::npos || dot < PathLength(name) ? name.size() : dot;
}

}  // namespace

String ExtractFileExt(const String& FileName) { return FileName.substr(ExtensionStart(FileName)); }

String ChangeFileExt(const String& FileName, const String& Extension) {
  return FileName.substr(0, ExtensionStart(FileName)) + Extension;
}
