/*
 * Feeds video folders to a task window and checks what reaches the disc. Paths go in through
 * AddVideoFolder or as drops on the folder list, and the results are read back from the writer's
 * item tree, its volume file system and the recorded message boxes. One test goes further, saving
 * the compilation as an image file and reading that back. Open comes first in every case, since
 * the later steps work on window_.
 */
#include <gtest/gtest.h>

#include "brennor/tests/CompilationTesting.h"
#include "brennor/tests/ImageReading.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

class MainVideoTest : public CompilationTest {
 protected:
  LONG FileSystem() {
    LONG kind = 0;
    window_->writer->DefaultInterface()->get_volumeFileSystem(&kind);
    return kind;
  }
};

// Whichever folder of a DVD-Video tree is chosen, the disc gets VIDEO_TS and AUDIO_TS at its
// root, in place of whatever the compilation held.
TEST_F(MainVideoTest, TheFolderHoldingVideoTsIsAddedWhicheverOfItsFoldersIsChosen) {
  Make("movie/VIDEO_TS/VIDEO_TS.IFO", 30);
  Make("movie/AUDIO_TS/.keep", 0);
  // Lower case and with no audio folder beside it: the name must reach the disc unchanged, and no
  // AUDIO_TS may be made up for it.
  Make("lower/video_ts/vts_01_1.vob", 40);
  Make("stray.txt");
  const struct {
    std::string chosen;
    std::vector<String> root;
  } cases[] = {
      {"lower/video_ts", {u"video_ts"}},
      {"movie", {u"AUDIO_TS", u"VIDEO_TS"}},
      {"movie/", {u"AUDIO_TS", u"VIDEO_TS"}},
      {"movie/VIDEO_TS", {u"AUDIO_TS", u"VIDEO_TS"}},
      {"movie/AUDIO_TS/", {u"AUDIO_TS", u"VIDEO_TS"}},
  };
  // Each round reopens the task and puts stray.txt in first, so a root list without it shows that
  // the video folder replaced the old content.
  for (const auto& c : cases) {
    Open(9);
    TStringList files;
    files.Add(Make("stray.txt"));
    window_->AddDroppedFilesAndFolders(&files, nullptr);
    window_->AddVideoFolder(Utf8ToString(Source(c.chosen).string()));
    Tick();
    EXPECT_EQ(Sorted(WriterNames()), c.root) << c.chosen;
    EXPECT_EQ(FileSystem(), 3) << c.chosen;
    EXPECT_EQ(window_->contentKind, 2);
    EXPECT_TRUE(BoxTexts().empty()) << c.chosen;
  }
  // The window still holds the last case, where AUDIO_TS was chosen, so its sibling VIDEO_TS must
  // have come along with its content.
  EXPECT_EQ(Sorted(WriterNames(u"VIDEO_TS")), std::vector<String>{u"VIDEO_TS.IFO"});
}

TEST_F(MainVideoTest, AFolderWithoutVideoTsAddsNothingAndSaysWhatIsNeeded) {
  Make("holiday/clip.vob", 20);
  // A folder without VIDEO_TS, a file and a path that does not exist must all end the same way,
  // with one message.
  for (const char* chosen : {"holiday", "holiday/clip.vob", "missing"}) {
    Open(9);
    window_->AddVideoFolder(Utf8ToString(Source(chosen).string()));
    Tick();
    EXPECT_TRUE(WriterNames().empty()) << chosen;
    EXPECT_EQ(BoxTexts(), std::vector<String>{window_->msgAddDVDVideo}) << chosen;
  }
}

// The disc a DVD player reads: VIDEO_TS at the root of the written image.
TEST_F(MainVideoTest, TheWrittenImageHasVideoTsAtItsRoot) {
  Make("movie/VIDEO_TS/VIDEO_TS.IFO", 3000);
  Make("movie/VIDEO_TS/VTS_01_1.VOB", 70000);
  Open(9);
  window_->AddVideoFolder(Utf8ToString(Source("movie/VIDEO_TS").string()));
  const std::string image = folder_.Path() + "/video.iso";
  IDataWriter3* dw = window_->writer->DefaultInterface();
  // The save only starts here; the image may be read once WaitWriterOperation has returned and
  // lastWriterError is 0.
  dw->ISOFileSaveStart(Bstr(Utf8ToString(image)).Get());
  ASSERT_TRUE(window_->WaitWriterOperation());
  ASSERT_EQ(window_->lastWriterError, 0);
  const std::vector<std::string> listing = ImageListing(image);
  EXPECT_NE(std::find(listing.begin(), listing.end(), "/VIDEO_TS/VTS_01_1.VOB"), listing.end());
  EXPECT_EQ(std::count_if(listing.begin(), listing.end(),
                          [](const std::string& path) { return path.find("movie") != path.npos; }),
            0);
  EXPECT_EQ(ExtractFromImage(image, "/VIDEO_TS/VTS_01_1.VOB"), std::string(70000, 'x'));
  // Players read the UDF side: its recognition sequence follows the ISO 9660 descriptors.
  std::ifstream in(image, std::ios::binary);
  // ISO 9660 descriptors begin at sector 16, byte 32768, so the first 64 sectors of 2048 bytes,
  // 131072 in all, reach past them.
  std::string head(64 * 2048, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  EXPECT_NE(head.find("NSR02"), std::string::npos);
}

// BD-Video folders add up: each drop joins what the compilation holds.
TEST_F(MainVideoTest, BluRayFoldersDroppedInTask32AreAddedTogether) {
  Make("disc1/BDMV/index.bdmv", 12);
  Make("disc2/CERTIFICATE/id.bdmv", 8);
  Open(32);
  ASSERT_EQ(window_->mode, 2);
  Drop(window_->lvFolders, {MakeFolder("disc1")});
  Drop(window_->lvFolders, {MakeFolder("disc2")});
  EXPECT_EQ(Sorted(WriterNames()), (std::vector<String>{u"BDMV", u"CERTIFICATE"}));
  EXPECT_EQ(FileSystem(), 2);
  EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
