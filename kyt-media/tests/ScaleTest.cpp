/*
 * Paints two scale controls into bitmaps and compares single pixels and recorded label calls with
 * positions computed here. ScaleForm supplies a parent window, Shot turns a paint into a picture,
 * ColumnsIn reads ticks and markers out of one row of it, and Labels repeats the paint under a
 * recorder to get the texts. X is the shared yardstick that maps a position to its column. The
 * remaining tests cover time formatting, the limits of the setters, the window region and mouse
 * events.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "kyt-media/SpKytScale.h"
#include "kyt-media/Zorbscale.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/WinStrings.h"

namespace {

// Owns the form. The scales are created with the form as their owner, so deleting it in the
// destructor deletes them too, and pointers returned by Add must not outlive the ScaleForm.
struct ScaleForm {
  ScaleForm() {
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 700, 120);
    // The form's window is created up front, so a child control has a parent window when its own
    // handle is needed.
    form->HandleNeeded();
  }
  ~ScaleForm() { delete form; }
  template <class Scale>
  Scale* Add(int Width, int Height) {
    auto* scale = new Scale(form);
    scale->SetParent(form);
    scale->SetBounds(0, 0, Width, Height);
    return scale;
  }
  TForm* form;
};

// Paints the control into a bitmap of exactly its own size, so pixel coordinates in the picture
// equal client coordinates of the control.
std::unique_ptr<TBitmap> Shot(TWinControl* Control) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(Control->Width(), Control->Height());
  Control->PaintTo(bitmap->Canvas()->Handle(), 0, 0);
  return bitmap;
}

// Both sides of a comparison go through ColorToRGB, because a system colour such as clBtnFace is
// an index and not an RGB value.
COLORREF At(TBitmap* Bitmap, int X, int Y) { return ColorToRGB(Bitmap->Canvas()->Pixels(X, Y)); }

// The labels a paint draws.
std::vector<TRecordedCall> Labels(TWinControl* Control) {
  // The recorder has to exist before Shot paints, since it is the paint's own calls that are read
  // back.
  TCanvasRecorder recorder;
  Shot(Control);
  std::vector<TRecordedCall> labels;
  for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
    if (!call.Text.empty()) labels.push_back(call);
  return labels;
}

// The column of position P on a scale Width wide.
int X(long long P, int MinPos, int MaxPos, int Width) {
  // MinPos maps to column 0 and MaxPos to column Width - 3, which is 623 on a scale 626 wide. The
  // range is computed in long long so that extreme limits cannot overflow; it must not be empty,
  // as it is the divisor.
  return static_cast<int>(
      ScaleMulDiv(P - MinPos, Width - 3, static_cast<long long>(MaxPos) - MinPos));
}

// The columns of Row in Color.
std::set<int> ColumnsIn(TBitmap* Bitmap, int Row, TColor Color) {
  // A set, so positions that share a column count once, just as they do in the picture.
  std::set<int> columns;
  for (int x = 0; x < Bitmap->Width(); ++x)
    if (At(Bitmap, x, Row) == ColorToRGB(Color)) columns.insert(x);
  return columns;
}

TEST(ScaleLabels, FormatTimesByScaleType) {
  const struct {
    int type;
    int ms;
    const char16_t* text;
  } cases[] = {
      {1, 3723456, u"1:02:03.4"}, {2, 3723456, u"1:02:03"}, {3, 3723456, u"62:03.4"},
      {4, 3723456, u"62:03"},     {5, 3723456, u"3723.4"},  {6, 3723456, u"3723"},
      {0, 3723456, u"3723456"},   {7, 3723456, u"3723456"}, {1, 62300, u"0:01:02.3"},
      {2, 62300, u"0:01:02"},     {3, 62300, u"1:02.3"},    {4, 62300, u"1:02"},
      {5, 62300, u"62.3"},        {6, 62300, u"62"},        {8, -62300, u"-62300"},
      {2, 36000000, u"10:00:00"},
  };
  ScaleForm f;
  auto* scale = f.Add<TZorbScale>(100, 30);
  // Digits are cut off, not rounded: 3723456 ms is 1 h 2 min 3.456 s and shows as 3.4. Types
  // without a colon format leave minutes inside the seconds (62.3), and types outside 1 to 6 print
  // the bare number.
  for (const auto& c : cases) {
    scale->SetScaleType(c.type);
    String text;
    scale->MSecToString(c.ms, text);
    EXPECT_EQ(text, c.text) << "type " << c.type << ", " << c.ms << " ms";
  }
}

TEST(ScaleLabels, DefaultsLabelFrameTwentyFiveAsOneSecond) {
  ScaleForm f;
  auto* scale = f.Add<TZorbScale>(100, 30);
  int ms = 0;
  // Nothing is set beforehand, so this pins two defaults at once: the rate, as 25 frames must make
  // 1000 ms, and the scale type, as the text has hours and tenths.
  scale->FrameToTime(25, ms);
  String text;
  scale->MSecToString(ms, text);
  EXPECT_EQ(text, u"0:00:01.0");
}

TEST(ScaleLabels, FrameToTimeTruncatesAndSaturates) {
  // 7 frames at 3 a second are 2333.3 ms; both signs are cut towards zero.
  EXPECT_EQ(ScaleFrameToTime(7, 3), 2333);
  EXPECT_EQ(ScaleFrameToTime(-7, 3), -2333);
  // 5000000 * 1000 / 1 is 5000000000, beyond an int, so the nearest limit is returned instead of a
  // wrapped value.
  EXPECT_EQ(ScaleFrameToTime(5000000, 1), INT_MAX);
  EXPECT_EQ(ScaleFrameToTime(-5000000, 1), INT_MIN);
  // With rate 0 nothing can be divided: the sign of the frame picks the limit, and frame 0 stays
  // 0.
  EXPECT_EQ(ScaleFrameToTime(5, 0), INT_MAX);
  EXPECT_EQ(ScaleFrameToTime(-5, 0), INT_MIN);
  EXPECT_EQ(ScaleFrameToTime(0, 0), 0);
}

// The task window's capacity scale: thousandths of a gigabyte on 626 pixels.
TspKytScale* TaskScale(ScaleForm& F) {
  auto* scale = F.Add<TspKytScale>(626, 40);
  scale->SetStyle(spbsFlatRect);
  scale->SetMaxPos(5000);
  scale->SetScaleType(5);
  // At 1000 frames a second one position is one millisecond, so type 5, seconds with tenths, shows
  // position 600 as 0.6 before the addition.
  scale->SetRecalcFramerate(1000);
  scale->SetStringAddition(u" Gb");
  return scale;
}

TEST(KytScale, TaskWindowSettingLabelsEveryFifteenthTickInGigabytes) {
  ScaleForm f;
  auto* scale = TaskScale(f);
  const std::vector<TRecordedCall> labels = Labels(scale);
  const char16_t* texts[] = {u"0.0 Gb", u"0.6 Gb", u"1.2 Gb", u"1.8 Gb", u"2.4 Gb",
                             u"3.0 Gb", u"3.6 Gb", u"4.2 Gb", u"4.8 Gb"};
  ASSERT_EQ(labels.size(), std::size(texts));
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas()->SetFont(scale->Font());
  // The label height is measured with the scale's own font on a separate canvas, so the expected
  // row follows the font in use.
  const int cy = measure.Canvas()->TextExtent(u"0.0").cy;
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i].Text, texts[i]);
    // TA_CENTER makes x the tick's own column. The text ends above row 40 - 6 = 34, where the long
    // ticks begin.
    EXPECT_EQ(labels[i].Args, (std::vector<int>{X(600 * i, 0, 5000, 626), 40 - 6 - cy}));
    EXPECT_EQ(labels[i].TextAlign, TA_CENTER | TA_TOP);
    EXPECT_EQ(labels[i].BkMode, TRANSPARENT);
    // The mask removes the top byte that the complement sets, leaving a plain RGB value.
    EXPECT_EQ(labels[i].TextColor, ~ColorToRGB(clBtnFace) & 0xFFFFFF);
  }
  // Step 40: a tick at every multiple, long ones (rows 34 and 35) at every 15th.
  const auto picture = Shot(scale);
  std::set<int> ticks, longTicks;
  // Positions 0 to 4960 carry ticks. Every 15th is a multiple of 600, the last being 4800, which
  // matches the nine labels above.
  for (int k = 0; 40 * k < 5000; ++k) {
    ticks.insert(X(40 * k, 0, 5000, 626));
    if (k % 15 == 0) longTicks.insert(X(40 * k, 0, 5000, 626));
  }
  EXPECT_EQ(ColumnsIn(picture.get(), 38, cl3DDkShadow), ticks);
  EXPECT_EQ(ColumnsIn(picture.get(), 36, cl3DDkShadow), ticks);
  // Rows 36 and 38 cross short and long ticks, rows 34 and 35 only the long ones, and row 33 lies
  // above both.
  EXPECT_EQ(ColumnsIn(picture.get(), 35, cl3DDkShadow), longTicks);
  EXPECT_EQ(ColumnsIn(picture.get(), 34, cl3DDkShadow), longTicks);
  EXPECT_TRUE(ColumnsIn(picture.get(), 33, cl3DDkShadow).empty());
}

TEST(KytScale, GradientBarTurnsRedBeyondTheCriticalPosition) {
  ScaleForm f;
  auto* scale = TaskScale(f);
  scale->SetGradient(true);
  scale->SetEndSelect(4200);
  const int end = X(4200, 0, 5000, 626), between = X(2000, 0, 5000, 626) + 2;  // no tick there
  // 38 gradient rows (1 to 38): the first exact, the last one step (1/38) short of white.
  auto last = [](int from) { return static_cast<BYTE>(from + 37 * ((255 - from) / 38.0)); };

  // The critical position is beyond the selected end, so the whole bar stays green and the black
  // marker stands apart from it. For the last row the formula gives 37 * 255 / 38 = 248 from 0 and
  // 128 + 37 * 127 / 38 = 251 from 128.
  scale->SetCriticalPos(4700);
  auto picture = Shot(scale);
  EXPECT_EQ(At(picture.get(), between, 1), RGB(0, 128, 0));
  EXPECT_EQ(At(picture.get(), between, 38), RGB(last(0), last(128), last(0)));
  EXPECT_EQ(At(picture.get(), end, 1), RGB(0, 128, 0));
  EXPECT_EQ(At(picture.get(), end + 1, 1), ColorToRGB(clBtnFace));
  EXPECT_EQ(At(picture.get(), X(4700, 0, 5000, 626), 1), RGB(0, 0, 0));
  EXPECT_EQ(At(picture.get(), X(4700, 0, 5000, 626), 20), RGB(0, 0, 0));

  // Now the critical position lies inside the bar: green up to 4000, red from there to 4200, and
  // the marker drawn over the seam.
  scale->SetCriticalPos(4000);
  picture = Shot(scale);
  const int critical = X(4000, 0, 5000, 626);
  EXPECT_EQ(At(picture.get(), between, 1), RGB(0, 128, 0));
  EXPECT_EQ(At(picture.get(), critical, 20), RGB(0, 0, 0));
  // Two columns further on, the marker and the tick at 4000 are out of the way, so the pure band
  // colour can be read even in row 38.
  EXPECT_EQ(At(picture.get(), critical + 2, 1), RGB(255, 0, 0));
  EXPECT_EQ(At(picture.get(), critical + 2, 38), RGB(255, last(0), last(0)));
  EXPECT_EQ(At(picture.get(), end, 1), RGB(255, 0, 0));
  EXPECT_EQ(At(picture.get(), end + 1, 1), ColorToRGB(clBtnFace));
}

TEST(KytScale, SkinDataGivesTheWorkingColoursAndLabelsTheirComplement) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("kyt-media-scale-" + std::to_string(getpid()));
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  std::filesystem::create_directories(folder);
  const auto ini = folder / "skin.ini";
  {
    std::FILE* file = std::fopen(ini.c_str(), "w");
    std::fputs(
        "[SKINCOLORS]\ncWindow=4214800\ncBtnHighLight=12632256\ncBtnShadow=8421504\nc3DDkShadow="
        "255\n",
        file);
    std::fclose(file);
  }
  ScaleForm f;
  // The form owns the skin data as well, so it is freed together with the scale that uses it.
  auto* skin = new TspSkinData(f.form);
  ASSERT_TRUE(skin->LoadFromFile(Utf8ToString(ini.string())));
  auto* scale = TaskScale(f);
  scale->SetStyle(spbsRect3D);
  scale->SetSkinData(skin);
  const auto picture = Shot(scale);
  const int tick = X(400, 0, 5000, 626);
  // Two columns left of a tick and above the tick rows, only the background shows.
  EXPECT_EQ(At(picture.get(), tick - 2, 20), static_cast<COLORREF>(4214800));   // cWindow
  // A COLORREF keeps red in its lowest byte, so the 255 in the file is pure red.
  EXPECT_EQ(At(picture.get(), tick, 38), RGB(255, 0, 0));                       // c3DDkShadow
  EXPECT_EQ(At(picture.get(), tick + 1, 38), static_cast<COLORREF>(12632256));  // cBtnHighLight
  EXPECT_EQ(At(picture.get(), 0, 0),
            ColorToRGB(clBtnHighlight));  // the 3D frame stays the system's
  const auto labels = Labels(scale);
  ASSERT_FALSE(labels.empty());
  // The complement is taken from the skin's window colour here, not from the button face as
  // without a skin.
  EXPECT_EQ(labels[0].TextColor, ~static_cast<COLORREF>(4214800) & 0xFFFFFF);
  std::filesystem::remove_all(folder);
}

// Both scales draw bands and marker alike; row 1 holds them with nothing else over them.
template <class Scale>
class ScaleBands : public testing::Test {};
using BothScales = testing::Types<TZorbScale, TspKytScale>;
TYPED_TEST_SUITE(ScaleBands, BothScales);

TYPED_TEST(ScaleBands, SelectionAndCriticalBands) {
  const struct {
    int start, end, critical;
    int selFrom, selTo;    // the selected band's positions (equal: none)
    int critFrom, critTo;  // the critical band's positions (equal: none)
  } cases[] = {
      {400, 400, 200, 0, 0, 0, 0},      // equal ends: no band, still the marker
      {300, 100, 600, 100, 300, 0, 0},  // swapped ends: as the ordered pair
      {100, 300, 600, 100, 300, 0, 0},
      {100, 300, -1, 100, 300, 0, 0},       // no critical position: no red, no marker
      {100, 300, 200, 100, 200, 200, 300},  // critical inside: split there
      {500, 800, 200, 0, 0, 200, 800},      // selection beyond it: red from the critical position
      {100, 300, 300, 100, 300, 0, 0},      // critical at the end: selected only
  };
  constexpr int W = 206, H = 30, Max = 1000;
  ScaleForm f;
  auto* scale = f.Add<TypeParam>(W, H);
  // The two scales have different style enums, so the value 1 is cast to whatever type this
  // scale's Style returns.
  scale->SetStyle(static_cast<decltype(scale->Style())>(1));  // flat
  scale->SetMaxPos(Max);
  // One scale serves all cases; each sets the three positions anew, so nothing of the previous
  // case remains.
  for (const auto& c : cases) {
    scale->SetStartSelect(c.start);
    scale->SetEndSelect(c.end);
    scale->SetCriticalPos(c.critical);
    const auto picture = Shot(scale);
    // The outermost columns belong to the frame and are left out.
    for (int x = 1; x < W - 1; ++x) {
      COLORREF expected = ColorToRGB(clBtnFace);
      // A band begins one column after its first position and includes the column of its last. For
      // 100..300 with critical 200, green runs through X(200), red follows through X(300).
      if (c.selFrom != c.selTo && x >= X(c.selFrom, 0, Max, W) + 1 && x < X(c.selTo, 0, Max, W) + 1)
        expected = RGB(0, 128, 0);
      if (c.critFrom != c.critTo && x >= X(c.critFrom, 0, Max, W) + 1 &&
          x < X(c.critTo, 0, Max, W) + 1)
        expected = RGB(255, 0, 0);
      // Checked last because the marker covers the band: at critical 200 it replaces the last
      // green column.
      if (c.critical != -1 && x == X(c.critical, 0, Max, W)) expected = RGB(0, 0, 0);
      ASSERT_EQ(At(picture.get(), x, 1), expected)
          << "column " << x << " of " << c.start << ".." << c.end << " critical " << c.critical;
    }
  }
}

TEST(ZorbScale, TicksCountFromZeroSoTheFirstAfterMinPosThirtyIsForty) {
  ScaleForm f;
  auto* scale = f.Add<TZorbScale>(103, 30);  // 20 tick units over 400 positions: step 20
  scale->SetStyle(sFlatRect);
  scale->SetMinPos(30);
  scale->SetMaxPos(430);
  scale->SetCriticalPos(-1);
  std::set<int> expected;
  // 30 is no multiple of 20, so no tick stands at the left end; the first is 40 and the last 420.
  for (int p = 40; p < 430; p += 20) expected.insert(X(p, 30, 430, 103));
  const auto picture = Shot(scale);
  EXPECT_EQ(ColumnsIn(picture.get(), 28, cl3DDkShadow), expected);
  // 15 ticks a label: at multiples of 300 counted from 0, so only 300 shows (12 s at 25 frames).
  const auto labels = Labels(scale);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].Text, u"0:00:12.0");
  EXPECT_EQ(labels[0].Args[0], X(300, 30, 430, 103));
  // This scale writes labels in its font's colour, where the other one uses the complement of its
  // background.
  EXPECT_EQ(labels[0].TextColor, ColorToRGB(scale->Font()->Color()));
}

TEST(ZorbScale, HighMinPosVisitsOnlyTheVisibleTicksAndDrawsWhatTheFullLoopWould) {
  constexpr int W = 203, Min = 1000000, Max = 1000100;  // step 100 / 40 = 2
  ScaleForm f;
  auto* scale = f.Add<TZorbScale>(W, 30);
  scale->SetStyle(sFlatRect);
  scale->SetMinPos(Min);
  scale->SetMaxPos(Max);
  scale->SetCriticalPos(-1);
  std::set<int> expected;
  // The expected picture comes from walking each multiple of 2 from 0. Position 0 lands at column
  // -2000000, so the range check keeps just the ticks that fall on the control.
  for (long long p = 0; p < Max; p += 2) {
    const int x = X(p, Min, Max, W);
    if (x >= 0 && x < W) expected.insert(x);
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ColumnsIn(Shot(scale).get(), 28, cl3DDkShadow), expected);
}

TEST(ZorbScale, NarrowScaleEmptyRangeAndRateZeroPaintSafely) {
  ScaleForm f;
  auto* narrow = f.Add<TZorbScale>(5, 20);
  // Width 5 leaves 5 - 3 = 2 columns for all positions. A selection and a marker are set
  // nevertheless, and column 2 must show no green between the frame rows.
  narrow->SetEndSelect(5000);
  narrow->SetCriticalPos(2000);
  auto picture = Shot(narrow);
  for (int y = 1; y < 19; ++y) EXPECT_NE(At(picture.get(), 2, y), RGB(0, 128, 0));

  auto* empty = f.Add<TZorbScale>(100, 20);
  empty->SetStyle(sFlatRect);
  // Equal limits leave no range to divide by. Band, ticks and labels are dropped, and only the
  // marker remains, at column 0.
  empty->SetMinPos(500);
  empty->SetMaxPos(500);
  empty->SetCriticalPos(500);
  empty->SetEndSelect(800);
  picture = Shot(empty);
  EXPECT_TRUE(ColumnsIn(picture.get(), 10, clGreen).empty());
  EXPECT_TRUE(ColumnsIn(picture.get(), 18, cl3DDkShadow).empty());
  EXPECT_EQ(ColumnsIn(picture.get(), 10, clBlack), (std::set<int>{0}));
  EXPECT_TRUE(Labels(empty).empty());

  auto* rateless = f.Add<TZorbScale>(206, 30);
  rateless->SetMaxPos(1000);
  // At rate 0 each frame but 0 would turn into the largest int, so the labels show plain numbers
  // instead of times.
  rateless->SetRecalcFramerate(0);
  const auto labels = Labels(rateless);
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(labels[0].Text, u"0");
  // A text with colons or a point is no integer, becomes -1 and fails the comparison.
  EXPECT_EQ(labels[1].Text, IntToStr(StrToIntDef(labels[1].Text, -1)));  // a plain number
}

TEST(ZorbScale, SettersClampNegativesButCriticalKeepsThem) {
  ScaleForm f;
  auto* scale = f.Add<TZorbScale>(100, 30);
  const struct {
    void (TZorbScale::*set)(int);
    int (TZorbScale::*get)() const;
  } clamped[] = {{&TZorbScale::SetScaleType, &TZorbScale::ScaleType},
                 {&TZorbScale::SetMinPos, &TZorbScale::MinPos},
                 {&TZorbScale::SetMaxPos, &TZorbScale::MaxPos},
                 {&TZorbScale::SetStartSelect, &TZorbScale::StartSelect},
                 {&TZorbScale::SetEndSelect, &TZorbScale::EndSelect},
                 {&TZorbScale::SetRecalcFramerate, &TZorbScale::RecalcFramerate}};
  // The 7 goes in first, so the 0 read after -3 must come from the clamping and cannot be a value
  // that was there before.
  for (const auto& c : clamped) {
    (scale->*c.set)(7);
    EXPECT_EQ((scale->*c.get)(), 7);
    (scale->*c.set)(-3);
    EXPECT_EQ((scale->*c.get)(), 0);
  }
  // Negative values are kept because -1 means that there is no critical position; clamping would
  // put a marker at 0.
  scale->SetCriticalPos(-1);
  EXPECT_EQ(scale->CriticalPos(), -1);
  scale->SetCriticalPos(-7);
  EXPECT_EQ(scale->CriticalPos(), -7);
}

TEST(KytScale, RoundStyleGivesTheWindowARoundedRegionAndOthersRemoveIt) {
  ScaleForm f;
  auto* scale = f.Add<TspKytScale>(100, 30);
  scale->HandleNeeded();
  scale->SetStyle(spbsFlatRoundRect);
  // GetWindowRgn copies into a region that already exists, so an empty one is made first; it stays
  // the test's own and is deleted at the end.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(scale->Handle(), region), RGN_ERROR);
  // The corner is cut away, while the last column is still inside at mid height: only the corners
  // are lost, not the width.
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 50, 15));
  EXPECT_TRUE(PtInRegion(region, 99, 15));
  scale->SetStyle(spbsFlatRect);
  // RGN_ERROR is the answer for a window that has no region.
  EXPECT_EQ(GetWindowRgn(scale->Handle(), region), RGN_ERROR);
  DeleteObject(region);
}

TEST(ZorbScale, MouseRaisesNoClickDownUpOrEnter) {
  ScaleForm f;
  f.form->Show();
  auto* scale = f.Add<TZorbScale>(100, 30);
  std::vector<std::string> events;
  scale->OnClick = [&](TObject*) { events.push_back("click"); };
  scale->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    events.push_back("down");
  };
  scale->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); };
  scale->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
  scale->OnMouseMove = [&](TObject*, TShiftState, int, int) { events.push_back("move"); };
  InjectMouse(scale, TestMouse::Move, 10, 10);
  InjectClick(scale, 12, 10);
  // The move has to arrive, otherwise the silence of the other events could just mean that no
  // input reached the control.
  EXPECT_TRUE(std::find(events.begin(), events.end(), "move") != events.end());
  for (const char* never : {"click", "down", "up", "enter"})
    EXPECT_TRUE(std::find(events.begin(), events.end(), never) == events.end()) << never;
}

}  // namespace
