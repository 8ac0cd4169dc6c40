// The slider on an offscreen form: its value rules, the pointer mapping with the grab offset, the
// event order, wheel and keys; skinned drawing with small elements of known picture sizes; the
// recorded theme calls; and its own styles by pixels at computed places and by recorded text.

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "kyt/Kytslider.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

struct Slider {
  ControlForm f;
  TKytSlider* s;
  std::vector<std::string> log;
  explicit Slider(int Width = 200, int Height = 20, bool Themed = false) : f(Themed) {
    s = f.Add<TKytSlider>(10, 10, Width, Height);
    s->OnChange = [this](TObject*) { log.push_back("change " + std::to_string(s->Value())); };
  }
  void Logging() {
    s->OnMouseMove = [this](TObject*, TShiftState, int, int) { log.push_back("move"); };
    s->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("down"); };
    s->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
  }
  void Press(int X, int Y = 5, bool Right = false) { InjectMouse(s, TestMouse::Down, X, Y, {}, Right); }
  void Release(int X, int Y = 5, bool Right = false) { InjectMouse(s, TestMouse::Up, X, Y, {}, Right); }
  void Click(int X, int Y = 5) {
    Press(X, Y);
    Release(X, Y);
  }
  TColor Pixel(int X, int Y) { return At(Shot(s).get(), X, Y); }
};

// An element of solid pictures of the given sizes, picture i in PictureColor(9, i); masked, the
// second half are its half-grey masks.
kytskin::ElementSpec Pictures(const std::string& Name, const std::vector<std::pair<int, int>>& Sizes,
                              std::vector<std::int32_t> Data, bool Masked = false) {
  kytskin::ElementSpec element;
  element.name = Name;
  element.masked = Masked ? 1 : 0;
  std::vector<bmp::Pixels> pictures;
  for (std::size_t i = 0; i < Sizes.size(); ++i) {
    const bool mask = Masked && i >= Sizes.size() / 2;
    pictures.push_back(SolidPicture(Sizes[i].first, Sizes[i].second,
                                    mask ? 0x808080 : PictureColor(9, static_cast<int>(i)), false));
  }
  kytskin::PackedPictures packed = kytskin::PackPictures(pictures);
  element.bitmap = kytskin::MakeBitmapBlock(packed.bitmap);
  element.rects = std::move(packed.rects);
  element.data = std::move(Data);
  return element;
}

TColor Colour(int Picture) { return static_cast<TColor>(PictureColor(9, Picture)); }

}  // namespace

TEST(KytSlider, ValueRulesRaiseOnChangeOnlyForARealChange) {
  Slider t;
  t.s->SetValue(0);
  t.s->SetValue(-5);  // clamps to the current 0
  EXPECT_TRUE(t.log.empty());
  t.s->SetValue(700);
  t.s->SetMaxValue(600);
  EXPECT_EQ(t.log, (std::vector<std::string>{"change 700", "change 600"}));
  t.s->SetMaxValue(0);  // equal to MinValue: ignored
  EXPECT_EQ(t.s->MaxValue(), 600);
  t.s->SetMinValue(600);
  EXPECT_EQ(t.s->MinValue(), 0);
  t.s->SetMinValue(650);  // above MaxValue
  EXPECT_EQ(t.s->MinValue(), 0);
  t.s->SetValue(INT_MAX);
  EXPECT_EQ(t.s->Value(), 600);
}

TEST(KytSlider, APressAwayFromTheThumbCentresItAndOnTheThumbKeepsTheGrab) {
  {
    Slider t;
    t.Click(100);  // half = 200 div 2000 = 0; (100 - 6) * 1000 div 188
    EXPECT_EQ(t.s->Value(), 500);
  }
  // At 500 the centre is 500 * 188 div 1000 + 6 + 0 + 1 = 101: a press within 6 of it grabs.
  for (int x = 96; x <= 106; ++x) {
    Slider t;
    t.s->SetValue(500);
    t.Press(x);
    EXPECT_EQ(t.s->Value(), 505) << x;
    t.Release(x);
    EXPECT_EQ(t.s->Value(), 505) << x;
  }
  Slider t;
  t.s->SetValue(500);
  t.Press(95);  // just outside: the centre moves to the pointer
  EXPECT_EQ(t.s->Value(), (95 - 6) * 1000 / 188);
  // Dragging past either end clamps, also with the right button.
  // Outside the window: as the captured slider receives it.
  t.s->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(-50, 5));
  EXPECT_EQ(t.s->Value(), 0);
  t.s->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(400, 5));
  EXPECT_EQ(t.s->Value(), 1000);
  t.Release(400);
  t.Press(100, 5, true);
  t.Release(100, 5, true);
  EXPECT_EQ(t.s->Value(), 500);
}

TEST(KytSlider, PressAndReleaseRaiseTheirEventsInOrder) {
  Slider t;
  t.Logging();
  t.Press(100);
  EXPECT_EQ(t.log, (std::vector<std::string>{"change 500", "move", "down"}));
  t.log.clear();
  t.Release(150);
  EXPECT_EQ(t.log, (std::vector<std::string>{"change 765", "up"}));
}

TEST(KytSlider, VerticalSlidersMapFromTheBottom) {
  Slider t(20, 200);
  t.s->SetOrientation(Vertical);
  t.Click(5, 100);  // MaxValue - (100 - 6) * 1000 div 188
  EXPECT_EQ(t.s->Value(), 500);
  t.Click(5, 194);
  EXPECT_EQ(t.s->Value(), 0);
}

TEST(KytSlider, AProgressBarDragsWithNoThumbAndTheMappingNeedsRoom) {
  {
    Slider t;
    t.s->SetType(tProgress);  // margin 1 with the flat style: (100 - 1) * 1000 div 198
    t.Click(100);
    EXPECT_EQ(t.s->Value(), 500);
  }
  {
    Slider t(10);  // 10 - 0 - 12 < 0: the value stays
    t.s->SetValue(3);
    t.Click(5);
    EXPECT_EQ(t.s->Value(), 3);
  }
  // A span of ten million at X 300 on a 400-wide slider: the product needs more than 32 bits.
  Slider t(400);
  t.s->SetMaxValue(10000000);
  t.Click(300);
  EXPECT_EQ(t.s->Value(), static_cast<int>((300LL - 6) * 10000000 / 388));
}

TEST(KytSlider, WheelNotchesStepByFive) {
  Slider t;
  t.s->SetValue(100);
  const struct {
    int delta, value;
  } cases[] = {{120, 105}, {-240, 95}, {60, 95}};
  for (const auto& c : cases) {
    InjectWheel(t.s, 50, 5, c.delta);
    EXPECT_EQ(t.s->Value(), c.value) << c.delta;
  }
}

TEST(KytSlider, KeysByOrientationAndTheRestToOnShortCut) {
  const struct {
    TKytOrientation orientation;
    WORD key;
    int value;  // -1: to OnShortCut
  } cases[] = {
      {Horizontal, VK_LEFT, 49}, {Horizontal, VK_RIGHT, 51}, {Horizontal, VK_UP, -1}, {Horizontal, VK_DOWN, -1},
      {Vertical, VK_UP, 51},     {Vertical, VK_DOWN, 49},    {Vertical, VK_LEFT, -1},  {Vertical, VK_RIGHT, -1},
      {Horizontal, VK_HOME, 0},  {Vertical, VK_END, 100},    {Horizontal, 'A', -1},
  };
  for (const auto& c : cases) {
    Slider t;
    t.f.form->Show();
    t.s->SetOrientation(c.orientation);
    t.s->SetMaxValue(100);
    t.s->SetValue(50);
    t.s->SetTabStop(true);
    t.s->SetFocus();
    std::vector<WORD> shortcuts;
    t.s->OnShortCut = [&](TObject*, TWMKey& Key) { shortcuts.push_back(Key.CharCode()); };
    InjectKey(c.key);
    EXPECT_EQ(t.s->Value(), c.value < 0 ? 50 : c.value) << c.key;
    EXPECT_EQ(shortcuts, c.value < 0 ? std::vector<WORD>{c.key} : std::vector<WORD>{}) << c.key;
  }
  // Result 7 hands the key on to the form; Tab, also with Shift, moves forward.
  Slider t;
  t.f.form->Show();
  auto* next = t.f.Add<TKytSlider>(10, 50, 100, 20);
  next->SetTabStop(true);
  t.s->SetTabStop(true);
  t.s->SetFocus();
  int result = 0, formShortCuts = 0;
  t.s->OnShortCut = [&](TObject*, TWMKey& Key) { Key.Result = result; };
  t.f.form->OnShortCut = [&](TWMKey&, bool&) { ++formShortCuts; };
  InjectKey('A', {}, u"a");
  result = 7;
  InjectKey('B', {}, u"b");
  EXPECT_EQ(formShortCuts, 1);
  InjectKey(VK_TAB, {ssShift});
  EXPECT_TRUE(next->Focused());
}

TEST(KytSlider, LineHeightIsLimitedToTheThickness) {
  Slider t(200, 20);
  t.s->SetLineHeight(50);
  EXPECT_EQ(t.s->LineHeight(), 20);
  t.s->SetOrientation(Vertical);
  t.s->SetLineHeight(150);
  EXPECT_EQ(t.s->LineHeight(), 150);
  t.s->SetLineHeight(250);
  EXPECT_EQ(t.s->LineHeight(), 200);
}

TEST(KytSlider, ASkinSetsTheThumbLengthFromItsThumbPicture) {
  // Eight plain pictures horizontally and eight vertically; sixteen more as masks when masked.
  std::vector<std::pair<int, int>> sizes(32, {6, 6});
  sizes[3] = {11, 9};
  sizes[11] = {9, 13};
  sizes[19] = {9, 17};
  const struct {
    bool masked;
    TKytOrientation orientation;
    int length;
  } cases[] = {{false, Horizontal, 11}, {false, Vertical, 13}, {true, Horizontal, 11}, {true, Vertical, 17}};
  for (const auto& c : cases) {
    Slider t(100, 100);
    t.f.Skin(Pictures("TKytSlider_tSlider", sizes, {0}, c.masked));
    t.s->SetOrientation(c.orientation);
    t.s->SetSkinContainer(t.f.container);
    ASSERT_NE(t.s->Element(), nullptr);
    EXPECT_EQ(t.s->ThumbLength(), c.length);
    t.s->SetThumbLength(40);
    EXPECT_EQ(t.s->ThumbLength(), c.length);
  }
  // A progress bar keeps its own; an element too short for the orientation counts as none.
  Slider t(100, 100);
  t.f.Skin({Pictures("TKytSlider_tSlider", std::vector<std::pair<int, int>>(8, {6, 6}), {0}),
            Pictures("TKytSlider_tProgress", std::vector<std::pair<int, int>>(16, {6, 6}), {0})});
  t.s->SetSkinContainer(t.f.container);
  EXPECT_NE(t.s->Element(), nullptr);
  t.s->SetOrientation(Vertical);
  EXPECT_EQ(t.s->Element(), nullptr);
  t.s->SetType(tProgress);
  EXPECT_NE(t.s->Element(), nullptr);
  t.s->SetThumbLength(40);
  EXPECT_EQ(t.s->ThumbLength(), 40);
}

TEST(KytSlider, TheSkinnedThumbStandsAtTheMarginAndShowsItsHotPicture) {
  std::vector<std::pair<int, int>> sizes(8, {4, 8});
  sizes[3] = {11, 16};
  sizes[7] = {11, 16};
  Slider t(100, 20);
  t.f.Skin(Pictures("TKytSlider_tSlider", sizes, {3}));
  t.s->SetSkinContainer(t.f.container);
  t.s->SetMaxValue(10);
  t.s->SetValue(10);
  // 3 + (100 - 11 - 6) * 10 div 10 = 86, rows (20 - 16) div 2 = 2 .. 17.
  EXPECT_EQ(t.Pixel(86, 2), Colour(3));
  EXPECT_EQ(t.Pixel(96, 17), Colour(3));
  EXPECT_NE(t.Pixel(85, 10), Colour(3));
  EXPECT_EQ(t.Pixel(50, 10), Colour(1));  // the track's stretched middle at rows 6 .. 13
  EXPECT_EQ(t.Pixel(1, 10), Colour(0));
  EXPECT_EQ(t.Pixel(98, 10), Colour(2));
  t.s->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(t.Pixel(90, 10), Colour(7));
  EXPECT_EQ(t.Pixel(50, 10), Colour(5));
  EXPECT_EQ(t.Pixel(1, 10), Colour(4));
}

TEST(KytSlider, SkinnedProgressBarsFillBlocksOrBarPictures) {
  // Blocks: eight pictures, the block 6 wide; data word 1 negative counts as no bar pictures.
  std::vector<std::pair<int, int>> blocks(16, {6, 8});
  blocks[8] = {4, 5};  // the vertical track's start cap
  blocks[11] = {8, 6};  // the vertical block
  for (std::int32_t word : {0, -3}) {
    Slider t(100, 20);
    t.f.Skin(Pictures("TKytSlider_tProgress", blocks, {2, word}));
    t.s->SetType(tProgress);
    t.s->SetSkinContainer(t.f.container);
    ASSERT_NE(t.s->Element(), nullptr);
    t.s->SetMaxValue(96);
    EXPECT_NE(t.Pixel(3, 10), Colour(3));  // at MinValue only the track
    t.s->SetValue(20);  // len 20: three blocks from 2, then 2 columns of the fourth
    for (int x : {2, 8, 14, 19, 21}) EXPECT_EQ(t.Pixel(x, 10), Colour(3)) << word << " " << x;
    EXPECT_NE(t.Pixel(22, 10), Colour(3)) << word;
  }
  // Vertical blocks of 6 rows from the bottom: an exact multiple shows whole blocks only.
  {
    Slider t(20, 100);
    t.f.Skin(Pictures("TKytSlider_tProgress", blocks, {2}));
    t.s->SetType(tProgress);
    t.s->SetOrientation(Vertical);
    t.s->SetSkinContainer(t.f.container);
    ASSERT_NE(t.s->Element(), nullptr);
    t.s->SetMaxValue(96);
    t.s->SetValue(18);  // len 18: rows 80 .. 97
    const TColor block = Colour(11);
    EXPECT_EQ(t.Pixel(10, 97), block);
    EXPECT_EQ(t.Pixel(10, 80), block);
    EXPECT_NE(t.Pixel(10, 79), block);
    t.s->SetValue(20);  // two more rows: the block's bottom rows at 78, 79
    EXPECT_EQ(t.Pixel(10, 78), block);
    EXPECT_NE(t.Pixel(10, 77), block);
  }
  // Bar pictures (data word 1 set): twelve, caps 3 wide; a length of 1 draws 2.
  std::vector<std::pair<int, int>> bars(12, {3, 8});
  Slider t(100, 20);
  t.f.Skin(Pictures("TKytSlider_tProgress", bars, {0, 1}));
  t.s->SetType(tProgress);
  t.s->SetSkinContainer(t.f.container);
  ASSERT_NE(t.s->Element(), nullptr);
  t.s->SetValue(10);  // 100 * 10 div 1000 = 1
  EXPECT_EQ(t.Pixel(0, 10), Colour(3));
  EXPECT_EQ(t.Pixel(1, 10), Colour(5));
  EXPECT_NE(t.Pixel(2, 10), Colour(5));
  t.s->SetValue(500);  // 50: caps at 0 and 47, the middle between
  EXPECT_EQ(t.Pixel(2, 10), Colour(3));
  EXPECT_EQ(t.Pixel(25, 10), Colour(4));
  EXPECT_EQ(t.Pixel(49, 10), Colour(5));
  EXPECT_NE(t.Pixel(50, 10), Colour(5));
}

TEST(KytSlider, ThemedDrawingByKindAndOrientation) {
  const struct {
    TKytSliderType type;
    TKytOrientation orientation;
    const char16_t *firstClass, *secondClass;
    int firstPart, firstState, secondPart, secondState;
    TRect first, second;
  } cases[] = {
      // 100 × 40, 0..1000 at 250, ThumbLength 12, LineHeight 6.
      {tProgress, Horizontal, u"PROGRESS", u"PROGRESS", 1, 0, 3, 0, {0, 0, 100, 40}, {1, 1, 25, 39}},
      {tProgress, Vertical, u"PROGRESS", u"PROGRESS", 2, 0, 4, 0, {0, 0, 100, 40}, {1, 30, 99, 39}},
      {tInnerSlider, Horizontal, u"PROGRESS", u"TRACKBAR", 1, 0, 3, 1, {0, 0, 100, 40}, {22, 1, 34, 39}},
      {tInnerSlider, Vertical, u"PROGRESS", u"TRACKBAR", 2, 1, 6, 1, {0, 0, 100, 40}, {1, 21, 99, 33}},
      {tSlider, Horizontal, u"TRACKBAR", u"TRACKBAR", 1, 1, 3, 1, {0, 17, 100, 23}, {22, 0, 34, 40}},
      {tSlider, Vertical, u"TRACKBAR", u"TRACKBAR", 2, 1, 6, 1, {47, 0, 53, 40}, {0, 21, 100, 33}},
  };
  for (const auto& c : cases) {
    Slider t(100, 40, true);
    t.f.Theme();
    t.s->SetType(c.type);
    t.s->SetOrientation(c.orientation);
    t.s->SetSkinContainer(t.f.container);
    t.s->SetValue(250);
    t.f.recorder->ClearCalls();
    Shot(t.s);
    std::vector<UxThemeCall> drawn;
    for (const UxThemeCall& call : t.f.recorder->Calls())
      if (call.function == "DrawThemeBackground") drawn.push_back(call);
    ASSERT_EQ(drawn.size(), 2u) << c.type << c.orientation;
    auto rect = [](const UxThemeCall& call) { return Rect(call.rect.left, call.rect.top, call.rect.right, call.rect.bottom); };
    EXPECT_EQ(drawn[0].part, c.firstPart) << c.type << c.orientation;
    EXPECT_EQ(drawn[0].state, c.firstState) << c.type << c.orientation;
    EXPECT_EQ(rect(drawn[0]), c.first) << c.type << c.orientation;
    EXPECT_EQ(drawn[1].part, c.secondPart) << c.type << c.orientation;
    EXPECT_EQ(drawn[1].state, c.secondState) << c.type << c.orientation;
    EXPECT_EQ(rect(drawn[1]), c.second) << c.type << c.orientation;
  }
  // A vertical theme slider at MinValue has its thumb at the bottom.
  Slider t(30, 100, true);
  t.f.Theme();
  t.s->SetOrientation(Vertical);
  t.s->SetSkinContainer(t.f.container);
  t.s->Perform(CM_MOUSEENTER, 0, 0);
  t.f.recorder->ClearCalls();
  Shot(t.s);
  const UxThemeCall& thumb = t.f.recorder->Calls().back();
  EXPECT_EQ(Rect(thumb.rect.left, thumb.rect.top, thumb.rect.right, thumb.rect.bottom), Rect(0, 88, 30, 100));
  EXPECT_EQ(thumb.state, 4);
}

TEST(KytSlider, OwnProgressBarsFillSmoothlyOrInBlocksWithTheirText) {
  Slider t(100, 20);
  t.s->SetType(tProgress);
  t.s->SetParentColor(false);
  t.s->SetBackColor(clWhite);
  t.s->SetThumbColor(clRed);
  t.s->SetBorderColor(clBlue);
  t.s->SetValue(500);
  auto shot = Shot(t.s);
  EXPECT_EQ(At(shot.get(), 1, 1), Rgb(clRed));
  EXPECT_EQ(At(shot.get(), 49, 18), Rgb(clRed));
  EXPECT_EQ(At(shot.get(), 50, 10), Rgb(clWhite));
  EXPECT_EQ(At(shot.get(), 0, 10), Rgb(clBlue));
  // The round flat style is the flat one, pixel for pixel.
  t.s->SetBorderStyle(bsFlatRoundRect);
  auto round = Shot(t.s);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(At(round.get(), x, y), At(shot.get(), x, y)) << x << "," << y;
  // Blocks: m 2, len 48, step 14: 2, 16, 30, 44, the last ending at 56.
  t.s->SetSmooth(false);
  shot = Shot(t.s);
  for (int left : {2, 16, 30, 44}) {
    EXPECT_EQ(At(shot.get(), left, 10), Rgb(clRed)) << left;
    EXPECT_EQ(At(shot.get(), left + 11, 10), Rgb(clRed)) << left;
    EXPECT_EQ(At(shot.get(), left - 1, 10), Rgb(clWhite)) << left;
  }
  EXPECT_EQ(At(shot.get(), 56, 10), Rgb(clWhite));
  // Blocks with no step are not drawn.
  t.s->SetThumbLength(-2);
  shot = Shot(t.s);
  EXPECT_EQ(At(shot.get(), 2, 10), Rgb(clWhite));
  // The percentage, centred.
  t.s->SetMaxValue(3);
  t.s->SetValue(1);
  t.s->SetNumericValue(true);
  TCanvasRecorder recorder;
  Shot(t.s);
  std::vector<TRecordedCall> texts;
  for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
    if (!call.Text.empty()) texts.push_back(call);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, u"33%");
  const TSize size = TextSize(t.s->Font(), u"33%");
  EXPECT_EQ(texts[0].Args[0], (100 - size.cx) / 2);
  EXPECT_EQ(texts[0].Args[1], (20 - size.cy) / 2);
}

TEST(KytSlider, OwnSlidersPlaceTheThumbAndTheirEdges) {
  {
    // An inner slider at MaxValue: thumb (W - TL - 1, 1, W - 1, H - 1).
    Slider t(100, 20);
    t.s->SetType(tInnerSlider);
    t.s->SetLineColor(clWhite);
    t.s->SetThumbColor(clRed);
    t.s->SetValue(1000);
    auto shot = Shot(t.s);
    EXPECT_EQ(At(shot.get(), 88, 2), Rgb(clRed));
    EXPECT_EQ(At(shot.get(), 97, 17), Rgb(clRed));
    EXPECT_EQ(At(shot.get(), 87, 10), Rgb(clBtnShadow));  // its outline in BorderColor
    EXPECT_EQ(At(shot.get(), 86, 10), Rgb(clWhite));
  }
  {
    // A lowered 3D slider: the track's dark top edge at y1 and light bottom at y2 - 1.
    Slider t(100, 20);
    t.s->SetBorderStyle(bsRect3DLowered);
    t.s->SetValue(1000);  // the thumb at 88 .. 99
    auto shot = Shot(t.s);
    EXPECT_EQ(At(shot.get(), 40, 7), Rgb(clBtnShadow));
    EXPECT_EQ(At(shot.get(), 40, 12), Rgb(clBtnHighlight));
    EXPECT_EQ(At(shot.get(), 88, 5), Rgb(clBtnHighlight));  // the thumb's light left edge
    EXPECT_EQ(At(shot.get(), 99, 5), Rgb(clBtnShadow));     // and dark right one
    t.s->SetBorderStyle(bsRect3DRaised);
    shot = Shot(t.s);
    EXPECT_EQ(At(shot.get(), 40, 7), Rgb(clBtnHighlight));
    EXPECT_EQ(At(shot.get(), 40, 12), Rgb(clBtnShadow));
  }
  {
    // Grip lines two pixels in from the thumb's ends, rows 2 and H - 3.
    Slider t(100, 20);
    t.s->SetNeedLines(true);
    t.s->SetBorderColor(clRed);
    t.s->SetThumbColor(clWhite);
    auto shot = Shot(t.s);
    EXPECT_EQ(At(shot.get(), 2, 2), Rgb(clRed));
    EXPECT_EQ(At(shot.get(), 9, 17), Rgb(clRed));
    EXPECT_EQ(At(shot.get(), 10, 2), Rgb(clWhite));
    EXPECT_EQ(At(shot.get(), 5, 3), Rgb(clWhite));
  }
  // Arrows of a thumb longer than the bar is thick stay within its thickness.
  Slider t(200, 10);
  t.s->SetThumbLength(40);
  t.s->SetNeedArrows(true);
  t.s->SetBorderColor(clRed);
  t.s->SetThumbColor(clWhite);
  TCanvasRecorder recorder;
  Shot(t.s);
  int fills = 0;
  for (const TRecordedCall& call : recorder.Named("ExtTextOutW")) {
    ++fills;
    EXPECT_GE(call.Rect.top, 0);
    EXPECT_LE(call.Rect.bottom, 10);
  }
  EXPECT_EQ(fills, 2 * 3);  // s 10, half 5: y 2, n 6, 4, 2
}

TEST(KytSlider, MaskedCapsOfDifferentSizesBlendOverPatchesOfTheirOwnSize) {
  // Start cap 3 wide, end cap 5 wide, all masks half grey: every column of a cap blends the same
  // picture over the same background, so a patch of the wrong size would show at its far side.
  std::vector<std::pair<int, int>> sizes(16, {4, 8});
  sizes[0] = sizes[8] = {3, 8};
  sizes[2] = sizes[10] = {5, 8};
  Slider t(100, 20);
  t.f.Skin(Pictures("TKytSlider_tSlider", sizes, {0}, true));
  t.s->SetSkinContainer(t.f.container);
  ASSERT_NE(t.s->Element(), nullptr);
  t.s->SetValue(500);  // the thumb away from both caps
  auto shot = Shot(t.s);
  const TColor start = At(shot.get(), 0, 10), end = At(shot.get(), 95, 10);
  EXPECT_NE(start, Colour(0));
  EXPECT_NE(start, Rgb(kFormColor));
  EXPECT_EQ(At(shot.get(), 2, 10), start);
  EXPECT_NE(end, Colour(2));
  for (int x = 96; x < 100; ++x) EXPECT_EQ(At(shot.get(), x, 10), end) << x;
}
