// ".dcp" projects: SaveLayout and LoadLayout as the task window calls them.

#include <sys/resource.h>

#include <csignal>

#include "platform/engines/tessel3/Tessel3Codes.h"
#include "platform/engines/tessel3/tests/Tessel3TestSupport.h"

namespace tessel3::test {
namespace {

// Starts each test from a project that a filled writer saved, then loads, damages or tries to
// overwrite it and compares trees and error codes. A failed save in SetUp ends the test before its
// body. Loads go into separate DataWriter objects, so the fixture's writer stays the reference for
// what was saved.
class ProjectFile : public ::testing::Test {
 protected:
  void SetUp() override {
    temp.write("src/album/one.mp3", "1");
    temp.write("src/album/sub/two.mp3", "22");
    writer.ItemAdd(S(temp / "src/album"));
    // Back to the root, so the text file and the made folder land beside album, where the round
    // trip looks for them.
    writer.ItemMoveToRoot();
    writer.ItemAdd(S(temp.write("src/Ünïcödé.txt", "unicode")));
    writer.ItemCreateFolder(u"My New Folder");
    writer.setVolumeLabel(u"Project Disc");
    writer.setVolumeFileSystem(2);
    writer.SetAdditionalParam(u"BOOT ENABLED", true);
    // No file of this name is written here, so saving, and loading in the round trip, must end
    // with 0 although the boot image is absent.
    writer.SetAdditionalParam(u"BOOT IMAGE FILE NAME", S(temp / "FDOEM.IMA"));
    project = temp / "disc.dcp";
    writer.SaveLayout(S(project));
    ASSERT_EQ(writer.operationLastError(), 0);
  }

  TempFolder temp;
  DataWriter writer;
  std::string project;
};

TEST_F(ProjectFile, RoundTripGivesAnEqualTree) {
  DataWriter loaded;
  loaded.LoadLayout(S(project));
  EXPECT_EQ(loaded.operationLastError(), 0);
  EXPECT_EQ(Listing(loaded), Listing(writer));
  EXPECT_EQ(U(loaded.volumeLabel()), "Project Disc");
  EXPECT_EQ(loaded.volumeFileSystem(), 2);
  const std::string text = ReadFile(project);
  // A search with rfind from 0 can match only at the first byte, so not even a byte order mark may
  // come before the declaration.
  EXPECT_EQ(text.rfind("<?xml", 0), 0u);
  EXPECT_NE(text.find("<ZorbDataProject version=\"1\">"), std::string::npos);
  EXPECT_NE(text.find("Ünïcödé.txt"), std::string::npos);
  // The made folder keeps its source text, the files their local paths.
  loaded.ItemMoveToRoot();
  loaded.ItemMoveToChild();
  do {
    if (U(loaded.itemDestination()) == "\\My New Folder") {
      EXPECT_EQ(U(loaded.itemSource()), "My New Folder");
    }
    if (U(loaded.itemDestination()) == "\\Ünïcödé.txt") {
      EXPECT_EQ(U(loaded.itemSource()), temp / "src/Ünïcödé.txt");
    }
    loaded.ItemMoveToNext();
  } while (loaded.operationLastError() != kNoNext);
}

TEST_F(ProjectFile, BadFilesLeaveTheCompilationAsItWas) {
  const std::string text = ReadFile(project);
  // Well-formed, with every folder closed again, so depth is what sets it apart from a loadable
  // project.
  std::string deep = "<?xml version=\"1.0\"?><ZorbDataProject version=\"1\"><items>";
  for (int i = 0; i < 200; ++i) deep += "<folder name=\"d" + std::to_string(i) + "\" source=\"x\">";
  for (int i = 0; i < 200; ++i) deep += "</folder>";
  deep += "</items></ZorbDataProject>";
  // The length 20 takes the 19 bytes of the second literal and its closing NUL.
  const std::string cases[] = {
      text.substr(0, text.size() / 2),                     // truncated
      std::string("\x89PNG\r\n\x1a\n garbage \xff\xfe", 20),  // not XML
      "<?xml version=\"1.0\"?><Other/>",                   // another root
      deep,                                                // nested too deep
  };
  DataWriter target;
  target.ItemAdd(S(temp.write("kept.txt", "kept")));
  target.setVolumeLabel(u"Kept");
  const auto before = Listing(target);
  // One target takes all the bad files in turn, so a partial change left by one load would also
  // show in the later comparisons.
  for (const auto& content : cases) {
    const std::string bad = temp.write("bad.dcp", content);
    target.LoadLayout(S(bad));
    EXPECT_EQ(target.operationLastError(), kOperationError);
    EXPECT_EQ(Listing(target), before);
    EXPECT_EQ(U(target.volumeLabel()), "Kept");
  }
  target.LoadLayout(S(temp / "no-such.dcp"));
  EXPECT_EQ(target.operationLastError(), kOperationError);
}

TEST_F(ProjectFile, MissingSourcesAreDropped) {
  fs::remove(temp / "src/album/sub/two.mp3");
  DataWriter loaded;
  loaded.LoadLayout(S(project));
  // The code reports the loss, but the load still goes through: the other items are in the tree.
  EXPECT_EQ(loaded.operationLastError(), kSourceMissing);
  const auto listing = Listing(loaded);
  EXPECT_EQ(listing.count("\\album\\sub\\two.mp3"), 0u);
  EXPECT_EQ(listing.count("\\album\\one.mp3"), 1u);
}

TEST_F(ProjectFile, FailingSaveKeepsTheOldProject) {
  const std::string before = ReadFile(project);
  writer.ItemMoveToRoot();
  // Makes the new project differ from the old, so an overwrite would be noticed.
  writer.ItemAdd(S(temp.write("src/new.txt", "new")));
  // A file-size limit below the project's size makes the write fail; it runs in a child.
  const auto limitedSave = [&] {
    // Going over the limit raises SIGXFSZ, which ends the process by default; ignored, the write
    // fails with an error that SaveLayout can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    writer.SaveLayout(S(project));
    // Exiting this way does not destroy the fixture, so the temp folder survives the child for the
    // checks below.
    std::exit(writer.operationLastError() == kOperationError ? 0 : 1);
  };
  EXPECT_EXIT(limitedSave(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(project), before);
  for (const auto& entry : fs::directory_iterator(temp.path())) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
}

}  // namespace
}  // namespace tessel3::test
