#pragma once
// The task window writing through its write window: the burn options and the write window are
// answered as a person would, and what the write window showed is kept.

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "brennor/Burnoptions.h"
#include "brennor/Write.h"
#include "brennor/tests/CompilationTesting.h"
#include "brennor/tests/ModalLookTesting.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/skinpack/SkinStdCtrls.h"
#include "platform/skinpack/SkinViews.h"
#include "platform/vcl/ModalFormsTesting.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/StringList.h"

// What the write window showed.
struct Seen {
  String caption;
  std::vector<String> lines;
  String title;
  int gauge = 0;
  int result = 0;
};

class WriteTest : public CompilationTest {
 protected:
  void SetUp() override {
    CompilationTest::SetUp();
    SetModalFormHandler(u"frmBurnOptions", [this](TCustomForm* form) {
      auto* options = static_cast<TfrmBurnOptions*>(form);
      if (options_) options_(options);
      options->btnBurnClick(options->btnBurn);
    });
    SetModalFormHandler(u"frmWrite", [this](TCustomForm* form) {
      auto* write = static_cast<TfrmWrite*>(form);
      seen_.caption = write->Caption();
      RunModalWithLook(write, [this, write] {
        if (during_) during_(write);
      });
      seen_.gauge = write->sldProgress->Value();
      for (int i = 0; i < write->lvProcess->Items()->Count(); ++i)
        seen_.lines.push_back(write->lvProcess->Items()->Item(i)->Caption());
      seen_.title = Application->Title();
      seen_.result = write->ModalResult();
    });
  }
  void TearDown() override {
    SetModalFormHandler(u"frmBurnOptions", nullptr);
    SetModalFormHandler(u"frmWrite", nullptr);
    Drive("fault " + letter_ + " --clear");
    CompilationTest::TearDown();
  }
  void OpenWith(TaskNumber Task, const std::string& Disc) {
    if (!window_) Prepared();
    Insert(Disc);
    Open(Task);
    // Each test refreshes after the disc changes it makes; the watch's event comes at a time of
    // its own and would reload the drive in the middle of a step.
    window_->writer->OnMediaChange = nullptr;
  }
  // A tree with nested folders, Unicode and long names and an empty file.
  String MakeTree() {
    Make("tree/a/b/deep.txt", 3000);
    Make("tree/a/Grüße — ünïcødé.txt", 100);
    Make("tree/" + std::string(120, 'n') + ".dat", 5000);
    Make("tree/empty.bin", 0);
    return MakeFolder("tree");
  }
  void AddTree() {
    TStringList folders;
    folders.Add(MakeTree());
    window_->AddFoldersAndFiles(nullptr, &folders, nullptr);
    TakeBoxes();
  }
  static int Run(const std::string& Command) { return system((Command + " >/dev/null 2>&1").c_str()); }
  // What a command prints.
  static std::string Output(const std::string& Command) {
    std::string out;
    if (FILE* pipe = popen((Command + " 2>&1").c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
      pclose(pipe);
    }
    return out;
  }
  static std::string DriveOutput(const std::string& Arguments) {
    return Output(std::string(ZORB_DRIVE_TOOL) + " " + Arguments);
  }
  // Closes the tray over the disc the last write ejected.
  void CloseTray() {
    ASSERT_EQ(Drive("insert " + letter_), 0);
    window_->writer->DefaultInterface()->Refresh();
    window_->WaitWriterOperation();
  }
  // The files of an image listed by xorriso, and its extraction compared with the tree.
  bool SameTree(const std::string& Image) {
    const std::string out = folder_.Path() + "/out";
    std::filesystem::remove_all(out);
    return Run("xorriso -osirrox on -indev '" + Image + "' -extract /tree '" + out + "'") == 0 &&
           Run("diff -r '" + Source("tree").string() + "' '" + out + "'") == 0;
  }
  // Runs Action under a file-size limit, which stands for a full disc; the signal it raises is
  // ignored, as a writer would.
  static void WithFileSizeLimit(rlim_t Bytes, const std::function<void()>& Action) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    tight.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &tight);
    Action();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldSignal);
  }
  std::function<void(TfrmBurnOptions*)> options_;
  std::function<void(TfrmWrite*)> during_;
  Seen seen_;
};

