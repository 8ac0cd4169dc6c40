/*
 * Checks what reaches the disc writer when files, folders and playlists are added to the main
 * window, by direct call or by drop. A test makes sources on disk, opens a task, queues replies to
 * the expected message boxes in answers_, adds, and then compares the boxes shown with the names
 * the writer holds. The task matters: a playlist is an ordinary file in a data task but raises a
 * question in an audio task. Two tests put a fake around the writer, one to record its replace
 * mode, the other to have session items.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "brennor/AudioFiles.h"
#include "brennor/tests/CompilationTesting.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

std::unique_ptr<TStringList> List(std::initializer_list<String> Items) {
  auto list = std::make_unique<TStringList>();
  for (const String& item : Items) list->Add(item);
  return list;
}

// The replace mode the writer held at each ItemAdd.
std::vector<ULONG> replaceModes;
// Sits in front of the real writer and passes both calls on. ItemAdd itself carries no mode, so
// the last value set is remembered here and logged with the attempt it applied to.
class ReplaceModeWriter : public WriterFake<ReplaceModeWriter> {
 public:
  HRESULT SetAdditionalParam(BSTR name, VARIANT value) override {
    if (String(BstrView(name)) == u"CD File Replace Mode") mode_ = value.ulVal;
    return real_->SetAdditionalParam(name, value);
  }
  HRESULT ItemAdd(BSTR path) override {
    // Logged before the real call, so an add that the writer refuses is recorded too.
    replaceModes.push_back(mode_);
    return real_->ItemAdd(path);
  }

 private:
  ULONG mode_ = 0;
};

class MainAddingTest : public CompilationTest {
 protected:
  void AddFiles(std::initializer_list<String> Files) {
    // The temporary list lives until the end of this statement, so the raw pointer is valid during
    // the call but not after it.
    window_->AddFoldersAndFiles(List(Files).get(), nullptr, nullptr);
  }
  void AddFolders(std::initializer_list<String> Folders, TStrings* Filter = nullptr) {
    window_->AddFoldersAndFiles(nullptr, List(Folders).get(), Filter);
  }
  String Write(const std::string& Relative, const std::string& Text) {
    const auto path = Source(Relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << Text;
    return Utf8ToString(path.string());
  }
  const String question_ = u"Do you want to add the files from the playlist?";
  const String empty_ = u"The playlist is empty.";
};

TEST_F(MainAddingTest, ADuplicateFileIsToldUntilSkipAll) {
  const String one = Make("one.txt"), two = Make("two.txt"), three = Make("three.txt");
  Open(1);
  AddFiles({one, two});
  EXPECT_TRUE(TakeBoxes().empty());
  // One answer is enough for two duplicates: given for one.txt it also silences two.txt, while
  // three.txt, which is new, is still added.
  answers_ = {5};  // Skip all
  AddFiles({one, two, three});
  std::vector<ShownBox> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"File 'one.txt' has already been added.");
  EXPECT_EQ(boxes[0].icon, 5);  // the warning
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"one.txt", u"two.txt", u"three.txt"}));
  // A new run asks again.
  answers_ = {1, 1};
  AddFiles({one, two});
  EXPECT_EQ(BoxTexts(), (std::vector<String>{u"File 'one.txt' has already been added.",
                                             u"File 'two.txt' has already been added."}));
}

TEST_F(MainAddingTest, AFolderAddedAgainIsMergedOnlyOnYes) {
  ScopedWriterFake<ReplaceModeWriter> fake;
  replaceModes.clear();
  Make("music/a.mp3");
  const String music = MakeFolder("music");
  Open(1);
  AddFolders({music});
  // Created after the first add, so b.mp3 in the writer tells a merge from a refused repeat.
  Make("music/b.mp3");
  answers_ = {7};  // No
  replaceModes.clear();
  AddFolders({music});
  EXPECT_EQ(replaceModes, std::vector<ULONG>{9267});  // the refused add only
  std::vector<ShownBox> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Folder 'music' has already been added. Merge folders?");
  EXPECT_EQ(boxes[0].icon, 1);  // the question
  EXPECT_EQ(WriterNames(u"music"), (std::vector<String>{u"a.mp3"}));
  answers_ = {6};  // Yes
  replaceModes.clear();
  AddFolders({music});
  EXPECT_EQ(TakeBoxes().size(), 1u);
  EXPECT_EQ(replaceModes, (std::vector<ULONG>{9267, 9266}));  // the second add merges
  EXPECT_EQ(Sorted(WriterNames(u"music")), (std::vector<String>{u"a.mp3", u"b.mp3"}));
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"music"}));
}

TEST_F(MainAddingTest, AFilterOfTwoExtensionsAddsAFolderInTwoPassesIntoOneFolder) {
  Make("mix/a.mp3");
  Make("mix/b.wma");
  Make("mix/c.txt");
  const String mix = MakeFolder("mix");
  Open(1);
  auto filter = List({u".mp3", u".wma"});
  AddFolders({mix}, filter.get());
  // The pass for .wma meets the folder that the .mp3 pass has just created. It has to merge
  // without the question, since the user added the folder only once.
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"mix"}));
  EXPECT_EQ(Sorted(WriterNames(u"mix")), (std::vector<String>{u"a.mp3", u"b.wma"}));
  EXPECT_TRUE(NodeNamed(u"mix") != nullptr);
  EXPECT_TRUE(window_->tvFolders->Items()->GetFirstNode()->Expanded());
}

TEST_F(MainAddingTest, AVideoTsFolderAtTheRootPointsToTheVideoTasks) {
  Make("v/video_ts/VTS_01_0.VOB");
  const String video = MakeFolder("v/video_ts");
  Make("p/x.txt");
  const String parent = MakeFolder("p");
  const struct {
    TaskNumber task;
    bool atRoot;
    const char16_t* text;
  } cases[] = {
      {2, true,
       u"You have added a VIDEO_TS folder. Please use the 'Burn DVD-Video Files' task if you "
       u"would like to burn a DVD-Video disc that will be compatible with the hardware players."},
      {1, true,
       u"You have added a VIDEO_TS folder. Please use the 'Create MiniDVD' task if you would like "
       u"to burn a MiniDVD disc that will be compatible with the hardware players."},
      {3, true, nullptr},
      {2, false, nullptr},
  };
  for (const auto& row : cases) {
    // The trace number packs both columns: 21 is task 2 at the root, 20 is task 2 below a folder.
    SCOPED_TRACE(row.task * 10 + row.atRoot);
    window_.reset();
    Open(row.task);
    if (!row.atRoot) {
      AddFolders({parent});
      // The selected tree node is the target of the next add, so video_ts lands inside p and no
      // hint is expected.
      window_->tvFolders->SetSelected(NodeNamed(u"p"));
    }
    AddFolders({video});
    std::vector<String> expected;
    if (row.text) expected.push_back(row.text);
    EXPECT_EQ(BoxTexts(), expected);
    // The hint does not block the add: the folder is the last name at its target whether or not a
    // box appeared.
    EXPECT_EQ(WriterNames(row.atRoot ? u"" : u"p").back(), u"video_ts");
  }
}

TEST_F(MainAddingTest, DataFilesAfterAnotherContentKindKeepOnlyTheSessionsItems) {
  ScopedWriterFake<SessionWriter> fake;
  const String old = Make("old.txt"), first = Make("first.txt"), second = Make("second.txt");
  for (int kind : {2, 4}) {  // a video folder, a disc image
    SCOPED_TRACE(kind);
    window_.reset();
    Open(1);
    AddFiles({old, first});
    EXPECT_EQ(WriterNames(), (std::vector<String>{u"old.txt", u"first.txt"}));
    // The two fields are set by hand in place of adding a real video folder or image. The next
    // data file then drops first.txt, keeps old.txt and returns the window to kind 3.
    window_->contentKind = kind;  // added meanwhile
    window_->foreignContent = true;
    AddFiles({second});
    EXPECT_EQ(WriterNames(), (std::vector<String>{u"old.txt", u"second.txt"}));
    EXPECT_EQ(ListCaptions(), (std::vector<String>{u"old.txt", u"second.txt"}));
    EXPECT_EQ(window_->contentKind, 3);
    EXPECT_FALSE(window_->foreignContent);
  }
}

TEST_F(MainAddingTest, AStopRequestEndsTheRunAfterTheCurrentItem) {
  const String one = Make("one.txt"), two = Make("two.txt"), three = Make("three.txt");
  Open(1);
  AddFiles({one});
  // The request comes while the duplicate's message is up.
  SetModalFormHandler(u"frmDlg", [this](TCustomForm* form) {
    // The flag is raised while one.txt is being handled, so two.txt and three.txt are not reached.
    window_->stopAdding = true;
    form->SetModalResult(1);
  });
  AddFiles({one, two, three});
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"one.txt"}));
  window_->stopAdding = true;  // a request from an earlier run is forgotten
  AddFiles({two});
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"one.txt", u"two.txt"}));
}

TEST_F(MainAddingTest, AChosenPlaylistAddsItsEntriesOnYesItselfOnNoAndNothingOnCancel) {
  const String near = Make("lists/near.mp3");
  const String far = Make("elsewhere/far.mp3");
  // near.mp3 is relative and is found next to the playlist, the second entry is an absolute path
  // into another folder, and missing.mp3 does not exist and is dropped without a box.
  const String list =
      Write("lists/mix.m3u", "#EXTM3U\r\nnear.mp3\r\n" + StringToUtf8(far) + "\r\nmissing.mp3\r\n");
  const struct {
    int answer;
    std::vector<String> names;
  } cases[] = {
      {6, {u"near.mp3", u"far.mp3"}},
      {7, {u"mix.m3u"}},
      {2, {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.answer);
    window_.reset();
    Open(5);
    answers_ = {row.answer};
    AddFiles({list});
    EXPECT_EQ(BoxTexts(), (std::vector<String>{question_}));
    EXPECT_EQ(WriterNames(), row.names);
  }
  // Data tasks add a playlist as a file.
  window_.reset();
  Open(1);
  AddFiles({list});
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"mix.m3u"}));
}

TEST_F(MainAddingTest, PlaylistsOfEachFormatAddOnlyAudioFilesThatExist) {
  const String a = Make("lists/a.mp3"), b = Make("lists/b.wma"), notes = Make("lists/notes.txt");
  // In the pls rows Version=1 yields nothing, and entries follow their number and not their line,
  // so huge.pls gives a.mp3 before b.wma; its count of 2147483647 goes with just two File lines.
  // In the wpl row only media elements with a src count, in document order.
  const struct {
    const char* file;
    std::string text;
    std::vector<String> names;
    std::vector<String> boxes;
  } cases[] = {
      {"only-missing.m3u", "gone.mp3\nalso/gone.mp3\n", {}, {empty_}},
      {"with-text.m3u",
       "a.mp3\nnotes.txt\n",
       {u"a.mp3"},
       {u"1 playlist entries are not audio files and were skipped."}},
      {"v2.pls",
       "[playlist]\nFile1=a.mp3\nFile2=" + StringToUtf8(b) + "\nNumberOfEntries=2\nVersion=2\n",
       {u"a.mp3", u"b.wma"},
       {}},
      {"v1.pls", "[playlist]\nFile1=a.mp3\nNumberOfEntries=1\nVersion=1\n", {}, {empty_}},
      {"huge.pls",
       "[playlist]\nNumberOfEntries=2147483647\nFile2=b.wma\nFile1=a.mp3\nVersion=2\n",
       {u"a.mp3", u"b.wma"},
       {}},
      {"mix.wpl",
       "<?wpl version=\"1.0\"?><smil><head/><body><seq><media src=\"b.wma\"/><other src=\"a.mp3\"/>"
       "<media src=\"a.mp3\"/><media/></seq></body></smil>",
       {u"b.wma", u"a.mp3"},
       {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.file);
    const String list = Write(std::string("lists/") + row.file, row.text);
    window_.reset();
    Open(6);
    answers_ = {6};
    AddFiles({list});
    std::vector<String> boxes = {question_};
    boxes.insert(boxes.end(), row.boxes.begin(), row.boxes.end());
    EXPECT_EQ(BoxTexts(), boxes);
    EXPECT_EQ(WriterNames(), row.names);
  }
}

TEST_F(MainAddingTest, ReadPlaylistGivesTheEntriesAsWritten) {
  // Reading does not judge the entries: the #EXTM3U line and files that do not exist come back
  // too, and are left for the adding step to sort out. For pls, an empty File2 is dropped,
  // NumberOfEntries=1 cuts off File2, and a list without Version gives nothing. Truncated XML
  // gives an empty list.
  const struct {
    const char* file;
    std::string text;
    std::vector<String> entries;
  } cases[] = {
      {"a.m3u", "#EXTM3U\nx.mp3\n", {u"#EXTM3U", u"x.mp3"}},
      {"b.PLS",
       "[playlist]\nVersion=2\nNumberOfEntries=3\nFile1=x.mp3\nFile2=\nFile3=y.mp3\n",
       {u"x.mp3", u"y.mp3"}},
      {"c.pls", "[playlist]\nVersion=2\nNumberOfEntries=1\nFile1=x.mp3\nFile2=y.mp3\n", {u"x.mp3"}},
      {"d.pls", "[playlist]\nNumberOfEntries=1\nFile1=x.mp3\n", {}},
      {"e.wpl", "<smil><body><seq><media src=\"x.mp3\"/></seq></body></smil>", {u"x.mp3"}},
      {"f.wpl", "<smil><body><seq><media src=", {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.file);
    std::unique_ptr<TStringList> entries(
        TfrmMainB::ReadPlaylist(Write(std::string("r/") + row.file, row.text)));
    std::vector<String> got;
    for (int i = 0; i < entries->Count(); ++i) got.push_back(entries->Strings(i));
    EXPECT_EQ(got, row.entries);
  }
  // A path that cannot be read gives an empty list and not null. The caller owns the list in
  // either case.
  std::unique_ptr<TStringList> missing(TfrmMainB::ReadPlaylist(u"/no/such/list.m3u"));
  EXPECT_EQ(missing->Count(), 0);
}

TEST_F(MainAddingTest, ADropSplitsFoldersFromFilesAndExpandsAPlaylistInTheAudioTasks) {
  Make("d1/x.txt");
  Make("d2/y.txt");
  const String d1 = MakeFolder("d1"), d2 = MakeFolder("d2"), file = Make("z.txt");
  TfrmMainB* window = Open(1);
  Drop(window->tvFolders, {d1, d2, file});
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"d1", u"d2", u"z.txt"}));
  EXPECT_EQ(WriterNames(u"d1"), (std::vector<String>{u"x.txt"}));

  const String song = Make("songs/s.mp3");
  const String list = Write("songs/s.m3u", "s.mp3\n");
  // Opening task 5 is expected to start an empty compilation: d1, d2 and z.txt from the data task
  // are no longer in the writer below.
  window = Open(5);
  answers_ = {6};
  Drop(window->lvFolders, {list});
  EXPECT_EQ(BoxTexts(), (std::vector<String>{question_}));
  EXPECT_EQ(WriterNames(), (std::vector<String>{u"s.mp3"}));
}

TEST(AudioFileNames, TheTrackListsExtensionsDecide) {
  // The skipped column separates a wma file refused because the wma flag is off from a name that
  // is not audio at all: x.wma gives true, x.txt false. The extension needs a name before it and a
  // dot, so ".mp3" and "/a/mp3" both fail.
  const struct {
    const char16_t* name;
    bool wma;
    bool audio;
    bool skipped;
  } cases[] = {
      {u"/a/song.MP3", false, true, false}, {u"/a/x.mp+", false, true, false},
      {u"/a/x.wma", true, true, false},     {u"/a/x.wma", false, false, true},
      {u"/a/x.aif", false, true, false},    {u"/a/x.aiff", false, true, false},
      {u"/a/x.txt", false, false, false},   {u".mp3", false, false, false},
      {u"/a/mp3", false, false, false},     {u"/a/x.3g2", false, true, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(StringToUtf8(row.name));
    bool skipped = false;
    EXPECT_EQ(IsAudioFileName(row.name, row.wma, skipped), row.audio);
    EXPECT_EQ(skipped, row.skipped);
  }
}

}  // namespace
