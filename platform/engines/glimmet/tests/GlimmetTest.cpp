/*
 * Checks the level calculation on generated sine arrays and then both controls by the pixels they
 * paint. The control tests place a control on a shown form, pump messages so that painting
 * happens, and grab its picture. A picture of nothing but background stands for silence or a
 * stopped animation.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "interfaces/ZorbGlimmet.h"
#include "platform/engines/glimmet/AudioLevels.h"
#include "platform/engines/tamsel3/ByteArrays.h"
#include "platform/engines/tamsel3/tests/AudioFixtures.h"
#include "platform/vcl/Vcl.h"
#include "platform/vcl/VclTesting.h"

namespace {

using audiofixtures::Format;
using audiofixtures::MakeArray;
using audiofixtures::SinePcm;

tamsel3::PcmFormat FloatFormat() {
  auto format = Format(48000, 2, 32);
  format.kind = tamsel3::SampleKind::Float;
  return format;
}

std::vector<uint8_t> SineArray(const tamsel3::PcmFormat& format, double level) {
  return MakeArray(format, SinePcm(format, 4410, 1000.0, level));
}

TEST(PeakLevels, FollowTheLoudestSampleInEveryFormat) {
  const struct {
    tamsel3::PcmFormat format;
    double level;
  } cases[] = {
      {Format(44100, 2, 16), 1.0}, {Format(44100, 2, 16), 0.5}, {Format(48000, 1, 16), 0.25},
      {Format(22050, 2, 8), 0.5},  {Format(96000, 2, 24), 0.5}, {Format(44100, 2, 32), 0.75},
      {FloatFormat(), 0.5},
  };
  for (const auto& c : cases) {
    const auto levels = glimmet::PeakLevels(SineArray(c.format, c.level), 16);
    ASSERT_EQ(levels.size(), 16u);
    // Every stretch must reach the level, not just the loudest one. The tolerance leaves room for
    // 8-bit samples, whose steps of 1/128 are about 0.008.
    for (double level : levels) EXPECT_NEAR(level, c.level, 0.02) << c.format.bitsPerSample << " bits";
  }
}

TEST(PeakLevels, LoudnessPerStretchOfFrames) {
  const auto format = Format(44100, 2, 16);
  auto pcm = SinePcm(format, 1600, 1000.0, 0.0);  // silence, then a loud second half
  const auto loud = SinePcm(format, 1600, 1000.0, 1.0);
  // Both buffers have the same format and length, so the halves line up and the sound starts
  // exactly where level 2 of 4 begins.
  std::copy(loud.begin() + loud.size() / 2, loud.end(), pcm.begin() + pcm.size() / 2);
  const auto levels = glimmet::PeakLevels(MakeArray(format, pcm), 4);
  EXPECT_EQ(levels[0], 0.0);
  EXPECT_EQ(levels[1], 0.0);
  EXPECT_GT(levels[2], 0.9);
  EXPECT_GT(levels[3], 0.9);
}

TEST(PeakLevels, UnusableArraysGiveSilence) {
  auto zeroChannels = SineArray(Format(44100, 2, 16), 1.0);
  // Clears the channel count in the header, which leaves the samples without a usable frame size.
  zeroChannels[2] = zeroChannels[3] = 0;
  const std::vector<uint8_t> headerOnly = MakeArray(Format(44100, 2, 16), {});
  const std::vector<uint8_t> cases[] = {{}, {1, 2, 3}, zeroChannels, headerOnly};
  // The requested number of levels comes back even for unusable input, so callers can index the
  // result without checking it.
  for (const auto& bytes : cases) EXPECT_EQ(glimmet::PeakLevels(bytes, 8), std::vector<double>(8, 0.0));
}

// The control's picture as colours, row by row.
std::vector<COLORREF> Picture(TControl* control) {
  // The grabbed bitmap belongs to the caller, and the pointer deletes it on return.
  std::unique_ptr<TBitmap> grab(GrabControl(control));
  std::vector<COLORREF> pixels;
  for (int y = 0; y < control->Height(); ++y)
    for (int x = 0; x < control->Width(); ++x)
      pixels.push_back(static_cast<COLORREF>(grab->Canvas()->Pixels(x, y)));
  return pixels;
}

bool OnlyBackground(const std::vector<COLORREF>& picture) {
  return std::all_of(picture.begin(), picture.end(), [](COLORREF c) { return c == ColorToRGB(clBlack); });
}

// The controls are created with the form as owner, so destroying the form after a test frees them
// too.
class GlimmetForm : public ::testing::Test {
 protected:
  void SetUp() override {
    InitVclTesting();
    form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 200, 100);
  }
  template <typename Control>
  Control* Place() {
    auto* control = new Control(form.get());
    control->SetParent(form.get());
    control->SetBounds(0, 0, 160, 60);
    // The form is shown and its messages handled before the control is returned, so a test can
    // grab a picture straight away.
    form->Show();
    Application->ProcessMessages();
    return control;
  }
  std::unique_ptr<TForm> form;
};

TEST_F(GlimmetForm, Type2DrawsBarsOfTheSamplesAndClearsThemOnNull) {
  auto* bars = Place<TGlimmet3Type2>();
  EXPECT_TRUE(OnlyBackground(Picture(bars)));

  const auto sine = SineArray(Format(44100, 2, 16), 0.5);
  SAFEARRAY* array = tamsel3::NewByteArray(sine);
  bars->SendAudioArray(array);
  // The array is gone before the control repaints, which works because the control keeps only the
  // levels.
  SafeArrayDestroy(array);
  Application->ProcessMessages();
  std::unique_ptr<TBitmap> grab(GrabControl(bars));
  for (int bar = 0; bar < 16; ++bar) {
    // Each bar has 10 columns including its gap, so this column lies well inside the bar.
    const int x = bar * 10 + 4;  // 160 pixels, 16 bars
    EXPECT_EQ(static_cast<COLORREF>(grab->Canvas()->Pixels(x, 59)), ColorToRGB(clLime)) << bar;
    // Level 0.5 of 60 rows gives a bar about 30 high, starting near row 30. Rows 35 and 25 lie
    // five rows to either side, beyond what the level's tolerance could shift.
    EXPECT_EQ(static_cast<COLORREF>(grab->Canvas()->Pixels(x, 35)), ColorToRGB(clLime)) << bar;
    EXPECT_EQ(static_cast<COLORREF>(grab->Canvas()->Pixels(x, 25)), ColorToRGB(clBlack)) << bar;
  }

  bars->SendAudioArray(nullptr);
  Application->ProcessMessages();
  EXPECT_TRUE(OnlyBackground(Picture(bars)));
}

TEST_F(GlimmetForm, TimerFramesAnimateWhileStarted) {
  auto* animation = Place<TGlimmet>();
  EXPECT_EQ(animation->IsStarted(), VARIANT_FALSE);
  EXPECT_TRUE(OnlyBackground(Picture(animation)));

  animation->Start();
  EXPECT_EQ(animation->IsStarted(), VARIANT_TRUE);
  Application->ProcessMessages();
  const auto first = Picture(animation);
  // The wave never falls to zero, so bars must show before the first timer tick.
  EXPECT_FALSE(OnlyBackground(first));
  // The next timer frame; the bound only stops a hang.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto later = first;
  // Timer ticks arrive as messages, so the loop has to pump them as well as wait.
  while (later == first && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Application->ProcessMessages();
    later = Picture(animation);
  }
  EXPECT_NE(later, first);

  animation->Stop();
  EXPECT_EQ(animation->IsStarted(), VARIANT_FALSE);
  Application->ProcessMessages();
  EXPECT_TRUE(OnlyBackground(Picture(animation)));
}

}  // namespace
