// The destination checks before a disc is written: no disc, a write-once disc with data, a
// rewritable one with data erased only after Yes.

#include "brennor/tests/CopyTesting.h"
#include "brennor/tests/DriveFolderTesting.h"

namespace {

class CopyChecksTest : public CopyTest {
 protected:
  // A disc of `type` holding a copy of the image "x", tray closed.
  TfrmCopyCDProcess* WithWrittenDisc(const std::string& Type) {
    // Checks here are EXPECT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    TfrmCopyCDProcess* process = Open(16);
    MakeImage("x", kDataAndAudio);
    EXPECT_EQ(Drive("insert " + letter_ + " --blank " + Type), 0);
    Run(1, PathText("x.icd"), u"");
    EXPECT_FALSE(process->failed);
    // A finished write ejects the disc. Without "--blank" the same disc goes back in, with its
    // data.
    EXPECT_EQ(Drive("insert " + letter_), 0);
    // Boxes from the preparation are dropped, so a test sees just those of its own run.
    TakeBoxes();
    return process;
  }
};

TEST_F(CopyChecksTest, NoDiscInTheDestinationIsLookedForFiveTimes) {
  TfrmCopyCDProcess* process = Open(16);
  MakeImage("x", kDataAndAudio);
  ASSERT_EQ(Drive("eject " + letter_), 0);
  const ULONGLONG before = GetTickCount64();
  Run(1, PathText("x.icd"), u"");
  EXPECT_TRUE(process->failed);
  // Five looks have four pauses between them: 4 * 7000 = 28000 ms at least. With one look fewer
  // the wait could be 21000 ms and this would fail.
  EXPECT_GE(GetTickCount64() - before, 4u * 7000u);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"No disc in the destination drive or drive not ready. "
                                            u"Insert the disc."});
}

TEST_F(CopyChecksTest, AWriteOnceDiscWithDataIsRefused) {
  TfrmCopyCDProcess* process = WithWrittenDisc("CD-R");
  // Taken while the tray is closed, as the reference for the comparison after the refusal.
  const std::string before = Toc(letter_);
  Run(1, PathText("x.icd"), u"");
  EXPECT_TRUE(process->failed);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"Disc in the destination drive is not writable. "
                                            u"Insert another disc."});
  // Refused and ejected, the disc as it was.
  const std::string after = Toc(letter_);
  EXPECT_NE(after.find("tray open"), std::string::npos);
  // The text before "session" holds the tray state, which the eject changes, so the comparison
  // starts after it. If either text had no session, substr would throw and the test would fail
  // instead of matching two empty strings.
  EXPECT_EQ(after.substr(after.find("session")), before.substr(before.find("session")));
}

TEST_F(CopyChecksTest, ARewritableDiscWithDataIsErasedOnlyAfterYes) {
  TfrmCopyCDProcess* process = WithWrittenDisc("CD-RW");
  const std::string question = "Disc in the destination drive is not empty. Erase this disc?";
  // 7 is IDNO and 6 is IDYES, the values a message box returns.
  answers_ = {7};
  Run(1, PathText("x.icd"), u"");
  EXPECT_TRUE(process->failed);
  EXPECT_EQ(BoxTexts(), std::vector<String>{Utf8ToString(question)});
  EXPECT_NE(Toc(letter_).find("session 1"), std::string::npos);

  // The second run needs the same disc in a closed tray, still holding its data, so that the
  // question comes up again.
  ASSERT_EQ(Drive("insert " + letter_), 0);
  answers_ = {6};
  Run(1, PathText("x.icd"), u"");
  // The process object is the one that failed above, so this also shows that a new run clears the
  // flag.
  EXPECT_FALSE(process->failed);
  EXPECT_EQ(BoxTexts(), std::vector<String>{Utf8ToString(question)});
  // Erased, then written again: one session.
  const std::string toc = Toc(letter_);
  EXPECT_NE(toc.find("session 1"), std::string::npos) << toc;
  EXPECT_EQ(toc.find("session 2"), std::string::npos) << toc;
}

// A write-once DVD source must hold one session of one track; anything else is refused before a
// sector is read.
TEST_F(CopyChecksTest, AWriteOnceDvdSourceOfSeveralSessionsOrTracksIsRefusedBeforeReading) {
  struct Case {
    const char* name;
    RecordedDisc disc;
    bool refused;
  };
  // Braces nest as disc, sessions, tracks, and each pair is a track's begin and end sector. The
  // first disc has two sessions with a gap from 300 to 11400; the second has two adjoining tracks
  // in one session.
  const Case cases[] = {
      {"two sessions", {{{0, 300}}, {{11400, 11700}}}, true},
      {"two tracks", {{{0, 300}, {300, 600}}}, true},
      {"one track", {{{0, 300}}}, false},
  };
  TfrmCopyCDProcess* process = Open(17);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new blank in each pass discards the sessions recorded for the previous case; the recording
    // then goes onto it.
    ASSERT_EQ(Drive("insert " + letter_ + " --blank DVD+R"), 0);
    PutRecordedSessions(folder_.Path() + "/drives", letter_, c.disc);
    // Each case must start without an image: a y.bin left by an accepted copy would break the
    // check that a refused one writes none. Removing a file that is not there is no error.
    std::filesystem::remove(Path("y.icd"));
    std::filesystem::remove(Path("y.bin"));
    Run(0, u"", PathText("y.icd"));
    EXPECT_EQ(process->failed, c.refused);
    LONG read = -1;
    (*process->copyReader)->get_sourceReadSectors(&read);
    if (c.refused) {
      EXPECT_EQ(BoxTexts(), std::vector<String>{u"The copying of multisession DVD/BD (DL) -R/+R "
                                                u"discs is not supported. Please use the 'Create "
                                                u"Data DVD/BD' task instead."});
      // Both 0 and the initial -1 mean that no sector was read.
      EXPECT_LE(read, 0);
      EXPECT_FALSE(std::filesystem::exists(Path("y.bin")));
    } else {
      EXPECT_TRUE(BoxTexts().empty());
      // 300 sectors of 2048 bytes make 614400 bytes. Comparing inside EXPECT_TRUE keeps them out
      // of the failure message.
      EXPECT_TRUE(dupliq_test::ReadAll(Path("y.bin")) == std::string(300 * 2048, 'd'));
    }
  }
}

// Only a drive that writes session-at-once takes a copy; the refusal names the one maker whose
// drives lacked it, whatever the drive's maker is.
TEST_F(CopyChecksTest, ADestinationWithoutSessionAtOnceIsRefusedWhateverItsMaker) {
  struct Case {
    const char* vendor;
    bool sessionAtOnce;
  };
  TfrmCopyCDProcess* process = Open(16);
  MakeImage("x", kDataAndAudio);
  // The pairs are crossed on purpose: the maker named in the message has the ability and the other
  // lacks it. A check by maker name would fail both cases.
  for (const Case c : {Case{"ZORB", false}, Case{"PIONEER", true}}) {
    SCOPED_TRACE(c.vendor);
    ASSERT_EQ(Drive("insert " + letter_ + " --blank CD-R"), 0);
    // Both fields are set in every pass, because the description is changed in place and the
    // second case would otherwise inherit the first one's.
    ChangeDriveDescription(folder_.Path() + "/drives", letter_,
                           [&](anvik::DriveDescription& drive) {
                             drive.vendor = c.vendor;
                             drive.sessionAtOnce = c.sessionAtOnce;
                           });
    Run(1, PathText("x.icd"), u"");
    EXPECT_EQ(process->failed, !c.sessionAtOnce);
    const std::string toc = Toc(letter_);
    if (c.sessionAtOnce) {
      EXPECT_TRUE(BoxTexts().empty());
      // Track 2 at sectors 300 to 320 shows that the image's second track reached the disc, not
      // just its first.
      EXPECT_NE(toc.find("track 2 begin 300 end 320 type 1"), std::string::npos) << toc;
    } else {
      EXPECT_EQ(BoxTexts(),
                std::vector<String>{u"Writing disc copy on the PIONEER drives not supported."});
      // A disc that is still blank shows that the refusal came before anything was written.
      EXPECT_NE(toc.find("CD-R blank"), std::string::npos) << toc;
    }
  }
}

}  // namespace
