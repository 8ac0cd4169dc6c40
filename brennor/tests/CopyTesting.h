#pragma once
// The copy window and frame under test: the task window with the real copier library registered
// in the test's registry, virtual drives, images made by the test, the copy window's modal loop
// run by the test with a look inside on every pass, and message boxes answered and recorded.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "brennor/Copycd.h"
#include "brennor/Copycdprocess.h"
#include "brennor/tests/MainTesting.h"
#include "brennor/tests/ModalLookTesting.h"
#include "dupliq/tests/DupliqTestSupport.h"
#include "platform/com/ObjectCreation.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/Timer.h"
#include "platform/win/tests/BuildFolders.h"

class CopyTest : public MainTest {
 protected:
  void SetUp() override {
    MainTest::SetUp();
    // The frame's default temporary folder is the user's video folder.
    setenv("XDG_VIDEOS_DIR", (folder_.Path() + "/videos").c_str(), 1);
    ASSERT_EQ(RegisterServerLibrary(Utf8ToString(ZorbBinaryFolder() + "/lib/libZorbDupliq3.so")), S_OK);
    SetModalFormHandler(u"frmCopyCDProcess", [this](TCustomForm* form) {
      RunModalWithLook(form, [this] {
        if (during_) during_(frmCopyCDProcess);
      });
    });
    // The boxes as MainTest records them, with a look at each before it is answered.
    SetModalFormHandler(u"frmDlg", [this](TCustomForm* form) {
      auto* box = static_cast<TfrmDlg*>(form);
      boxes_.push_back({box->Label1->Caption(), static_cast<int>(box->imgIcon->Tag())});
      if (onBox_) onBox_(box->Label1->Caption());
      int answer = 1;
      if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
      }
      box->SetModalResult(answer);
    });
  }
  void TearDown() override {
    TakeShownDialogs();  // the record is the process's: the next test starts without this one's
    SetModalFormHandler(u"frmCopyCDProcess", nullptr);
    if (window_) Drive("fault " + secondLetter_ + " --clear");
    MainTest::TearDown();
    unsetenv("XDG_VIDEOS_DIR");
  }

  // The task window with a copy task open; `second` adds a second drive first.
  TfrmCopyCDProcess* Open(TaskNumber Task, bool Second = false) {
    if (Second) {
      EXPECT_EQ(Drive("create --letter X --blank CD-R"), 0);
      EXPECT_EQ(Drive("create --letter Y --blank CD-R"), 0);
    }
    Prepared();
    secondLetter_ = letter_ == "X" ? "Y" : "X";
    window_->taskNumber = Task;
    window_->writer->OnMediaChange = nullptr;
    frmCopyCDProcess->InitDrives();
    TakeBoxes();
    return frmCopyCDProcess;
  }

  std::filesystem::path Path(const std::string& Name) const {
    return std::filesystem::path(folder_.Path()) / Name;
  }
  String PathText(const std::string& Name) const { return Utf8ToString(Path(Name).string()); }

  // A raw image "NAME.bin" with its layout "NAME.icd"; returns the image bytes.
  std::string MakeImage(const std::string& Name, const std::vector<dupliq_test::SessionSpec>& Sessions) {
    std::string image;
    int seed = 0;
    for (const auto& session : Sessions)
      for (const auto& track : session) {
        const int size = track.type == 1 ? 2352 : track.type >= 3 && track.type <= 5 ? 2336 : 2048;
        const std::size_t bytes = static_cast<std::size_t>(track.end - track.begin) * size;
        ++seed;
        for (std::size_t i = 0; i < bytes; ++i)
          image += static_cast<char>(i * 7 + i / size * 13 + seed * 31);
      }
    dupliq_test::WriteAll(Path(Name + ".bin"), image);
    SaveLayout(Name, Sessions);
    return image;
  }
  void SaveLayout(const std::string& Name, const std::vector<dupliq_test::SessionSpec>& Sessions) {
    TDataLayout layout;
    dupliq_test::FillLayout(layout.DefaultInterface(), Sessions);
    Bstr path(PathText(Name + ".icd"));
    BSTR raw = path.Get();
    layout->SaveLayout(&raw);
  }
  std::vector<dupliq_test::SessionSpec> LayoutOf(const std::string& Name) {
    TDataLayout layout;
    Bstr path(PathText(Name + ".icd"));
    BSTR raw = path.Get();
    layout->LoadLayout(&raw);
    return dupliq_test::ReadLayout(layout.DefaultInterface());
  }

  // Runs one job to its end.
  void Run(int Mode, const String& Source, const String& Destination, const String& Temp = {},
           bool IgnoreReadErrors = false, bool OnTheFly = true) {
    frmCopyCDProcess->SetJob(Mode, Source, Destination, Temp, IgnoreReadErrors, Mode != 1,
                             Mode != 0, OnTheFly);
    frmCopyCDProcess->Execute();
  }
  std::vector<String> BoxTexts() {
    std::vector<String> texts;
    for (const ShownBox& box : TakeBoxes()) texts.push_back(box.text);
    return texts;
  }
  static std::string Output(const std::string& Command) {
    std::string out;
    if (FILE* pipe = popen((Command + " 2>&1").c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
      pclose(pipe);
    }
    return out;
  }
  static std::string Toc(const std::string& Letter) {
    return Output(std::string(ZORB_DRIVE_TOOL) + " toc " + Letter);
  }
  // Files of the test folder whose name holds `part`.
  std::vector<std::string> FilesWith(const std::string& Part) const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
      if (entry.path().filename().string().find(Part) != std::string::npos)
        found.push_back(entry.path().filename().string());
    return found;
  }

  std::function<void(TfrmCopyCDProcess*)> during_;
  std::function<void(const String&)> onBox_;
  std::string secondLetter_ = "Y";
};

// Data track of 300 sectors, then an audio track of 20.
inline const std::vector<dupliq_test::SessionSpec> kDataAndAudio = {{{0, 300, 4, 2}, {300, 320, 0, 1}}};
