// Video folders: a DVD-Video task takes the folder that holds VIDEO_TS, a Blu-ray video task
// the BD-Video folders it is given. A folder goes to the writer with its trailing separator, so
// that its content lands at the disc's root.

#include <filesystem>

#include "brennor/Main.h"
#include "brennor/Mymessagedlg.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/win/WinStrings.h"

namespace {

String Upper(String Text) {
  for (char16_t& c : Text)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return Text;
}

String WithSeparator(const String& Path) {
  return !Path.empty() && Path.back() == u'/' ? Path : Path + u"/";
}

bool IsFolder(const String& Path) {
  std::error_code error;
  return std::filesystem::is_directory(std::filesystem::path(StringToUtf8(Path)), error);
}

// Whether Parent holds a folder named Name in any letter case.
bool HasChildFolder(const String& Parent, const String& Name) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(std::filesystem::path(StringToUtf8(Parent)), error),
       end;
       !error && it != end; it.increment(error)) {
    const String child = Utf8ToString(it->path().filename().string());
    if (Upper(child) == Name && IsFolder(Parent + child)) return true;
  }
  return false;
}

// A path ending in "/VIDEO_TS/" or "/AUDIO_TS/", in any letter case.
bool IsVideoSubfolder(const String& Path) {
  if (Path.size() < 10) return false;
  const String tail = Upper(Path.substr(Path.size() - 10));
  return tail == u"/VIDEO_TS/" || tail == u"/AUDIO_TS/";
}

}  // namespace

bool TfrmMainB::OnBurnerDrive(const String& Path) {
  Bstr letter;
  writer->DefaultInterface()->get_driveLetter(letter.ReleaseAndGetAddressOf());
  return !Path.empty() && Path.substr(0, 1) == letter.ToString();
}

void TfrmMainB::AddVideoFolder(const String& Path) {
  if (OnBurnerDrive(Path)) return;
  DeleteAllItems();
  SetVolumeFileSystem(3);
  contentKind = 2;
  foreignContent = false;
  stopAdding = false;
  String folder = WithSeparator(Path);
  if (IsFolder(folder) && !OnBurnerDrive(folder)) {
    if (IsVideoSubfolder(folder)) folder = folder.substr(0, folder.size() - 9);
    if (HasChildFolder(folder, u"VIDEO_TS")) {
      bool skipAll = false;
      WaitWriterOperation();
      AddItem(folder, skipAll, nullptr);
      WaitWriterOperation();
    }
  }
  RefreshAfterAdding();
  if (pnlAddHint->Visible()) ShowMessageBox(appTitle, msgAddDVDVideo, 1, 4, 0, u"");
}

void TfrmMainB::AddBDVideoFolder(const String& Path) {
  if (OnBurnerDrive(Path)) return;
  SetVolumeFileSystem(2);
  contentKind = 2;
  foreignContent = false;
  stopAdding = false;
  const String folder = WithSeparator(Path);
  if (IsFolder(folder) && !OnBurnerDrive(folder)) {
    bool skipAll = false;
    WaitWriterOperation();
    AddItem(folder, skipAll, nullptr);
    WaitWriterOperation();
  }
  RefreshAfterAdding();
}
