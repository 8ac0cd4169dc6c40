// Image to image: a raw image and its layout file read by the reader, pumped into the writer.

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>

#include "dupliq/tests/CopierTestSupport.h"

using namespace dupliq_test;

namespace {

// Two sessions with tracks of types 1, 2, 3 and 6; the 300-sector track gives arrays of 256 and
// 44 sectors.
const std::vector<SessionSpec> kSessions = {
    {{0, 300, 4, 2}, {300, 320, 0, 1}},
    {{11720, 11730, 6, 3}, {11730, 11735, 4, 6}},
};

class ImageCopyTest : public CopierTest {};

TEST_F(ImageCopyTest, CopiesByteForByteAndTheLayoutSavesAgainAsTheSource) {
  const std::string image = MakeImage("source", kSessions);
  ComPtr<IDiscCopyReader3> reader = NewReader();
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  // Starts at -1, so the 0 below has to come from OpenImage.
  LONG error = -1;
  ComPtr<IDataLayout> layout = OpenImage(reader.Get(), "source", &error);
  ASSERT_EQ(error, 0);
  ASSERT_TRUE(layout);
  LONG size = 0;
  reader->get_sourceSizeSectors(&size);
  // The sum of the track lengths, 300 + 20 + 10 + 5. The gap from 320 to 11720 between the
  // sessions does not count.
  EXPECT_EQ(size, 335);

  ToImage(writer.Get(), "copy");
  EXPECT_EQ(Copy(reader.Get(), writer.Get(), layout.Get()), 0);
  // Compared inside EXPECT_TRUE, so a mismatch does not print two binary images.
  EXPECT_TRUE(ReadAll(folder_.Path("copy.bin")) == image);
  LONG written = 0;
  writer->get_destinationWriteSectors(&written);
  EXPECT_EQ(written, 335);

  Bstr copyLayout = PathBstr(folder_.Path("copy.icd"));
  // SaveLayout takes the address of a BSTR. This is a second pointer to the string that copyLayout
  // owns, so it is not freed here.
  BSTR raw = copyLayout.Get();
  layout->SaveLayout(&raw);
  // The layout went from file to reader to writer; saving it again must give the same text, so
  // nothing was lost or changed on the way.
  EXPECT_EQ(ReadAll(folder_.Path("copy.icd")), ReadAll(folder_.Path("source.icd")));
}

// Open files of this process whose name is gone.
int DeletedFilesOpen() {
  // Linux shows each open descriptor as a link in this folder and appends " (deleted)" to the
  // target once the file's name has been removed. Counting those finds files that are kept alive
  // by a descriptor alone.
  int open = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    // A descriptor can close between the listing and this read. The error_code form turns that
    // into a skipped entry instead of an exception.
    std::error_code failed;
    const auto target = std::filesystem::read_symlink(entry.path(), failed);
    open += !failed && target.string().ends_with(" (deleted)") ? 1 : 0;
  }
  return open;
}

TEST_F(ImageCopyTest, ACopyReplacesAnOlderImageAndLetsGoOfIt) {
  const std::string image = MakeImage("source", kSessions);
  WriteAll(folder_.Path("copy.bin"), "older image");
  // Counted before the copiers exist, so deleted files the process already had open do not affect
  // the comparison.
  const int deletedBefore = DeletedFilesOpen();
  ComPtr<IDiscCopyReader3> reader = NewReader();
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  ComPtr<IDataLayout> layout = OpenImage(reader.Get(), "source");
  ASSERT_TRUE(layout);
  ToImage(writer.Get(), "copy");
  EXPECT_EQ(Copy(reader.Get(), writer.Get(), layout.Get()), 0);
  EXPECT_TRUE(ReadAll(folder_.Path("copy.bin")) == image);
  // The older image is closed by the writer's thread once the write has ended; releasing the
  // writer waits for that thread.
  writer = nullptr;
  EXPECT_EQ(DeletedFilesOpen(), deletedBefore);
}

TEST_F(ImageCopyTest, ArraysFollowTheTracksAndTheArraySize) {
  MakeImage("source", kSessions);
  ComPtr<IDiscCopyReader3> reader = NewReader();
  // No array size is set, so the arrays show the default of 256 sectors. An array never crosses a
  // track's end: 300 sectors give 256 and 44, and the next track starts a new array.
  OpenImage(reader.Get(), "source");
  reader->StartRead();
  ASSERT_TRUE(WaitOperation(reader.Get(), kReaderRead));
  // Sizes in bytes, in order: 256 + 44 sectors of 2048, 20 of 2352, 10 of 2336, 5 of 2048.
  const std::vector<LONG> expected = {256 * 2048, 44 * 2048, 20 * 2352, 10 * 2336, 5 * 2048};
  std::vector<LONG> sizes;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (sizes.size() < expected.size() && std::chrono::steady_clock::now() < limit) {
    reader->ReciveDataArray();
    // An error here means that no array could be handed over yet. TakeError clears it, and after a
    // short pump the loop asks again.
    if (TakeError(reader.Get()) != 0) {
      PumpMessages(1);
      continue;
    }
    SAFEARRAY* array = nullptr;
    reader->get_dataArray(&array);
    ASSERT_NE(array, nullptr);
    // The array has one dimension of bytes, so its element count is its size: a full one has 256 *
    // 2048 = 524288.
    sizes.push_back(static_cast<LONG>(array->rgsabound[0].cElements));
    SafeArrayDestroy(array);
  }
  EXPECT_EQ(sizes, expected);
  // The read stays in 2512 after the last array until StopRead.
  LONG operation = 0;
  reader->get_operation(&operation);
  EXPECT_EQ(operation, kReaderRead);
  reader->StopRead();
  EXPECT_EQ(WaitDone(reader.Get()), 0);
}

TEST_F(ImageCopyTest, NonAsciiNamesWork) {
  // One name serves the image, its layout file and the lookup, so it has to survive the way from
  // UTF-8 to a BSTR and back to the file system.
  const std::string image = MakeImage("Образ ü 盘", {{{0, 40, 4, 2}}});
  ComPtr<IDiscCopyReader3> reader = NewReader();
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  ComPtr<IDataLayout> layout = OpenImage(reader.Get(), "Образ ü 盘");
  ASSERT_TRUE(layout);
  ToImage(writer.Get(), "Копия 副本");
  EXPECT_EQ(Copy(reader.Get(), writer.Get(), layout.Get()), 0);
  EXPECT_TRUE(ReadAll(folder_.Path("Копия 副本.bin")) == image);
}

TEST_F(ImageCopyTest, ReaderFailures) {
  MakeImage("good", {{{0, 40, 4, 2}}});
  // A data file shorter than its layout.
  MakeImage("short", {{{0, 40, 4, 2}}});
  // Keeps 30 of the 40 sectors, 61440 of 81920 bytes, while the layout file still promises 40.
  WriteAll(folder_.Path("short.bin"), ReadAll(folder_.Path("short.bin")).substr(0, 30 * 2048));
  // End before begin.
  MakeImage("backwards", {{{0, 40, 4, 2}}});
  // Replaces the valid layout that MakeImage wrote. The track starts at 40 and ends at 10, and the
  // rest is well formed, so the range alone can be the reason for the refusal.
  WriteAll(folder_.Path("backwards.icd"),
           "<DiscLayout><SessionCount>1</SessionCount><DiscCloseType>1</DiscCloseType>"
           "<DiscCopyMode>0</DiscCopyMode><SessionInfo><Session1><TrackCount>1</TrackCount>"
           "<Track1><TrackStartSector>40</TrackStartSector><TrackEndSector>10</TrackEndSector>"
           "<TrackControlNibble>4</TrackControlNibble><TrackType>2</TrackType></Track1>"
           "</Session1></SessionInfo></DiscLayout>");

  {
    SCOPED_TRACE("a fresh StartRead has no layout");
    ComPtr<IDiscCopyReader3> reader = NewReader();
    reader->put_sourceType(1);
    // The image exists and the source is set, but the layout was not requested. StartRead does not
    // load it by itself.
    reader->put_sourceImageFileName(PathBstr(folder_.Path("good.bin")).Get());
    reader->StartRead();
    EXPECT_EQ(WaitDone(reader.Get()), kReaderNoLayout);
  }
  {
    SCOPED_TRACE("a missing image");
    ComPtr<IDiscCopyReader3> reader = NewReader();
    OpenImage(reader.Get(), "good");
    // The layout is already loaded from the good files; changing just the image name moves the
    // failure to the opening of the data file.
    reader->put_sourceImageFileName(PathBstr(folder_.Path("none.bin")).Get());
    reader->StartRead();
    EXPECT_EQ(WaitDone(reader.Get()), kReaderCannotOpenImage);
  }
  {
    SCOPED_TRACE("a short image; the error stays for ReciveDataArray");
    ComPtr<IDiscCopyReader3> reader = NewReader();
    OpenImage(reader.Get(), "short");
    // Arrays of 10 sectors make the bytes run out exactly between two arrays: 0 to 10, 10 to 20
    // and 20 to 30 can be read, 30 to 40 cannot.
    reader->put_dataArraySizeMax(10);
    reader->StartRead();
    ASSERT_TRUE(WaitOperation(reader.Get(), kReaderRead));
    // Three arrays of 10 sectors arrive, the fourth finds no bytes.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    LONG used = 0;
    while (used < 30 * 2048 && std::chrono::steady_clock::now() < limit) {
      PumpMessages(1);
      reader->get_bufferSizeUsed(&used);
    }
    // The buffer filled with the third array; this leaves the thread time to attempt the fourth
    // and fail.
    PumpMessages(50);
    // The read error is reported although three arrays still wait in the buffer.
    reader->ReciveDataArray();
    EXPECT_EQ(TakeError(reader.Get()), kReaderCannotReadImage);
    reader->StopRead();
    // The error was taken above, so the stop itself ends with 0.
    EXPECT_EQ(WaitDone(reader.Get()), 0);
  }
  {
    SCOPED_TRACE("end before begin");
    ComPtr<IDiscCopyReader3> reader = NewReader();
    LONG error = 0;
    OpenImage(reader.Get(), "backwards", &error);
    EXPECT_EQ(error, kReaderBadLayout);
  }
  {
    SCOPED_TRACE("idle and empty buffers");
    ComPtr<IDiscCopyReader3> reader = NewReader();
    // Before StartRead, a request has its own code, different from that of a read whose buffer is
    // empty.
    reader->ReciveDataArray();
    EXPECT_EQ(TakeError(reader.Get()), kReaderNotReading);
    OpenImage(reader.Get(), "good");
    // With a maximum of 0 the read enters its state but puts nothing into the buffer, so the empty
    // case can be tested without racing the thread.
    reader->put_dataArraySizeMax(0);
    reader->StartRead();
    ASSERT_TRUE(WaitOperation(reader.Get(), kReaderRead));
    reader->ReciveDataArray();
    EXPECT_EQ(TakeError(reader.Get()), kReaderBufferEmpty);
    reader->StopRead();
    EXPECT_EQ(WaitDone(reader.Get()), 0);
  }
}

TEST_F(ImageCopyTest, ArraysLeaveOnlyOnRequestAndStopReadDropsTheRest) {
  MakeImage("good", {{{0, 40, 4, 2}}});
  ComPtr<IDiscCopyReader3> reader = NewReader();
  OpenImage(reader.Get(), "good");
  reader->put_dataArraySizeMax(10);
  reader->StartRead();
  ASSERT_TRUE(WaitOperation(reader.Get(), kReaderRead));
  LONG used = 0;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Waits for the whole track, four arrays of 10 sectors or 81920 bytes, so the reader adds
  // nothing more while the amounts below are checked.
  while (used < 40 * 2048 && std::chrono::steady_clock::now() < limit) {
    PumpMessages(1);
    reader->get_bufferSizeUsed(&used);
  }
  ASSERT_EQ(used, 40 * 2048);
  SAFEARRAY* array = nullptr;
  reader->get_dataArray(&array);
  EXPECT_EQ(array, nullptr);  // not requested
  reader->ReciveDataArray();
  ASSERT_EQ(TakeError(reader.Get()), 0);
  reader->get_dataArray(&array);
  ASSERT_NE(array, nullptr);
  SafeArrayDestroy(array);
  // The variable still holds the pointer of the destroyed array, so the getter has to overwrite it
  // with null.
  reader->get_dataArray(&array);
  EXPECT_EQ(array, nullptr);  // one array per request
  reader->get_bufferSizeUsed(&used);
  // The amount falls when an array leaves the buffer: 40 - 10 = 30 sectors.
  EXPECT_EQ(used, 30 * 2048);
  reader->StopRead();
  EXPECT_EQ(WaitDone(reader.Get()), 0);
  reader->get_bufferSizeUsed(&used);
  // The three arrays that were not requested are dropped by the stop.
  EXPECT_EQ(used, 0);
}

TEST_F(ImageCopyTest, WriterIgnoresEarlyArraysAndRefusesBadInput) {
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  // No write has been started, so the array is dropped without an error and the amount used stays
  // 0.
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 2048);
  writer->SendDataArray(&array);
  LONG used = -1;
  writer->get_bufferSizeUsed(&used);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(TakeError(writer.Get()), 0);
  writer->SendDataLayout(nullptr);
  EXPECT_EQ(TakeError(writer.Get()), kWriterBadLayout);
  // An object that is no layout.
  writer->SendDataLayout(writer.Get());
  EXPECT_EQ(TakeError(writer.Get()), kWriterBadLayout);
  SafeArrayDestroy(array);
}

TEST_F(ImageCopyTest, ATooSmallArrayEndsTheWriteAndKeepsTheOlderImage) {
  WriteAll(folder_.Path("old.bin"), "older image");
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  ComPtr<IDataLayout> layout = NewLayout();
  FillLayout(layout.Get(), {{{0, 10, 4, 2}}});
  ToImage(writer.Get(), "old");
  // With 0 here the write reaches its waiting state before an array is sent; the test needs that
  // order to hand over its one array.
  writer->put_bufferWaitFullTimeout(0);
  writer->SendDataLayout(layout.Get());
  // SendDataLayout ends as an operation of its own, so the test waits for it before posting
  // StartWrite.
  ASSERT_EQ(WaitDone(writer.Get()), 0);
  writer->StartWrite();
  ASSERT_TRUE(WaitOperation(writer.Get(), kWriterWaitingForData));
  // A sector of track type 2 has 2048 bytes, so 1000 bytes do not fill even one.
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 1000);
  writer->SendDataArray(&array);
  SafeArrayDestroy(array);
  EXPECT_EQ(WaitDone(writer.Get()), kWriterBadArray);
  EXPECT_EQ(ReadAll(folder_.Path("old.bin")), "older image");
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path("")))
    files += entry.path().filename().string().starts_with("old.bin") ? 1 : 0;
  // One name is the old image itself; a second would be a leftover temporary.
  EXPECT_EQ(files, 1);
}

TEST_F(ImageCopyTest, NoArrayInTimeEndsWith2618) {
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  ComPtr<IDataLayout> layout = NewLayout();
  FillLayout(layout.Get(), {{{0, 10, 4, 2}}});
  ToImage(writer.Get(), "late");
  writer->put_bufferWaitFullTimeout(0);
  // No array is ever sent, so the write gives up after this short wait and ends with the timeout
  // code.
  writer->put_bufferWaitEmptyTimeout(50);
  writer->SendDataLayout(layout.Get());
  ASSERT_EQ(WaitDone(writer.Get()), 0);
  writer->StartWrite();
  EXPECT_EQ(WaitDone(writer.Get()), WriterCodes::kTimeout);
  // Nothing had been received, so not even an empty image appears under the target's name.
  EXPECT_FALSE(std::filesystem::exists(folder_.Path("late.bin")));
}

}  // namespace

namespace {

// Starts an image write of 10 sectors to `name`, hands it one array of 4 sectors and stops it.
void WriteFourSectorsThenStop(IDiscCopyWriter3* writer, IDataLayout* layout) {
  // The caller has to choose the destination first. The asserts leave just this helper, not the
  // calling test.
  FillLayout(layout, {{{0, 10, 4, 2}}});
  writer->put_bufferWaitFullTimeout(0);
  writer->SendDataLayout(layout);
  ASSERT_EQ(WaitDone(writer), 0);
  writer->StartWrite();
  ASSERT_TRUE(WaitOperation(writer, kWriterWaitingForData));
  // Four of the ten sectors: the write still lacks six when StopWrite comes, so it cannot have
  // completed by itself.
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 4 * 2048);
  writer->SendDataArray(&array);
  SafeArrayDestroy(array);
  ASSERT_TRUE(WaitOperation(writer, kWriterWaitingForData));
  // Asks for the stop without waiting for its end. The callers do that with WaitDone before they
  // look at the files.
  writer->StopWrite();
}

// Names in the test folder that begin with `prefix`.
std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(prefix))
      names.push_back(entry.path().filename().string());
  // The directory iterator gives names in no fixed order; sorting lets callers compare with a
  // literal list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST_F(ImageCopyTest, AStoppedWriteNeverReplacesAnOlderImage) {
  WriteAll(folder_.Path("old.bin"), "older image");
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  ComPtr<IDataLayout> layout = NewLayout();
  ToImage(writer.Get(), "old");
  WriteFourSectorsThenStop(writer.Get(), layout.Get());
  // A stop that was asked for is no failure, so the write ends with 0 even though the image is
  // incomplete.
  EXPECT_EQ(WaitDone(writer.Get()), 0);
  EXPECT_EQ(ReadAll(folder_.Path("old.bin")), "older image");
  EXPECT_EQ(NamesStartingWith(folder_.Path(""), "old.bin"), std::vector<std::string>{"old.bin"});
}

TEST_F(ImageCopyTest, AStoppedWriteKeepsWhatItWroteWhereNothingWas) {
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  ComPtr<IDataLayout> layout = NewLayout();
  ToImage(writer.Get(), "new");
  WriteFourSectorsThenStop(writer.Get(), layout.Get());
  EXPECT_EQ(WaitDone(writer.Get()), 0);
  // The target did not exist, so the partial image takes its name: 4 * 2048 = 8192 bytes.
  EXPECT_EQ(ReadAll(folder_.Path("new.bin")).size(), 4u * 2048);
  // Marked as partial: fewer sectors written than the layout holds.
  LONG written = 0, estimated = 0;
  writer->get_destinationWriteSectors(&written);
  writer->get_destinationEstimatedSectors(&estimated);
  EXPECT_EQ(written, 4);
  EXPECT_EQ(estimated, 10);
}

TEST_F(ImageCopyTest, AWriteRemovesTheTemporariesOfProcessesThatNoLongerRun) {
  MakeImage("source", {{{0, 20, 4, 2}}});
  // Process 1 always runs; no process has an id above the largest the system gives.
  const std::string running = "copy.bin.part-1-0";
  const std::string gone = "copy.bin.part-2147483646-3";
  const std::string other = "other.bin.part-2147483646-0";
  for (const std::string& name : {running, gone, other}) WriteAll(folder_.Path(name), "partial");
  ComPtr<IDiscCopyReader3> reader = NewReader();
  ComPtr<IDiscCopyWriter3> writer = NewWriter();
  ComPtr<IDataLayout> layout = OpenImage(reader.Get(), "source");
  ASSERT_TRUE(layout);
  ToImage(writer.Get(), "copy");
  EXPECT_EQ(Copy(reader.Get(), writer.Get(), layout.Get()), 0);
  // "copy.bin" sorts before the longer name it begins. The parentheses keep the comma in the list
  // from splitting the macro's arguments.
  EXPECT_EQ(NamesStartingWith(folder_.Path(""), "copy.bin"),
            (std::vector<std::string>{"copy.bin", running}));
  EXPECT_TRUE(std::filesystem::exists(folder_.Path(other)));
}

// An image that cannot be created or written fails with its code, keeps the older image and
// leaves no temporary.
TEST_F(ImageCopyTest, AnImageThatCannotBeCreatedOrWrittenFails) {
  // The image has 300 * 2048 = 614400 bytes, far above the limit of 102400 in the second case.
  // That write starts and fails on the way, after 50 sectors at most.
  MakeImage("source", {{{0, 300, 4, 2}}});
  WriteAll(folder_.Path("old.bin"), "older image");
  const struct {
    const char* name;
    std::string destination;  // relative to the test folder, without ".bin"
    rlim_t fileSizeLimit;
    LONG error;
  } cases[] = {
      {"a folder that does not exist", "missing/old", RLIM_INFINITY, kWriterCannotCreateImage},
      {"a full disk", "old", 100 * 1024, kWriterCannotWriteImage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<IDiscCopyReader3> reader = NewReader();
    ComPtr<IDiscCopyWriter3> writer = NewWriter();
    ComPtr<IDataLayout> layout = OpenImage(reader.Get(), "source");
    ASSERT_TRUE(layout);
    ToImage(writer.Get(), c.destination);
    // Files may not grow past the limit, as on a full disk; the signal is ignored so that the
    // write fails instead of ending the process.
    struct sigaction ignore {}, previous {};
    // The old handler is saved and put back after the copy, since signal handling belongs to the
    // whole process.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // Only the soft limit changes, so it can be raised again without privileges. The minimum keeps
    // it within the hard limit, also where the case asks for infinity.
    limit.rlim_cur = std::min(c.fileSizeLimit, saved.rlim_max);
    // Set after the source and the older image were written. It holds for the whole process, so
    // the writer's own thread meets it too.
    setrlimit(RLIMIT_FSIZE, &limit);
    const LONG error = Copy(reader.Get(), writer.Get(), layout.Get());
    // Restored before the checks, with no assertion in between that could leave the test while the
    // limit is on.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ReadAll(folder_.Path("old.bin")), "older image");
    EXPECT_EQ(NamesStartingWith(folder_.Path(""), "old.bin"), std::vector<std::string>{"old.bin"});
  }
}
