// The marquee on its own (motion, caption grey, painters, extreme values) and the boundless
// slider on an offscreen form: timer on the test clock, pixels of spots, thumbs and border at
// computed places, recorded text and theme calls, skin colours.

#include <climits>
#include <memory>
#include <vector>

#include "kyt/Kytboundlessslider.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

// The process windows' slider: 100 × 12, thumbs 8 long, 5 of them, 3 pixels a tick.
TKytBoundlessSlider* ProcessSlider(ControlForm& f) {
  auto* s = f.Add<TKytBoundlessSlider>(10, 10, 100, 12);
  s->SetSliderStyle(bsThumbs);
  // Automatic length follows the height and would give (12 - 4) / 2 = 4 here, so it has to be off
  // for the 8 to hold.
  s->SetAutoThumbLength(false);
  s->SetThumbLength(8);
  s->SetThumbCount(5);
  s->SetInterval(3);
  s->SetBorderStyle(sFlatRect);
  return s;
}

}  // namespace

TEST(KytMarquee, TheTrainOfTheProcessWindowsRestartsBehindTheLeftEdge) {
  // The gap between two thumbs comes from the bar height: 12 gives 1 and 34 gives 3, which fits a
  // tenth cut to an integer. Height 0 still leaves 1 pixel, so neighbouring thumbs stay apart. The
  // step from thumb to thumb is then 8 + 1 = 9.
  EXPECT_EQ(TKytMarquee::Gap(12), 1);
  EXPECT_EQ(TKytMarquee::Gap(34), 3);
  EXPECT_EQ(TKytMarquee::Gap(0), 1);
  TKytMarquee m;
  std::vector<int> positions;
  // Tick adds the interval to the position and recomputes the pieces. Thirty-four ticks of 3 give
  // 102, the first sum beyond the width of 100; the tick before it ends at 99 and stays there.
  for (int i = 0; i < 34; ++i) {
    m.Tick(bsThumbs, 3, 8, 5, 100, 12);
    positions.push_back(m.Position());
  }
  EXPECT_EQ(positions[32], 99);
  // 102 passes the right edge: the pieces show 102, the position restarts at 2 - 9 * 5.
  EXPECT_EQ(positions[33], -43);
  // The pieces belong to the 102 of the same tick, not to the restarted position: the left is 102
  // - 8 = 94, and the wrap piece lies one bar width further left, from 94 - 100 = -6 to 102 - 100
  // = 2.
  EXPECT_EQ(m.ThumbLeft(), 94);
  EXPECT_EQ(m.WrapLeft(), -6);
  EXPECT_EQ(m.WrapRight(), 2);
  m.Tick(bsThumbs, 3, 8, 5, 100, 12);
  EXPECT_EQ(m.Position(), -40);
}

TEST(KytMarquee, TheGradientSpotWrapsSeamlessly) {
  TKytMarquee m;
  EXPECT_TRUE(m.Shown());
  // One marquee runs through the rows, so a new row changes the start of those below it. Past the
  // right edge the wrap piece is the thumb moved left by the width, 120 - 100 = 20 for its right
  // end. With the position inside the bar it is parked at -30 .. 0, as the last row shows, where
  // 30 - 100 would give -70.
  const struct {
    int interval;  // one tick from the position before
    int position, thumbLeft, wrapLeft, wrapRight;
  } steps[] = {
      {100, 100, 70, -30, 0},   // inside: the wrap piece out of sight
      {20, 120, 90, -10, 20},   // past the right edge: re-enters at the left
      {11, 30, 101, 1, 31},     // 131 > 100 + 30: continues where its wrap piece was
      {0, 30, 0, -30, 0},
  };
  for (const auto& s : steps) {
    m.Tick(bsGradient, s.interval, 30, 3, 100, 20);
    EXPECT_EQ(m.Position(), s.position) << s.interval;
    EXPECT_EQ(m.ThumbLeft(), s.thumbLeft) << s.interval;
    EXPECT_EQ(m.WrapLeft(), s.wrapLeft) << s.interval;
    EXPECT_EQ(m.WrapRight(), s.wrapRight) << s.interval;
  }
  m.Clear();
  EXPECT_FALSE(m.Shown());
  EXPECT_EQ(m.Position(), 0);
}

TEST(KytMarquee, TheCaptionGreyRisesToWhiteAsTheSpotsMiddleCrossesItsLeftEdge) {
  // Thumb length 10, caption at x 50: f = (left + 11 - 50) / 10 while left < 50 < left + 11.
  const struct {
    int position;  // the thumb's right edge; its left is 10 less
    int grey;
  } cases[] = {
      {49, 0},    // left 39: 50 = left + 11, not covered
      {50, 51},   // f 0.1
      {52, 153},  // f 0.3
      {54, 255},  // f 0.5: (1 - 0.5) * 510
      {57, 101},  // f 0.8: (1 - 0.8) is a hair below 0.2 in doubles
      {59, 0},    // f 1.0
      {60, 0},    // left 50: not covered
  };
  for (const auto& c : cases) {
    TKytMarquee m;
    m.Tick(bsGradient, c.position, 10, 1, 1000, 20);
    EXPECT_EQ(m.CaptionGrey(50, 10), c.grey) << c.position;
  }
  // The wrap piece counts when the thumb does not cover the caption.
  TKytMarquee wrapped;
  // The thumb itself is at 102 .. 112 and misses the caption at 8; the wrap piece gives f = (2 +
  // 11 - 8) / 10 = 0.5, hence full white.
  wrapped.Tick(bsGradient, 112, 10, 1, 100, 20);  // wrap piece 2 .. 12
  EXPECT_EQ(wrapped.CaptionGrey(8, 10), 255);
  // Black once cleared, and while the length is 0 or less.
  wrapped.Clear();
  EXPECT_EQ(wrapped.CaptionGrey(8, 10), 0);
  TKytMarquee none;
  none.Tick(bsGradient, 5, -4, 1, 100, 20);
  EXPECT_EQ(none.CaptionGrey(7, -4), 0);
  EXPECT_EQ(none.CaptionGrey(7, 0), 0);
}

TEST(KytMarquee, ExtremeLengthsCountsAndIntervalsSaturateAndDrawOnlyWhatShows) {
  TKytMarquee m;
  m.Tick(bsThumbs, INT_MAX, INT_MAX, INT_MAX, 100, INT_MAX);
  EXPECT_EQ(m.Position(), INT_MIN);  // 2 - (INT_MAX + gap) * INT_MAX saturates
  m.Tick(bsThumbs, INT_MIN, 8, 5, 100, 12);
  EXPECT_EQ(m.Position(), INT_MIN);
  // From INT_MIN a step of INT_MAX gives -1, and -1 - INT_MIN is exactly INT_MAX. Negating INT_MIN
  // first would overflow an int, so the way this is calculated matters.
  m.Tick(bsGradient, INT_MAX, INT_MIN, 1, 100, 12);
  EXPECT_EQ(m.ThumbLeft(), INT_MAX);
  TKytMarquee far;
  far.Tick(bsThumbs, 3, 8, INT_MAX, 100, 12);
  auto bitmap = Filled(100, 12, clWhite);
  // A train of two billion thumbs draws only the eleven that reach into the bar.
  TCanvasRecorder recorder;
  far.DrawThumbs(bitmap->Canvas(), clBlack, clBlack, 8, INT_MAX, 100, 12);
  // The drawing has to pass over the thumbs beyond the width, or its loop would run two billion
  // times. A thumb is filled row by row, rows 2 to 9 of the 12, which makes 8 calls for each of
  // the eleven.
  EXPECT_EQ(recorder.Named("ExtTextOutW").size(), 11u * 8);
  recorder.Clear();
  // None of the four calls may reach the canvas: spot lengths of 3 and -5 leave no columns, a bar
  // height of 4 leaves no row once two are kept free above and below, and the last block has no
  // length.
  TKytMarquee::DrawSpot(bitmap->Canvas(), clBlack, clBlack, 0, 3, 12);
  TKytMarquee::DrawSpot(bitmap->Canvas(), clBlack, clBlack, 0, -5, 12);
  TKytMarquee::DrawBlock(bitmap->Canvas(), clBlack, clBlack, 0, 8, 4);
  TKytMarquee::DrawBlock(bitmap->Canvas(), clBlack, clBlack, 0, 0, 12);
  EXPECT_TRUE(recorder.Calls().empty());
}

TEST(KytBoundlessSlider, ProcessWindowThumbsAreEightWideNinePixelsApartOnRowsTwoToNine) {
  ControlForm f;
  auto* s = ProcessSlider(f);
  s->SetColorThumb(clRed);
  s->SetColorThumbEnd(clRed);
  s->SetColorBack(clWhite);
  // Clear puts the train at position 0, where the first thumb starts at column 2. Plain thumbs are
  // still painted after Clear, unlike the themed chunk, which disappears with it.
  s->Clear();
  auto shot = Shot(s);
  for (int i = 0; i < 5; ++i) {
    const int left = 2 + i * 9;
    EXPECT_EQ(At(shot.get(), left, 2), Rgb(clRed)) << i;
    EXPECT_EQ(At(shot.get(), left + 7, 9), Rgb(clRed)) << i;
    EXPECT_EQ(At(shot.get(), left + 8, 5), Rgb(clWhite)) << i;
    EXPECT_EQ(At(shot.get(), left, 1), Rgb(clWhite)) << i;
    EXPECT_EQ(At(shot.get(), left, 10), Rgb(clWhite)) << i;
  }
  EXPECT_EQ(At(shot.get(), 1, 5), Rgb(clWhite));
  EXPECT_EQ(At(shot.get(), 0, 5), Rgb(clBtnShadow));  // the flat border in ColorBorder
}

TEST(KytBoundlessSlider, ThumbsFadeDownwardsAndTheSpotSymmetricallyFromItsCentre) {
  ControlForm f;
  auto* s = f.Add<TKytBoundlessSlider>(10, 10, 100, 24);
  s->SetBorderStyle(sFlatRect);
  s->SetColorBack(clWhite);
  s->SetColorThumb(static_cast<TColor>(RGB(0, 0, 0)));
  s->SetColorThumbEnd(static_cast<TColor>(RGB(200, 100, 40)));
  // Spot: length 10, at rest at the left edge: n 4, centre 0 + 1 + 4, columns 2 .. 8.
  s->SetThumbLength(10);
  auto shot = Shot(s);
  EXPECT_EQ(At(shot.get(), 5, 10), static_cast<TColor>(RGB(0, 0, 0)));
  for (int i = 1; i < 4; ++i) {
    const TColor expected = static_cast<TColor>(RGB(200 * i / 4, 100 * i / 4, 40 * i / 4));
    EXPECT_EQ(At(shot.get(), 5 - i, 10), expected) << i;
    EXPECT_EQ(At(shot.get(), 5 + i, 10), expected) << i;
    EXPECT_EQ(At(shot.get(), 5 + i, 1), expected) << i;
    EXPECT_EQ(At(shot.get(), 5 + i, 22), expected) << i;
  }
  EXPECT_EQ(At(shot.get(), 9, 10), Rgb(clWhite));
  // Thumbs: rows 2 .. 21 move by a twentieth each.
  s->SetSliderStyle(bsThumbs);  // automatic length (24 - 4) / 2 = 10
  EXPECT_EQ(s->ThumbLength(), 10);
  shot = Shot(s);
  for (int k : {0, 5, 19}) {
    const TColor expected = static_cast<TColor>(RGB(200 * k / 20, 100 * k / 20, 40 * k / 20));
    EXPECT_EQ(At(shot.get(), 2, 2 + k), expected) << k;
    EXPECT_EQ(At(shot.get(), 11, 2 + k), expected) << k;
  }
}

TEST(KytBoundlessSlider, ShortSpotsDrawNothing) {
  for (int length : {2, 3}) {
    ControlForm f;
    auto* s = f.Add<TKytBoundlessSlider>(10, 10, 100, 20);
    s->SetColorBack(clWhite);
    s->SetColorThumb(clRed);
    s->SetThumbLength(length);
    auto shot = Shot(s);
    for (int x = 1; x < 8; ++x) EXPECT_EQ(At(shot.get(), x, 10), Rgb(clWhite)) << length << " " << x;
  }
}

TEST(KytBoundlessSlider, LengthsFollowTheWidthAndTheHeight) {
  ControlForm f;
  auto* s = f.Add<TKytBoundlessSlider>(10, 10, 20, 24);
  s->SetThumbLength(50);
  EXPECT_EQ(s->ThumbLength(), 18);
  s->SetThumbLength(-7);  // only the upper limit is checked
  EXPECT_EQ(s->ThumbLength(), -7);
  s->SetSliderStyle(bsThumbs);
  EXPECT_EQ(s->ThumbLength(), 10);
  s->SetHeight(40);
  EXPECT_EQ(s->ThumbLength(), 18);
  s->SetHeight(3);
  // (3 - 4) / 2 is cut towards zero in C++, so the length is 0 and not -1.
  EXPECT_EQ(s->ThumbLength(), 0);
  Shot(s);  // and draws nothing
  s->SetAutoThumbLength(false);
  s->SetHeight(30);
  // With the automatic length off, the last computed value stays; otherwise a height of 30 would
  // give (30 - 4) / 2 = 13.
  EXPECT_EQ(s->ThumbLength(), 0);
}

TEST(KytBoundlessSlider, RunTicksEvery30MillisecondsAndClearStopsAtTheStart) {
  Clocked time;
  ControlForm f;
  auto* s = f.Add<TKytBoundlessSlider>(10, 10, 200, 20);
  s->SetInterval(5);
  s->SetRun(true);
  time.Run(90);
  EXPECT_EQ(s->Marquee().Position(), 15);
  s->Clear();
  // Clear stops the timer but leaves Run true. SetRun(true) afterwards must therefore restart the
  // timer although the property does not change; an early return on an equal value would leave the
  // slider standing.
  EXPECT_TRUE(s->Run());
  EXPECT_FALSE(s->m_Timer->Enabled());
  EXPECT_FALSE(s->Marquee().Shown());
  time.Run(90);
  EXPECT_EQ(s->Marquee().Position(), 0);
  s->SetRun(true);
  time.Run(30);
  EXPECT_EQ(s->Marquee().Position(), 5);
  EXPECT_TRUE(s->Marquee().Shown());
  s->SetRun(false);
  time.Run(60);
  EXPECT_EQ(s->Marquee().Position(), 5);
}

TEST(KytBoundlessSlider, TheCaptionIsCentredInTheGreyOfTheSpotAndClippedWhenWide) {
  ControlForm f;
  auto* s = f.Add<TKytBoundlessSlider>(10, 10, 120, 20);
  s->SetThumbLength(10);
  s->SetCaption(u"Wait");
  const TSize size = TextSize(s->Font(), u"Wait");
  const int tx = (120 - size.cx) / 2, ty = (20 - size.cy) / 2;
  // Repaints the slider under a fresh recorder and returns the first text output that carries
  // characters. Coloured fills go through ExtTextOutW as well, with empty text, so they are
  // skipped. Without a caption call an empty record comes back, and the assertion on its text ends
  // the test.
  auto caption = [&] {
    TCanvasRecorder recorder;
    Shot(s);
    for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
      if (!call.Text.empty()) return call;
    return TRecordedCall{};
  };
  TRecordedCall call = caption();
  ASSERT_EQ(call.Text, u"Wait");
  EXPECT_EQ(call.Args[0], tx);
  EXPECT_EQ(call.Args[1], ty);
  EXPECT_EQ(call.TextColor, RGB(0, 0, 0));
  Clocked time;
  s->SetInterval(tx + 4);  // thumb left tx - 6: f = 0.5
  s->SetRun(true);
  time.Run(30);
  s->SetRun(false);
  EXPECT_EQ(caption().TextColor, RGB(255, 255, 255));
  s->Clear();
  EXPECT_EQ(caption().TextColor, RGB(0, 0, 0));
  // Wider than the bar: starts left of it.
  s->SetCaption(u"A caption far wider than the bar itself");
  EXPECT_LT(caption().Args[0], 0);
}

TEST(KytBoundlessSlider, WithoutAParentNothingIsPainted) {
  ControlForm f;
  // The form is the owner but not the parent, so the control has no window to paint on; the
  // setters and Clear must get by without a canvas.
  auto* s = new TKytBoundlessSlider(f.form);
  TCanvasRecorder recorder;
  s->SetCaption(u"x");
  s->SetThumbLength(4);
  s->Clear();
  EXPECT_TRUE(recorder.Calls().empty());
}

TEST(KytBoundlessSlider, TheSunkenBorderAndTheRoundRegion) {
  ControlForm f;
  auto* s = f.Add<TKytBoundlessSlider>(10, 10, 60, 20);
  s->SetColorBack(clWhite);
  auto shot = Shot(s);
  EXPECT_EQ(At(shot.get(), 30, 0), Rgb(clBtnShadow));
  EXPECT_EQ(At(shot.get(), 0, 10), Rgb(clBtnShadow));
  EXPECT_EQ(At(shot.get(), 30, 19), Rgb(clBtnHighlight));
  EXPECT_EQ(At(shot.get(), 59, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(At(shot.get(), 30, 10), Rgb(clWhite));
  s->SetBorderStyle(sFlatRoundRect);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into an existing region, which is why an empty one is created first and
  // deleted at the end. RGN_ERROR is its answer for a window without a region.
  EXPECT_NE(GetWindowRgn(s->Handle(), region), RGN_ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 30, 10));
  s->SetBorderStyle(sFlatRect);
  EXPECT_EQ(GetWindowRgn(s->Handle(), region), RGN_ERROR);
  DeleteObject(region);
}

TEST(KytBoundlessSlider, ThemedItDrawsTheBarTheChunkAndTheCaption) {
  ControlForm f(true);
  f.Theme();
  auto* s = f.Add<TKytBoundlessSlider>(10, 10, 100, 20);
  s->SetThumbLength(30);
  s->SetCaption(u"Busy");
  s->SetSkinContainer(f.container);
  Clocked time;
  s->SetInterval(95);
  s->SetRun(true);
  time.Run(30);
  s->SetRun(false);
  f.recorder->ClearCalls();
  Shot(s);
  std::vector<UxThemeCall> drawn;
  for (const UxThemeCall& call : f.recorder->Calls())
    if (call.function == "DrawThemeBackground" || call.function == "DrawThemeText") drawn.push_back(call);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].part, 1);
  EXPECT_EQ(Rect(drawn[0].rect.left, drawn[0].rect.top, drawn[0].rect.right, drawn[0].rect.bottom),
            Rect(0, 0, 100, 20));
  EXPECT_EQ(drawn[1].part, 3);  // 65 .. 95, limited to 99 only past it
  EXPECT_EQ(Rect(drawn[1].rect.left, drawn[1].rect.top, drawn[1].rect.right, drawn[1].rect.bottom),
            Rect(65, 1, 95, 19));
  EXPECT_EQ(drawn[2].function, "DrawThemeText");
  EXPECT_EQ(drawn[2].text, u"Busy");
  EXPECT_EQ(drawn[2].part, 3);
  const TSize size = TextSize(s->Font(), u"Busy");
  // This centring halves the text width on its own, unlike the (width - text) / 2 of the plain
  // look: a text 21 wide would start at 50 - 10 = 40 here and at 39 there.
  EXPECT_EQ(drawn[2].rect.left, 50 - size.cx / 2);
  EXPECT_EQ(drawn[2].rect.top, 10 - size.cy / 2);
  s->SetInterval(10);
  s->SetRun(true);
  time.Run(30);  // 105 - 30 .. 105 is limited to 99
  s->SetRun(false);
  f.recorder->ClearCalls();
  Shot(s);
  for (const UxThemeCall& call : f.recorder->Calls())
    if (call.function == "DrawThemeBackground" && call.part == 3) {
      // This also rules out a second chunk re-entering at the left: at position 105 it would end
      // at 5, not 99.
      EXPECT_EQ(call.rect.right, 99);
    }
  s->Clear();  // no chunk once cleared
  f.recorder->ClearCalls();
  Shot(s);
  EXPECT_EQ(f.recorder->Count("DrawThemeBackground"), 1);
}

TEST(KytBoundlessSlider, ASkinElementsFourColoursBecomeItsColours) {
  ControlForm f;
  f.Skin(ColorElement("TKytBoundlessSlider", {0x000011, 0x000022, 0x000033, 0x000044}));
  auto* s = f.Add<TKytBoundlessSlider>(10, 10, 100, 20);
  s->SetSkinContainer(f.container);
  ASSERT_NE(s->Element(), nullptr);
  EXPECT_EQ(s->ColorBorder(), 0x000011);
  EXPECT_EQ(s->ColorBack(), 0x000022);
  EXPECT_EQ(s->ColorThumb(), 0x000033);
  EXPECT_EQ(s->ColorThumbEnd(), 0x000044);
  auto shot = Shot(s);
  EXPECT_EQ(At(shot.get(), 50, 10), static_cast<TColor>(0x000022));
  // The colours were taken over into the properties, so they outlast the element; unbinding does
  // not bring the earlier ones back.
  s->SetSkinContainer(nullptr);
  EXPECT_EQ(s->Element(), nullptr);
  EXPECT_EQ(s->ColorBack(), 0x000022);
}
