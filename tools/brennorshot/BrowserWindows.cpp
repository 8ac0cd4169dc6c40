/*
 * Photographs the window for adding files over three tasks, with sources made for the purpose. A
 * home folder is filled and the environment pointed at it before the task window is made, so that
 * the user folders lead to known files. The same steps then follow for each task: open it, let its
 * add action bring up frmSource, go to a folder, select rows by caption, save the shot and close
 * the window again.
 */
#include "tools/brennorshot/BrowserWindows.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "brennor/Main.h"
#include "brennor/ProcessWindows.h"
#include "kyt-media/Spkytfileviewer.h"
#include "platform/engines/picra/ImageFile.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/win/WinStrings.h"
#include "tools/brennorshot/ShotTaskWindow.h"

namespace {

// A home folder with the user folders and a few sources: files, folders, songs and pictures.
std::filesystem::path MakeHome(const std::string& Scratch) {
  const std::filesystem::path home = std::filesystem::path(Scratch) / "home";
  for (const auto& [variable, name] :
       {std::pair{"XDG_DOCUMENTS_DIR", "Documents"}, std::pair{"XDG_MUSIC_DIR", "Music"},
        std::pair{"XDG_PICTURES_DIR", "Pictures"}, std::pair{"XDG_VIDEOS_DIR", "Videos"},
        std::pair{"XDG_DESKTOP_DIR", "Desktop"}}) {
    std::filesystem::create_directories(home / name);
    // The 1 overwrites a value that is already set. The change lasts for this process and the
    // programs it starts.
    setenv(variable, (home / name).c_str(), 1);
  }
  setenv("HOME", home.c_str(), 1);
  const std::filesystem::path documents = home / "Documents";
  for (const char* name : {"Holiday 2024/notes.txt", "Reports/q1.pdf", "budget.ods",
                           "letter.odt", "notes.txt", "report.pdf"}) {
    std::filesystem::create_directories((documents / name).parent_path());
    // The length of the name sets the size, so that the files differ: "budget.ods" has 10
    // characters and gets 20000 bytes.
    std::ofstream(documents / name) << std::string(std::string(name).size() * 2000, 'x');
  }
  for (const char* name : {"01 Morning.mp3", "02 Harbour.mp3", "03 Evening.mp3"})
    std::ofstream(home / "Music" / name) << std::string(4096, 'x');
  const struct {
    const char* name;
    unsigned char red, green, blue;
  } pictures[] = {{"beach.png", 40, 140, 220}, {"hills.png", 60, 160, 70}};
  for (const auto& picture : pictures) {
    picra::Picture made;
    made.Allocate(320, 200);
    for (std::size_t i = 0; i < made.bgra.size(); i += 4) {
      // Four bytes a pixel and 320 pixels a row: byte 153600 is pixel 38400, the first of row 120,
      // where the lower band starts.
      const std::size_t y = i / 4 / 320;
      // The bytes run blue, green, red, alpha. Blue is the same in both bands; only green and red
      // change at row 120.
      made.bgra[i] = picture.blue;
      made.bgra[i + 1] = y < 120 ? picture.green : 200;
      made.bgra[i + 2] = y < 120 ? picture.red : 190;
      made.bgra[i + 3] = 255;
    }
    picra::SavePictureFile(made, (home / "Pictures" / picture.name).string(), picra::EncodePng);
  }
  return home;
}

// Captions must match exactly. One that is not in the list is skipped without an error, so the
// shot would then lack that selection. Messages are pumped at the end to let the window react
// before it is saved.
void SelectRows(std::initializer_list<const char16_t*> Captions) {
  TListItems* items = frmSource->fvFiles->FileList->Items();
  frmSource->fvFiles->FileList->ClearSelection();
  for (const char16_t* caption : Captions)
    for (int i = 0; i < items->Count(); ++i)
      if (items->Item(i)->Caption() == caption) items->Item(i)->SetSelected(true);
  Application->ProcessMessages();
}

void Browse(TfrmMainB& Window, TaskNumber Task, const char16_t* Title,
            const std::filesystem::path& Folder) {
  // Hidden first so that the window shows anew for the next task.
  Window.Hide();
  Window.OpenTask(Task, Title, u"");
  Application->ProcessMessages();
  Window.acAdd->Execute();
  // The tasks share frmSource, so the folder is set each time, after the add action.
  frmSource->fvFiles->SetPath(Utf8ToString(Folder.string()));
  Application->ProcessMessages();
}

}  // namespace

bool BrowserWindows(const ShotSaver& Save, const std::string& Scratch) {
  const std::filesystem::path home = MakeHome(Scratch);
  return WithTaskWindow(true, [&](TfrmMainB& window, const std::string&) {
    bool saved = true;
    Browse(window, 1, u"Data CD", home / "Documents");
    SelectRows({u"Holiday 2024", u"report.pdf"});
    saved &= Save(frmSource, "browser-data");
    frmSource->Close();
    Browse(window, 11, u"Photo CD", home / "Pictures");
    frmSource->cmbFilter->SetItemIndex(1);  // the pictures that are not photos
    // Rows are looked up in the list as it stands, so the filter has to be switched before this.
    SelectRows({u"beach.png"});
    saved &= Save(frmSource, "browser-photo");
    frmSource->Close();
    Browse(window, 5, u"MP3 CD", home / "Music");
    SelectRows({u"02 Harbour.mp3"});
    saved &= Save(frmSource, "browser-mp3");
    frmSource->Close();
    window.Hide();
    return saved;
  });
}
