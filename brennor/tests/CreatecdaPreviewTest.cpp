// The audio CD frame's preview (the player on fake engines, its end raised by the test): a
// selection plays in order, ".mpc" is not seekable, missing files and failed loads leave it idle,
// Play twice pauses and resumes, and the slider seeks on release.

#include <filesystem>

#include "brennor/AudioPreview.h"
#include "brennor/tests/AudioTesting.h"
#include "kyt-media/Zorbaudioplayer.h"
#include "kyt-media/testing/AudioEngineFakes.h"
#include "platform/skinpack/SkinBars.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/VclTesting.h"

namespace {

class CreatecdaPreviewTest : public AudioTest {
 protected:
  TAudioPreview& Preview() { return *frame_->preview; }
  audiofakes::AudioFakes& Engines(const TAudioPreview& Of) { return fakes_.For(Of.cap); }
  // The files the player opened, in order.
  std::vector<String> Played() {
    std::vector<String> played;
    for (const std::string& call : fakes_.log)
      if (call.rfind("OpenFile ", 0) == 0) played.push_back(Utf8ToString(call.substr(9)));
    return played;
  }
  // The player's calls that start with Prefix.
  std::vector<std::string> Calls(const std::string& Prefix) {
    std::vector<std::string> calls;
    for (const std::string& call : fakes_.log)
      if (call.rfind(Prefix, 0) == 0) calls.push_back(call);
    return calls;
  }
  // Each file plays to its end until the preview is idle (bounded).
  void PlayToTheEnd(TAudioPreview& Of) {
    for (int i = 0; i < 20 && Of.cap->Tag() >= 0; ++i) Engines(Of).player->Raise(DISPID_Merrow3OnEndPlay);
  }
  std::vector<String> Tracks(int Count, const char* Extension = ".wav") {
    std::vector<String> files;
    for (int i = 0; i < Count; ++i) files.push_back(Wav("t" + std::to_string(i) + Extension, 200));
    Add(files);
    return files;
  }
  bool Idle() {
    return Preview().cap->Tag() == -1 && !Preview().sliderPos->Enabled() &&
           Preview().sliderPos->Value() == 0 && Preview().btnPlayFile->ImageIndex() == 2;
  }

  audiofakes::ScopedAudioFakes fakes_;
};

TEST_F(CreatecdaPreviewTest, ASelectionPlaysInOrderAndThenStops) {
  Frame();
  const auto files = Tracks(8);
  Select({1, 4, 6});
  Preview().btnPlayFileClick(nullptr);
  EXPECT_EQ(Preview().cap->Tag(), 1);
  EXPECT_EQ(Preview().btnPlayFile->ImageIndex(), 1);
  EXPECT_EQ(Preview().btnPlayFile->Hint(), u"Pause");
  PlayToTheEnd(Preview());
  EXPECT_EQ(Played(), (std::vector<String>{files[1], files[4], files[6]}));
  EXPECT_TRUE(Idle());
  EXPECT_EQ(Preview().cap->FileName(), u"");
}

TEST_F(CreatecdaPreviewTest, AnMpcFileCannotBeSeekedAndTheNextFileCan) {
  Frame();
  // The reader knows the file by its content; the preview goes by the name.
  const String mpc = Wav("first.mpc", 200);
  Add({mpc, Wav("second.wav", 200)});
  ASSERT_EQ(frame_->lvMain->Items()->Count(), 2);
  Preview().sliderPos->SetValue(300);
  Select({0, 1});
  Preview().btnPlayFileClick(nullptr);
  EXPECT_EQ(Preview().cap->Tag(), 0);
  EXPECT_FALSE(Preview().sliderPos->Enabled());
  EXPECT_EQ(Preview().sliderPos->Value(), 0);
  EXPECT_EQ(Played(), std::vector<String>{mpc});
  Engines(Preview()).player->Raise(DISPID_Merrow3OnEndPlay);
  EXPECT_EQ(Preview().cap->Tag(), 1);
  EXPECT_TRUE(Preview().sliderPos->Enabled());
}

TEST_F(CreatecdaPreviewTest, ADeletedFileDoesNotPlayAndAFailedLoadReturnsToIdle) {
  Frame();
  const auto files = Tracks(2);
  std::filesystem::remove(StringToUtf8(files[0]));
  Select({0});
  EXPECT_FALSE(Preview().btnPlayFile->Enabled());  // the selection's file is gone
  Preview().btnPlayFileClick(nullptr);
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(Played().empty());

  Select({1});
  EXPECT_TRUE(Preview().btnPlayFile->Enabled());
  EXPECT_TRUE(Preview().btnStopFile->Enabled());
  Engines(Preview()).reader->openResult = -1;
  Preview().btnPlayFileClick(nullptr);
  EXPECT_EQ(Played(), std::vector<String>{files[1]});
  EXPECT_TRUE(Idle());
}

TEST_F(CreatecdaPreviewTest, PlayTwicePausesAndResumesWithoutReloading) {
  Frame();
  const auto files = Tracks(1);
  Select({0});
  Preview().btnPlayFileClick(nullptr);
  Preview().btnPlayFileClick(nullptr);
  EXPECT_EQ(Preview().btnPlayFile->ImageIndex(), 2);
  EXPECT_EQ(Preview().cap->Tag(), 0);
  Preview().btnPlayFileClick(nullptr);
  EXPECT_EQ(Preview().btnPlayFile->ImageIndex(), 1);
  EXPECT_EQ(Played(), std::vector<String>{files[0]});
  EXPECT_EQ(Calls("SetAdditionalParam P"), (std::vector<std::string>{"SetAdditionalParam Pause"}));
  EXPECT_EQ(Calls("SetAdditionalParam C"), (std::vector<std::string>{"SetAdditionalParam Continue"}));
  // Deleting the tracks stops the preview first.
  frame_->DeleteAllTracks();
  EXPECT_TRUE(Idle());
}

TEST_F(CreatecdaPreviewTest, TheSliderSeeksOnlyWhenReleased) {
  Frame();
  Tracks(1);
  Select({0});
  Preview().btnPlayFileClick(nullptr);
  TspSkinTrackBar* slider = Preview().sliderPos;
  ASSERT_TRUE(slider->Enabled());
  InjectMouse(slider, TestMouse::Down, slider->Width() / 2, slider->Height() / 2);
  EXPECT_TRUE(Preview().seeking);
  // The player's position does not move the held slider.
  const int held = slider->Value();
  Engines(Preview()).player->currentTime = 600;
  Engines(Preview()).player->Raise(DISPID_Merrow3OnTimer);
  EXPECT_EQ(slider->Value(), held);
  EXPECT_TRUE(Calls("SeekFileToMs").empty());
  InjectMouse(slider, TestMouse::Up, slider->Width() / 2, slider->Height() / 2);
  EXPECT_FALSE(Preview().seeking);
  // The fake file lasts 3 s: thousandths of it in milliseconds.
  EXPECT_EQ(Calls("SeekFileToMs"), std::vector<std::string>{"SeekFileToMs VT_I4 " + std::to_string(held * 3) + " 3"});
  // Released, the slider follows the player again.
  Engines(Preview()).player->Raise(DISPID_Merrow3OnTimer);
  EXPECT_EQ(slider->Value(), held + 200);
}

}  // namespace

namespace {

// The same preview under the MP3 task's file list: an entry's file is its source path.
TEST_F(CreatecdaPreviewTest, TheMp3TasksFileListPlaysItsSelection) {
  OpenWith(5, "CD-R");
  const std::vector<String> files = {Mp3("a.mp3", 1), Mp3("b.mp3", 1), Mp3("c.mp3", 1)};
  TStringList dropped;
  for (const String& file : files) dropped.Add(file);
  window_->AddFoldersAndFiles(&dropped, nullptr, nullptr);
  TakeBoxes();
  TspSkinListView* list = window_->lvFolders;
  ASSERT_EQ(list->Items()->Count(), 3);
  TAudioPreview& preview = *window_->preview;
  EXPECT_TRUE(window_->pnlPlayAudio->Visible());
  list->ClearSelection();
  list->Items()->Item(1)->SetSelected(true);
  EXPECT_TRUE(preview.btnPlayFile->Enabled());
  list->Items()->Item(0)->SetSelected(true);
  list->Items()->Item(2)->SetSelected(true);
  EXPECT_FALSE(preview.btnPlayFile->Enabled());
  // The entries are sorted by name; the first selected plays, then the ones below it.
  std::vector<String> expected;
  for (int i = 0; i < 3; ++i) expected.push_back(list->Items()->Item(i)->SubItems()->Strings(5));
  preview.btnPlayFileClick(nullptr);
  PlayToTheEnd(preview);
  EXPECT_EQ(Played(), expected);
  EXPECT_EQ(preview.cap->Tag(), -1);
  window_->Hide();
}

}  // namespace
