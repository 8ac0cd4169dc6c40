/*
 * Saves and reloads burn projects through the main window, by its actions and by keyboard
 * shortcuts, and checks that the window, the writer and the file on disk agree. Dialogs get their
 * answers from a queue: an answer must be queued before the action that shows the dialog, with 1
 * and a path to accept or 0 to cancel. After an action Tick lets the window catch up before
 * anything is read. The central state is projectFileName, which Ctrl+S writes to and the caption
 * shows.
 */
#include <gtest/gtest.h>

#include "brennor/tests/CompilationTesting.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

class MainProjectTest : public CompilationTest {
 protected:
  // A data task holding docs/ (a.txt, sub/b.txt) and c.txt, its root named "Holiday".
  void Compile() {
    Make("docs/a.txt", 11);
    Make("docs/sub/b.txt", 22);
    TStringList folders;
    folders.Add(MakeFolder("docs"));
    TStringList files;
    files.Add(Make("c.txt", 33));
    Open(1);
    window_->AddFoldersAndFiles(&files, &folders, nullptr);
    String label = u"Holiday";
    window_->tvFoldersEdited(window_->tvFolders, window_->tvFolders->Items()->GetFirstNode(),
                             label);
    Tick();
  }
  String Path(const std::string& Name) { return Utf8ToString(folder_.Path() + "/" + Name); }
  void SaveAs(const String& Path) {
    QueueDialogAnswer({1, {Path}});
    window_->acSaveAs->Execute();
    Tick();
  }
  void Load(const String& Path) {
    QueueDialogAnswer({1, {Path}});
    window_->acLoad->Execute();
    Tick();
  }
  String Caption(const String& Path) { return u"Zorb Brennor   [" + Path + u"]"; }
  // A missing or unreadable file gives an empty string, so a failed save shows up as a content
  // mismatch and not as an error here.
  std::string Content(const String& Path) {
    std::ifstream in(StringToUtf8(Path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(MainProjectTest, ASavedProjectOpensWithItsTreeLabelAndFileSystem) {
  Compile();
  // File system 4 is set here and 2 before reloading, so reading 4 back at the end can come from
  // the project alone.
  window_->SetVolumeFileSystem(4);
  const String project = Path("holiday.dcp");
  QueueDialogAnswer({1, {project}});
  // Shortcuts are injected as keys, so a control of the window needs the focus first.
  window_->lvFolders->SetFocus();
  InjectKey('S', {ssShift, ssCtrl});
  Tick();
  EXPECT_EQ(window_->projectFileName, project);
  EXPECT_EQ(window_->Caption(), Caption(project));
  // Another compilation in between, then the project again.
  window_->DeleteAllItems();
  window_->SetVolumeFileSystem(2);
  String other = u"Other";
  window_->tvFoldersEdited(window_->tvFolders, window_->tvFolders->Items()->GetFirstNode(), other);
  QueueDialogAnswer({1, {project}});
  window_->lvFolders->SetFocus();
  InjectKey('L', {ssCtrl});
  Tick();
  EXPECT_EQ(Sorted(WriterNames()), (std::vector<String>{u"c.txt", u"docs"}));
  EXPECT_EQ(WriterNames(u"docs/sub"), std::vector<String>{u"b.txt"});
  EXPECT_EQ(Sorted(ListCaptions()), (std::vector<String>{u"c.txt", u"docs"}));
  EXPECT_EQ(window_->tvFolders->Items()->GetFirstNode()->Text(), u"Holiday");
  LONG fileSystem = 0;
  window_->writer->DefaultInterface()->get_volumeFileSystem(&fileSystem);
  EXPECT_EQ(fileSystem, 4);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(MainProjectTest, SaveProjectAsksForAFileUntilOneIsKnownThenWritesIt) {
  Compile();
  TakeShownDialogs();
  QueueDialogAnswer({0, {}});
  window_->lvFolders->SetFocus();
  InjectKey('S', {ssCtrl});
  Tick();
  std::vector<ShownDialog> shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, u"Save");
  EXPECT_EQ(shown[0].caption, u"Select File");
  EXPECT_TRUE(window_->projectFileName.empty());
  EXPECT_EQ(window_->Caption(), u"Zorb Brennor");

  // Opened, then an image dialog used: Ctrl+S still writes the opened project.
  const String project = Path("p.dcp");
  SaveAs(project);
  Load(project);
  TakeShownDialogs();
  QueueDialogAnswer({1, {Path("image.iso")}});
  // Gives the image dialog a file name of its own; a save that took its target from there would
  // write to image.iso.
  window_->SaveDialog1->Execute();
  TStringList files;
  files.Add(Make("later.txt"));
  window_->AddFoldersAndFiles(&files, nullptr, nullptr);
  window_->lvFolders->SetFocus();
  InjectKey('S', {ssCtrl});
  Tick();
  EXPECT_EQ(TakeShownDialogs().size(), 1u);  // the image dialog only
  EXPECT_NE(Content(project).find("later.txt"), std::string::npos);
}

TEST_F(MainProjectTest, ALongProjectPathIsShortenedInTheCaption) {
  Compile();
  // The folders come to 208 characters (26 + 61 + 61 + 60), enough to force shortening, while each
  // name stays within common file system limits.
  const std::string deep = "a-rather-long-folder-name/" + std::string(60, 'x') + "/" +
                           std::string(60, 'y') + "/" + std::string(60, 'z');
  std::filesystem::create_directories(folder_.Path() + "/" + deep);
  const String project = Path(deep + "/trip.dcp");
  SaveAs(project);
  const String caption = window_->Caption();
  EXPECT_EQ(caption.rfind(u"Zorb Brennor   [", 0), 0u);
  EXPECT_NE(caption.find(u"..."), String::npos);
  // "trip.dcp]" is 9 characters: the path is cut before its end, and the file name and closing
  // bracket stay.
  EXPECT_EQ(caption.substr(caption.size() - 9), u"trip.dcp]");
  EXPECT_LT(caption.size(), Caption(project).size());
}

// A project the writer refuses, or a save that fails, changes nothing the user relies on: the
// next Ctrl+S must not write over a file that is not a project, or stop writing the old one.
TEST_F(MainProjectTest, ARefusedOpenOrAFailedSaveKeepsTheKnownProject) {
  Compile();
  const String project = Path("good.dcp");
  SaveAs(project);
  const std::string saved = Content(project);
  const String garbage = Path("garbage.dcp");
  std::ofstream(StringToUtf8(garbage)) << "not a project at all";
  Load(garbage);
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(window_->projectFileName, project);
  EXPECT_EQ(window_->Caption(), Caption(project));
  EXPECT_EQ(Sorted(WriterNames()), (std::vector<String>{u"c.txt", u"docs"}));

  // The folder does not exist, so the write must fail. A new name may be taken over only after a
  // save succeeds, or the next Ctrl+S would aim at a file that was never made.
  SaveAs(Path("missing-folder/new.dcp"));
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(window_->projectFileName, project);
  EXPECT_EQ(window_->Caption(), Caption(project));
  EXPECT_EQ(Content(project), saved);
}

}  // namespace
