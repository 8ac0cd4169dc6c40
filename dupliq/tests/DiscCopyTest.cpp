// Disc paths on the core engine's virtual drives: an image onto a blank CD-R, a disc onto
// another drive's blank CD-R, the writer's refusals, a stop in the middle, unreadable sectors.

#include "dupliq/tests/CopierTestSupport.h"
#include "platform/engines/anvik/AnvikErrors.h"
#include "platform/engines/anvik/AnvikHolds.h"

using namespace dupliq_test;

namespace {

constexpr std::int32_t kCdR = 4;

// A data track and an audio track, then a mode 2 track and an audio track in a second session
// that starts after the engine's gap between sessions.
const std::vector<SessionSpec> kDisc = {
    {{0, 300, 4, 2}, {300, 330, 0, 1}},
    {{11730, 11760, 4, 3}, {11760, 11770, 0, 1}},
};

class DiscCopyTest : public CopierTest {
 protected:
  void SetUp() override {
    CopierTest::SetUp();
    const auto root = folder_.Path("drives");
    anvik::CreateFirstDriveIfEmpty(root);
    ASSERT_TRUE(anvik::CreateDrive(root, anvik::DriveDescription{}, kCdR).has_value());
    InsertBlank(0, kCdR);
  }

  anvik::DriveFolder Drive(int n) const {
    return anvik::ListDrives(folder_.Path("drives")).at(n).folder;
  }
  void InsertBlank(int drive, std::int32_t type) {
    anvik::Holds tool("test-tool");
    ASSERT_EQ(anvik::InsertBlank(Drive(drive), tool, type), 0);
  }
  template <typename Copier>
  void Select(Copier* copier, SHORT drive) {
    copier->DetectDrives();
    ASSERT_EQ(WaitDone(copier), 0);
    copier->put_driveNum(drive);
    copier->Refresh();
    ASSERT_EQ(WaitDone(copier), 0);
  }

  // Writes the image `name` onto the disc in `drive`; returns the writer's error.
  LONG ImageToDisc(const std::string& name, SHORT drive) {
    ComPtr<IDiscCopyReader3> reader = NewReader();
    ComPtr<IDiscCopyWriter3> writer = NewWriter();
    ComPtr<IDataLayout> layout = OpenImage(reader.Get(), name);
    Select(writer.Get(), drive);
    writer->put_destinationType(0);
    return Copy(reader.Get(), writer.Get(), layout.Get());
  }

  // Reads the disc in `drive` into the image `name`, saving its layout; returns the layout.
  std::vector<SessionSpec> DiscToImage(SHORT drive, const std::string& name, LONG* error,
                                       LONG* closeType = nullptr) {
    ComPtr<IDiscCopyReader3> reader = NewReader();
    ComPtr<IDiscCopyWriter3> writer = NewWriter();
    Select(reader.Get(), drive);
    reader->put_sourceType(0);
    ComPtr<IUnknown> unknown;
    reader->ReciveDataLayout(unknown.GetAddressOf());
    *error = WaitDone(reader.Get());
    if (*error != 0) return {};
    ComPtr<IDataLayout> layout;
    unknown->QueryInterface(IDataLayout::Iid, reinterpret_cast<void**>(layout.GetAddressOf()));
    ToImage(writer.Get(), name);
    *error = Copy(reader.Get(), writer.Get(), layout.Get());
    if (closeType != nullptr) layout->get_discCloseType(closeType);
    return ReadLayout(layout.Get());
  }
};

TEST_F(DiscCopyTest, ImageToDiscThenDiscToDiscKeepEverySectorSessionAndTrack) {
  const std::string image = MakeImage("source", kDisc);
  ASSERT_EQ(ImageToDisc("source", 0), 0);

  // Disc to disc: drive 0 onto the blank CD-R in drive 1, both drives working at once.
  {
    ComPtr<IDiscCopyReader3> reader = NewReader();
    ComPtr<IDiscCopyWriter3> writer = NewWriter();
    Select(reader.Get(), 0);
    Select(writer.Get(), 1);
    ComPtr<IUnknown> unknown;
    reader->ReciveDataLayout(unknown.GetAddressOf());
    ASSERT_EQ(WaitDone(reader.Get()), 0);
    ComPtr<IDataLayout> layout;
    unknown->QueryInterface(IDataLayout::Iid, reinterpret_cast<void**>(layout.GetAddressOf()));
    writer->put_destinationType(0);
    ASSERT_EQ(Copy(reader.Get(), writer.Get(), layout.Get()), 0);
  }

  for (SHORT drive : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "drive " << drive);
    LONG error = -1, closeType = -1;
    const auto layout = DiscToImage(drive, "back" + std::to_string(drive), &error, &closeType);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(closeType, 1);  // the last session closed the disc
    // The engine reports the control nibble and type each track was written with.
    EXPECT_EQ(layout, kDisc);
    EXPECT_TRUE(ReadAll(folder_.Path("back" + std::to_string(drive) + ".bin")) == image);
  }
}

TEST_F(DiscCopyTest, AnOpenSourceGivesAnOpenCopy) {
  MakeImage("open", {{{0, 20, 4, 2}}}, 0);
  ASSERT_EQ(ImageToDisc("open", 0), 0);
  LONG error = -1, closeType = -1;
  DiscToImage(0, "back", &error, &closeType);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(closeType, 0);
  EXPECT_EQ(Drive(0).LoadMedium().state, anvik::kOpen);
}

TEST_F(DiscCopyTest, WriterRefusals) {
  MakeImage("small", {{{0, 20, 4, 2}}});
  struct Case {
    const char* name;
    std::function<void()> arrange;
    LONG error;
  };
  const auto root = folder_.Path("drives");
  const Case cases[] = {
      {"no disc", [&] { anvik::Holds tool("t"); anvik::EjectTray(Drive(0), tool); },
       kWriterNoDisc},
      {"a written disc", [&] { ImageToDisc("small", 0); }, kWriterDiscNotBlank},
      {"no session-at-once",
       [&] {
         anvik::DriveDescription description;
         description.sessionAtOnce = false;
         description.letter = "Q";
         const auto made = anvik::CreateDrive(root, description, kCdR);
         ASSERT_TRUE(made.has_value());
         // Drives are numbered by folder name: take the new one's place as drive 0.
         std::filesystem::rename(Drive(0).Path(), root / "zz-old");
         std::filesystem::rename(made->folder.Path(), root / "aa-new");
       },
       kWriterNoSessionAtOnce},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InsertBlank(0, kCdR);
    c.arrange();
    EXPECT_EQ(ImageToDisc("small", 0), c.error);
  }
  // A layout without sessions is refused when it is taken.
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  ComPtr<IDataLayout> empty = NewLayout();
  writer->SendDataLayout(empty.Get());
  EXPECT_EQ(WaitDone(writer.Get()), kWriterEmptyLayout);
}

// A source drive without a usable disc, or with a blank one, refuses both the layout and the read.
TEST_F(DiscCopyTest, ReaderRefusalsOfTheSourceDisc) {
  const struct {
    const char* name;
    std::function<void()> arrange;
    LONG error;
  } cases[] = {
      {"no disc", [&] { anvik::Holds tool("t"); anvik::EjectTray(Drive(0), tool); },
       kReaderNoDisc},
      {"an empty disc", [] {}, kReaderEmptyDisc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InsertBlank(0, kCdR);
    c.arrange();
    ComPtr<IDiscCopyReader3> reader = NewReader();
    Select(reader.Get(), 0);
    reader->put_sourceType(0);
    ComPtr<IUnknown> unknown;
    reader->ReciveDataLayout(unknown.GetAddressOf());
    EXPECT_EQ(WaitDone(reader.Get()), c.error) << "layout";
    reader->StartRead();
    EXPECT_EQ(WaitDone(reader.Get()), c.error) << "read";
  }
}

TEST_F(DiscCopyTest, StopWriteClosesTheTrackAndEndsWithoutError) {
  MakeImage("source", {{{0, 300, 4, 2}}});
  ComPtr<IDiscCopyReader3> reader = NewReader();
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  ComPtr<IDataLayout> layout = OpenImage(reader.Get(), "source");
  Select(writer.Get(), 0);
  const std::filesystem::path log = folder_.Path("writer.log");
  writer->put_logFileName(PathBstr(log).Get());
  writer->put_logFileEnabled(VARIANT_TRUE);
  reader->put_dataArraySizeMax(100);
  reader->StartRead();
  writer->put_destinationType(0);
  writer->put_bufferWaitFullTimeout(0);
  writer->SendDataLayout(layout.Get());
  ASSERT_EQ(WaitDone(writer.Get()), 0);
  writer->StartWrite();
  // One array of three, then the writer waits for data inside the track.
  ASSERT_TRUE(WaitOperation(writer.Get(), kWriterWaitingForData));
  ASSERT_TRUE(WaitOperation(reader.Get(), kReaderRead));
  LONG used = 0;
  while (used == 0) {
    reader->get_bufferSizeUsed(&used);
    PumpMessages(1);
  }
  reader->ReciveDataArray();
  ASSERT_EQ(TakeError(reader.Get()), 0);
  SAFEARRAY* array = nullptr;
  reader->get_dataArray(&array);
  writer->SendDataArray(&array);
  SafeArrayDestroy(array);
  LONG written = 0;
  while (written < 100) {
    writer->get_destinationWriteSectors(&written);
    PumpMessages(1);
  }
  ASSERT_TRUE(WaitOperation(writer.Get(), kWriterWaitingForData));

  // Holding the drive keeps the writer in its stopping phase until the test lets go.
  anvik::Faults hold;
  hold.hold = true;
  ASSERT_TRUE(Drive(0).SaveFaults(hold));
  writer->StopWrite();
  LONG phase = 0;
  while (phase != kPhaseStopping) {
    writer->get_destinationWritePhase(&phase);
    PumpMessages(1);
  }
  ASSERT_TRUE(Drive(0).SaveFaults(anvik::Faults{}));
  EXPECT_EQ(WaitDone(writer.Get()), 0);
  writer->get_destinationWritePhase(&phase);
  EXPECT_EQ(phase, kPhaseIdle);
  EXPECT_NE(ReadAll(log).find(" TrackClose("), std::string::npos);
  reader->StopRead();
  WaitDone(reader.Get());
}

struct BadSectorCase {
  const char* name;
  LONG action;
  std::int32_t sector;
  LONG error;
};

TEST_F(DiscCopyTest, UnreadableSectors) {
  const std::string image = MakeImage("source", {{{0, 64, 4, 2}, {64, 80, 4, 2}}});
  ASSERT_EQ(ImageToDisc("source", 0), 0);
  const BadSectorCase cases[] = {
      {"zeros in place of the array", 0, 20, 0},
      {"the read ends mid-track", 1, 20, kReaderUnreadable},
      {"a track's last array is zeros all the same", 1, 60, 0},
  };
  for (const BadSectorCase& c : cases) {
    SCOPED_TRACE(c.name);
    anvik::Faults faults;
    faults.readError = anvik::ReadFault{{c.sector}, 0, 0};
    ASSERT_TRUE(Drive(0).SaveFaults(faults));
    ComPtr<IDiscCopyReader3> reader = NewReader();
    ComPtr<IDiscCopyWriter3> writer = NewWriter();
    Select(reader.Get(), 0);
    reader->put_discReadErrorAction(c.action);
    reader->put_dataArraySizeMax(16);
    ComPtr<IUnknown> unknown;
    reader->ReciveDataLayout(unknown.GetAddressOf());
    ASSERT_EQ(WaitDone(reader.Get()), 0);
    reader->StartRead();
    ASSERT_TRUE(WaitOperation(reader.Get(), kReaderRead));
    // Takes the arrays as they come until the read has ended one way or the other.
    std::string bytes;
    LONG error = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
      reader->ReciveDataArray();
      error = TakeError(reader.Get());
      if (error == 0) {
        SAFEARRAY* array = nullptr;
        reader->get_dataArray(&array);
        bytes.append(static_cast<const char*>(array->pvData), array->rgsabound[0].cElements);
        SafeArrayDestroy(array);
        if (bytes.size() == image.size()) break;
      } else if (error != kReaderBufferEmpty) {
        break;
      }
      PumpMessages(1);
    }
    EXPECT_EQ(error, c.error);
    if (c.error == 0) {
      // The array holding the bad sector keeps the sectors before it and zeros after them.
      std::string expected = image;
      const std::int32_t first = c.sector / 16 * 16;
      std::fill(expected.begin() + c.sector * 2048, expected.begin() + (first + 16) * 2048, '\0');
      EXPECT_TRUE(bytes == expected);
    }
    reader->StopRead();
    EXPECT_EQ(WaitDone(reader.Get()), 0);
  }
}

}  // namespace
