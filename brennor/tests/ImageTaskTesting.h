#pragma once
// The image tasks under test: ISO images made by xorriso from folders the test writes, other
// formats and protected images from pellamy's fixtures, read through the image library that the
// test registers, and the password dialog answered from a queue.

#include <deque>
#include <fstream>
#include <iterator>
#include <string>

#include "brennor/Password.h"
#include "brennor/tests/ImageReading.h"
#include "brennor/tests/WriteTesting.h"
#include "pellamy/tests/ImageFixtures.h"
#include "platform/com/ObjectCreation.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/tests/BuildFolders.h"

struct PasswordAnswer {
  String typed;
  int result;  // mrOk or mrCancel
};

class ImageTaskTest : public WriteTest {
 protected:
  void SetUp() override {
    WriteTest::SetUp();
    ASSERT_EQ(RegisterServerLibrary(Utf8ToString(ZorbBinaryFolder() + "/lib/libZorbPellamy.so")), S_OK);
    SetModalFormHandler(u"frmPassword", [this](TCustomForm* form) {
      auto* dialog = static_cast<TfrmPassword*>(form);
      questions_.push_back(dialog->lblMessage->Caption());
      askedAt_.push_back(clock_.Milliseconds());
      if (passwords_.empty()) return;  // left open: Cancel
      const PasswordAnswer answer = passwords_.front();
      passwords_.pop_front();
      dialog->edPassword->SetText(answer.typed);
      dialog->SetModalResult(answer.result);
    });
  }
  void TearDown() override {
    SetModalFormHandler(u"frmPassword", nullptr);
    WriteTest::TearDown();
  }

  // An ISO image of the folder Relative below the sources, named Name beside them.
  std::string MakeIso(const std::string& Relative, const std::string& Name,
                      const std::string& Options = "-V HOLIDAY") {
    const std::string image = folder_.Path() + "/" + Name;
    Run("xorriso -as mkisofs -J -R " + Options + " -o '" + image + "' '" +
        Source(Relative).string() + "'");
    return image;
  }
  // A small tree: a.txt, b.bin (70,000 bytes) and docs/c.txt.
  std::string MakeImageTree() {
    Make("img/a.txt", 11);
    Make("img/b.bin", 70000);
    Make("img/docs/c.txt", 33);
    return Source("img").string();
  }
  static std::string Bytes(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static ImageFixtures::Bytes Volume(const std::string& Path) {
    const std::string bytes = Bytes(Path);
    return ImageFixtures::Bytes(bytes.begin(), bytes.end());
  }
  void Import(const std::string& Image) {
    window_->ImportImage(Utf8ToString(Image));
    Tick();
  }
  // The medium's first track as a file, from its start, as long as Image.
  std::string BurntTrack(const std::string& Image) {
    CloseTray();
    const std::string exported = folder_.Path() + "/track.iso";
    if (Drive("export " + letter_ + " " + exported) != 0) return "(no export)";
    return Bytes(exported).substr(0, Bytes(Image).size());
  }

  std::deque<PasswordAnswer> passwords_;
  std::vector<String> questions_;
  std::vector<ULONGLONG> askedAt_;
};
