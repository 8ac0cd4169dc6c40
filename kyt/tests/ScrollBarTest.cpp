// Both scroll bars on an offscreen form: geometry, the mouse and the wheel through the injectors
// on a test clock, and the three looks by pixels at computed points and by recorded theme calls.

#include <memory>
#include <string>
#include <vector>

#include "kyt/Kythscrollbar.h"
#include "kyt/Kytvscrollbar.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/Clock.h"

using namespace kyttest;

namespace {

// A bar of either axis placed on the form Long pixels long and 17 thick; points are given along
// and across it.
struct Bar {
  // Declared before the bar, so the form stands when the constructor body adds the bar to it.
  ControlForm f;
  TKytScrollBar* bar;
  bool horizontal;
  std::vector<int> changes;  // Value at every OnChange

  // The length goes to the width of a horizontal bar and to the height of a vertical one; the
  // thickness is 17 either way, so the same numbers serve a test on both axes.
  Bar(bool Horizontal, int Long, bool Themed = false) : f(Themed), horizontal(Horizontal) {
    if (Horizontal)
      bar = f.Add<TKytHScrollBar>(10, 10, Long, 17);
    else
      bar = f.Add<TKytVScrollBar>(10, 10, 17, Long);
    // The handler keeps a pointer to this object, so a Bar must stay where it was built and not be
    // copied. Values set before a test's real subject land in the list too; such tests clear it
    // first.
    bar->OnChange = [this](TObject*) { changes.push_back(bar->Value()); };
  }
  // X and Y swap the pair for a vertical bar: Down(190) presses at (190, 8) on a horizontal bar
  // and at (8, 190) on a vertical one.
  int X(int along, int across) const { return horizontal ? along : across; }
  int Y(int along, int across) const { return horizontal ? across : along; }
  // The 8 across is the middle line of the 17-pixel thickness, and still lies inside a skinned bar
  // 12 pixels thick.
  void Down(int along) { InjectMouse(bar, TestMouse::Down, X(along, 8), Y(along, 8)); }
  void Move(int along) { InjectMouse(bar, TestMouse::Move, X(along, 8), Y(along, 8)); }
  void Up(int along) { InjectMouse(bar, TestMouse::Up, X(along, 8), Y(along, 8)); }
  // Far outside the window: as the captured bar receives it.
  void MoveOutside(int along) { bar->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(X(along, 8), Y(along, 8))); }
  TColor Pixel(const TBitmap& shot, int along, int across) const {
    return At(const_cast<TBitmap*>(&shot), X(along, across), Y(along, across));
  }
};

}  // namespace

// With arrows of 17, the thumb is (length - 34) * size / 100 cut down to a whole number, but at
// least 7; its offset is the free travel scaled by (value - min) / (max - min) and rounded. In the
// last case the travel is 200 - 34 - 83 = 83, and half of it, 41.5, gives 42. That range is wider
// than an int, so the differences need wider arithmetic.
TEST(KytScrollBar, GeometryOfTheThumbOnBothAxes) {
  const struct Case {
    int length, thumbSize, min, max, value;
    // The offset counts from the end of the first arrow, not from the edge of the bar.
    int thumb, offset;
    bool exists;
  } cases[] = {
      {200, 10, 0, 100, 0, 16, 0, true},       // (200 - 34) * 10 / 100 = 16
      {200, 10, 0, 100, 100, 16, 150, true},   // travel 200 - 34 - 16
      {200, 10, 0, 100, 1, 16, 2, true},       // MulDiv(150, 1, 100) = 1.5 rounds away from zero
      {200, 0, 0, 100, 50, 7, 80, true},       // the minimum 7; MulDiv(159, 50, 100) = 79.5
      {200, 10, 5, 5, 5, 16, 0, true},         // equal bounds: offset 0
      {200, 101, 0, 100, 0, 167, 0, false},    // longer than the track
      {41, 10, 0, 100, 0, 7, 0, false},        // 2B + T = 41: no thumb
      {42, 10, 0, 100, 100, 7, 1, true},
      {200, 50, -2147483647 - 1, 2147483647, 0, 83, 42, true},  // the whole int range
  };
  for (bool horizontal : {true, false}) {
    for (const Case& c : cases) {
      Bar b(horizontal, c.length);
      b.bar->SetThumbSize(c.thumbSize);
      // Bounds limit one another and the value is clamped to them, so the value goes in last.
      b.bar->SetMax(c.max);
      b.bar->SetMin(c.min);
      b.bar->SetValue(c.value);
      // The length is reported even where no thumb exists: size 101 gives 166 * 101 / 100 = 167,
      // one more than the 166-pixel track.
      EXPECT_EQ(b.bar->GetThumbSizePix(), c.thumb) << horizontal << " " << c.length << " " << c.thumbSize;
      EXPECT_EQ(b.bar->HasThumb(), c.exists) << horizontal << " " << c.length;
      EXPECT_EQ(b.bar->ThumbOffset(), c.offset) << horizontal << " " << c.value;
    }
  }
}

TEST(KytScrollBar, AHeldArrowStepsAtOnceThenAfter500AndEvery50Milliseconds) {
  for (bool horizontal : {true, false}) {
    // Declared before the bar and so destroyed after it, which keeps the test clock in place for
    // the whole life of the bar's repeat timer.
    Clocked time;
    Bar b(horizontal, 200);
    b.bar->SetValue(50);
    // Setting 50 raised OnChange as well; without the clear it would stand in front of the steps.
    b.changes.clear();
    // On a bar of 200 the second arrow covers 183..200.
    b.Down(190);  // the second arrow
    EXPECT_EQ(b.changes, std::vector<int>{51});
    EXPECT_EQ(b.bar->State(), TKytScrollBar::ssSecondHeld);
    time.Run(490);
    EXPECT_EQ(b.changes.size(), 1u);
    // The first repeat falls exactly on 500 ms: 490 passed without one, and these 10 complete the
    // delay.
    time.Run(10);
    EXPECT_EQ(b.changes.size(), 2u);
    // Two intervals of 50 ms bring two more steps, 53 and 54.
    time.Run(100);
    EXPECT_EQ(b.changes, (std::vector<int>{51, 52, 53, 54}));
    b.Up(190);
    // Were the timer still running, 200 ms would bring four more steps.
    time.Run(200);
    EXPECT_EQ(b.changes.size(), 4u);
    EXPECT_EQ(b.bar->State(), TKytScrollBar::ssIdle);
    // The small change is the step of an arrow: one press takes 54 to 44, and the release adds
    // nothing.
    b.bar->SetSmallChange(10);
    b.Down(3);  // the first arrow
    b.Up(3);
    EXPECT_EQ(b.bar->Value(), 44);
  }
}

TEST(KytScrollBar, AThumbLongerThanAnyBarIsNeitherShownNorOverflowsTheHoverTest) {
  Bar b(true, 200);
  b.bar->SetThumbSize(2147483647);
  b.bar->SetValue(50);
  EXPECT_FALSE(b.bar->HasThumb());
  // 166 * 2147483647 / 100 is about 3.56 thousand million, more than an int holds, so the length
  // stops at the largest int.
  EXPECT_EQ(b.bar->GetThumbSizePix(), 2147483647);
  b.Move(100);  // over where the thumb would lie
  // The hover state follows the computed extent and does not ask HasThumb. That extent is a start
  // of at least 17 plus the largest int, a sum that would turn negative in int arithmetic and miss
  // the pointer.
  EXPECT_EQ(b.bar->State(), TKytScrollBar::ssThumbHot);
  b.Down(100);  // no thumb: a press between the arrows only focuses and repaints
  b.Up(100);
  EXPECT_EQ(b.bar->Value(), 50);
}

TEST(KytScrollBar, HoldingTheTrackPagesUntilTheThumbReachesThePointerAndFollowsIt) {
  for (bool horizontal : {true, false}) {
    Clocked time;
    Bar b(horizontal, 200);  // thumb 16, travel 150
    b.bar->SetLargeChange(10);
    // The press pages once straight away: value 10 puts the thumb at offset 15, its far end at 17
    // + 15 + 16 = 48, still short of 120.
    b.Down(120);  // right of the thumb at 17..33
    EXPECT_EQ(b.changes, std::vector<int>{10});
    // Time for eleven repeats, though five are enough. At 50 the far end is 17 + 75 + 16 = 108, at
    // 60 it is 17 + 90 + 16 = 123, past the pointer, so paging stops there.
    time.Run(1000);
    // Stops once the thumb's far end reaches 120: offset 17 + MulDiv(150, v, 100) + 16 >= 120.
    EXPECT_EQ(b.bar->Value(), 60);
    const std::size_t stopped = b.changes.size();
    time.Run(200);
    EXPECT_EQ(b.changes.size(), stopped);
    b.Move(170);  // the target moves on: 168 < 170 at 90, so one more step
    // The 200 ms hold four repeats and all four are needed: 70, 80, 90 and 100. A fresh 500 ms
    // delay after the move would fail here.
    time.Run(200);
    EXPECT_EQ(b.bar->Value(), 100);
    b.Up(170);
    // Release has to switch the timer off even when the last repeats moved nothing.
    EXPECT_FALSE(b.bar->RepeatTimer()->Enabled());
  }
}

TEST(KytScrollBar, DraggingTheThumbMapsThroughMulDivAndClampsAtBothEnds) {
  for (bool horizontal : {true, false}) {
    Bar b(horizontal, 200);  // thumb 16 at 17, travel 150
    // The drag is measured from this press: position 20 with value 0 is the zero point, so a later
    // position p means an offset of p - 20.
    b.Down(20);
    EXPECT_EQ(b.bar->State(), TKytScrollBar::ssThumbDragged);
    b.Move(95);  // offset 75: 50
    EXPECT_EQ(b.bar->Value(), 50);
    b.Move(21);  // offset 1: MulDiv(1, 100, 150) = 0.67 rounds to 1
    EXPECT_EQ(b.bar->Value(), 1);
    // An offset of 480 is far over the travel of 150 and gives Max; the next move, at -320, gives
    // Min.
    b.MoveOutside(500);
    EXPECT_EQ(b.bar->Value(), 100);
    b.MoveOutside(-300);
    EXPECT_EQ(b.bar->Value(), 0);
    b.Up(0);
    // One change for each of the four moves; neither the press nor the release adds one.
    EXPECT_EQ(b.changes, (std::vector<int>{50, 1, 100, 0}));
  }
}

TEST(KytScrollBar, EqualBoundsPutTheThumbAtTheStartAndADragKeepsMin) {
  Bar b(false, 200);
  b.bar->SetMin(7);
  b.bar->SetMax(7);
  // MulDiv answers -1 for a divisor of 0, so an empty range needs its own answer, offset 0, before
  // any scaling.
  EXPECT_EQ(b.bar->ThumbOffset(), 0);
  // The thumb can still be gripped, but 100 pixels of drag over a range of 0 leave the value at 7.
  b.Down(20);
  b.Move(120);
  b.Up(120);
  EXPECT_EQ(b.bar->Value(), 7);
}

// A notch is a delta of 120 and turning forward lowers the value: 360 takes 50 to 47, while half a
// notch, 60, counts as no step.
TEST(KytScrollBar, WheelNotchesMoveByOneAgainstTheDeltaAndAlwaysRaiseOnChange) {
  const struct Case {
    int start, delta, value;
  } cases[] = {{50, 120, 49}, {50, -120, 51}, {50, 60, 50}, {0, 120, 0}, {100, -240, 100}, {50, 360, 47}};
  for (bool horizontal : {true, false}) {
    for (const Case& c : cases) {
      Bar b(horizontal, 200);
      b.bar->SetValue(c.start);
      b.changes.clear();
      InjectWheel(b.bar, b.X(100, 8), b.Y(100, 8), c.delta);
      // Exactly one event per message, whether it moved three steps, none, or was stopped at a
      // bound. SetValue differs: there an unchanged value raises nothing.
      EXPECT_EQ(b.changes, std::vector<int>{c.value}) << horizontal << " " << c.start << " " << c.delta;
    }
  }
}

TEST(KytScrollBar, BoundsMoveTheValueWithOneOnChangeAndAnUnchangedValueRaisesNothing) {
  Bar b(true, 200);
  b.bar->SetValue(50);
  b.changes.clear();
  b.bar->SetValue(50);
  EXPECT_TRUE(b.changes.empty());
  // Max cannot go under Min, so it becomes 0 and pulls the value from 50 down with it.
  b.bar->SetMax(-10);  // below Min: Min
  EXPECT_EQ(b.bar->Max(), 0);
  EXPECT_EQ(b.changes, std::vector<int>{0});
  // Widening the range leaves the value where it is, so no event is added before the next bound
  // moves.
  b.bar->SetMax(100);
  b.bar->SetMin(300);  // above Max: Max
  EXPECT_EQ(b.bar->Min(), 100);
  EXPECT_EQ(b.changes, (std::vector<int>{0, 100}));
  // With both bounds at 100 the clamp gives 100 again, whatever is asked for.
  b.bar->SetValue(-5);
  EXPECT_EQ(b.bar->Value(), 100);
}

TEST(KytScrollBar, OnMouseDownComesBeforeTheStepAndADisabledBarIgnoresPresses) {
  Bar b(true, 200);
  std::vector<std::string> log;
  b.bar->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("down"); };
  // Replaces the handler set by Bar, so the events go to the shared log and their order against
  // OnMouseDown shows.
  b.bar->OnChange = [&](TObject*) { log.push_back("change"); };
  b.Down(190);
  b.Up(190);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "change"}));
  b.bar->SetEnabled(false);
  b.Down(190);
  b.Up(190);
  // The 1 comes from the press made while the bar was enabled; the second press added nothing.
  EXPECT_EQ(b.bar->Value(), 1);
  EXPECT_EQ(b.bar->State(), TKytScrollBar::ssIdle);
}

TEST(KytScrollBar, ACaptureLostWithoutAReleaseEndsTheRepeat) {
  Clocked time;
  Bar b(true, 200);
  b.Down(190);
  b.bar->Perform(WM_CAPTURECHANGED, 0, 0);
  // The message may come twice; the second finds nothing held and must leave the idle state alone.
  b.bar->Perform(WM_CAPTURECHANGED, 0, 0);
  EXPECT_EQ(b.bar->State(), TKytScrollBar::ssIdle);
  time.Run(1000);
  // The one step is that of the press itself; a surviving timer would have added eleven by now.
  EXPECT_EQ(b.bar->Value(), 1);
  // A release that arrives after the capture has gone finds no held part to end.
  b.Up(190);
}

TEST(KytScrollBar, PlainArrowsAreRaisedButtonsWithTriangleGlyphsTurnedByAxis) {
  for (bool horizontal : {true, false}) {
    Bar b(horizontal, 100);
    auto shot = Shot(b.bar);
    // System colours are stored as an index with a flag bit; ColorToRGB turns them into the plain
    // colour a pixel holds.
    const TColor text = static_cast<TColor>(ColorToRGB(clBtnText));
    const TColor highlight = static_cast<TColor>(ColorToRGB(clBtnHighlight));
    const TColor face = static_cast<TColor>(ColorToRGB(clBtnFace));
    // First arrow (0, 0, 17, 17) horizontal: centre (9, 8), point at column 6; vertical: (8, 9).
    const int main = 9, cross = 8;
    // Walks one slanted edge from the base corner (9, 11) over (8, 10) and (7, 9) to the point (6,
    // 8). The pixel one further across must be face, which fixes the edge to the exact pixel.
    for (int i = 0; i <= 3; ++i) {
      EXPECT_EQ(b.Pixel(*shot, main - i, cross + (3 - i)), text) << horizontal << i;  // base at main
      EXPECT_EQ(b.Pixel(*shot, main - i, cross + (3 - i) + 1), face) << horizontal << i;
    }
    // Second arrow (83..100): the point at main, base three back.
    EXPECT_EQ(b.Pixel(*shot, 83 + main, cross), text);
    EXPECT_EQ(b.Pixel(*shot, 83 + main, cross + 1), face);
    EXPECT_EQ(b.Pixel(*shot, 83 + main - 3, cross + 3), text);
    // Raised: the highlight row and column inside the top-left, the shadow edge at the bottom-right.
    EXPECT_EQ(At(shot.get(), 2, 1), highlight);
    // These points are read without swapping axes: the first arrow is the same 17 by 17 square at
    // the top left on both bars.
    EXPECT_EQ(At(shot.get(), 1, 2), highlight);
    EXPECT_EQ(At(shot.get(), 16, 5), static_cast<TColor>(ColorToRGB(clBtnShadow)));
  }
}

TEST(KytScrollBar, APressedArrowUnderTheMouseIsSunkenAndItsGlyphMovesByOne) {
  for (bool horizontal : {true, false}) {
    Bar b(horizontal, 100);
    // Marks the mouse as inside the bar before the press, since the sunken look belongs to a
    // pressed arrow with the mouse over it.
    b.bar->Perform(CM_MOUSEENTER, 0, 0);
    b.Down(3);
    auto shot = Shot(b.bar);
    const TColor text = static_cast<TColor>(ColorToRGB(clBtnText));
    EXPECT_EQ(b.Pixel(*shot, 10, 9), text);  // the base's middle, one further along and across
    EXPECT_EQ(b.Pixel(*shot, 7, 9), text);   // the point
    // Column 6 held the point of the resting glyph; now it must be clear, so the glyph was moved
    // and not drawn twice.
    EXPECT_NE(b.Pixel(*shot, 6, 9), text);
    EXPECT_NE(At(shot.get(), 2, 1), static_cast<TColor>(ColorToRGB(clBtnHighlight)));
    b.Up(3);
  }
}

TEST(KytScrollBar, GradientsRunAcrossTheBar) {
  for (bool horizontal : {true, false}) {
    Bar b(horizontal, 100);
    b.bar->SetBorderStyle(sFlatRect);
    b.bar->SetFaceColor(static_cast<TColor>(RGB(0, 0, 0)));
    b.bar->SetFaceColorEnd(static_cast<TColor>(RGB(170, 0, 0)));
    b.bar->SetGradient(true);
    auto shot = Shot(b.bar);
    // 17 lines across, 10 red a line: line 5 holds 50 (the thumb at 17..24 has the same face).
    EXPECT_EQ(GetRValue(ColorToRGB(b.Pixel(*shot, 20, 5))), 50) << horizontal;
    // Same place along the bar as the check before, ten lines further across. A gradient running
    // along the bar would give both points the same red.
    EXPECT_EQ(GetRValue(ColorToRGB(b.Pixel(*shot, 20, 15))), 150) << horizontal;
  }
}

TEST(KytScrollBar, RoundRectStyleShapesTheWindowAndFramesInTheBorderColour) {
  Bar b(true, 100);
  b.bar->SetBorderColor(clRed);
  b.bar->SetBorderStyle(sFlatRoundRect);
  auto shot = Shot(b.bar);
  EXPECT_EQ(At(shot.get(), 50, 0), clRed);
  EXPECT_EQ(At(shot.get(), 50, 16), clRed);
  // GetWindowRgn copies into a region that already exists, so an empty one is made to receive it.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(b.bar->Handle(), region), RGN_ERROR);
  // The far edges of a GDI region are exclusive, hence 101 by 18 for a bar of 100 by 17.
  HRGN expected = CreateRoundRectRgn(0, 0, 101, 18, 5, 5);
  EXPECT_TRUE(EqualRgn(region, expected));
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  b.bar->SetBorderStyle(sRect3D);
  // RGN_ERROR is the answer for a window without a region: going back to a square style has to
  // take the rounded shape off again.
  EXPECT_EQ(GetWindowRgn(b.bar->Handle(), region), RGN_ERROR);
  DeleteObject(expected);
  DeleteObject(region);
}

namespace {

// A bar element of 18 solid pictures: arrows 14 along, caps 5, middle and track 4, all Thick
// across; picture i in colour 0x10 * (i + 1).
kytskin::ElementSpec BarElement(const std::string& Name, bool Horizontal, int Thick, int Pictures = 18) {
  kytskin::ElementSpec element;
  element.name = Name;
  std::vector<bmp::Pixels> pictures;
  for (int i = 0; i < Pictures; ++i) {
    // The pictures come in three groups of six with the same order inside: two arrows, two caps,
    // middle, track. Picture 14 is index 2 of the third group, a first cap 5 long.
    const int index = i % 6;
    const int along = index < 2 ? 14 : index < 4 ? 5 : 4;
    // From picture 15 on the colour passes 0xFF (0x10 * 16 = 0x100) and runs into the next byte,
    // but the eighteen values stay distinct. PictureOf has to use the same formula.
    pictures.push_back(SolidPicture(Horizontal ? along : Thick, Horizontal ? Thick : along,
                                    static_cast<std::uint32_t>(0x10 * (i + 1)), false));
  }
  kytskin::PackedPictures packed = kytskin::PackPictures(pictures);
  element.bitmap = kytskin::MakeBitmapBlock(packed.bitmap);
  element.rects = std::move(packed.rects);
  return element;
}

TColor PictureOf(int Index) { return static_cast<TColor>(0x10 * (Index + 1)); }

}  // namespace

TEST(KytScrollBar, SkinnedBarsTakeThicknessAndArrowSizeFromTheElementAndDrawItsPictures) {
  for (bool horizontal : {true, false}) {
    Bar b(horizontal, 200);
    b.f.Skin(BarElement(horizontal ? "TKytHScrollBar" : "TKytVScrollBar", horizontal, 12));
    b.bar->SetSkinContainer(b.f.container);
    ASSERT_NE(b.bar->Element(), nullptr);
    EXPECT_EQ(horizontal ? b.bar->Height() : b.bar->Width(), 12);
    EXPECT_EQ(b.bar->ButtonSize(), 14);
    // The 17 pixels from 14 to 31 split into a cap of 5, a middle of 7 and a cap of 5.
    EXPECT_EQ(b.bar->GetThumbSizePix(), 17);  // (200 - 28) * 10 / 100 beats the caps' 10
    auto shot = Shot(b.bar);
    EXPECT_EQ(b.Pixel(*shot, 5, 6), PictureOf(0));      // first arrow
    EXPECT_EQ(b.Pixel(*shot, 195, 6), PictureOf(1));    // second arrow
    EXPECT_EQ(b.Pixel(*shot, 15, 6), PictureOf(2));     // thumb's first cap at 14
    EXPECT_EQ(b.Pixel(*shot, 22, 6), PictureOf(4));     // middle
    EXPECT_EQ(b.Pixel(*shot, 29, 6), PictureOf(3));     // last cap at 26..31
    EXPECT_EQ(b.Pixel(*shot, 100, 6), PictureOf(5));    // track

    b.Down(20);  // the thumb dragged: base 14
    shot = Shot(b.bar);
    // The pressed look is the third group, which starts at 12: first cap 12 + 2 = 14, middle 12 +
    // 4 = 16.
    EXPECT_EQ(b.Pixel(*shot, 15, 6), PictureOf(14));
    EXPECT_EQ(b.Pixel(*shot, 22, 6), PictureOf(16));
    b.Up(20);
    // A page of 1 keeps the thumb near the start: travel 200 - 28 - 17 = 155, MulDiv(155, 1, 100)
    // = 2, so it starts at 16 and leaves two pixels of track before it.
    b.bar->SetLargeChange(1);
    b.Down(150);  // the track held forward: 11 before the split, 17 after
    shot = Shot(b.bar);
    EXPECT_EQ(b.Pixel(*shot, 15, 6), PictureOf(11));  // between the arrow and the thumb at 16
    EXPECT_EQ(b.Pixel(*shot, 100, 6), PictureOf(17));
    EXPECT_EQ(b.Pixel(*shot, 5, 6), PictureOf(0));
    b.Up(150);
    b.Down(195);  // the second arrow held
    shot = Shot(b.bar);
    EXPECT_EQ(b.Pixel(*shot, 195, 6), PictureOf(13));
    b.Up(195);

    // Without the container the bar must give up the element's 12 and 14 and return to 17 for both
    // thickness and arrows.
    b.bar->SetSkinContainer(nullptr);
    EXPECT_EQ(horizontal ? b.bar->Height() : b.bar->Width(), 17);
    EXPECT_EQ(b.bar->ButtonSize(), 17);
  }
}

TEST(KytScrollBar, AnElementWithTooFewPicturesDrawsPlainAndStaysListed) {
  Bar b(true, 200);
  // One picture short of the eighteen that fill three groups, so the element is turned down as a
  // whole and the bar keeps its own thickness.
  b.f.Skin(BarElement("TKytHScrollBar", true, 12, 17));
  b.bar->SetSkinContainer(b.f.container);
  EXPECT_EQ(b.bar->Element(), nullptr);
  EXPECT_EQ(b.bar->Height(), 17);
  auto shot = Shot(b.bar);
  EXPECT_EQ(At(shot.get(), 2, 1), static_cast<TColor>(ColorToRGB(clBtnHighlight)));
  const auto& listed = b.f.container->Components;
  // The list holds pointers to the skinnable base, so the bar is converted to that base before the
  // search.
  EXPECT_NE(std::find(listed.begin(), listed.end(), static_cast<TKytSkinnableComponent*>(b.bar)), listed.end());
  EXPECT_EQ(b.f.container->GetCount(), 0);
}

TEST(KytScrollBar, ThemedBarsDrawTheScrollBarPartsOfTheirAxis) {
  struct Expect {
    int part, state;
    TRect rect;
  };
  for (bool horizontal : {true, false}) {
    Bar b(horizontal, 200, true);
    b.f.Theme();
    b.bar->SetSkinContainer(b.f.container);
    auto span = [&](int from, int to) { return horizontal ? Rect(from, 0, to, 17) : Rect(0, from, 17, to); };
    // Repaints the bar and returns the background calls of that paint in drawing order. The record
    // is cleared first, or earlier paints would shift the indexes used below.
    auto calls = [&] {
      b.f.recorder->ClearCalls();
      Shot(b.bar);
      std::vector<Expect> drawn;
      for (const UxThemeCall& call : b.f.recorder->Calls())
        if (call.function == "DrawThemeBackground")
          drawn.push_back({call.part, call.state, Rect(call.rect.left, call.rect.top, call.rect.right, call.rect.bottom)});
      return drawn;
    };
    const int track = horizontal ? 4 : 6, thumb = horizontal ? 2 : 3;
    auto drawn = calls();
    // Order of a resting bar: track, first arrow, second arrow, thumb. The assertion stops the
    // test before a missing call could be indexed.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].part, track);
    EXPECT_EQ(drawn[0].state, 1);
    // Arrow states run in fours by direction. The first arrow starts at 9 horizontally and 1
    // vertically, the second at 13 and 5; pressed adds 2 and disabled adds 3, as the checks below
    // show.
    EXPECT_EQ(drawn[1].state, horizontal ? 9 : 1);
    EXPECT_EQ(drawn[1].rect, span(0, 17));
    EXPECT_EQ(drawn[2].state, horizontal ? 13 : 5);
    EXPECT_EQ(drawn[3].part, thumb);
    EXPECT_EQ(drawn[3].rect, span(17, 33));

    b.bar->SetValue(50);  // thumb at 17 + 75
    b.bar->SetLargeChange(1);
    b.bar->Perform(CM_MOUSEENTER, 0, 0);
    b.Down(40);  // the track held backward: 49, offset 73.5 rounds to 74
    drawn = calls();
    // The held stretch of track is one extra call, drawn after the arrows and before the thumb.
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[0].state, 2);  // the mouse is inside
    EXPECT_EQ(drawn[3].part, track);
    EXPECT_EQ(drawn[3].state, 3);
    EXPECT_EQ(drawn[3].rect, span(17, 17 + 74 + (horizontal ? 0 : 1)));  // the axes differ by one here
    b.Up(40);
    b.Down(3);
    drawn = calls();
    EXPECT_EQ(drawn[1].state, horizontal ? 11 : 3);
    b.Up(3);
    b.bar->SetEnabled(false);
    drawn = calls();
    EXPECT_EQ(drawn[0].state, 4);
    EXPECT_EQ(drawn[1].state, horizontal ? 12 : 4);
    EXPECT_EQ(drawn[2].state, horizontal ? 16 : 8);
    EXPECT_EQ(drawn[3].state, 4);
  }
}

TEST(KytScrollBar, ARefusedThemeClassDrawsPlain) {
  Bar b(true, 200, true);
  // The refusal has to be in place before theming is switched on, so that the bar meets it when it
  // asks for the class.
  b.f.recorder->RefuseClass(u"SCROLLBAR");
  b.f.Theme();
  b.bar->SetSkinContainer(b.f.container);
  auto shot = Shot(b.bar);
  EXPECT_EQ(b.f.recorder->Count("DrawThemeBackground"), 0);
  EXPECT_EQ(At(shot.get(), 2, 1), static_cast<TColor>(ColorToRGB(clBtnHighlight)));
}
