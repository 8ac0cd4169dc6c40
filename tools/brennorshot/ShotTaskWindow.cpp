/*
 * Sets up and takes down the task window for a run of shots, and runs the drive tool through the
 * shell.
 */
#include "tools/brennorshot/ShotTaskWindow.h"

#include <cstdlib>

#include "brennor/Main.h"
#include "platform/com/Com.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/win/WinStrings.h"

// The arguments reach the shell as they stand and are split into words there. Output is thrown
// away, and only exit status 0 counts as success.
bool DriveTool(const std::string& Arguments) {
  return std::system(
             (std::string(ZORB_DRIVE_TOOL) + " " + Arguments + " >/dev/null 2>&1").c_str()) == 0;
}

std::string DriveLetter(TfrmMainB& Window) {
  Window.WaitWriterOperation();
  Bstr letter;
  Window.writer->DefaultInterface()->get_driveLetter(letter.ReleaseAndGetAddressOf());
  return StringToUtf8(letter.ToString());
}

bool WithTaskWindow(bool PrepareDrives,
                    const std::function<bool(TfrmMainB& Window, const std::string& Drive)>& Shots) {
  SetModalFormHandler(u"frmDlg", [](TCustomForm* box) { box->SetModalResult(1); });
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool saved = true;
  {
    // Destroyed at the end of this block, before COM is shut down.
    TfrmMainB window(nullptr);
    const std::string drive = DriveLetter(window);
    if (PrepareDrives) window.PrepareDrives();
    saved = Shots(window, drive);
  }
  CoUninitialize();
  SetModalFormHandler(u"frmDlg", nullptr);
  return saved;
}
