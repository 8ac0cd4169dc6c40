#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "interfaces/ZorbPicraLib.h"
#include "kyt-media/Kytresizemanager.h"
#include "kyt-media/Kytthumbthread.h"
#include "kyt-media/tests/ShellListFakes.h"
#include "kyt-media/tests/ThumbReaderFakes.h"
#include "kyt/Kytlistview.h"
#include "platform/shell/tests/ShellFixture.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Clock.h"

namespace {

using ::testing::ElementsAre;
using thumbfakes::Calls;
using thumbfakes::ServeUntil;

// The list's background: red 1, green 2, blue 3.
constexpr TColor kBack = TColor(0x030201);

struct Rgb {
  BYTE b, g, r;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << int(c.b) << "," << int(c.g) << "," << int(c.r) << ")";
}
constexpr Rgb kBackRgb{3, 2, 1};
constexpr Rgb kFake{thumbfakes::FakeColour[0], thumbfakes::FakeColour[1], thumbfakes::FakeColour[2]};

// A browser's part in the thumbnails: the viewer's records of one folder, an owner-data list
// showing them with a 96 x 96 thumbnail image list, and the thread over both.
template <class Thread = TKytThumbTread>
class ThumbHost {
 public:
  ThumbHost(ShellFixture& shell, const std::string& folder, bool createSuspended = true)
      : core(FileViewerPolicy, list), images(96, 96), shell_(shell) {
    form_ = new TForm(nullptr);
    view = new TKytListView(form_);
    view->SetParent(form_);
    view->SetOwnerData(true);
    view->SetThumbImages(&images);
    view->SetBackColor(kBack);
    List(folder);
    thread = std::make_unique<Thread>(createSuspended, view, &images, &core);
    thread->SetFolder(core.DesktopFolder());
  }
  ~ThumbHost() {
    thread.reset();
    delete form_;
    DisposePIDL(pidl_);
  }

  // The old list folder stays until the listing has compared it with the new one.
  void List(const std::string& folder) {
    LPITEMIDLIST pidl = shell_.Parse(shell_.Wide(folder));
    ASSERT_NE(pidl, nullptr);
    ComPtr<IShellFolder> bound = shell_.Bind(pidl);
    EXPECT_TRUE(core.PopulateIDList(bound.Get(), pidl));
    core.ListFolder = pidl;
    DisposePIDL(std::exchange(pidl_, pidl));
    view->Items()->SetCount(core.Count());
  }

  // As a browser asks: positions count - 1 down to 0, then the thread resumed when suspended.
  void Request(int count) {
    for (int index = count - 1; index >= 0; --index) thread->PushAll(index);
    if (thread->Suspended()) thread->Resume();
  }
  // As a reload: suspended with the stop flag set.
  void Hold() {
    thread->Suspend();
    thread->SetStopFlag();
  }

  int RowOf(const std::string& name) const {
    for (int row = 0; row < core.Count(); ++row)
      if (StringToUtf8(core.GetShellItem(row)->DisplayName) == name) return row;
    return -1;
  }
  int StateIndexOf(const std::string& name) const { return view->Items()->GetItem(RowOf(name))->StateIndex(); }
  // Row `row` from the top of thumbnail `index`.
  std::vector<Rgb> ThumbnailRow(int index, int row) {
    TBitmap bitmap;
    EXPECT_TRUE(images.GetBitmap(index, &bitmap));
    std::vector<Rgb> pixels;
    const auto* line = static_cast<const BYTE*>(bitmap.ScanLine(row));
    for (int x = 0; x < 96; ++x) pixels.push_back({line[x * 4], line[x * 4 + 1], line[x * 4 + 2]});
    return pixels;
  }

  FakeFileList list;
  TShellItemListCore core;
  TCustomImageList images;
  TKytListView* view;
  std::unique_ptr<Thread> thread;

 private:
  ShellFixture& shell_;
  TForm* form_;
  LPITEMIDLIST pidl_ = nullptr;
};

// Whether the log holds `call`.
bool Logged(const std::string& call) {
  for (const std::string& c : Calls().Calls())
    if (c == call) return true;
  return false;
}

class ThumbThreadTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    MakeFolder("home/pics");
  }
  void MakeAll(const std::vector<std::string>& names) {
    for (const std::string& name : names) Make("home/pics/" + name);
  }
  // The thread has taken everything queued and the last file's pause is over.
  template <class Host>
  bool Drained(Host& host, const std::string& lastCall) {
    return ServeUntil([&] { return host.thread->QueuedCount() == 0 && Logged(lastCall); });
  }
};

TEST_F(ThumbThreadTest, PicturesAndVideosGetThumbnailsAndOtherFilesNone) {
  thumbfakes::FakeThumbReaders readers;
  MakeAll({"a-200x100.jpg", "b-50x40.png", "c-40x40.JPG", "d-64x48.avi", "e.txt", "broken-9x9.jpg"});
  ThumbHost host(*this, "home/pics");
  ASSERT_EQ(host.core.Count(), 6);
  host.Request(host.core.Count());
  ASSERT_TRUE(ServeUntil([&] { return host.images.Count() == 4; }));
  ASSERT_TRUE(Drained(host, "close"));
  EXPECT_EQ(host.StateIndexOf("a-200x100.jpg"), 0);
  EXPECT_EQ(host.StateIndexOf("b-50x40.png"), 1);
  EXPECT_EQ(host.StateIndexOf("c-40x40.JPG"), 2);
  EXPECT_EQ(host.StateIndexOf("d-64x48.avi"), 3);
  EXPECT_EQ(host.StateIndexOf("e.txt"), -1);
  EXPECT_EQ(host.StateIndexOf("broken-9x9.jpg"), -1);
  // A picture that does not load is not tried as a video; the video reader is set up, opened,
  // read and closed.
  EXPECT_THAT(Calls().Calls(), ElementsAre("image a-200x100.jpg", "image b-50x40.png", "image broken-9x9.jpg",
                                           "image c-40x40.JPG", "rate 7373", "open d-64x48.avi", "read", "close"));
  // 200 x 100 fills rows 24 to 71; 50 x 40 sits in the middle, unscaled.
  for (int row = 0; row < 96; ++row) {
    const std::vector<Rgb> wide = host.ThumbnailRow(0, row), small = host.ThumbnailRow(1, row);
    for (int x = 0; x < 96; ++x) {
      ASSERT_EQ(wide[x], row >= 24 && row <= 71 ? kFake : kBackRgb) << x << "," << row;
      ASSERT_EQ(small[x], x >= 23 && x < 73 && row >= 28 && row < 68 ? kFake : kBackRgb) << x << "," << row;
    }
  }
}

TEST_F(ThumbThreadTest, TheSwitchesChooseImagesOrVideos) {
  thumbfakes::FakeThumbReaders readers;
  MakeAll({"a-20x20.jpg", "b-20x20.avi"});
  struct Case {
    bool images, videos;
    int jpg, avi;
    std::vector<std::string> calls;
  } cases[] = {
      {false, true, -1, 0, {"rate 7373", "open b-20x20.avi", "read", "close"}},
      {true, false, 0, -1, {"image a-20x20.jpg"}},
  };
  for (const Case& c : cases) {
    Calls().Clear();
    ThumbHost host(*this, "home/pics");
    host.thread->SetImageSwitch(c.images);
    host.thread->SetVideoSwitch(c.videos);
    host.Request(host.core.Count());
    ASSERT_TRUE(Drained(host, c.calls.back()));
    ASSERT_TRUE(ServeUntil([&] { return host.images.Count() == 1; }));
    EXPECT_EQ(host.StateIndexOf("a-20x20.jpg"), c.jpg);
    EXPECT_EQ(host.StateIndexOf("b-20x20.avi"), c.avi);
    EXPECT_EQ(Calls().Calls(), c.calls);
  }
}

TEST_F(ThumbThreadTest, ItemsBeingDrawnComeFirstAndAreNotMadeTwice) {
  thumbfakes::FakeThumbReaders readers;
  MakeAll({"a-8x8.jpg", "b-8x8.jpg", "c-8x8.jpg", "d-8x8.jpg", "e-8x8.jpg"});
  ThumbHost host(*this, "home/pics");
  // Queued before the thread starts: all items, then two items the list draws.
  for (int index = 4; index >= 0; --index) host.thread->PushAll(index);
  host.thread->PushVisible(3);
  host.thread->PushVisible(1);
  host.thread->Resume();
  ASSERT_TRUE(Drained(host, "image e-8x8.jpg"));
  EXPECT_THAT(Calls().Calls(), ElementsAre("image b-8x8.jpg", "image d-8x8.jpg", "image a-8x8.jpg",
                                           "image c-8x8.jpg", "image e-8x8.jpg"));
  ASSERT_TRUE(ServeUntil([&] { return host.images.Count() == 5; }));
}

TEST_F(ThumbThreadTest, PositionsThatNameNoRecordAreDroppedWithoutAPause) {
  thumbfakes::FakeThumbReaders readers;
  MakeAll({"a-8x8.jpg", "b-8x8.jpg"});
  // Only the thread sleeps here, so the test clock counts its pauses.
  TestClock clock;
  SetClock(&clock);
  {
    ThumbHost host(*this, "home/pics");
    host.thread->PushAll(1);
    host.thread->PushAll(7);
    host.thread->PushAll(-1);
    host.thread->PushAll(2);
    host.thread->PushAll(0);
    host.thread->Resume();
    ASSERT_TRUE(Drained(host, "image b-8x8.jpg"));
    ASSERT_TRUE(ServeUntil([&] { return clock.Milliseconds() == 50; }));
    EXPECT_THAT(Calls().Calls(), ElementsAre("image a-8x8.jpg", "image b-8x8.jpg"));
  }
  SetClock(nullptr);
}

TEST_F(ThumbThreadTest, APictureArrivingAfterTheStopFlagIsNotAdded) {
  thumbfakes::FakeThumbReaders readers;
  MakeAll({"gate-30x30.jpg", "later-30x30.jpg"});
  ThumbHost host(*this, "home/pics");
  Calls().CloseGate();
  host.Request(1);  // the gate file only
  ASSERT_TRUE(ServeUntil([] { return Calls().SomeoneAtGate(); }));
  host.thread->SetStopFlag();
  Calls().OpenGate();
  // The next file clears the flag and is added.
  host.thread->PushAll(host.RowOf("later-30x30.jpg"));
  ASSERT_TRUE(ServeUntil([&] { return host.images.Count() == 1; }));
  EXPECT_EQ(host.StateIndexOf("gate-30x30.jpg"), -1);
  EXPECT_EQ(host.StateIndexOf("later-30x30.jpg"), 0);
  EXPECT_FALSE(host.thread->StopFlag());
}

TEST_F(ThumbThreadTest, AFileThatBreaksTheReaderLeavesTheNextFileItsThumbnail) {
  thumbfakes::FakeThumbReaders readers;
  // The video reader opens "throws-10x10.avi", fails to read it and raises on closing it.
  MakeAll({"a-10x10.jpg", "throws-10x10.jpg", "throws-10x10.avi", "z-10x10.jpg"});
  ThumbHost host(*this, "home/pics");
  host.Request(host.core.Count());
  ASSERT_TRUE(ServeUntil([&] { return host.images.Count() == 2; }));
  EXPECT_EQ(host.StateIndexOf("a-10x10.jpg"), 0);
  EXPECT_EQ(host.StateIndexOf("z-10x10.jpg"), 1);
  EXPECT_TRUE(Logged("image throws-10x10.jpg"));
  EXPECT_TRUE(Logged("open throws-10x10.avi"));
  EXPECT_TRUE(Logged("close"));
}

TEST_F(ThumbThreadTest, TheBrowserEditsTheQueuesWhileTheThreadWaits) {
  MakeAll({"a.jpg"});
  ThumbHost host(*this, "home/pics");  // never started: nothing is taken
  for (int index = 2; index >= 0; --index) host.thread->PushAll(index);
  host.thread->PushVisible(1);
  EXPECT_EQ(host.thread->QueuedCount(), 4);
  host.thread->RemoveIndex(1);  // from both queues
  EXPECT_EQ(host.thread->QueuedCount(), 2);
  host.thread->RemoveIndex(9);
  EXPECT_EQ(host.thread->QueuedCount(), 2);
  host.Hold();
  EXPECT_TRUE(host.thread->StopFlag());
  EXPECT_EQ(host.thread->QueuedCount(), 2);
  host.thread->StopAndClear();
  EXPECT_EQ(host.thread->QueuedCount(), 0);
}

TEST_F(ThumbThreadTest, AHeldThreadTakesNothingUntilResumed) {
  thumbfakes::FakeThumbReaders readers;
  MakeAll({"a-8x8.jpg"});
  ThumbHost host(*this, "home/pics");
  host.thread->Resume();
  // Time to reach its wait for work (were it not there yet, it would park at once all the same).
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  host.Hold();
  host.thread->PushAll(0);
  ASSERT_TRUE(ServeUntil([&] { return host.thread->Parked(); }));
  EXPECT_EQ(host.thread->QueuedCount(), 1);
  EXPECT_TRUE(Calls().Calls().empty());
  host.Request(0);  // resumes
  ASSERT_TRUE(ServeUntil([&] { return host.images.Count() == 1; }));
}

TEST_F(ThumbThreadTest, ListingAgainAndTearingDownWhileTheThreadWorks) {
  thumbfakes::FakeThumbReaders readers;
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("p" + std::to_string(i) + "-40x30.jpg");
  MakeAll(names);
  for (int round = 0; round < 50; ++round) {
    ThumbHost<TKytThumbTreadExp> host(*this, "home/pics", false);
    host.core.OnThumbnailRemoved = [&](int position) { host.thread->RemoveIndex(position); };
    host.core.OnThumbnailAdded = [&](int position) { host.thread->PushAll(position); };
    host.list.thumbnails = true;
    host.Request(host.core.Count());
    for (int i = 0; i < round % 5; ++i) CheckSynchronize();
    // A file goes and another comes; the folder is listed again in reload mode.
    const std::string gone = "home/pics/" + names[std::size_t(round % 12)];
    std::filesystem::rename(Native(gone), Native(gone + ".new.jpg"));
    host.Hold();
    host.core.ReloadFlag = true;
    host.List("home/pics");
    host.view->Items()->SetCount(host.core.Count());
    std::filesystem::rename(Native(gone + ".new.jpg"), Native(gone));
    if (round % 2) host.Request(0);
    if (round % 3 == 0) {
      host.thread->StopAndClear();
      host.images.Clear();
    }
    for (int i = 0; i < round % 7; ++i) CheckSynchronize();
  }
}

// The real image reader, on PNG files the test writes with it: the wide picture's upper half
// is one colour and its lower half another, so the thumbnail shows which way up it landed.
TEST_F(ThumbThreadTest, RealPicturesFromPngFiles) {
  const Rgb picture{200, 100, 50}, lower{20, 40, 60};
  const auto write = [&](const std::string& name, int width, int height, int lowerRows) {
    Kytresizemanager::TImageArray image(Kytresizemanager::CreateImageArray(4, width, height));
    auto* bytes = static_cast<BYTE*>(image->pvData);
    for (int i = 0; i < width * height; ++i) {
      const Rgb c = i / width < lowerRows ? lower : picture;  // stored rows run from the bottom
      bytes[i * 4] = c.b, bytes[i * 4 + 1] = c.g, bytes[i * 4 + 2] = c.r, bytes[i * 4 + 3] = 255;
    }
    TImageFile writer;
    ASSERT_TRUE(writer.SaveAsPng(image.get(), Wide("home/pics/" + name)));
  };
  write("wide.png", 200, 100, 50);
  write("small.png", 50, 40, 0);
  ThumbHost host(*this, "home/pics");
  host.Request(host.core.Count());
  ASSERT_TRUE(ServeUntil([&] { return host.images.Count() == 2; }));
  const int small = host.StateIndexOf("small.png"), wide = host.StateIndexOf("wide.png");
  ASSERT_GE(small, 0);
  ASSERT_GE(wide, 0);
  for (int row = 0; row < 96; ++row) {
    const std::vector<Rgb> w = host.ThumbnailRow(wide, row), s = host.ThumbnailRow(small, row);
    for (int x = 0; x < 96; ++x) {
      ASSERT_EQ(w[x], row < 24 || row > 71 ? kBackRgb : row < 48 ? picture : lower) << x << "," << row;
      ASSERT_EQ(s[x], x >= 23 && x < 73 && row >= 28 && row < 68 ? picture : kBackRgb) << x << "," << row;
    }
  }
}

// The real video reader: one frame of a 64 x 48 video through the resize manager.
TEST_F(ThumbThreadTest, ARealVideoFrame) {
  const std::string command =
      "ffmpeg -nostdin -v error -y -f lavfi -i 'color=c=0x3366CC:s=64x48:r=10:d=1,format=yuv420p' "
      "-c:v mpeg4 -q:v 2 '" + Native("home/pics/clip.avi") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ThumbHost host(*this, "home/pics");
  host.Request(host.core.Count());
  ASSERT_TRUE(ServeUntil([&] { return host.images.Count() == 1; }));
  EXPECT_EQ(host.StateIndexOf("clip.avi"), 0);
  // 64 x 48 is not enlarged: columns 16 to 79 of the middle row show the frame's blue-ish colour.
  const std::vector<Rgb> middle = host.ThumbnailRow(0, 48);
  EXPECT_EQ(middle[15], kBackRgb);
  EXPECT_EQ(middle[80], kBackRgb);
  EXPECT_GT(middle[48].b, middle[48].r + 100);
}

}  // namespace
