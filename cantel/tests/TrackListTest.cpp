// The track list: measuring added files, moving and deleting items, the sources of a write,
// and the track list file.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "cantel/XMLConfigurator.h"
#include "cantel/tests/CantelTestSupport.h"
#include "platform/com/SafeArray.h"

namespace canteltest {
namespace {

// Binary mode keeps the bytes as they are, so a saved layout can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Reads the list from the class itself, because itemSource on the interface hands out the paths
// taken by a write and not the current list.
std::vector<String> Paths(CCantel3* cantel) {
  std::vector<String> paths;
  for (const cantel::TrackItem& item : cantel->TrackItems().Items()) paths.push_back(item.path);
  return paths;
}

class TrackListTest : public CantelTest {
 protected:
  // A detected object and a 1-second WAV `name` in the test folder.
  String Wav(const std::string& name, std::uint32_t milliseconds = 1000) {
    // 8000 Hz mono is deliberately far from the CD format: sizes expected at the CD rate can then
    // come only from the duration, not from the file's own length.
    WriteSineWav(Path(name), 8000, 1, 16, milliseconds);
    return PathString(Path(name));
  }
};

TEST_F(TrackListTest, ItemAddMeasuresTheFile) {
  ComPtr<ICantel3> cantel = CreateDetected();
  // 257 is the writer's code for no errors, so the components needed for measuring are in place.
  ASSERT_EQ(Get(cantel.Get(), &ICantel3::get_operationLastError), 257);
  Call(cantel.Get(), &ICantel3::ItemAdd, Wav("three-minutes.wav", 180000));
  Call(cantel.Get(), &ICantel3::ItemAdd, PathString(Path("missing.wav")));
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_itemCount), 2);

  const std::vector<cantel::TrackItem> items = Object(cantel.Get())->TrackItems().Items();
  EXPECT_EQ(items[0].durationMs, 180000);
  // The size is the duration as CD audio, 44100 frames of 4 bytes or 176400 bytes a second: 180 *
  // 176400 = 31752000. The missing file stays in the list with a duration of -1 ms, and the same
  // sum gives -176.4, cut to -176.
  EXPECT_EQ(items[0].sizeBytes, 31752000);
  EXPECT_EQ(items[1].durationMs, -1);
  EXPECT_EQ(items[1].sizeBytes, -176);

  cantel->put_itemNum(0);
  // 180 seconds at 75 sectors a second make 13500. The estimate for the whole list is the same, so
  // the missing file adds nothing to it.
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_itemDurationSectors), 13500);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_itemDurationMs), 180000);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_sectorsEsitmated), 13500);
  // Outside the list the out values are not touched.
  cantel->put_itemNum(2);
  // With two items, number 2 is one past the end; -12345 is the start value of the Get helper
  // coming back.
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_itemDurationSectors), -12345);
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_itemDurationMs), -12345);
}

// No component is registered, so even a good WAV cannot be measured. It still joins the list, with
// -1 as its duration.
TEST_F(TrackListTest, WithoutTheAudioComponentsEveryFileMeasuresMinusOne) {
  ComPtr<ICantel3> cantel = Create();
  Call(cantel.Get(), &ICantel3::ItemAdd, Wav("a.wav"));
  EXPECT_EQ(Object(cantel.Get())->TrackItems().Items().at(0).durationMs, -1);
}

// One call on the list a, b, c: the item number set before it, the member called, and the order
// and item number expected after it.
struct MoveCase {
  const char* name;
  LONG itemNum;
  HRESULT (ICantel3::*member)();
  std::vector<String> order;
  LONG itemNumAfter;
};

TEST_F(TrackListTest, MovesAndDeletes) {
  const std::vector<String> abc{u"a", u"b", u"c"};
  // The calls that move the item number leave the order alone, and those that change the order
  // leave the number alone. After "up" at 1 the list is b, a, c and number 1 now means a; after
  // "delete" at 1 it means c. A number outside the list makes a move or a delete do nothing.
  const MoveCase cases[] = {
      {"next from 0", 0, &ICantel3::ItemMoveToNext, abc, 1},
      {"next at the end", 2, &ICantel3::ItemMoveToNext, abc, 2},
      {"last", 0, &ICantel3::ItemMoveToLast, abc, 2},
      {"first steps back one", 2, &ICantel3::ItemMoveToFirst, abc, 1},
      {"first at 0", 0, &ICantel3::ItemMoveToFirst, abc, 0},
      {"previous jumps to 0", 2, &ICantel3::ItemMoveToPrevious, abc, 0},
      {"up", 1, &ICantel3::ItemMoveItemUp, {u"b", u"a", u"c"}, 1},
      {"up at 0", 0, &ICantel3::ItemMoveItemUp, abc, 0},
      {"up past the end", 3, &ICantel3::ItemMoveItemUp, abc, 3},
      {"down", 1, &ICantel3::ItemMoveItemDown, {u"a", u"c", u"b"}, 1},
      {"down at the end", 2, &ICantel3::ItemMoveItemDown, abc, 2},
      {"down below 0", -1, &ICantel3::ItemMoveItemDown, abc, -1},
      {"delete", 1, &ICantel3::ItemDelete, {u"a", u"c"}, 1},
      {"delete outside", 3, &ICantel3::ItemDelete, abc, 3},
      {"delete all", 1, &ICantel3::ItemDeleteAll, {}, 1},
  };
  for (const MoveCase& c : cases) {
    // Each case starts from a new object, so neither order nor item number carries over. The paths
    // need not exist, because an item that cannot be measured is added all the same.
    ComPtr<ICantel3> cantel = Create();
    for (const String& path : abc) Call(cantel.Get(), &ICantel3::ItemAdd, path);
    cantel->put_itemNum(c.itemNum);
    (cantel.Get()->*c.member)();
    EXPECT_EQ(Paths(Object(cantel.Get())), c.order) << c.name;
    EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_itemNum), c.itemNumAfter) << c.name;
    // Read straight after the call and without a wait: changing the list is no operation that a
    // caller has to wait for.
    EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operation), 0) << c.name;
  }
  ComPtr<ICantel3> empty = Create();
  empty->ItemMoveToLast();
  // The last position is the count less one, so an empty list gives -1.
  EXPECT_EQ(Get(empty.Get(), &ICantel3::get_itemNum), -1);
}

TEST_F(TrackListTest, ItemSourceHandsOutTheWrittenPathsOnce) {
  ComPtr<ICantel3> cantel = Create();
  Call(cantel.Get(), &ICantel3::ItemAdd, u"/m/a.wav");
  Call(cantel.Get(), &ICantel3::ItemAdd, u"/m/b.wav");
  // The paths are taken when the write is started, even though no component is registered here.
  cantel->WriteStart();
  // Later list changes do not reach the sources taken.
  cantel->ItemDeleteAll();
  Bstr first, second, third;
  cantel->get_itemSource(first.ReleaseAndGetAddressOf());
  cantel->get_itemSource(second.ReleaseAndGetAddressOf());
  cantel->get_itemSource(third.ReleaseAndGetAddressOf());
  EXPECT_EQ(first.View(), u"/m/a.wav");
  EXPECT_EQ(second.View(), u"/m/b.wav");
  // Each read moves on to the next path in list order. After the last one the string is null, not
  // empty, which is how a reader knows to stop.
  EXPECT_TRUE(third.IsNull());
}

TEST_F(TrackListTest, SaveLayoutWritesTheFileExactly) {
  ComPtr<ICantel3> cantel = Create();
  Call(cantel.Get(), &ICantel3::SaveLayout, PathString(Path("empty.xml")));
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationLastError), 257);
  // An empty list is still a valid layout: the bare root element, with no XML declaration and no
  // line break.
  EXPECT_EQ(ReadFile(Path("empty.xml")), "<trackListWrite/>");

  Call(cantel.Get(), &ICantel3::ItemAdd, u"/m/a.wav");
  Call(cantel.Get(), &ICantel3::ItemAdd, u"/m/b & c.mp3");
  Call(cantel.Get(), &ICantel3::SaveLayout, PathString(Path("two.xml")));
  // Tracks are numbered from 0 in list order, and the ampersand in the path has to be escaped for
  // the file to load again.
  EXPECT_EQ(ReadFile(Path("two.xml")),
            "<trackListWrite><track><index>0</index><path>/m/a.wav</path></track><track><index>1</index>"
            "<path>/m/b &amp; c.mp3</path></track></trackListWrite>");

  // A file that cannot be written leaves the old one and reports 262.
  Call(cantel.Get(), &ICantel3::SaveLayout, PathString(Path("no-such-folder/list.xml")));
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationLastError), 262);
  Call(cantel.Get(), &ICantel3::SaveLayout, u"");
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationLastError), 262);
}

TEST_F(TrackListTest, LayoutsRoundTripAndDropUnreadableFiles) {
  ComPtr<ICantel3> cantel = CreateDetected();
  // A name outside ASCII has to survive the way into the XML, back out of it and on to the file
  // system, or the file could not be measured after loading.
  const String first = Wav("Ünïcode – 曲.wav", 2000);
  const String second = Wav("plain.wav", 1000);
  Call(cantel.Get(), &ICantel3::ItemAdd, first);
  // This path is saved like the others but dropped on loading, because no such file can be read.
  // The load as a whole still counts as a success.
  Call(cantel.Get(), &ICantel3::ItemAdd, PathString(Path("gone.wav")));
  Call(cantel.Get(), &ICantel3::ItemAdd, second);
  Call(cantel.Get(), &ICantel3::SaveLayout, PathString(Path("list.xml")));
  cantel->ItemDeleteAll();
  Call(cantel.Get(), &ICantel3::LoadLayout, PathString(Path("list.xml")));
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationLastError), 257);
  EXPECT_EQ(Paths(Object(cantel.Get())), (std::vector<String>{first, second}));
  const std::vector<cantel::TrackItem> items = Object(cantel.Get())->TrackItems().Items();
  EXPECT_EQ(items[0].durationMs, 2000);
  // Loaded items are measured again: 2 seconds * 176400 bytes = 352800.
  EXPECT_EQ(items[0].sizeBytes, 352800);
}

TEST_F(TrackListTest, LoadingKeepsDocumentOrderAndStopsAtATrackWithoutPath) {
  ComPtr<ICantel3> cantel = CreateDetected();
  const String a = Wav("a.wav"), b = Wav("b.wav"), c = Wav("c.wav");
  const auto track = [](int index, const String& path) {
    return "<track><index>" + std::to_string(index) + "</index><path>" + StringToUtf8(path) + "</path></track>";
  };
  // The index numbers run 5, 0, 1 while the result is b, a, c: the order of the elements decides
  // and the index does not sort.
  WriteFile(Path("order.xml"), "<trackListWrite>" + track(5, b) + track(0, a) + track(1, c) + "</trackListWrite>");
  Call(cantel.Get(), &ICantel3::LoadLayout, PathString(Path("order.xml")));
  EXPECT_EQ(Paths(Object(cantel.Get())), (std::vector<String>{b, a, c}));
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationLastError), 257);

  // The track without a path ends the reading. The one before it is kept, the good one after it is
  // not reached, and the load reports 262.
  WriteFile(Path("cut.xml"), "<trackListWrite>" + track(0, a) + "<track><index>1</index></track>" + track(2, c) +
                                 "</trackListWrite>");
  Call(cantel.Get(), &ICantel3::LoadLayout, PathString(Path("cut.xml")));
  EXPECT_EQ(Paths(Object(cantel.Get())), (std::vector<String>{a}));
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationLastError), 262);

  struct Failure {
    const char* name;
    std::string contents;
  };
  // The first is cut off and does not parse; the second parses but has the wrong root element.
  const Failure failures[] = {{"not XML", "<trackListWrite><track>"}, {"other root", "<tracks/>"}};
  for (const Failure& failure : failures) {
    WriteFile(Path("bad.xml"), failure.contents);
    Call(cantel.Get(), &ICantel3::LoadLayout, PathString(Path("bad.xml")));
    // The load before the first of these left one track in the list, so a count of 0 shows that a
    // failed load also discards what was there.
    EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_itemCount), 0) << failure.name;
    EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationLastError), 262) << failure.name;
  }
  Call(cantel.Get(), &ICantel3::LoadLayout, PathString(Path("missing.xml")));
  EXPECT_EQ(Get(cantel.Get(), &ICantel3::get_operationLastError), 262);
}

TEST_F(TrackListTest, TheFileReadsFromItsBytesAsFromItsName) {
  // The first track has a path but no index, so the index may be missing while the path may not.
  const std::string text =
      "<trackListWrite><track><path>/m/a.wav</path></track><track><index>1</index></track></trackListWrite>";
  Variant bytes;
  bytes.vt = VT_ARRAY | VT_UI1;
  // The array is exactly as long as the text, with no terminating zero, so the reader has to go by
  // the array's length.
  bytes.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(text.size()));
  std::copy(text.begin(), text.end(), static_cast<char*>(bytes.parray->pvData));
  cantel::CXMLConfigurator configurator;
  EXPECT_FALSE(configurator.LoadFrom(bytes));  // the second track has no path
  // The result is false, yet the track read before the break is still there, which is what lets
  // LoadLayout keep the start of a damaged list.
  ASSERT_EQ(configurator.Items().size(), 1u);
  EXPECT_EQ(configurator.Items()[0].path, u"/m/a.wav");
}

}  // namespace
}  // namespace canteltest
