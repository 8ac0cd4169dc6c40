// The audio CD frame's track list: adding, measuring, playlists, WMA, moving by command and by
// mouse, deleting, and the totals line, always in step with the writer's items.

#include <fstream>

#include "brennor/tests/AudioTesting.h"
#include "kyt-media/SpKytScale.h"
#include "platform/skinpack/SkinButtons.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/VclTesting.h"

namespace {

using CreatecdaTracksTest = AudioTest;

TEST_F(CreatecdaTracksTest, ThreeTracksShowTheirDurationsFolderAndTotals) {
  InsertAudio("CD-R");
  const String shortWav = Wav("short.wav", 1000);
  const String mp3 = Mp3("song.mp3", 185);
  const String hundred = SparseWav("hundred.wav", 100 * 60 * 1000LL);
  EXPECT_EQ(frame_->burnBlockText, u"No files for burning onto a disc. Add files.");
  Add({shortWav, mp3, hundred});
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Column(-1), (std::vector<String>{u"short.wav", u"song.mp3", u"hundred.wav"}));
  EXPECT_EQ(Column(0), (std::vector<String>{u"00:01", u"03:05", u"100:00"}));
  // The durations stand in the middle of their column, the names and folders at the left.
  const TListColumns* columns = frame_->lvMain->Columns();
  EXPECT_EQ(columns->Items(0)->Alignment(), taLeftJustify);
  EXPECT_EQ(columns->Items(1)->Alignment(), taCenter);
  EXPECT_EQ(columns->Items(2)->Alignment(), taLeftJustify);
  const String folder = Utf8ToString(folder_.Path());
  EXPECT_EQ(Column(1), (std::vector<String>{folder, folder, folder}));
  EXPECT_EQ(frame_->lblTotal->Caption(), u"Total: 3 File(s), Duration 103:06");
  EXPECT_EQ(WriterSources(), (std::vector<String>{shortWav, mp3, hundred}));
  EXPECT_EQ(frame_->burnBlockText, u"");
  EXPECT_EQ(frame_->scSize->EndSelect(), 1041);  // 103:06 of audio sectors
  EXPECT_TRUE(frame_->acDeleteAll->Enabled());
  EXPECT_TRUE(frame_->acSelectAll->Enabled());
  EXPECT_FALSE(frame_->acDeleteFiles->Enabled());

  frame_->acDeleteAllExecute(nullptr);
  EXPECT_EQ(frame_->lblTotal->Caption(), u"Total: ");
  EXPECT_EQ(frame_->lvMain->Items()->Count(), 0);
  EXPECT_TRUE(WriterSources().empty());
  EXPECT_EQ(frame_->scSize->EndSelect(), 0);
  EXPECT_EQ(frame_->burnBlockText, u"No files for burning onto a disc. Add files.");
  EXPECT_FALSE(frame_->acDeleteAll->Enabled());
}

TEST_F(CreatecdaTracksTest, DeletingTheOnlyTrackLeavesAnEmptyTotal) {
  Frame();
  Add({Mp3("song.mp3", 185)});
  EXPECT_EQ(frame_->lblTotal->Caption(), u"Total: 1 File(s), Duration 03:05");
  Select({0});
  EXPECT_TRUE(frame_->acDeleteFiles->Enabled());
  EXPECT_TRUE(frame_->btnDelete->Enabled());
  frame_->acDeleteFilesExecute(nullptr);
  EXPECT_EQ(frame_->lblTotal->Caption(), u"Total: 0 file(s), duration 00:00");
  EXPECT_TRUE(WriterSources().empty());
}

TEST_F(CreatecdaTracksTest, MovesAndDeletionsKeepTheRowsAndTheWriterInStep) {
  Frame();
  std::vector<String> files;
  for (int i = 0; i < 6; ++i) files.push_back(Wav("t" + std::to_string(i) + ".wav", 200 + 100 * i));
  Add(files);
  ASSERT_EQ(frame_->lvMain->Items()->Count(), 6);
  // The block of rows 2-4 (1-based) moves up by one, keeping its selection.
  Select({1, 2, 3});
  frame_->acMoveUpExecute(frame_->btnMoveUp);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(RowPaths(), (std::vector<String>{files[1], files[2], files[3], files[0], files[4], files[5]}));
  EXPECT_EQ(WriterSources(), RowPaths());
  // With the first row selected, Track Up does nothing.
  frame_->acMoveUpExecute(frame_->btnMoveUp);
  EXPECT_EQ(WriterSources(), (std::vector<String>{files[1], files[2], files[3], files[0], files[4], files[5]}));
  // Track Down moves the block back; the durations go with their rows.
  frame_->acMoveDownExecute(frame_->btnMoveDown);
  EXPECT_EQ(RowPaths(), files);
  EXPECT_EQ(Column(0)[0], u"00:00");
  EXPECT_EQ(WriterSources(), files);

  // A mouse reorder: row 4 dragged to row 1 (0-based) passes the rows between.
  Select({4});
  TListItems* rows = frame_->lvMain->Items();
  const TRect from = rows->Item(4)->DisplayRect(drBounds);
  const TRect to = rows->Item(1)->DisplayRect(drBounds);
  InjectMouse(frame_->lvMain, TestMouse::Down, from.Left + 5, from.Top + 3);
  Select({4});
  frame_->lvMainMouseMove(frame_->lvMain, {ssLeft}, from.Left + 5, to.Top + 3);
  EXPECT_EQ(frame_->dragIndex, 1);
  InjectMouse(frame_->lvMain, TestMouse::Up, to.Left + 5, to.Top + 3);
  EXPECT_EQ(frame_->dragIndex, -1);
  const std::vector<String> reordered = {files[0], files[4], files[1], files[2], files[3], files[5]};
  EXPECT_EQ(RowPaths(), reordered);
  EXPECT_EQ(WriterSources(), reordered);

  // Deleting rows 1 and 3 deletes the same writer items.
  Select({1, 3});
  frame_->acDeleteFilesExecute(nullptr);
  const std::vector<String> left = {files[0], files[1], files[3], files[5]};
  EXPECT_EQ(RowPaths(), left);
  EXPECT_EQ(WriterSources(), left);
  EXPECT_TRUE(messages_.empty());
}

// A delete the writer does not perform (here its item cursor moved away during the wait before
// the delete) keeps the row and says so: later rows keep addressing their own items.
TEST_F(CreatecdaTracksTest, ADeleteTheWriterDoesNotPerformKeepsItsRow) {
  Frame();
  const std::vector<String> files = {Wav("a.wav", 300), Wav("b.wav", 300), Wav("c.wav", 300)};
  Add(files);
  TTimer away(nullptr);
  away.SetInterval(5);
  away.OnTimer = [&](TObject*) {
    frame_->writer->DefaultInterface()->put_itemNum(99);
    away.SetEnabled(false);
  };
  Select({1});
  away.SetEnabled(true);
  frame_->acDeleteFilesExecute(nullptr);
  EXPECT_EQ(RowPaths(), files);
  EXPECT_EQ(WriterSources(), files);
  EXPECT_EQ(messages_, std::vector<String>{u"The track could not be removed:\nb.wav"});
  // Without the interference the same delete goes through.
  messages_.clear();
  frame_->acDeleteFilesExecute(nullptr);
  EXPECT_EQ(RowPaths(), (std::vector<String>{files[0], files[2]}));
  EXPECT_EQ(WriterSources(), RowPaths());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CreatecdaTracksTest, TheAudioFileTestGoesByTheNameAlone) {
  TframeCreateCDA* frame = Frame();
  const std::pair<String, bool> cases[] = {
      {u"a.au", false},           {u"/m/a.au", true},       {u"/MUSIC/SONG.MP3", true},
      {u"/m/song.aif", true},     {u"/m/song.flac", false}, {u"/m/x.ogg", true},
      {u"/m/x.wma", true},        {u"/m/x.txt", false},     {u"/m/x.aiff", true},
  };
  for (const auto& [path, audio] : cases) EXPECT_EQ(frame->IsAudioFile(path), audio) << StringToUtf8(path);
  // Debian's FFmpeg decodes WMA, so the reader accepts it.
  EXPECT_TRUE(frame->wmaAvailable);
  frame->wmaAvailable = false;
  frame->wmaSkipped = false;
  EXPECT_FALSE(frame->IsAudioFile(u"/m/x.wma"));
  EXPECT_TRUE(frame->wmaSkipped);
}

TEST_F(CreatecdaTracksTest, WithoutWmaTheOtherFilesAreAddedAndTheNoticeShowsOnce) {
  Frame()->wmaAvailable = false;
  std::vector<String> files;
  for (int i = 0; i < 3; ++i) {
    std::ofstream(Path("w" + std::to_string(i) + ".wma")) << "wma";
    files.push_back(Utf8ToString(Path("w" + std::to_string(i) + ".wma")));
  }
  files.push_back(Mp3("one.mp3", 2));
  Add(files);
  EXPECT_EQ(Column(-1), (std::vector<String>{u"one.mp3"}));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], frame_->msgWMA);
}

TEST_F(CreatecdaTracksTest, AnUnreadableFileIsReportedAndTheNextOneAdded) {
  Frame();
  std::ofstream(Path("broken.mp3")) << "not audio at all";
  const String broken = Utf8ToString(Path("broken.mp3"));
  Add({broken, Wav("fine.wav", 500), Utf8ToString(Path("missing.wav"))});
  EXPECT_EQ(Column(-1), (std::vector<String>{u"fine.wav"}));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], u"Could not open file\n" + broken);
  EXPECT_EQ(WriterSources().size(), 1u);
}

TEST_F(CreatecdaTracksTest, ADroppedPlaylistAsksAndItsEntriesAreFoundBesideIt) {
  Frame();
  const String a = Wav("a.wav", 300);
  Wav("b.wav", 300);
  std::ofstream(Path("list.m3u")) << "#EXTM3U\n" << StringToUtf8(a) << "\nb.wav\nnowhere.wav\n";
  const String playlist = Utf8ToString(Path("list.m3u"));
  answers_ = {6};  // Yes
  TStringList dropped;
  dropped.Add(playlist);
  frame_->KytDragFilesDragFinish(nullptr, &dropped);
  auto boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Do you want to add the files from the playlist?");
  EXPECT_EQ(Column(-1), (std::vector<String>{u"a.wav", u"b.wav"}));

  // Chosen together with a folder in the source browser, it is neither asked about nor added.
  frame_->DeleteAllTracks();
  TStringList folders;
  folders.Add(Utf8ToString(folder_.Path()));
  frame_->AddFiles(&dropped, &folders);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(frame_->lvMain->Items()->Count(), 0);

  // A playlist whose entries are all gone says so.
  std::ofstream(Path("gone.m3u")) << "nowhere.wav\n";
  answers_ = {6};
  TStringList gone;
  gone.Add(Utf8ToString(Path("gone.m3u")));
  frame_->AddFiles(&gone, nullptr);
  boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, u"The playlist is empty.");
}

TEST_F(CreatecdaTracksTest, DurationsCountWholeMinutesAndSeconds) {
  const std::pair<LONG, String> cases[] = {
      {0, u"00:00"}, {999, u"00:00"}, {1000, u"00:01"}, {185000, u"03:05"}, {6000000, u"100:00"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(TframeCreateCDA::DurationText(ms), text) << ms;
}

}  // namespace

namespace {

// Opening a WMA task while the reader cannot decode WMA tells so once; other tasks say nothing.
TEST_F(CreatecdaTracksTest, AWmaTaskWithoutWmaGivesTheNotice) {
  Frame()->wmaAvailable = false;
  for (TaskNumber task : {5, 7}) {
    window_->taskNumber = task;
    window_->Timer1Timer(nullptr);
    const auto boxes = TakeBoxes();
    if (task == 5) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, frame_->msgWMA);
    }
  }
}

}  // namespace
