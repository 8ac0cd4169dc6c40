// brennorshot: saves ZorbBrennor's windows as PNGs for a person to look at, offscreen, on a
// temporary registry and drive folder. Usage: brennorshot FOLDER SUBCOMMAND...
//   start  the start window: one picture per category, and one with a task pointed at
//   box    the message box: a question, and a warning with its check box
//   task   the task window: one picture per task layout, with a blank disc in the drive and
//          with none, and the data CD task with a small compilation
//   write  the burn options before a burn, and the progress window in the middle of a write
//   copy   the copy frame, and the copy window in the middle of writing an image to a CD
//   tools  the erase window, the drive information window and the About box
//   audio  the audio CD task with three tracks
//   password  the image password dialog, with a short and a long question
//   image  the image tasks with an opened image
//   browser  the "Add files" window over a data, a photo and an MP3 task
#include "brennor/Main.h"
#include "brennor/Burnoptions.h"
#include "brennor/Write.h"
#include "brennor/Copycdprocess.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "brennor/Common.h"
#include "brennor/Manager.h"
#include "brennor/Mymessagedlg.h"
#include "tools/brennorshot/AudioWindows.h"
#include "tools/brennorshot/BrowserWindows.h"
#include "tools/brennorshot/ImageWindows.h"
#include "tools/brennorshot/ToolWindows.h"
#include "platform/com/Com.h"
#include "platform/com/ObjectCreation.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/StringList.h"
#include "platform/win/WinStrings.h"
#include "tools/ToolUsage.h"

namespace {

constexpr const char kUsage[] =
    "usage: brennorshot FOLDER SUBCOMMAND...\n"
    "Saves ZorbBrennor's windows as PNGs in FOLDER. Subcommands: start, box, task, write, copy,\n"
    "tools, audio, password, image, browser.\n";

std::filesystem::path folder;

// A COM server library beside this program's folder.
String ServerLibrary(const char* Name) {
  return Utf8ToString(
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().append("lib").append(Name).string());
}

bool Save(TControl* control, const std::string& name) {
  const std::filesystem::path file = folder / (name + ".png");
  if (!SaveControlPng(control, Utf8ToString(file.string()))) {
    std::fprintf(stderr, "brennorshot: cannot write %s\n", file.c_str());
    return false;
  }
  std::printf("%s\n", file.c_str());
  return true;
}

bool StartWindow() {
  TfrmManager form(nullptr);
  form.Show();
  bool saved = true;
  for (int category = 1; category <= CategoryCount; ++category) {
    form.btnCategory[category - 1]->SetDown(true);
    form.btnCategoryClick(form.btnCategory[category - 1]);
    saved &= Save(&form, "start-category-" + std::to_string(category));
  }
  form.btnCategory[0]->SetDown(true);
  form.btnCategoryClick(form.btnCategory[0]);
  InjectMouse(form.btnTask[3], TestMouse::Move, 20, 20);
  saved &= Save(&form, "start-task-pointed");
  return saved;
}

bool MessageBoxes() {
  bool saved = true;
  auto shoot = [&saved](const std::string& name) {
    SetModalFormHandler(u"frmDlg", [&saved, name](TCustomForm* box) {
      saved &= Save(box, name);
      box->SetModalResult(2);
    });
  };
  shoot("box-question");
  ShowMessageBox(u"Zorb Brennor",
                 u"The disc in the drive is not empty. Do you want to erase it first?", 3, 3, 0,
                 u"");
  shoot("box-warning-check");
  std::int16_t state = 1;
  ShowMessageBoxEx(u"Zorb Brennor", u"The Favorite category is completely filled.", 4, 4, state,
                   u"Do not show this message again", 0, u"");
  SetModalFormHandler(u"frmDlg", nullptr);
  return saved;
}

// Task 1 with a small compilation: two folders and three files, the root expanded.
bool Compilation(TfrmMainB& window, const std::string& drive) {
  const std::filesystem::path sources = folder / "compilation-sources";
  for (const char* name : {"Photos/2024/beach.jpg", "Photos/2024/hills.jpg", "Photos/cover.png",
                           "Music/song.mp3", "notes.txt", "report.pdf", "budget.ods"}) {
    const std::filesystem::path file = sources / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(std::string(name).size() * 40000, 'x');
  }
  bool saved = DriveTool("insert " + drive + " --blank CD-R");
  window.writer->DefaultInterface()->Refresh();
  window.WaitWriterOperation();
  window.OpenTask(1, DefaultTexts(1).Name, DefaultTexts(1).Caption);
  window.cmbDriveClick(window.cmbDrive);
  TStringList folders;
  TStringList files;
  for (const char* name : {"Photos", "Music"}) folders.Add(Utf8ToString((sources / name).string()));
  for (const char* name : {"notes.txt", "report.pdf", "budget.ods"})
    files.Add(Utf8ToString((sources / name).string()));
  window.AddFoldersAndFiles(&files, &folders, nullptr);
  window.tvFolders->Items()->GetFirstNode()->Expand(false);
  Application->ProcessMessages();
  saved &= Save(&window, "task-data-cd-compilation");
  // Edited: the list in details, a new folder made and chosen, ready to be renamed.
  window.Details1Click(window.Details1);
  window.acCreate->Execute();
  Application->ProcessMessages();
  saved &= Save(&window, "task-data-cd-new-folder");
  window.Details1Click(window.List1);
  window.Hide();
  return saved;
}

bool TaskWindow() {
  // The notices a layout gives (no disc, a disc of another kind) close themselves.
  return WithTaskWindow(false, [](TfrmMainB& window, const std::string& drive) {
    bool saved = true;
    const struct {
      TaskNumber task;
      const char* name;
      const char* disc;
    } layouts[] = {{1, "data-cd", "CD-R"},       {3, "data-bd", "BD-R"},
                   {5, "mp3-cd", "CD-R"},        {9, "dvd-video", "DVD+R"},
                   {16, "copy-cd", "CD-R"},      {23, "image-from-cd", "CD-R"},
                   {25, "image-to-cd", "CD-RW"}, {27, "edit-image", "CD-R"}};
    for (const auto& layout : layouts) {
      for (bool disc : {true, false}) {
        saved &= DriveTool(disc ? "insert " + drive + " --blank " + layout.disc : "eject " + drive);
        window.writer->DefaultInterface()->Refresh();
        window.WaitWriterOperation();
        window.OpenTask(layout.task, DefaultTexts(layout.task).Name,
                        DefaultTexts(layout.task).Caption);
        window.cmbDriveClick(window.cmbDriveISO->Visible() ? window.cmbDriveISO : window.cmbDrive);
        Application->ProcessMessages();
        saved &= Save(&window, "task-" + std::string(layout.name) + (disc ? "-disc" : "-none"));
        window.Hide();
      }
    }
    saved &= Compilation(window, drive);
    return saved;
  });
}

// Task 1 burning a small compilation onto a slowed virtual CD-R.
bool WriteWindows() {
  return WithTaskWindow(true, [](TfrmMainB& window, const std::string& drive) {
    bool saved = true;
    saved &= Compilation(window, drive);
    window.Show();
    SetModalFormHandler(u"frmBurnOptions", [&saved](TCustomForm* form) {
      auto* options = static_cast<TfrmBurnOptions*>(form);
      options->Timer1Timer(options);
      options->chVerify->SetChecked(true);
      options->chbCache->SetChecked(false);
      Application->ProcessMessages();
      saved &= Save(options, "write-burn-options");
      options->btnBurnClick(options->btnBurn);
    });
    saved &= DriveTool("fault " + drive + " --slow 0 20");
    bool shot = false;
    SetModalFormHandler(u"frmWrite", [&](TCustomForm* form) {
      auto* write = static_cast<TfrmWrite*>(form);
      // The write runs inside the window's own waits, which pump messages: a timer looks in,
      // takes the picture a third of the way through the data and then cancels the rest.
      TTimer look(nullptr);
      look.SetInterval(10);
      look.OnTimer = [&](TObject*) {
        LONG phase = 0;
        window.writer->DefaultInterface()->get_writePhase(&phase);
        if (shot || phase != 104 || write->sldProgress->Value() < 33) return;
        shot = true;
        Application->ProcessMessages();
        saved &= Save(write, "write-progress");
        write->btnBurnClick(write->btnBurn);
      };
      look.SetEnabled(true);
      while (write->ModalResult() == mrNone) {
        Sleep(10);
        Application->ProcessMessages();
      }
    });
    window.acBurnExecute(window.btnBurn);
    saved &= shot;
    DriveTool("fault " + drive + " --clear");
    SetModalFormHandler(u"frmBurnOptions", nullptr);
    SetModalFormHandler(u"frmWrite", nullptr);
    window.Hide();
    return saved;
  });
}

// The copy frame of the copy CD task, and the copy window in the middle of writing an image to a
// CD (the drive slowed down).
bool CopyWindows() {
  const bool registered = RegisterServerLibrary(ServerLibrary("libZorbDupliq3.so")) == S_OK;
  return WithTaskWindow(true, [registered](TfrmMainB& window, const std::string& drive) {
    bool saved = registered;
    window.Show();
    window.OpenTask(16, u"Copy CD", u"");
    window.tbtnCopyClick(window.tbtnCopyCD);
    Application->ProcessMessages();
    saved &= Save(&window, "copy-frame");

    // An image of one data track of 2000 sectors.
    const std::filesystem::path image = folder / "copy-source";
    {
      std::ofstream data(image.string() + ".bin", std::ios::binary);
      const std::string sector(2048, 'z');
      for (int i = 0; i < 2000; ++i) data << sector;
      TDataLayout layout;
      layout->put_sessionCount(1);
      layout->put_sessionNum(0);
      layout->put_trackCount(1);
      layout->put_trackNum(0);
      layout->put_trackBeginSector(0);
      layout->put_trackEndSector(2000);
      layout->put_trackType(2);
      layout->put_trackCtrl(4);
      Bstr name(Utf8ToString(image.string() + ".icd"));
      BSTR raw = name.Get();
      layout->SaveLayout(&raw);
    }
    saved &= DriveTool("insert " + drive + " --blank CD-R");
    saved &= DriveTool("fault " + drive + " --slow 0 2");
    bool shot = false;
    SetModalFormHandler(u"frmCopyCDProcess", [&](TCustomForm* form) {
      auto* process = static_cast<TfrmCopyCDProcess*>(form);
      TTimer look(nullptr);
      look.SetInterval(10);
      look.OnTimer = [&](TObject*) {
        if (shot || process->prDestination->Value() < 30) return;
        shot = true;
        Application->ProcessMessages();
        saved &= Save(process, "copy-process");
        process->btnCancelClick(process->btnCancel);
      };
      look.SetEnabled(true);
      while (process->ModalResult() == mrNone) {
        Sleep(10);
        Application->ProcessMessages();
      }
    });
    frmCopyCDProcess->SetJob(1, Utf8ToString(image.string() + ".icd"), u"", u"", false, false,
                             true, true);
    frmCopyCDProcess->Execute();
    saved &= shot;
    DriveTool("fault " + drive + " --clear");
    std::filesystem::remove(image.string() + ".icd");
    std::filesystem::remove(image.string() + ".bin");
    SetModalFormHandler(u"frmCopyCDProcess", nullptr);
    window.Hide();
    return saved;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (tools::AsksForHelp(argc, argv)) return tools::ShowUsage(kUsage);
  if (argc < 3) return tools::WrongUse(kUsage);
  folder = argv[1];
  std::filesystem::create_directories(folder);
  // A registry and runtime folder of this run only: the pictures show the defaults.
  std::string scratch = (std::filesystem::temp_directory_path() / "brennorshot-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) return 1;
  setenv("ZORB_REGISTRY_DIR", (scratch + "/registry").c_str(), 1);
  setenv("ZORB_DRIVES_DIR", (scratch + "/drives").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", scratch.c_str(), 1);
  setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
  setenv("XDG_VIDEOS_DIR", (scratch + "/videos").c_str(), 1);
  InitVclTesting();
  dmCommon = new TdmCommon(nullptr);
  // Every task window's audio CD frame makes its writer from this library, as installed.
  if (RegisterServerLibrary(ServerLibrary("libZorbCantel3.so")) != S_OK) return 1;
  const std::map<std::string, std::function<bool()>> commands = {
      {"start", StartWindow}, {"box", MessageBoxes}, {"task", TaskWindow}, {"write", WriteWindows},
      {"copy", CopyWindows},
      {"tools", [] { return ToolWindows(Save); }},
      {"audio", [&scratch] { return AudioWindows(Save, scratch); }},
      {"password", [] { return PasswordWindows(Save); }},
      {"image", [&scratch] { return ImageWindows(Save, scratch); }},
      {"browser", [&scratch] { return BrowserWindows(Save, scratch); }}};
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    const auto command = commands.find(argv[i]);
    if (command == commands.end()) {
      std::fprintf(stderr, "brennorshot: unknown subcommand %s\n", argv[i]);
      status = 2;
    } else if (!command->second()) {
      status = 1;
    }
  }
  delete dmCommon;
  std::error_code error;
  std::filesystem::remove_all(folder / "compilation-sources", error);
  std::filesystem::remove_all(scratch);
  return status;
}
