/*
 * Runs the built converter through the shell and checks its exit codes and the files it leaves
 * behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engines/picra/Codecs.h"
#include "platform/engines/picra/ImageFile.h"
#include "platform/engines/picra/tests/PicraTesting.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"

namespace {

int RunTool(const std::string& arguments) {
  // The arguments are joined unquoted, so the paths must hold no spaces. -1 means the command did
  // not exit normally.
  const int status = std::system((std::string(PICRA_TOOL) + " " + arguments + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PicraTool, ConvertsByTheOutputExtension) {
  audiofixtures::TempDir dir;
  ASSERT_TRUE(picra::SavePictureFile(picratest::TestPicture(), dir.File("in.png"), picra::EncodePng));
  // The upper-case extension also checks that the writer is found regardless of case.
  ASSERT_EQ(RunTool(dir.File("in.png") + " " + dir.File("out.TGA")), 0);
  const auto back = picra::LoadPictureFile(dir.File("out.TGA"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->bgra, picratest::TestPicture().bgra);
}

TEST(PicraTool, FailedConversionsKeepTheOlderFile) {
  audiofixtures::TempDir dir;
  picratest::WriteBytes(dir.File("old.bmp"), {'o', 'l', 'd'});
  picratest::WriteBytes(dir.File("text.png"), {'n', 'o'});
  EXPECT_EQ(RunTool(dir.File("text.png") + " " + dir.File("old.bmp")), 1);
  // The input is no picture either, so 2 instead of 1 shows that the extension is checked first.
  EXPECT_EQ(RunTool(dir.File("text.png") + " " + dir.File("old.xyz")), 2);
  EXPECT_EQ(RunTool(""), 2);
  EXPECT_EQ(picratest::ReadBytes(dir.File("old.bmp")), (picra::Bytes{'o', 'l', 'd'}));
}

}  // namespace
