/*
 * Checks the video COM class against small clips made on the spot by the ffmpeg command, which
 * must therefore be on the search path. Each clip's grey level rises with its frame number, so a
 * decoded picture tells which frame it is. The helpers create the object, open a file and turn the
 * returned array into a picture; the tests set the rate before each read, then cover failed opens,
 * clamping and registration.
 */
#include "platform/engines/movra/VideoFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/engines/tests/EngineClassTesting.h"
#include "platform/win/WinStrings.h"

namespace {

// 64 x 48, 40 frames at 10 a second; frame k is a solid grey of luma 16 + 5k, about 5.82k in RGB.
void MakeVideo(const std::string& path) {
  const std::string command =
      "ffmpeg -nostdin -v error -y -f lavfi -i 'color=c=black:s=64x48:r=10:d=4,format=yuv420p,"
      "geq=lum=16+N*5:cb=128:cr=128' -c:v mpeg4 -q:v 2 " + path;
  ASSERT_EQ(std::system(command.c_str()), 0);
}

// Undoes the grey ramp from the green byte of the pixel at column 32, row 24. One frame adds 5 to
// the luma, which spans 219 steps for 255 in RGB: frame 20 shows about 116, and 116 / 5.82 rounds
// to 20.
int FrameNumberOf(const picra::Picture& picture) {
  const std::uint8_t* centre = picture.bgra.data() + (std::size_t(24) * 64 + 32) * 4;
  return int(std::lround(centre[1] / (5 * 255.0 / 219)));
}

ComPtr<IVideoFile> NewVideoFile() {
  ComPtr<CVideoFile> object;
  EXPECT_EQ(CVideoFile::Create(object), S_OK);
  ComPtr<IVideoFile> file;
  EXPECT_EQ(object.As(&file), S_OK);
  return file;
}

LONG Open(IVideoFile* file, const std::string& path) {
  Bstr name(Utf8ToString(path));
  // Starts at 1, which no test expects, so a call that leaves the result unwritten is not taken
  // for success.
  LONG result = 1;
  EXPECT_EQ(file->OpenFile(name.Get(), &result), S_OK);
  return result;
}

// The frame ReadVideo gives, or nothing when it gives -1 (and then no array).
std::optional<picra::Picture> Read(IVideoFile* file) {
  // A non-null dummy, so the null check below proves that ReadVideo itself clears the pointer on
  // failure.
  SAFEARRAY* array = reinterpret_cast<SAFEARRAY*>(1);
  LONG result = 1;
  EXPECT_EQ(file->ReadVideo(&array, &result), S_OK);
  if (result != 0) {
    EXPECT_EQ(result, -1);
    EXPECT_EQ(array, nullptr);
    return std::nullopt;
  }
  picra::Picture picture;
  EXPECT_TRUE(picra::FromArray(array, &picture));
  SafeArrayDestroy(array);
  return picture;
}

class VideoFileTest : public testing::TestWithParam<const char*> {
 protected:
  audiofixtures::TempDir dir;
};

TEST_P(VideoFileTest, FramesAtTheRateShareOfTheDuration) {
  // ffmpeg picks the container from the output file's extension, so the parameter alone switches
  // between the two.
  const std::string path = dir.File(std::string("shades.") + GetParam());
  MakeVideo(path);
  auto file = NewVideoFile();
  ASSERT_EQ(Open(file.Get(), path), 0);
  // Over 4 seconds, rate 7373 is 0.295 s, or 2.95 frames, hence frame 3. The rates also go down
  // again, so a reader that could only move forward would fail.
  const struct {
    LONG rate;
    int frame;
  } cases[] = {{0, 0}, {50000, 20}, {7373, 3}, {25000, 10}, {0, 0}};
  for (const auto& c : cases) {
    ASSERT_EQ(file->put_InterleavingRate(c.rate), S_OK);
    const auto frame = Read(file.Get());
    ASSERT_TRUE(frame) << c.rate;
    EXPECT_EQ(frame->width, 64);
    EXPECT_EQ(frame->height, 48);
    // The first frame must be exact; elsewhere one frame either way is accepted.
    EXPECT_NEAR(FrameNumberOf(*frame), c.frame, c.frame == 0 ? 0 : 1) << c.rate;
    for (std::size_t i = 3; i < frame->bgra.size(); i += 4) ASSERT_EQ(frame->bgra[i], 255);
  }
  // The end of the file gives its last frames.
  ASSERT_EQ(file->put_InterleavingRate(100000), S_OK);
  const auto last = Read(file.Get());
  ASSERT_TRUE(last);
  EXPECT_NEAR(FrameNumberOf(*last), 39, 1);
  EXPECT_EQ(file->CloseFile(), S_OK);
  EXPECT_FALSE(Read(file.Get()));
}

INSTANTIATE_TEST_SUITE_P(Containers, VideoFileTest, testing::Values("avi", "mp4"));

TEST(VideoFileOpen, FilesWithoutReadableVideoFail) {
  audiofixtures::TempDir dir;
  auto file = NewVideoFile();
  std::ofstream(dir.File("notes.avi")) << "not a video at all\n";
  EXPECT_EQ(Open(file.Get(), dir.File("notes.avi")), -1);
  EXPECT_FALSE(Read(file.Get()));
  EXPECT_EQ(Open(file.Get(), dir.File("missing.mp4")), -1);
  const std::string wav = dir.File("tone.wav");
  // A sound file opens as media but has no video stream, so it gives -2 rather than the -1 of an
  // unreadable file.
  ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -f lavfi -i sine=d=0.2 " + wav).c_str()), 0);
  EXPECT_EQ(Open(file.Get(), wav), -2);
}

TEST(VideoFileRate, ClampedToTheDuration) {
  auto file = NewVideoFile();
  LONG rate = -1;
  // Out-of-range values are accepted with S_OK and pulled to the nearest end, even with no file
  // open.
  for (const auto& [set, read] : {std::pair{-5, 0}, std::pair{7373, 7373}, std::pair{250000, 100000}}) {
    ASSERT_EQ(file->put_InterleavingRate(set), S_OK);
    ASSERT_EQ(file->get_InterleavingRate(&rate), S_OK);
    EXPECT_EQ(rate, read);
  }
}

TEST(VideoFileClass, CreatedByClsidAndProgIdUntilRevoked) {
  ExpectCreatedByClsidUntilRevoked(CLSID_VideoFile, IVideoFile::Iid, ZorbVideoFileClassCookie,
                                   u"ZorbMovraLib.VideoFile", [](REFIID iid, void** object) {
                                     return CVideoFile::Instantiate(nullptr, iid, object);
                                   });
}

}  // namespace
