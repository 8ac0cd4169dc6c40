// The track bar on an offscreen form: its value invariants, the pointer mapping with its bias,
// the event order, wheel and keys; the skin binding with its thumb length, size rule and hot
// pictures; the recorded theme parts; and its own shapes, ticks, selection and gradients by
// pixels at computed places.

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kyt/Kyttrackbar.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

// The handlers capture this, so a Bar must stay where it was built: a copy's control would still
// write to the log of the first one.
struct Bar {
  ControlForm f;
  TKytTrackBar* b;
  std::vector<std::string> log;
  // The default 100 × 20 is what the worked numbers below rest on: with a thumb of 7 it leaves 100
  // - 7 = 93 pixels of travel.
  explicit Bar(int Width = 100, int Height = 20, bool Themed = false) : f(Themed) {
    b = f.Add<TKytTrackBar>(10, 10, Width, Height);
    // The value is read inside the handler, so the log shows what a listener sees at the moment of
    // the event, not the final value.
    b->OnChange = [this](TObject*) { log.push_back("change " + std::to_string(b->Value())); };
  }
  // Adds the mouse and click events to the log that the constructor already feeds with changes.
  // Tests that compare only value changes leave it out, or their expected logs would also hold
  // "down", "click" and "up".
  void Logging() {
    b->OnClick = [this](TObject*) { log.push_back("click"); };
    b->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("down"); };
    b->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
  }
  // X and Y count from the bar's own corner, not the form's, although the bar stands at (10, 10).
  void Press(int X, int Y = 5) { InjectMouse(b, TestMouse::Down, X, Y); }
  void Release(int X, int Y = 5) { InjectMouse(b, TestMouse::Up, X, Y); }
  void Click(int X, int Y = 5) {
    Press(X, Y);
    Release(X, Y);
  }
  // Own colours that tell the parts apart.
  void Colours() {
    // The thumb comes out red with a blue edge on a white ground, so one pixel tells thumb body,
    // edge and background apart.
    b->SetParentColor(false);
    b->SetBackColor(clWhite);
    b->SetBorderStyle(bsFlatRect);
    b->SetBorderColor(clBlue);
    b->SetThumbColor(clRed);
    b->SetLineBkColor(clWhite);
  }
  // Takes a new picture at each call, so it shows the state of that moment. Tests that read many
  // pixels of one state keep a single Shot instead.
  TColor Pixel(int X, int Y) { return At(Shot(b).get(), X, Y); }
};

// The test skin's track bar element (number 7), cut to Count pictures.
kytskin::ElementSpec BarElement(bool Masked, int Count = kPictureCount) {
  // The masked element differs in name, and a bar finds it through the skin postfix "Masked".
  // Cutting the list keeps the first Count pictures at their indexes, so one picture fewer than
  // needed is easy to make.
  kytskin::ElementSpec element = TestElement(Masked ? "TKytTrackBarMasked" : "TKytTrackBar", 7, Masked);
  element.rects.resize(static_cast<std::size_t>(Count));
  return element;
}

// Picture Index shrunk to Width × Height inside its 8 × 8 square.
void Resize(kytskin::ElementSpec& Element, int Index, int Width, int Height) {
  // Only the right and bottom edges move, so the picture keeps its corner. Sizes up to 8 stay
  // within its own square and do not reach into the neighbouring pictures.
  kytskin::Rect& r = Element.rects[static_cast<std::size_t>(Index)];
  r.right = r.left + Width;
  r.bottom = r.top + Height;
}

// The 7 has to equal the element number given in BarElement, or the expected colours belong to
// another element.
TColor Colour(int Picture) { return static_cast<TColor>(PictureColor(7, Picture)); }

// Keeps the drawing order and drops the other theme calls, so tests can address a part by its
// index. The calls are copied, so the result outlives a later ClearCalls.
std::vector<UxThemeCall> Drawn(const UxThemeRecorder& Recorder) {
  std::vector<UxThemeCall> drawn;
  for (const UxThemeCall& call : Recorder.Calls())
    if (call.function == "DrawThemeBackground") drawn.push_back(call);
  return drawn;
}

// Brings the recorded rectangle into the type of the expected tables, so that EXPECT_EQ compares
// all four edges at once.
TRect RectOf(const UxThemeCall& Call) { return Rect(Call.rect.left, Call.rect.top, Call.rect.right, Call.rect.bottom); }

// The protected drawing steps, for direct checks.
class TExposedTrackBar : public TKytTrackBar {
 public:
  using TKytTrackBar::DrawGradient;
  using TKytTrackBar::GradientThumbD;
  using TKytTrackBar::GradientThumbL;
  using TKytTrackBar::GradientThumbR;
  using TKytTrackBar::GradientThumbU;
  using TKytTrackBar::TKytTrackBar;
};

}  // namespace

TEST(KytTrackBar, ValueSelectionAndRangeKeepTheirInvariants) {
  Bar t;
  // The steps share one bar and build on each other, so their order matters. The minimum has no
  // column: that SetMinValue(10) was refused shows later, when the value 8 is accepted. A
  // selection change raises OnChange too, with the value still 10.
  const struct {
    const char* what;
    std::function<void(TKytTrackBar*)> act;
    int value, selStart, selEnd, maxValue;
    // The exact events of the step. With the maximum cut to 1, the value and both selection ends
    // move, which gives three events. All three read 1, so the value is already within the range
    // when the first handler runs.
    std::vector<std::string> log;
  } steps[] = {
      {"value above the range", [](TKytTrackBar* b) { b->SetValue(1000); }, 10, 0, 0, 10, {"change 10"}},
      {"the same value again", [](TKytTrackBar* b) { b->SetValue(10); }, 10, 0, 0, 10, {}},
      {"maximum equal to the minimum", [](TKytTrackBar* b) { b->SetMaxValue(0); }, 10, 0, 0, 10, {}},
      {"minimum equal to the maximum", [](TKytTrackBar* b) { b->SetMinValue(10); }, 10, 0, 0, 10, {}},
      {"selection end", [](TKytTrackBar* b) { b->SetSelEnd(3); }, 10, 0, 3, 10, {"change 10"}},
      {"start above the end pulls it", [](TKytTrackBar* b) { b->SetSelStart(7); }, 10, 7, 7, 10, {"change 10"}},
      {"end below the start pulls it", [](TKytTrackBar* b) { b->SetSelEnd(2); }, 10, 2, 2, 10, {"change 10"}},
      {"value inside", [](TKytTrackBar* b) { b->SetValue(8); }, 8, 2, 2, 10, {"change 8"}},
      {"maximum below the value", [](TKytTrackBar* b) { b->SetMaxValue(5); }, 5, 2, 2, 5, {"change 5"}},
      {"maximum below everything", [](TKytTrackBar* b) { b->SetMaxValue(1); }, 1, 1, 1, 1,
       {"change 1", "change 1", "change 1"}},
      {"a lower minimum", [](TKytTrackBar* b) { b->SetMinValue(-3); }, 1, 1, 1, 1, {}},
  };
  for (const auto& s : steps) {
    // Without this the events of the earlier steps would count against this one.
    t.log.clear();
    s.act(t.b);
    EXPECT_EQ(t.b->Value(), s.value) << s.what;
    EXPECT_EQ(t.b->SelStart(), s.selStart) << s.what;
    EXPECT_EQ(t.b->SelEnd(), s.selEnd) << s.what;
    EXPECT_EQ(t.b->MaxValue(), s.maxValue) << s.what;
    EXPECT_EQ(t.log, s.log) << s.what;
  }
}

// Line heights are made even by rounding down, with 2 as the least: 5 gives 4, and 1 and -3 give
// 2. Tick frequency and thumb length have 1 as their least.
TEST(KytTrackBar, LineHeightTickFrequencyAndThumbLengthAreMadeValid) {
  const struct {
    // Setter and getter travel together as member pointers, so one loop serves all three
    // properties.
    void (TKytTrackBar::*set)(int);
    int (TKytTrackBar::*get)() const;
    int given, stored;
  } cases[] = {
      {&TKytTrackBar::SetLineHeight, &TKytTrackBar::LineHeight, 5, 4},
      {&TKytTrackBar::SetLineHeight, &TKytTrackBar::LineHeight, -3, 2},
      {&TKytTrackBar::SetLineHeight, &TKytTrackBar::LineHeight, 1, 2},
      {&TKytTrackBar::SetLineHeight, &TKytTrackBar::LineHeight, 8, 8},
      {&TKytTrackBar::SetTickFrequency, &TKytTrackBar::TickFrequency, 0, 1},
      {&TKytTrackBar::SetTickFrequency, &TKytTrackBar::TickFrequency, 3, 3},
      {&TKytTrackBar::SetThumbLength, &TKytTrackBar::ThumbLength, 0, 1},
      {&TKytTrackBar::SetThumbLength, &TKytTrackBar::ThumbLength, -5, 1},
      {&TKytTrackBar::SetThumbLength, &TKytTrackBar::ThumbLength, 11, 11},
  };
  for (const auto& c : cases) {
    // A new bar for each case: after -3 has stored 2, a setter that ignored 1 would still read 2
    // on a shared bar.
    Bar t;
    (t.b->*c.set)(c.given);
    EXPECT_EQ((t.b->*c.get)(), c.stored) << c.given;
  }
}

TEST(KytTrackBar, ThePointerMapsWithHalfAStepOfBias) {
  // 100 wide, thumb 7, range 10: bias 5, value = MulDiv(X - 3 + 5, 10, 93).
  const struct {
    // X = 2 gives 40 / 93 = 0.43, rounded to 0, and X = 3 gives 50 / 93 = 0.54, rounded to 1, so
    // the first step changes between them. X = 99 gives 1010 / 93, rounded to 11, and is cut to
    // the maximum 10.
    int x, value;
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {50, 6}, {99, 10}};
  for (const auto& c : cases) {
    Bar t;
    t.Click(c.x);
    EXPECT_EQ(t.b->Value(), c.value) << c.x;
  }
  // Dragging past either end gives exactly the ends: the captured bar hears the pointer outside.
  Bar t;
  t.Press(50);
  // The move is sent straight to the bar, because a point outside its bounds would not lie over
  // it. The formula gives about -5 for X = -50 and 43 for X = 400, so both ends depend on the
  // clamp.
  t.b->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(-50, 5));
  EXPECT_EQ(t.b->Value(), 0);
  t.b->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(400, 5));
  EXPECT_EQ(t.b->Value(), 10);
  // The release also lies outside: it must keep the value and still end the drag.
  t.Release(400);
  EXPECT_EQ(t.b->Value(), 10);
  EXPECT_FALSE(t.b->Dragging());
}

TEST(KytTrackBar, AVerticalBarHasItsMaximumAtTheTop) {
  const struct {
    // Each result is 10 minus what the horizontal bar gives for the same distance: 3 gives 1 there
    // and 9 here, 50 gives 6 there and 4 here.
    int y, value;
  } cases[] = {{0, 10}, {2, 10}, {3, 9}, {50, 4}, {99, 0}};
  for (const auto& c : cases) {
    Bar t(20, 100);
    t.b->SetOrientation(Vertical);
    t.Click(5, c.y);
    EXPECT_EQ(t.b->Value(), c.value) << c.y;
  }
}

TEST(KytTrackBar, AClickRaisesOnClickThenOnChangeThenOnMouseUp) {
  Bar t;
  t.Logging();
  // X = 1 maps to 0, the current value, so the press logs nothing but "down".
  t.Press(1);  // value 0 stays
  EXPECT_EQ(t.log, (std::vector<std::string>{"down"}));
  t.log.clear();
  // The value comes from the place of the release, 49 pixels from the press: MulDiv(52, 10, 93) =
  // 6. A release that far away still counts as a click.
  t.Release(50);
  EXPECT_EQ(t.log, (std::vector<std::string>{"click", "change 6", "up"}));
  t.log.clear();
  t.Click(50);  // unchanged: no OnChange
  EXPECT_EQ(t.log, (std::vector<std::string>{"down", "click", "up"}));
}

TEST(KytTrackBar, AThumbAsLongAsTheBarTakesClicksAtTheMinimum) {
  // The travel, width minus thumb, is 0, -2 and -6 here, so it cannot serve as a divisor in the
  // pointer mapping.
  for (int width : {7, 5, 1}) {
    Bar t(width, 20);
    // Starting from 5 shows that the click really sets the minimum; a new bar stands at 0 already.
    t.b->SetValue(5);
    t.Click(width / 2);
    EXPECT_EQ(t.b->Value(), 0) << width;
    // Placing the thumb has to cope with the same missing travel. The picture is not compared; it
    // is enough that the drawing ends.
    t.b->SetValue(5);
    Shot(t.b);
  }
  // The same for the other axis, where the height of 7 equals the thumb.
  Bar t(20, 7);
  t.b->SetOrientation(Vertical);
  t.b->SetValue(5);
  t.Click(5, 3);
  EXPECT_EQ(t.b->Value(), 0);
}

TEST(KytTrackBar, WheelNotchesStepByFive) {
  Bar t;
  t.b->SetMaxValue(100);
  t.b->SetValue(20);
  const struct {
    // The cases run in order on one bar. 240 is two notches of 120, so 20 becomes 30. 100 is less
    // than a notch and its remainder is dropped: added to the following -120 it would leave -20
    // and no step, yet the value goes to 25.
    int delta, value;
  } cases[] = {{240, 30}, {100, 30}, {-120, 25}, {-60, 25}};
  for (const auto& c : cases) {
    InjectWheel(t.b, 50, 5, c.delta);
    EXPECT_EQ(t.b->Value(), c.value) << c.delta;
  }
}

TEST(KytTrackBar, KeysByOrientationAndTheRestToOnShortCut) {
  const struct {
    TKytOrientation orientation;
    WORD key;
    // Arrows along the track step by 1 and Home and End go to the limits. An arrow across the
    // track is no key of the bar, so it goes to OnShortCut and the value stays 50.
    int value;  // -1: to OnShortCut
  } cases[] = {
      {Horizontal, VK_LEFT, 49}, {Horizontal, VK_DOWN, -1}, {Vertical, VK_UP, 51},
      {Vertical, VK_RIGHT, -1},  {Horizontal, VK_HOME, 0},  {Vertical, VK_END, 100},
  };
  for (const auto& c : cases) {
    Bar t(100, 100);
    // InjectKey names no control, so the key goes to whatever has the focus. The form has to be
    // shown before the bar can take it.
    t.f.form->Show();
    t.b->SetOrientation(c.orientation);
    t.b->SetMaxValue(100);
    t.b->SetValue(50);
    t.b->SetTabStop(true);
    t.b->SetFocus();
    std::vector<WORD> shortcuts;
    t.b->OnShortCut = [&](TObject*, TWMKey& Key) { shortcuts.push_back(Key.CharCode()); };
    InjectKey(c.key);
    EXPECT_EQ(t.b->Value(), c.value < 0 ? 50 : c.value) << c.key;
    // Checks both directions: a key the bar uses must not reach OnShortCut as well, and one it
    // does not use must arrive there exactly once.
    EXPECT_EQ(shortcuts, c.value < 0 ? std::vector<WORD>{c.key} : std::vector<WORD>{}) << c.key;
  }
  // Result 7 hands the key on to the form's shortcuts; Tab moves to the next control.
  Bar t;
  t.f.form->Show();
  auto* next = t.f.Add<TKytTrackBar>(10, 50, 100, 20);
  next->SetTabStop(true);
  t.b->SetTabStop(true);
  t.b->SetFocus();
  int result = 0, formShortCuts = 0;
  // The handler reads result when the key arrives, so the assignments below change its answer
  // without a new handler.
  t.b->OnShortCut = [&](TObject*, TWMKey& Key) { Key.Result = result; };
  t.f.form->OnShortCut = [&](TWMKey&, bool&) { ++formShortCuts; };
  // With the answer 0 the key ends at the bar and the form's handler stays silent.
  InjectKey('A', {}, u"a");
  EXPECT_EQ(formShortCuts, 0);
  result = 7;
  InjectKey('B', {}, u"b");
  EXPECT_EQ(formShortCuts, 1);
  InjectKey(VK_TAB);
  EXPECT_TRUE(next->Focused());
}

TEST(KytTrackBar, ASkinSetsTheThumbLengthAndTheSmallestSize) {
  const struct {
    bool masked;
    TKytOrientation orientation;
    // The picture that is shrunk to 5 × 6. The unequal sides tell the axes apart: a horizontal bar
    // takes the width 5 as its thumb length, a vertical one the height 6.
    int picture, length;
  } cases[] = {{false, Horizontal, 3, 5}, {false, Vertical, 15, 6}, {true, Horizontal, 3, 5}, {true, Vertical, 27, 6}};
  for (const auto& c : cases) {
    kytskin::ElementSpec element = BarElement(c.masked);
    Resize(element, c.picture, 5, 6);
    Bar t(100, 100);
    t.f.Skin(element);
    t.b->SetOrientation(c.orientation);
    // Set before the container, so the first binding already looks for the masked element.
    if (c.masked) t.b->SetSkinPostfix(u"Masked");
    t.b->SetSkinContainer(t.f.container);
    ASSERT_NE(t.b->Element(), nullptr);
    EXPECT_EQ(t.b->ThumbLength(), c.length) << c.picture;
    // While an element is bound, its picture decides the length, and a length set by hand does not
    // show.
    t.b->SetThumbLength(20);
    EXPECT_EQ(t.b->ThumbLength(), c.length) << c.picture;
  }
  // Sized below its end pictures (8 + 8): raised along the track only.
  Bar wide(100, 6);
  wide.f.Skin(BarElement(false));
  wide.b->SetSkinContainer(wide.f.container);
  wide.b->SetWidth(10);
  EXPECT_EQ(wide.b->Width(), 16);
  EXPECT_EQ(wide.b->Height(), 6);
  Bar tall(6, 100);
  tall.f.Skin(BarElement(false));
  tall.b->SetOrientation(Vertical);
  tall.b->SetSkinContainer(tall.f.container);
  tall.b->SetHeight(10);
  EXPECT_EQ(tall.b->Height(), 16);
  EXPECT_EQ(tall.b->Width(), 6);
}

TEST(KytTrackBar, AnElementWithTooFewPicturesCountsAsNoneUntilTheSkinChanges) {
  for (bool masked : {false, true}) {
    // The element is first one picture short, then exactly complete, so the test meets the limit
    // from both sides.
    const int needed = masked ? 48 : 24;
    Bar t;
    t.Colours();
    t.f.Skin(BarElement(masked, needed - 1));
    if (masked) t.b->SetSkinPostfix(u"Masked");
    t.b->SetSkinContainer(t.f.container);
    EXPECT_EQ(t.b->Element(), nullptr) << masked;
    const auto& listed = t.f.container->Components;
    // The bar must stay in the container's list without an element, since the second Skin call
    // below is expected to reach it.
    EXPECT_NE(std::find(listed.begin(), listed.end(), t.b), listed.end()) << masked;
    EXPECT_EQ(t.Pixel(3, 10), Rgb(clRed)) << masked;  // its own thumb
    t.f.Skin(BarElement(masked, needed));
    ASSERT_NE(t.b->Element(), nullptr) << masked;
    // The bar holds one reference to the new element; a higher count would mean that binding took
    // it twice.
    EXPECT_EQ(t.b->Element()->RefCount(), 1) << masked;
  }
}

TEST(KytTrackBar, ASkinnedBarShowsItsHotPicturesWhileTheMouseIsOver) {
  Bar t;
  t.f.Skin(BarElement(false));
  // Ticks on both sides give row 0 and row 19 something to show, which the checks of the tick
  // colours need.
  t.b->SetTicks(mtBoth);
  t.b->SetSkinContainer(t.f.container);
  ASSERT_NE(t.b->Element(), nullptr);
  TKytSkinElement* element = t.b->Element();
  // The track's stretched middle runs from 8 to 92 in rows 6 .. 13; the tick of 5 stands at
  // MulDiv(92, 5, 10) + 4 = 50.
  auto look = [&](const char* what, bool hot) {
    // One picture serves all three reads. X = 30 is clear of the thumb, which covers 0 .. 7 at
    // value 0 and 9 .. 16 at value 1, so the pixel shows the track.
    auto shot = Shot(t.b);
    EXPECT_EQ(At(shot.get(), 30, 10), Colour(hot ? 7 : 1)) << what;
    EXPECT_EQ(At(shot.get(), 50, 0), Rgb(element->GetColor(WORD(hot ? 1 : 0)))) << what;
    EXPECT_EQ(At(shot.get(), 50, 19), Rgb(element->GetColor(WORD(hot ? 1 : 0)))) << what;
  };
  look("at rest", false);
  t.b->Perform(CM_MOUSEENTER, 0, 0);
  look("hovered", true);
  t.Press(5);  // the thumb moves to 1: 9 .. 16
  look("dragged", true);
  // Leaving takes the hot look away although the drag goes on: the skin follows the mouse being
  // over the bar, not the capture.
  t.b->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(t.b->Dragging());
  look("dragged outside", false);
  t.Release(5);
  // The thumb: block picture 3 at MulDiv(92, 1, 10) = 9, rows (20 - 8) div 2 = 6.
  EXPECT_EQ(t.Pixel(12, 10), Colour(3));
  // The thumb's last pixel: 9 + 8 - 1 = 16 and 6 + 8 - 1 = 13. Together with the point before, it
  // fixes place and size.
  EXPECT_EQ(t.Pixel(16, 13), Colour(3));
  t.b->Perform(CM_MOUSEENTER, 0, 0);
  // The hot pictures stand six after the normal ones: the thumb goes from 3 to 9 as the track goes
  // from 1 to 7.
  EXPECT_EQ(t.Pixel(12, 10), Colour(9));
}

TEST(KytTrackBar, ThemedPartsAndThumbStates) {
  const struct {
    TKytOrientation orientation;
    // The vertical case swaps the sides and the coordinates of every rectangle. Its thumb also
    // starts at 47: half of 93 is 46.5 and rounds up, so the place is computed from the distance
    // to the maximum. Turning round the horizontal place would give 93 - 47 = 46.
    int width, height, tickPart;
    TRect firstNear, firstFar;
    int trackPart;
    TRect track;
    int thumbPart;
    TRect thumb;
  } cases[] = {
      // Ticks on both sides, value 5 of 10, thumb 7: the thumb at MulDiv(93, 5, 10) = 47.
      {Horizontal, 100, 40, 9, {3, -1, 4, 3}, {3, 37, 4, 40}, 1, {0, 19, 100, 21}, 3, {47, 4, 54, 36}},
      {Vertical, 40, 100, 10, {-1, 3, 3, 4}, {37, 3, 40, 4}, 2, {19, 0, 21, 100}, 6, {4, 47, 36, 54}},
  };
  for (const auto& c : cases) {
    Bar t(c.width, c.height, true);
    t.f.Theme();
    t.b->SetOrientation(c.orientation);
    t.b->SetTicks(mtBoth);
    t.b->SetValue(5);
    t.b->SetSkinContainer(t.f.container);
    // Binding and set-up may call the theme too; only the calls of the one Shot are to be counted.
    t.f.recorder->ClearCalls();
    Shot(t.b);
    const std::vector<UxThemeCall> drawn = Drawn(*t.f.recorder);
    // The ticks come first, in pairs for the two sides, for 11 values; then the track at index 22
    // and the thumb at 23. The assertion has to stop the test here, as the indexes below would
    // otherwise run past the end.
    ASSERT_EQ(drawn.size(), 2u * 11 + 2) << c.orientation;
    EXPECT_EQ(drawn[0].part, c.tickPart);
    EXPECT_EQ(drawn[0].state, 1);
    EXPECT_EQ(RectOf(drawn[0]), c.firstNear) << c.orientation;
    EXPECT_EQ(RectOf(drawn[1]), c.firstFar) << c.orientation;
    EXPECT_EQ(drawn[22].part, c.trackPart);
    EXPECT_EQ(drawn[22].state, 1);
    EXPECT_EQ(RectOf(drawn[22]), c.track) << c.orientation;
    EXPECT_EQ(drawn[23].part, c.thumbPart);
    EXPECT_EQ(RectOf(drawn[23]), c.thumb) << c.orientation;
  }
  const struct {
    const char* what;
    std::function<void(Bar&)> act;
    int state;
  } states[] = {
      {"at rest", [](Bar&) {}, 1},
      {"disabled", [](Bar& t) { t.b->SetEnabled(false); }, 5},
      {"hot", [](Bar& t) { t.b->Perform(CM_MOUSEENTER, 0, 0); }, 4},
      {"dragged outside",
       [](Bar& t) {
         // The press comes first, so that the drag is running when the mouse leaves. The thumb
         // then keeps its pressed state 3, and hovering no longer decides.
         t.Press(50);
         t.b->Perform(CM_MOUSELEAVE, 0, 0);
       },
       3},
  };
  for (const auto& s : states) {
    Bar t(100, 40, true);
    t.f.Theme();
    t.b->SetSkinContainer(t.f.container);
    s.act(t);
    t.f.recorder->ClearCalls();
    Shot(t.b);
    // The thumb is drawn last, so back() finds it whatever the number of ticks.
    EXPECT_EQ(Drawn(*t.f.recorder).back().state, s.state) << s.what;
  }
}

TEST(KytTrackBar, TicksOnOneSidePointTheThumbAtThem) {
  // 100 × 20, thumb 7 at value 0: x 0 .. 6; ticks at MulDiv(93, v, 10) + 3, the one of 5 at 50.
  const struct {
    TKytTicks ticks;
    bool topTicks, bottomTicks;
    TColor bottomLeft, topLeft, tip;  // thumb corners (0, 15) and (0, 4), the point (3, 15) or (3, 4)
  } cases[] = {
      {mtBottomRight, false, true, clWhite, clBlue, clBlue},
      {mtTopLeft, true, false, clBlue, clWhite, clBlue},
      {mtBoth, true, true, clBlue, clBlue, clBlue},
  };
  for (const auto& c : cases) {
    Bar t;
    t.Colours();
    t.b->SetTicks(c.ticks);
    auto shot = Shot(t.b);
    const TColor black = Rgb(clBlack), white = Rgb(clWhite);
    // The first and last row of the upper tick; rows 17 and 19 do the same below. Rows 3 and 16
    // must stay white, which fixes the tick length at three pixels and the gap at one.
    for (int y : {0, 2}) EXPECT_EQ(At(shot.get(), 50, y), c.topTicks ? black : white) << c.ticks << " " << y;
    for (int y : {17, 19}) EXPECT_EQ(At(shot.get(), 50, y), c.bottomTicks ? black : white) << c.ticks << " " << y;
    EXPECT_EQ(At(shot.get(), 50, 3), white) << c.ticks;
    EXPECT_EQ(At(shot.get(), 50, 16), white) << c.ticks;
    EXPECT_EQ(At(shot.get(), 0, 15), Rgb(c.bottomLeft)) << c.ticks;
    EXPECT_EQ(At(shot.get(), 0, 4), Rgb(c.topLeft)) << c.ticks;
    // The middle of the edge where the point lies. On the block thumb of mtBoth the same pixel is
    // part of the straight lower edge, so it is blue there too.
    EXPECT_EQ(At(shot.get(), 3, c.ticks == mtTopLeft ? 4 : 15), Rgb(c.tip)) << c.ticks;
    EXPECT_EQ(At(shot.get(), 3, 10), Rgb(clRed)) << c.ticks;
  }
  // A range that TickFrequency does not divide: the last tick of 0..10 by 3 is at 9.
  Bar t;
  t.Colours();
  t.b->SetTicks(mtBottomRight);
  t.b->SetTickFrequency(3);
  auto shot = Shot(t.b);
  EXPECT_EQ(At(shot.get(), 87, 18), Rgb(clBlack));  // MulDiv(93, 9, 10) + 3
  // X = 96 is where a tick of 10 would stand, 93 + 3. The steps 0, 3, 6, 9 do not reach it, and no
  // extra tick closes the range.
  EXPECT_EQ(At(shot.get(), 96, 18), Rgb(clWhite));
}

TEST(KytTrackBar, TheSelectionBarLiesInsideTheTrack) {
  const struct {
    TKytSliderStyle style;
    int lineHeight, selStart, selEnd;
    // A line of 8 is centred on rows 6 .. 13; an inset of 2 leaves 8 .. 11 and an inset of 1
    // leaves 7 .. 12. Lines of 2 and 4 have no row left between insets of 2, so no bar is drawn. A
    // selection of the full range reaches the inner track ends 1 and 98, not the thumb middles 3
    // and 96.
    int left, right, top, bottom;  // the red bar, inclusive; left > right: none
  } cases[] = {
      // 3-D: g = 2; 2..6 gives MulDiv(93, 2, 10) + 3 = 22 to MulDiv(93, 6, 10) + 3 = 59.
      {bsRect3DRaised, 8, 2, 6, 22, 58, 8, 11},
      {bsRect3DRaised, 2, 2, 6, 1, 0, 0, 0},
      {bsRect3DLowered, 4, 2, 6, 1, 0, 0, 0},
      // Flat: g = 1; the whole range spans 1 to 99.
      {bsFlatRect, 8, 0, 10, 1, 98, 7, 12},
  };
  for (const auto& c : cases) {
    Bar t;
    // The thumb would cover part of the red bar.
    t.b->SetThumbVisible(false);
    t.b->SetBorderStyle(c.style);
    t.b->SetLineSelectBkColor(clRed);
    t.b->SetLineHeight(c.lineHeight);
    t.b->SetSelEnd(c.selEnd);
    t.b->SetSelStart(c.selStart);
    auto shot = Shot(t.b);
    int reds = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 100; ++x) {
        // All 2000 pixels are compared, so red outside the expected bar fails as well as a gap
        // within it. For the rows without a bar, left > right makes this false everywhere.
        const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        const bool red = At(shot.get(), x, y) == Rgb(clRed);
        reds += red;
        if (inside != red) ADD_FAILURE() << c.style << " " << c.lineHeight << " at " << x << "," << y;
      }
    EXPECT_EQ(reds, c.left > c.right ? 0 : (c.right - c.left + 1) * (c.bottom - c.top + 1));
  }
}

TEST(KytTrackBar, AVerticalBarAtItsMaximumHasItsThumbAtTheTop) {
  Bar t(20, 100);
  t.Colours();
  t.b->SetOrientation(Vertical);
  t.b->SetValue(10);
  auto shot = Shot(t.b);
  // At the maximum the thumb takes rows 0 .. 6: blue edges in the first and last, red between, and
  // the ground again from row 7.
  EXPECT_EQ(At(shot.get(), 3, 0), Rgb(clBlue));
  EXPECT_EQ(At(shot.get(), 3, 6), Rgb(clBlue));
  EXPECT_EQ(At(shot.get(), 3, 3), Rgb(clRed));
  EXPECT_EQ(At(shot.get(), 3, 7), Rgb(clWhite));
}

TEST(KytTrackBar, GradientsRoundEachRowAndStopOneStepShort) {
  TForm form(nullptr);
  TExposedTrackBar bar(&form);
  // Fuchsia is a colour none of the gradients produce, so an untouched pixel can be told from a
  // drawn one.
  auto bitmap = Filled(10, 6, clFuchsia);
  TCanvas* canvas = bitmap->Canvas();
  // A height of 0 must draw nothing, and must not be used to divide the colour range.
  bar.DrawGradient(canvas, clBlack, clWhite, 0, 0, 10, 0, 0);
  EXPECT_EQ(At(bitmap.get(), 5, 0), Rgb(clFuchsia));
  bar.DrawGradient(canvas, clBlack, clWhite, 0, 1, 10, 4, 0);
  // Four rows give steps of 255 / 4 = 63.75: 0, 63.75, 127.5 and 191.25, rounded row by row. The
  // end colour 255 would belong to a fifth row.
  const int levels[] = {0, 64, 128, 191};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(At(bitmap.get(), 5, 1 + i), static_cast<TColor>(RGB(levels[i], levels[i], levels[i]))) << i;
  // Rounded shapes: style 3 trims the first and last row to (1, 8); style 5 the outer rows to
  // (2, 6) and the next ones to (1, 8).
  const struct {
    int style;
    std::vector<std::pair<int, int>> spans;  // first and last column per row
  } styles[] = {
      {3, {{1, 7}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {1, 7}}},
      {5, {{2, 5}, {1, 7}, {0, 9}, {0, 9}, {1, 7}, {2, 5}}},
  };
  for (const auto& s : styles) {
    auto rows = Filled(10, 6, clFuchsia);
    // Both colours are red, so the check depends on the outline alone and not on the blend.
    bar.DrawGradient(rows->Canvas(), clRed, clRed, 0, 0, 10, 6, s.style);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool inside = x >= s.spans[y].first && x <= s.spans[y].second;
        EXPECT_EQ(At(rows.get(), x, y) == Rgb(clRed), inside) << s.style << " " << x << "," << y;
      }
  }
  // The thumb shapes: up and down over 7 columns and 6 rows, left and right over 7 rows.
  const struct {
    const char* what;
    // The using-declarations make the protected steps reachable. Their addresses have the type of
    // the base class's members, which converts to this one without a cast.
    void (TExposedTrackBar::*fill)(TCanvas*, TColor, TColor, int, int, int, int, int);
    std::vector<std::pair<int, int>> spans;
  } shapes[] = {
      {"up", &TExposedTrackBar::GradientThumbU, {{3, 3}, {2, 4}, {1, 5}, {0, 6}, {0, 6}, {0, 6}}},
      {"down", &TExposedTrackBar::GradientThumbD, {{0, 6}, {0, 6}, {0, 6}, {1, 5}, {2, 4}, {3, 3}}},
      {"left", &TExposedTrackBar::GradientThumbL, {{3, 6}, {2, 6}, {1, 6}, {0, 6}, {1, 6}, {2, 6}, {3, 6}}},
      {"right", &TExposedTrackBar::GradientThumbR, {{0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 5}, {0, 4}, {0, 3}}},
  };
  for (const auto& s : shapes) {
    const int rows = static_cast<int>(s.spans.size());
    auto shape = Filled(7, rows, clFuchsia);
    (bar.*s.fill)(shape->Canvas(), clRed, clRed, 0, 0, 7, rows, 0);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < 7; ++x) {
        const bool inside = x >= s.spans[y].first && x <= s.spans[y].second;
        EXPECT_EQ(At(shape.get(), x, y) == Rgb(clRed), inside) << s.what << " " << x << "," << y;
      }
  }
}

TEST(KytTrackBar, AGradientThumbRunsFromThumbColorToOneStepShortOfItsEnd) {
  Bar t;
  t.Colours();
  t.b->SetGradient(true);
  t.b->SetThumbColor(clBlack);
  t.b->SetThumbColorEnd(clWhite);
  // The recorder is not handed to the bar, so it has to exist before Shot for the drawing to be
  // recorded.
  TCanvasRecorder recorder;
  Shot(t.b);
  std::vector<TRecordedCall> rows;  // the block thumb's rows span columns 0 .. 6
  for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
    if (call.Rect.left == 0 && call.Rect.right == 7) rows.push_back(call);
  // Without ticks the thumb fills the whole height of 20, one filled row per pixel line.
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows.front().BkColor, RGB(0, 0, 0));
  EXPECT_EQ(rows.back().BkColor, RGB(242, 242, 242));  // 19 × 12.75
}

TEST(KytTrackBar, TheWholeIntRangeWorks) {
  Bar t(100, 20, true);
  t.f.Theme();
  // From here the range is 4294967295, which no longer fits an int, so every difference of two
  // values needs 64 bits.
  t.b->SetMaxValue(INT_MAX);
  t.b->SetMinValue(INT_MIN);
  t.b->SetTicks(mtBoth);
  t.b->SetGradient(true);
  t.b->SetSelEnd(INT_MAX);
  t.b->SetSelStart(0);
  t.Click(50);
  const std::int64_t range = std::int64_t{INT_MAX} - INT_MIN;
  // At this range half a step is far less than a pixel, so the bias is 0 and 50 - 3 = 47 remains.
  // Adding 93 before dividing by 2 × 93 rounds to the nearest value, as MulDiv does.
  const std::int64_t moved = (std::int64_t{47} * range * 2 + 93) / (2 * 93);  // MulDiv(47, range, 93)
  EXPECT_EQ(t.b->Value(), static_cast<int>(std::int64_t{INT_MIN} + moved));
  // This picture and the two after it are not compared. They run the bar's own, the themed and the
  // skinned drawing over the full range, where an overflow or an endless tick loop would show.
  Shot(t.b);
  t.b->SetSkinContainer(t.f.container);  // themed
  Shot(t.b);
  t.f.Skin();
  ASSERT_NE(t.b->Element(), nullptr);
  Shot(t.b);
  t.b->SetValue(INT_MAX);
  // A step of 5 upwards from INT_MAX would overflow an int; the value has to stay. The same holds
  // below for two notches down from INT_MIN.
  InjectWheel(t.b, 50, 5, 120);
  EXPECT_EQ(t.b->Value(), INT_MAX);
  t.b->SetValue(INT_MIN);
  InjectWheel(t.b, 50, 5, -240);
  EXPECT_EQ(t.b->Value(), INT_MIN);
  t.b->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(-50, 5));
  t.b->SetOrientation(Vertical);
  t.Click(5, 10);
  Shot(t.b);
}
