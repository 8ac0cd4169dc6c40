/*
 * Photographs the erase, disc info and about windows. The drive tool swaps discs under one task
 * window, which is told to look again after each change, so that the shots show the new state.
 */
#include "tools/brennorshot/ToolWindows.h"

#include <cstdlib>

#include "brennor/Erase.h"
#include "brennor/Formabout.h"
#include "brennor/Info.h"
#include "brennor/Main.h"
#include "brennor/ProcessWindows.h"
#include "platform/com/Com.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/win/Clock.h"
#include "platform/win/WinStrings.h"

namespace {

// Lets messages run for at least Rounds * 20 ms: 3 rounds give 60 ms, 10 give 200 ms.
void Pump(int Rounds) {
  for (int i = 0; i < Rounds; ++i) {
    Sleep(20);
    Application->ProcessMessages();
  }
}

}  // namespace

bool ToolWindows(const ShotSaver& Save) {
  return WithTaskWindow(true, [&Save](TfrmMainB& window, const std::string& drive) {
    bool saved = true;
    saved &= DriveTool("insert " + drive + " --blank CD-RW");
    window.RefreshDrive();
    frmErase->Show();
    Pump(3);
    saved &= Save(frmErase, "erase-idle");
    // No erase is started here: the progress is reported by hand, and EraseFinished ends that
    // state before the window is hidden.
    frmErase->EraseProgress(0, 514);
    Pump(10);
    saved &= Save(frmErase, "erase-running");
    frmErase->EraseFinished();
    frmErase->Hide();

    saved &= DriveTool("eject " + drive);
    window.RefreshDrive();
    frmInfo->Show();
    frmInfo->ShowDriveInfo();
    Pump(3);
    saved &= Save(frmInfo, "info-empty-drive");
    saved &= DriveTool("insert " + drive + " --blank DVD+R");
    window.ReloadDriveState();
    Pump(3);
    saved &= Save(frmInfo, "info-disc");
    frmInfo->Hide();

    TFormAbout about(nullptr);
    about.SetDocuments(ResourceFile(u"About", u"rtf"), String());
    about.Show();
    // Twenty rounds of 50 ms, about a second in all.
    for (int i = 0; i < 20; ++i) {
      Sleep(50);  // the credits rise a little
      Application->ProcessMessages();
    }
    saved &= Save(&about, "about-credits");
    about.Hide();
    return saved;
  });
}
