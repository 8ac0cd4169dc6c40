/*
 * Draws the password dialog and the two disc image tasks. The dialog is shown on its own, while
 * the image shots run inside WithTaskWindow. There an ISO image is first built from generated
 * files with the window's own writer and then opened by both tasks, so the shots need no image
 * from outside.
 */
#include "tools/brennorshot/ImageWindows.h"

#include <filesystem>
#include <fstream>

#include "brennor/Main.h"
#include "brennor/Password.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/WinStrings.h"

bool PasswordWindows(const ShotSaver& Save) {
  bool saved = true;
  const struct {
    const char* name;
    String file;
    const char16_t* typed;
  } shots[] = {{"password", u"holiday.daa", u"secret"},
               {"password-long-name",
                u"Summer holiday 2024 - the camera backup with all the photos and the videos "
                u"of the trip, disc one of three.daa",
                u""}};
  for (const auto& shot : shots) {
    TfrmPassword dialog(nullptr);
    dialog.lblMessage->SetCaption(u"The file '" + shot.file +
                                  u"' is password-protected.\n\nPlease enter the password:");
    // Show does not wait for an answer as a modal call would, so the text can be filled in and the
    // shot taken right after it.
    dialog.Show();
    dialog.edPassword->SetText(shot.typed);
    Application->ProcessMessages();
    saved &= Save(&dialog, shot.name);
  }
  return saved;
}

namespace {

// Writes a few files and saves them as an ISO image through the window's own writer.
std::string MakeImage(TfrmMainB& Window, const std::filesystem::path& Folder) {
  for (const char* name : {"Photos/beach.jpg", "Photos/hills.jpg", "Videos/clip.mp4",
                           "notes.txt", "report.pdf"}) {
    const std::filesystem::path file = Folder / "sources" / name;
    std::filesystem::create_directories(file.parent_path());
    // The size follows from the name: "notes.txt" with its 9 characters gives 270000 bytes.
    std::ofstream(file, std::ios::binary) << std::string(std::string(name).size() * 30000, 'x');
  }
  TStringList folders;
  TStringList files;
  // The files inside Photos and Videos are not listed one by one, only their folders.
  for (const char* name : {"Photos", "Videos"})
    folders.Add(Utf8ToString((Folder / "sources" / name).string()));
  for (const char* name : {"notes.txt", "report.pdf"})
    files.Add(Utf8ToString((Folder / "sources" / name).string()));
  Window.OpenTask(1, u"Data CD", u"");
  Window.AddFoldersAndFiles(&files, &folders, nullptr);
  String label = u"HOLIDAY";
  // Calls the tree's edit handler directly, as if the user had renamed the first node, to give the
  // disc its label.
  Window.tvFoldersEdited(Window.tvFolders, Window.tvFolders->Items()->GetFirstNode(), label);
  const std::string image = (Folder / "holiday.iso").string();
  Window.writer->DefaultInterface()->ISOFileSaveStart(Bstr(Utf8ToString(image)).Get());
  // The call above only starts the save. The wait has to come before the items are deleted and
  // before the caller opens the image.
  Window.WaitWriterOperation();
  Window.DeleteAllItems();
  Window.Hide();  // the next task lays the window out as it shows
  return image;
}

}  // namespace

bool ImageWindows(const ShotSaver& Save, const std::string& Scratch) {
  return WithTaskWindow(true, [&](TfrmMainB& window, const std::string& drive) {
    bool saved = DriveTool("insert " + drive + " --blank CD-R");
    // Has the writer look at the drive again now that a disc was inserted, and waits until that is
    // done.
    window.writer->DefaultInterface()->Refresh();
    window.WaitWriterOperation();
    const std::string image = MakeImage(window, Scratch);
    window.OpenTask(27, u"Edit Disc Image", u"");
    window.ImportImage(Utf8ToString(image));
    // False opens the first level only; folders further down stay closed.
    window.tvFolders->Items()->GetFirstNode()->Expand(false);
    Application->ProcessMessages();
    saved &= Save(&window, "image-edit-opened");
    // Changes the opened image, so the shot of its first state has to be saved before this.
    window.acCreate->Execute();
    Application->ProcessMessages();
    saved &= Save(&window, "image-edit-new-folder");
    window.Hide();
    window.OpenTask(26, u"Burn Disc Image", u"");
    // Reads the file again; nothing here has written the folder added above back to it.
    window.ImportImage(Utf8ToString(image));
    Application->ProcessMessages();
    saved &= Save(&window, "image-burn-opened");
    window.Hide();
    return saved;
  });
}
