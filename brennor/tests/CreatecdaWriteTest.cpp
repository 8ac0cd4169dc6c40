// The audio CD task's burn command and write road onto virtual recorders: the disc's TOC read
// back, the write modes, erasing a used disc first, a refused erase, and cancelling.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "brennor/Audiooptions.h"
#include "brennor/tests/AudioTesting.h"
#include "kyt-media/SpKytScale.h"
#include "platform/skinpack/SkinBoxCtrls.h"
#include "platform/skinpack/SkinButtons.h"

namespace {

struct TocTrack {
  long begin, end;
  int type;
};

class CreatecdaWriteTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    SetModalFormHandler(u"frmAudioOptions", [this](TCustomForm* form) {
      auto* options = static_cast<TfrmAudioOptions*>(form);
      optionsShown_ = true;
      options->Timer1Timer(options);
      options->chbCache->SetChecked(false);
      if (audioOptions_) audioOptions_(options);
      options->btnBurnClick(options->btnBurn);
    });
  }
  // Three sine tracks of 1 s, 2 s and 1.5 s (44,100, 88,200 and 66,150 frames).
  std::vector<String> ThreeTracks() {
    std::vector<String> files = {Wav("first.wav", 1000), Wav("second.wav", 2000),
                                 Wav("third.wav", 1500)};
    Add(files);
    return files;
  }
  std::vector<TocTrack> Toc() {
    std::vector<TocTrack> tracks;
    std::istringstream lines(DriveOutput("toc " + letter_));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string word, begin, end, type;
      long number = 0, b = 0, e = 0;
      int t = 0;
      if (words >> word && word == "track" && words >> number >> begin >> b >> end >> e >> type >> t)
        tracks.push_back({b, e, t});
    }
    return tracks;
  }
  LONG WriterValue(HRESULT (ICantel3::*Getter)(LONG*)) {
    LONG value = 0;
    (frame_->writer->DefaultInterface()->*Getter)(&value);
    return value;
  }
  std::vector<String> BoxTexts() {
    std::vector<String> texts;
    for (const ShownBox& box : TakeBoxes()) texts.push_back(box.text);
    return texts;
  }
  // The test's folder is a network share to the writer, whose sources it caches.
  void SourcesOnAShare() {
    const std::string table = folder_.Path() + "/mountinfo";
    std::ofstream(table) << "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                         << "92 22 0:50 / " << folder_.Path() << " rw - nfs4 server:/data rw\n";
    setenv("ZORB_MOUNTINFO", table.c_str(), 1);
  }
  // A cache folder off the share, chosen in the options.
  std::string CacheChosen() {
    const std::string cache = "/tmp/brennor-audio-cache-" + std::to_string(getpid());
    std::filesystem::create_directories(cache);
    audioOptions_ = [cache](TfrmAudioOptions* options) {
      options->chbCache->SetChecked(true);
      options->edCache->SetText(Utf8ToString(cache));
    };
    return cache;
  }
  LONG DiscTypeAfterRefresh() {
    frame_->writer->DefaultInterface()->Refresh();
    frame_->WaitOperation();
    return WriterValue(&ICantel3::get_discType);
  }
  int Count(const String& Line) const {
    return static_cast<int>(std::count(seen_.lines.begin(), seen_.lines.end(), Line));
  }

  bool optionsShown_ = false;
  std::function<void(TfrmAudioOptions*)> audioOptions_;
};

TEST_F(CreatecdaWriteTest, ThreeTracksOnABlankCdRAreReadBackFromTheDisc) {
  InsertAudio("CD-R");
  ThreeTracks();
  window_->acBurnExecute(nullptr);
  EXPECT_TRUE(optionsShown_);
  EXPECT_EQ(seen_.caption, u"Burn Audio CD");
  EXPECT_EQ(seen_.result, mrOk);
  EXPECT_EQ(seen_.gauge, 100);
  for (const char16_t* name : {u"first.wav", u"second.wav", u"third.wav"}) EXPECT_EQ(Count(name), 1);
  const auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The recording finished successfully !");
  EXPECT_TRUE(errors_.empty());
  // Track-at-once leaves the disc open; each track holds its whole sectors.
  EXPECT_EQ(WriterValue(&ICantel3::get_cdWriteType), 1);
  EXPECT_EQ(WriterValue(&ICantel3::get_cdWriteClosed), 0);
  const auto tracks = Toc();
  ASSERT_EQ(tracks.size(), 3u);
  const long sectors[] = {44100 / 588, 88200 / 588, 66150 / 588};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tracks[i].end - tracks[i].begin, sectors[i]) << i;
    EXPECT_EQ(tracks[i].type, 1) << i;  // audio
  }
  // Ejected, with the tray free again.
  EXPECT_EQ(DiscTypeAfterRefresh(), 0);
  EXPECT_EQ(Drive("insert " + letter_), 0);
  EXPECT_EQ(Drive("eject " + letter_), 0);
}

TEST_F(CreatecdaWriteTest, DiscAtOnceIsWriteTypeThree) {
  InsertAudio("CD-R");
  ThreeTracks();
  audioOptions_ = [](TfrmAudioOptions* options) {
    options->rbDAO->SetChecked(true);
    options->rbTAO->SetChecked(false);
  };
  window_->acBurnExecute(nullptr);
  EXPECT_EQ(WriterValue(&ICantel3::get_cdWriteType), 3);
  EXPECT_EQ(WriterValue(&ICantel3::get_cdWriteClosed), 0);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"The recording finished successfully !"});
  EXPECT_EQ(Toc().size(), 3u);
}

TEST_F(CreatecdaWriteTest, AUsedCdRwIsErasedOnceAndWritten) {
  InsertAudio("CD-RW");
  Add({Wav("old.wav", 1000)});
  window_->acBurnExecute(nullptr);
  TakeBoxes();
  ASSERT_EQ(Toc().size(), 1u);
  ASSERT_EQ(Drive("insert " + letter_), 0);
  frame_->MediaChanged(nullptr);
  EXPECT_EQ(frame_->discStateText, u"Erase needed");
  frame_->DeleteAllTracks();
  ThreeTracks();
  seen_ = {};
  answers_ = {6, 1};  // erase: Yes; the success box
  window_->acBurnExecute(nullptr);
  const auto boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], u"Disc is not empty. ERASE the disc?");
  EXPECT_EQ(boxes[1], u"The recording finished successfully !");
  EXPECT_EQ(Count(u"Erasing disc..."), 1);
  EXPECT_FALSE(window_->erasing);
  EXPECT_FALSE(frame_->erasing);
  const auto tracks = Toc();
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(tracks[0].end - tracks[0].begin, 44100 / 588);
}

TEST_F(CreatecdaWriteTest, AnEraseTheDriveRefusesShowsItsErrorAndWritesNothing) {
  InsertAudio("CD-RW");
  Add({Wav("old.wav", 1000)});
  window_->acBurnExecute(nullptr);
  TakeBoxes();
  ASSERT_EQ(Drive("insert " + letter_), 0);
  frame_->MediaChanged(nullptr);
  answers_ = {6, 1};
  // The drive refuses every action once the options are confirmed.
  audioOptions_ = [this](TfrmAudioOptions*) { Drive("fault " + letter_ + " --open-error"); };
  // ...until it has refused the erase: the tray is unlocked and the disc ejected as after any job.
  frame_->OnError = [this](const String& Text, LONG) {
    errors_.push_back(Text);
    Drive("fault " + letter_ + " --clear");
  };
  seen_ = {};
  window_->acBurnExecute(nullptr);
  Drive("fault " + letter_ + " --clear");
  // The question, and no success box; the error once.
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"Disc is not empty. ERASE the disc?"});
  EXPECT_EQ(errors_, std::vector<String>{u"Drive open error"});
  EXPECT_FALSE(window_->erasing);
  EXPECT_FALSE(frame_->erasing);
  EXPECT_FALSE(frame_->burning);
  EXPECT_EQ(seen_.result, mrOk);
  // The old track is all the disc holds.
  ASSERT_EQ(Drive("insert " + letter_), 0);
  EXPECT_EQ(Toc().size(), 1u);
}

TEST_F(CreatecdaWriteTest, CancelDuringTheWriteEndsWithoutTheSuccessText) {
  InsertAudio("CD-R");
  ThreeTracks();
  ASSERT_EQ(Drive("fault " + letter_ + " --slow 0 20"), 0);
  bool cancelled = false;
  during_ = [&](TfrmWrite* write) {
    if (cancelled || !frame_->burning || WriterValue(&ICantel3::get_sectorsWritten) < 20) return;
    cancelled = true;
    write->btnBurnClick(write->btnBurn);
  };
  window_->acBurnExecute(nullptr);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(Count(u"Cancel..."), 1);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_FALSE(frame_->burning);
}

// Sources on a network share are copied to the cache folder first; the copies go after the write.
TEST_F(CreatecdaWriteTest, SourcesOnAShareAreCachedAndTheCacheIsClearedAfter) {
  SourcesOnAShare();
  InsertAudio("CD-R");
  ThreeTracks();
  const std::string cache = CacheChosen();
  bool cached = false;
  during_ = [&](TfrmWrite*) { cached |= !std::filesystem::is_empty(cache); };
  window_->acBurnExecute(nullptr);
  frame_->WaitOperation();  // the clearing is posted after the write
  unsetenv("ZORB_MOUNTINFO");
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"The recording finished successfully !"});
  EXPECT_TRUE(cached);
  EXPECT_TRUE(std::filesystem::is_empty(cache));
  EXPECT_EQ(Toc().size(), 3u);
  std::filesystem::remove_all(cache);
}

TEST_F(CreatecdaWriteTest, CancelWhileCachingWaitsForTheCopyAndWritesNothing) {
  SourcesOnAShare();
  InsertAudio("CD-R");
  Add({SparseWav("long.wav", 5 * 60 * 1000LL), Wav("short.wav", 500)});
  const std::string cache = CacheChosen();
  bool cancelled = false;
  during_ = [&](TfrmWrite* write) {
    if (cancelled || !frame_->caching) return;
    cancelled = true;
    write->btnBurnClick(write->btnBurn);
  };
  window_->acBurnExecute(nullptr);
  unsetenv("ZORB_MOUNTINFO");
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(seen_.result, mrCancel);
  EXPECT_FALSE(frame_->caching);
  EXPECT_FALSE(window_->caching);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_TRUE(std::filesystem::is_empty(cache));
  EXPECT_TRUE(Toc().empty());
  std::filesystem::remove_all(cache);
}

TEST_F(CreatecdaWriteTest, TheBurnCommandStopsBeforeTheOptions) {
  InsertAudio("CD-R");
  // No tracks: the frame's text, and no options.
  window_->acBurnExecute(nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"No files for burning onto a disc. Add files."});
  EXPECT_FALSE(optionsShown_);
  // Beyond the disc: 80 min 30 s on an 80-minute CD-R.
  Add({SparseWav("long.wav", (80 * 60 + 30) * 1000LL)});
  window_->acBurnExecute(nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"Disc size less then size of written files!"});
  EXPECT_FALSE(optionsShown_);
  // No disc.
  ASSERT_EQ(Drive("eject " + letter_), 0);
  frame_->MediaChanged(nullptr);
  window_->acBurnExecute(nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"No disc. Insert disc."});
}

}  // namespace
