// The destination checks before a disc is written: no disc, a write-once disc with data, a
// rewritable one with data erased only after Yes.

#include "brennor/tests/CopyTesting.h"

namespace {

class CopyChecksTest : public CopyTest {
 protected:
  // A disc of `type` holding a copy of the image "x", tray closed.
  TfrmCopyCDProcess* WithWrittenDisc(const std::string& Type) {
    TfrmCopyCDProcess* process = Open(16);
    MakeImage("x", kDataAndAudio);
    EXPECT_EQ(Drive("insert " + letter_ + " --blank " + Type), 0);
    Run(1, PathText("x.icd"), u"");
    EXPECT_FALSE(process->failed);
    EXPECT_EQ(Drive("insert " + letter_), 0);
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
  EXPECT_GE(GetTickCount64() - before, 4u * 7000u);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"No disc in the destination drive or drive not ready. "
                                            u"Insert the disc."});
}

TEST_F(CopyChecksTest, AWriteOnceDiscWithDataIsRefused) {
  TfrmCopyCDProcess* process = WithWrittenDisc("CD-R");
  const std::string before = Toc(letter_);
  Run(1, PathText("x.icd"), u"");
  EXPECT_TRUE(process->failed);
  EXPECT_EQ(BoxTexts(), std::vector<String>{u"Disc in the destination drive is not writable. "
                                            u"Insert another disc."});
  // Refused and ejected, the disc as it was.
  const std::string after = Toc(letter_);
  EXPECT_NE(after.find("tray open"), std::string::npos);
  EXPECT_EQ(after.substr(after.find("session")), before.substr(before.find("session")));
}

TEST_F(CopyChecksTest, ARewritableDiscWithDataIsErasedOnlyAfterYes) {
  TfrmCopyCDProcess* process = WithWrittenDisc("CD-RW");
  const std::string question = "Disc in the destination drive is not empty. Erase this disc?";
  answers_ = {7};
  Run(1, PathText("x.icd"), u"");
  EXPECT_TRUE(process->failed);
  EXPECT_EQ(BoxTexts(), std::vector<String>{Utf8ToString(question)});
  EXPECT_NE(Toc(letter_).find("session 1"), std::string::npos);

  ASSERT_EQ(Drive("insert " + letter_), 0);
  answers_ = {6};
  Run(1, PathText("x.icd"), u"");
  EXPECT_FALSE(process->failed);
  EXPECT_EQ(BoxTexts(), std::vector<String>{Utf8ToString(question)});
  // Erased, then written again: one session.
  const std::string toc = Toc(letter_);
  EXPECT_NE(toc.find("session 1"), std::string::npos) << toc;
  EXPECT_EQ(toc.find("session 2"), std::string::npos) << toc;
}

}  // namespace
