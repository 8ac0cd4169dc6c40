// The skinned forms' indeterminate bar: the process windows' thumbs, its colours from the skin
// data, the caption's grey, Clear and Run, and lengths the gradient cannot divide by.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "kyt-media/SpKytBoundlessSlider.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/Clock.h"
#include "platform/win/WinStrings.h"

namespace {

// Owns the form, which in turn owns every slider made by Add; callers must not delete the sliders
// themselves.
struct SliderForm {
  SliderForm() {
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 100);
    form->HandleNeeded();
  }
  ~SliderForm() { delete form; }
  TspKytBoundlessSlider* Add(int Width, int Height) {
    auto* slider = new TspKytBoundlessSlider(form);
    slider->SetParent(form);
    slider->SetBounds(0, 0, Width, Height);
    return slider;
  }
  TForm* form;
};

std::unique_ptr<TBitmap> Shot(TWinControl* Control) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(Control->Width(), Control->Height());
  Control->PaintTo(bitmap->Canvas()->Handle(), 0, 0);
  return bitmap;
}

// Both sides of a comparison go through ColorToRGB, so that system colours such as clBtnShadow
// match the pixels they are drawn as.
COLORREF At(TBitmap* Bitmap, int X, int Y) { return ColorToRGB(Bitmap->Canvas()->Pixels(X, Y)); }

// The process windows' setting.
TspKytBoundlessSlider* ProcessSlider(SliderForm& F, int Width) {
  auto* slider = F.Add(Width, 12);
  slider->SetSliderStyle(spblsThumbs);
  // The automatic length is turned off first, so that the 8 set next is the length that is drawn.
  slider->SetAutoThumbLength(false);
  slider->SetThumbLength(8);
  slider->SetThumbCount(5);
  slider->SetInterval(3);
  slider->SetBorderStyle(spbsFlatRect);
  return slider;
}

COLORREF CaptionColour(TWinControl* Control) {
  // The recorder has to exist before the painting, as it gives back the text calls made while it
  // lives. The first call with any text counts, and 0xFFFFFFFF, which is no RGB value, means that
  // no caption was drawn.
  TCanvasRecorder recorder;
  Shot(Control);
  for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
    if (!call.Text.empty()) return call.TextColor;
  return 0xFFFFFFFF;
}

}  // namespace

TEST(SpKytBoundlessSlider, TheProcessWindowsTrainRunsAndRestartsBehindTheLeftEdge) {
  SliderForm f;
  auto* slider = ProcessSlider(f, 100);
  slider->SetColorBack(clWhite);
  slider->SetColorThumb(clRed);
  slider->SetColorThumbEnd(clRed);
  slider->Clear();
  auto shot = Shot(slider);
  // Thumb i covers x from 2 + 9i to 9 + 9i and y from 2 to 9: 8 pixels and a gap of 1. The checks
  // take two opposite corners, the gap to the right and the row below.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(At(shot.get(), 2 + 9 * i, 2), ColorToRGB(clRed)) << i;
    EXPECT_EQ(At(shot.get(), 9 + 9 * i, 9), ColorToRGB(clRed)) << i;
    EXPECT_EQ(At(shot.get(), 10 + 9 * i, 5), ColorToRGB(clWhite)) << i;
    EXPECT_EQ(At(shot.get(), 2 + 9 * i, 10), ColorToRGB(clWhite)) << i;
  }
  EXPECT_EQ(At(shot.get(), 0, 5), ColorToRGB(clBtnShadow));
  TestClock clock(1000);
  // The test clock is set before the run starts, so that the timer is measured by it from its
  // first tick.
  SetClock(&clock);
  slider->SetRun(true);
  // 34 ticks of 30 ms move the train 3 pixels each: after 33 it is at 99, still inside the width
  // of 100, and the 34th takes it to 102 and so to the restart.
  for (int t = 0; t < 34 * 30; t += 10) {
    clock.Advance(10);
    Application->ProcessMessages();
  }
  EXPECT_EQ(slider->Marquee().Position(), -43);  // 102 left the bar: 2 - (8 + 1) * 5
  slider->SetRun(false);
  // The global clock must be given back before `clock` goes out of scope, which happens before the
  // form is destroyed.
  SetClock(nullptr);
}

TEST(SpKytBoundlessSlider, SkinDataGivesTheBackAndThumbColoursButNotTheBorder) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto folder =
      std::filesystem::temp_directory_path() / ("kyt-media-bls-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto ini = folder / "skin.ini";
  {
    std::FILE* file = std::fopen(ini.c_str(), "w");
    // Colours are decimal COLORREF values with red in the lowest byte, so 255 is pure red.
    std::fputs("[SKINCOLORS]\ncWindow=4214800\ncBtnShadow=255\n", file);
    std::fclose(file);
  }
  SliderForm f;
  auto* skin = new TspSkinData(f.form);
  ASSERT_TRUE(skin->LoadFromFile(Utf8ToString(ini.string())));
  auto* slider = ProcessSlider(f, 100);
  slider->SetColorBorder(clBlue);
  slider->SetSkinData(skin);
  slider->Clear();
  auto shot = Shot(slider);
  // The last of the five thumbs ends at x = 2 + 9 × 4 + 7 = 45, so x = 50 shows the background.
  EXPECT_EQ(At(shot.get(), 50, 5), static_cast<COLORREF>(4214800));  // cWindow
  EXPECT_EQ(At(shot.get(), 2, 2), RGB(255, 0, 0));                   // the first row in cBtnShadow
  EXPECT_EQ(At(shot.get(), 0, 5), ColorToRGB(clBlue));
  std::filesystem::remove_all(folder);
}

TEST(SpKytBoundlessSlider, TheCaptionLightsUpAsTheSpotCrossesItsLeftEdge) {
  SliderForm f;
  auto* slider = f.Add(200, 20);
  slider->SetThumbLength(8);
  slider->SetCaption(u"Go");
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas()->Font()->Assign(slider->Font());
  // The left edge of the centred caption, measured with the slider's own font because the text
  // width depends on it.
  const int tx = (200 - measure.Canvas()->TextWidth(u"Go")) / 2;
  EXPECT_EQ(CaptionColour(slider), RGB(0, 0, 0));
  const struct { int position, grey; } cases[] = {{tx + 1, 127}, {tx + 3, 255}, {tx + 9, 0}};
  for (const auto& c : cases) {
    slider->Clear();
    // Clear puts the position at 0 and a tick adds the interval, so an interval equal to the
    // wanted position gets there in one tick.
    slider->SetInterval(c.position);
    slider->Timer1Timer();
    EXPECT_EQ(CaptionColour(slider), RGB(c.grey, c.grey, c.grey)) << c.position - tx;
  }
  slider->Clear();
  EXPECT_EQ(CaptionColour(slider), RGB(0, 0, 0));
}

TEST(SpKytBoundlessSlider, LengthsRunAndClear) {
  SliderForm f;
  auto* slider = f.Add(40, 24);
  slider->SetThumbLength(60);
  // Limited to the width of 40 less 2.
  EXPECT_EQ(slider->ThumbLength(), 38);
  slider->SetSliderStyle(spblsThumbs);
  EXPECT_EQ(slider->ThumbLength(), 10);
  slider->SetRun(true);
  slider->Clear();
  // Clear halts the timer and resets the position but leaves the Run property as it was.
  EXPECT_TRUE(slider->Run());
  EXPECT_FALSE(slider->m_Timer->Enabled());
  EXPECT_EQ(slider->Marquee().Position(), 0);
  // Lengths the fade cannot divide by draw no spot or thumb.
  slider->SetSliderStyle(spblsGradient);
  slider->SetColorBack(clWhite);
  slider->SetColorThumb(clRed);
  // Every pixel between the side borders must keep the background colour, after a tick that would
  // have moved a spot.
  for (int length : {2, 3, 0, -5}) {
    slider->SetThumbLength(length);
    slider->Timer1Timer();
    auto shot = Shot(slider);
    for (int x = 1; x < 39; ++x)
      ASSERT_EQ(At(shot.get(), x, 12), ColorToRGB(clWhite)) << length << " " << x;
  }
  slider->SetSliderStyle(spblsThumbs);
  slider->SetHeight(4);
  slider->SetAutoThumbLength(false);
  slider->SetThumbLength(6);
  // No check follows: thumbs longer than the bar is high only have to be painted without failing.
  Shot(slider);
}
