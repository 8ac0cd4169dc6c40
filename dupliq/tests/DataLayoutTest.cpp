#include "dupliq/DataLayout.h"

#include <gtest/gtest.h>

#include <climits>

#include "dupliq/tests/DupliqTestSupport.h"

using namespace dupliq_test;

namespace {

ComPtr<IDataLayout> NewLayout() {
  ComPtr<CDataLayout> made;
  EXPECT_EQ(CDataLayout::Create(made), S_OK);
  return ComPtr<IDataLayout>(made.Get());
}

LONG Save(IDataLayout* layout, const std::filesystem::path& path) {
  Bstr name = PathBstr(path);
  BSTR raw = name.Get();
  layout->SaveLayout(&raw);
  LONG error = -1;
  layout->get_lastError(&error);
  return error;
}

LONG Load(IDataLayout* layout, const std::filesystem::path& path) {
  Bstr name = PathBstr(path);
  BSTR raw = name.Get();
  layout->LoadLayout(&raw);
  LONG error = -1;
  layout->get_lastError(&error);
  return error;
}

LONG SessionCount(IDataLayout* layout) {
  LONG count = -1;
  layout->get_sessionCount(&count);
  return count;
}

class DataLayoutTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(DataLayoutTest, SavesTheExactFileOfOneTrack) {
  ComPtr<IDataLayout> layout = NewLayout();
  FillLayout(layout.Get(), {{{0, 1500, 4, 2}}}, 1);
  ASSERT_EQ(Save(layout.Get(), folder_.Path("one.icd")), 0);
  EXPECT_EQ(ReadAll(folder_.Path("one.icd")),
            "<DiscLayout><SessionCount>1</SessionCount><DiscCloseType>1</DiscCloseType>"
            "<DiscCopyMode>0</DiscCopyMode><SessionInfo><Session1><TrackCount>1</TrackCount>"
            "<Track1><TrackStartSector>0</TrackStartSector><TrackEndSector>1500</TrackEndSector>"
            "<TrackControlNibble>4</TrackControlNibble><TrackType>2</TrackType></Track1>"
            "</Session1></SessionInfo></DiscLayout>");
  // The write leaves the selection at the last session and track written.
  LONG session = -1, track = -1;
  layout->get_sessionNum(&session);
  layout->get_trackNum(&track);
  EXPECT_EQ(session, 0);
  EXPECT_EQ(track, 0);
}

TEST_F(DataLayoutTest, EmptyLayoutSavesAnEmptySessionInfoAndLoadsBack) {
  ComPtr<IDataLayout> layout = NewLayout();
  ASSERT_EQ(Save(layout.Get(), folder_.Path("empty.icd")), 0);
  const std::string text = ReadAll(folder_.Path("empty.icd"));
  EXPECT_TRUE(text.ends_with("<SessionInfo/></DiscLayout>")) << text;
  EXPECT_TRUE(text.starts_with("<DiscLayout><SessionCount>0</SessionCount>")) << text;
  ComPtr<IDataLayout> loaded = NewLayout();
  EXPECT_EQ(Load(loaded.Get(), folder_.Path("empty.icd")), 0);
  EXPECT_EQ(SessionCount(loaded.Get()), 0);
}

TEST_F(DataLayoutTest, TwoSessionsSurviveSaveAndLoadIntoAFreshObject) {
  const std::vector<SessionSpec> sessions = {{{0, 300, 4, 2}, {300, 450, 0, 1}},
                                             {{11700, 12000, 6, 3}}};
  ComPtr<IDataLayout> layout = NewLayout();
  FillLayout(layout.Get(), sessions, 0, 7);
  ASSERT_EQ(Save(layout.Get(), folder_.Path("two.icd")), 0);
  ComPtr<IDataLayout> loaded = NewLayout();
  ASSERT_EQ(Load(loaded.Get(), folder_.Path("two.icd")), 0);
  EXPECT_EQ(ReadLayout(loaded.Get()), sessions);
  LONG close = -1, mode = -1;
  loaded->get_discCloseType(&close);
  loaded->get_discCopyMode(&mode);
  EXPECT_EQ(close, 0);
  EXPECT_EQ(mode, 7);
}

// The largest layout there can be stays well inside the size bound of layout files.
TEST_F(DataLayoutTest, FullTablesWithTheLongestNumbersSaveAndLoadAgain) {
  std::vector<SessionSpec> sessions(kLayoutMaxCount,
                                    SessionSpec(kLayoutMaxCount, {-2147483647, 2147483647, 255, 255}));
  ComPtr<IDataLayout> layout = NewLayout();
  FillLayout(layout.Get(), sessions);
  ASSERT_EQ(Save(layout.Get(), folder_.Path("full.icd")), 0);
  EXPECT_LT(std::filesystem::file_size(folder_.Path("full.icd")), 4u << 20);
  ComPtr<IDataLayout> loaded = NewLayout();
  ASSERT_EQ(Load(loaded.Get(), folder_.Path("full.icd")), 0);
  EXPECT_EQ(ReadLayout(loaded.Get()), sessions);
}

TEST_F(DataLayoutTest, DiscSizeSumsEveryTrack) {
  ComPtr<IDataLayout> layout = NewLayout();
  FillLayout(layout.Get(), {{{0, 1000, 4, 2}, {1000, 1500, 4, 2}}});
  LONG size = 0;
  layout->get_discSizeSectors(&size);
  EXPECT_EQ(size, 1500);
  // Sums beyond 32 bits stop at the largest value instead of wrapping.
  FillLayout(layout.Get(), {{{0, INT_MAX, 4, 2}, {0, INT_MAX, 4, 2}}});
  layout->get_discSizeSectors(&size);
  EXPECT_EQ(size, INT_MAX);
}

const char kSession1[] =
    "<Session1><TrackCount>1</TrackCount><Track1><TrackStartSector>0</TrackStartSector>"
    "<TrackEndSector>100</TrackEndSector><TrackControlNibble>4</TrackControlNibble>"
    "<TrackType>2</TrackType></Track1></Session1>";

struct LoadCase {
  const char* name;
  std::string content;  // empty: no file at all
  LONG error;
  LONG sessionCount;   // afterwards
  LONG session0Tracks;  // track count of session 1 afterwards
};

TEST_F(DataLayoutTest, LoadCases) {
  const std::string head = "<DiscLayout><SessionCount>";
  const LoadCase cases[] = {
      {"siblings reordered",
       "<DiscLayout><SessionInfo><Session1><Track1><TrackType>2</TrackType>"
       "<TrackControlNibble>4</TrackControlNibble><TrackEndSector>100</TrackEndSector>"
       "<TrackStartSector>0</TrackStartSector></Track1><TrackCount>1</TrackCount></Session1>"
       "</SessionInfo><DiscCopyMode>0</DiscCopyMode><DiscCloseType>1</DiscCloseType>"
       "<SessionCount>1</SessionCount></DiscLayout>",
       0, 1, 1},
      {"session count 300 skipped",
       head + "300</SessionCount><DiscCloseType>1</DiscCloseType><DiscCopyMode>0</DiscCopyMode>"
              "<SessionInfo>" + kSession1 + "</SessionInfo></DiscLayout>",
       0, 0, 0},
      {"track count 100 refused",
       head + "1</SessionCount><DiscCloseType>1</DiscCloseType><DiscCopyMode>0</DiscCopyMode>"
              "<SessionInfo><Session1><TrackCount>100</TrackCount></Session1></SessionInfo>"
              "</DiscLayout>",
       kLayoutElementMissing, 1, 0},
      {"session count 120 refused",
       head + "120</SessionCount><DiscCloseType>1</DiscCloseType><DiscCopyMode>0</DiscCopyMode>"
              "<SessionInfo/></DiscLayout>",
       kLayoutElementMissing, 0, 0},
      {"session 2 without a track count",
       head + "2</SessionCount><DiscCloseType>1</DiscCloseType><DiscCopyMode>0</DiscCopyMode>"
              "<SessionInfo>" + kSession1 + "<Session2/></SessionInfo></DiscLayout>",
       kLayoutElementMissing, 2, 1},
      {"missing close type", head + "0</SessionCount><DiscCopyMode>0</DiscCopyMode></DiscLayout>",
       kLayoutElementMissing, 0, 0},
      {"other root", "<Layout><SessionCount>0</SessionCount></Layout>", kLayoutElementMissing, 0, 0},
      {"track end that is no number refused",
       head + "1</SessionCount><DiscCloseType>1</DiscCloseType><DiscCopyMode>0</DiscCopyMode>"
              "<SessionInfo><Session1><TrackCount>1</TrackCount><Track1><TrackStartSector>0"
              "</TrackStartSector><TrackEndSector>abc</TrackEndSector><TrackControlNibble>4"
              "</TrackControlNibble><TrackType>2</TrackType></Track1></Session1></SessionInfo>"
              "</DiscLayout>",
       kLayoutElementMissing, 1, 1},
      {"empty session count refused",
       head + " </SessionCount><DiscCloseType>1</DiscCloseType><DiscCopyMode>0</DiscCopyMode>"
              "<SessionInfo/></DiscLayout>",
       kLayoutElementMissing, 0, 0},
      {"missing file", "", kLayoutCannotOpen, 0, 0},
      {"malformed", "<DiscLayout><SessionCount>1</DiscLayout>", kLayoutCannotOpen, 0, 0},
      {"a file past the size bound",
       head + "1</SessionCount><DiscCloseType>1</DiscCloseType><DiscCopyMode>0</DiscCopyMode>"
              "<SessionInfo>" + kSession1 + "</SessionInfo></DiscLayout>" +
           std::string(17 << 20, ' '),
       kLayoutCannotOpen, 0, 0},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = folder_.Path("case.icd");
    std::filesystem::remove(path);
    if (!c.content.empty()) WriteAll(path, c.content);
    ComPtr<IDataLayout> layout = NewLayout();
    EXPECT_EQ(Load(layout.Get(), path), c.error);
    EXPECT_EQ(SessionCount(layout.Get()), c.sessionCount);
    layout->put_sessionNum(0);
    LONG tracks = -1;
    layout->get_trackCount(&tracks);
    EXPECT_EQ(tracks, c.session0Tracks);
  }
}

TEST_F(DataLayoutTest, NullNameGives2401AndTheNextSuccessClearsIt) {
  ComPtr<IDataLayout> layout = NewLayout();
  layout->LoadLayout(nullptr);
  LONG error = 0;
  layout->get_lastError(&error);
  EXPECT_EQ(error, kLayoutNoFileName);
  layout->SaveLayout(nullptr);
  layout->get_lastError(&error);
  EXPECT_EQ(error, kLayoutNoFileName);
  EXPECT_EQ(Save(layout.Get(), folder_.Path("ok.icd")), 0);
  EXPECT_EQ(Load(layout.Get(), folder_.Path("missing.icd")), kLayoutCannotOpen);
  EXPECT_EQ(Load(layout.Get(), folder_.Path("ok.icd")), 0);
}

TEST_F(DataLayoutTest, AFailedSaveKeepsTheOldFile) {
  ComPtr<IDataLayout> layout = NewLayout();
  FillLayout(layout.Get(), {{{0, 10, 4, 2}}});
  ASSERT_EQ(Save(layout.Get(), folder_.Path("keep.icd")), 0);
  const std::string before = ReadAll(folder_.Path("keep.icd"));
  EXPECT_EQ(Save(layout.Get(), folder_.Path("no-such-folder/keep.icd")), kLayoutCannotWrite);
  EXPECT_EQ(ReadAll(folder_.Path("keep.icd")), before);
}

TEST_F(DataLayoutTest, NonAsciiNamesWork) {
  ComPtr<IDataLayout> layout = NewLayout();
  FillLayout(layout.Get(), {{{0, 10, 4, 2}}});
  const std::filesystem::path path = folder_.Path("Диск ü 盘.icd");
  ASSERT_EQ(Save(layout.Get(), path), 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  ComPtr<IDataLayout> loaded = NewLayout();
  EXPECT_EQ(Load(loaded.Get(), path), 0);
  EXPECT_EQ(SessionCount(loaded.Get()), 1);
}

TEST_F(DataLayoutTest, IndicesOutsideTheTablesReadZeroAndIgnorePuts) {
  ComPtr<IDataLayout> layout = NewLayout();
  FillLayout(layout.Get(), {{{5, 10, 4, 2}}});
  const LONG outside[][2] = {{-1, 0}, {99, 0}, {0, -1}, {0, 99}, {1000, 1000}};
  for (const auto& at : outside) {
    SCOPED_TRACE(testing::Message() << at[0] << "," << at[1]);
    layout->put_sessionNum(at[0]);
    layout->put_trackNum(at[1]);
    layout->put_trackBeginSector(77);
    layout->put_trackEndSector(77);
    layout->put_trackType(7);
    layout->put_trackCtrl(7);
    LONG begin = -1, end = -1;
    SHORT type = -1, ctrl = -1;
    layout->get_trackBeginSector(&begin);
    layout->get_trackEndSector(&end);
    layout->get_trackType(&type);
    layout->get_trackCtrl(&ctrl);
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(ctrl, 0);
  }
  // Counts outside 0-99 are not taken.
  layout->put_sessionCount(100);
  layout->put_sessionCount(-1);
  EXPECT_EQ(SessionCount(layout.Get()), 1);
  layout->put_sessionNum(0);
  layout->put_trackCount(100);
  LONG tracks = -1;
  layout->get_trackCount(&tracks);
  EXPECT_EQ(tracks, 1);
  EXPECT_EQ(ReadLayout(layout.Get()), (std::vector<SessionSpec>{{{5, 10, 4, 2}}}));
}

}  // namespace
