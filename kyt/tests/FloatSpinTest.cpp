// The float spin: typing against the bounds, the key filter and its beep, keys, wheel, the
// button's repeat and band drag on a test clock, and the themed layout.

#include <algorithm>
#include <vector>

#include "kyt/Kytfloatspin.h"
#include "kyt/tests/SpinEditTesting.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

using FloatForm = SpinForm<TKytFloatSpin>;

// Collects beeps for one test. The recording holds a pointer to heard, so it is ended before the
// vector goes.
struct Beeps {
  std::vector<UINT> heard;
  Beeps() { RecordBeeps(&heard); }
  ~Beeps() { RecordBeeps(nullptr); }
};

// The separator is global. The member initialiser reads the old one before the constructor body
// sets the new one, and the destructor puts it back for the tests that follow.
struct Separator {
  char16_t saved = DecimalSeparator();
  explicit Separator(char16_t Value) { SetDecimalSeparator(Value); }
  ~Separator() { SetDecimalSeparator(saved); }
};

}  // namespace

TEST(KytFloatSpin, TypingPastABoundShowsTheBoundAtOnce) {
  Separator point(u'.');
  const struct {
    double min, max;
    const char16_t* typed;
    const char16_t* shown;
    double value;
  } cases[] = {
      {0, 100, u"15", u"15", 15},
      {0, 100, u"150", u"100", 100},  // at the third digit
      {10, 100, u"5", u"10", 10},     // a first digit below Min
      {0, 100, u"2.5", u"2.5", 2.5},
      {-5, 5, u"-", u"-", 0},         // a lone sign waits
  };
  for (const auto& c : cases) {
    FloatForm s;
    s.spin->SetMin(c.min);
    s.spin->SetMax(c.max);
    s.spin->SetFocus();
    // Emptied first, so the typed characters are the whole text and don't join the starting value.
    s.spin->InnerEdit()->SetText(u"");
    Type(c.typed);
    EXPECT_EQ(s.Text(), c.shown) << s.Text().size();
    EXPECT_EQ(s.spin->GetValue(), c.value);
  }
}

TEST(KytFloatSpin, TextThatIsNoNumberIsUndoneAndLettersAndEnterBeep) {
  Separator point(u'.');
  FloatForm s;
  Beeps beeps;
  s.spin->SetFocus();
  s.spin->InnerEdit()->SetText(u"");
  // The minus sign passes the key filter silently, and then the change is undone because "12-" is
  // no number.
  Type(u"12-");
  EXPECT_EQ(s.Text(), u"12");
  // Setting the text directly goes round the key filter, so this shows that the undo works on the
  // text itself and also without a beep.
  s.spin->InnerEdit()->SetText(u"1.2.");
  EXPECT_EQ(s.Text(), u"12");
  EXPECT_TRUE(beeps.heard.empty());
  Type(u"a");
  InjectKey(VK_RETURN, {}, u"\r");
  EXPECT_EQ(s.Text(), u"12");
  EXPECT_EQ(beeps.heard, (std::vector<UINT>{MB_OK, MB_OK}));
}

TEST(KytFloatSpin, ReadingTheValueNormalisesTheTextInTheUsersSeparator) {
  for (char16_t separator : {u'.', u','}) {
    Separator with(separator);
    FloatForm s;
    s.spin->InnerEdit()->SetText(separator == u'.' ? u"1.50" : u"1,50");
    EXPECT_EQ(s.spin->GetValue(), 1.5);
    EXPECT_EQ(s.Text(), separator == u'.' ? u"1.5" : u"1,5");
  }
}

TEST(KytFloatSpin, KeysStepByOneAndTenWhateverTheInterval) {
  FloatForm s;
  s.spin->SetMin(-50);
  s.spin->SetChangeInterval(0.1);
  s.spin->SetFocus();
  const struct {
    WORD key;
    double value;
  } keys[] = {{VK_UP, 1}, {VK_PRIOR, 11}, {VK_DOWN, 10}, {VK_NEXT, 0}, {VK_END, 100}, {VK_HOME, -50}};
  // Each key goes on from the value the last one left: 0, 1, 11, 10, 0, then the bounds 100 and
  // -50. The order of the table matters.
  for (const auto& k : keys) {
    InjectKey(k.key);
    EXPECT_EQ(s.spin->GetValue(), k.value) << k.key;
  }
}

TEST(KytFloatSpin, ShiftWheelStepsByA400thOfTheRange) {
  const struct {
    // The first range is 594, and 594 / 400 = 1.485 steps by 1; the second gives 10000 / 400 = 25.
    double min, max, step;
  } cases[] = {{-297, 297, 1}, {0, 10000, 25}, {0, 30000000, 75000}};
  for (const auto& c : cases) {
    FloatForm s;
    s.spin->SetMax(c.max);
    s.spin->SetMin(c.min);
    s.spin->SetValue(c.min);
    s.Wheel(120, {ssShift});
    EXPECT_EQ(s.spin->GetValue(), c.min + c.step) << c.max;
    s.Wheel(120);
    EXPECT_EQ(s.spin->GetValue(), c.min + c.step + 1);
    // Two notches down with Ctrl take off two steps of the same size as with Shift: min + step + 1
    // - 2 * step is min + 1 - step, below Min for the larger ranges.
    s.Wheel(-240, {ssCtrl});
    EXPECT_EQ(s.spin->GetValue(), std::max(c.min + 1 - c.step, c.min));  // held at Min
  }
}

TEST(KytFloatSpin, AHeldHalfRepeatsAfter600ThenEvery50Or100BelowThePress) {
  Clocked time;
  FloatForm s;
  s.spin->SetChangeInterval(0.5);
  s.Down(4);
  // The press itself steps once. One more step follows at 600 ms, two in the next 100 ms, and
  // after the move two in 200 ms, giving 0.5, 1, 2 and 3.
  EXPECT_EQ(s.spin->GetValue(), 0.5);
  time.Run(590);
  EXPECT_EQ(s.spin->GetValue(), 0.5);
  time.Run(10);
  EXPECT_EQ(s.spin->GetValue(), 1);
  time.Run(100);
  EXPECT_EQ(s.spin->GetValue(), 2);
  s.Move(8);  // below the press point
  time.Run(200);
  EXPECT_EQ(s.spin->GetValue(), 3);
  const int before = s.changes;
  s.Up(8);
  // Letting go reports one change without altering the value, and the timer stops.
  EXPECT_EQ(s.changes, before + 1);
  time.Run(300);
  EXPECT_EQ(s.spin->GetValue(), 3);
}

TEST(KytFloatSpin, DraggingTheBandMovesAnIntervalAPixelTimesACappedFactor) {
  const struct {
    double min, max, interval, perPixel;
  } cases[] = {{-210, 210, 0.1, 0.1}, {0, 20000000, 1, 1000}};
  for (const auto& c : cases) {
    FloatForm s;
    s.spin->SetMax(c.max);
    s.spin->SetMin(c.min);
    // Starting five pixels' worth above Min, the move from 10 up to 7 adds three for a total of
    // eight, and 15 is five below the press, which ends exactly on Min.
    s.spin->SetValue(c.min + 5 * c.perPixel);
    s.spin->SetChangeInterval(c.interval);
    s.Down(10);  // the band
    EXPECT_FALSE(s.spin->RepeatTimer()->Enabled());
    s.Move(7);
    // Compared with a tolerance, as multiples of 0.1 aren't exact in a double.
    EXPECT_NEAR(s.spin->GetValue(), c.min + 8 * c.perPixel, 1e-9);
    s.Move(15);
    EXPECT_NEAR(s.spin->GetValue(), c.min, 1e-9);  // held at Min
    s.Up(15);
  }
}

TEST(KytFloatSpin, SwitchingTheThemeOffPutsTheEditBackInsideThePlainFrame) {
  FloatForm s(true);
  s.f.Theme();
  s.spin->SetSkinContainer(s.f.container);
  TCustomEdit* edit = s.spin->InnerEdit();
  // Themed, the edit fills from the left edge and brings its own border; plain, it loses the
  // border and moves 3 pixels in, since the control draws the frame.
  EXPECT_EQ(edit->Left(), 0);
  EXPECT_EQ(edit->BorderStyle(), bsSingle);
  s.f.container->SetUseThema(false);
  EXPECT_EQ(edit->Left(), 3);
  EXPECT_EQ(edit->Top(), 3);
  EXPECT_EQ(edit->BorderStyle(), bsNone);
}
