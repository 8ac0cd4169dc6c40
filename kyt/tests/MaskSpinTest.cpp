// The time spin: stepping each field with carries, bounds and rest limits, formats, the caret's
// field, typing taken over by the correction timer, and the button, band and wheel on a test
// clock.

#include <string>

#include "kyt/Kytmaskspin.h"
#include "kyt/tests/SpinEditTesting.h"

using namespace kyttest;

namespace {

using TimeForm = SpinForm<TKytMaskSpin>;

}  // namespace

// Each case turns the wheel one notch from a value next to a carry or a bound. 59999 ms plus 1
// carries into the minute. 359999999 ms is 99:59:59.999, where a step up in any tested field
// changes nothing, just as a step down does at 0.
TEST(KytMaskSpin, StepsCarryLikeAClockAndStopAtTheBounds) {
  const struct {
    timeFormat format;
    TKytMaskSpinSelection field;
    int from, step;
    const char16_t* shown;
  } cases[] = {
      {hhmmsszzz, msMSec, 59999, 1, u"00:01:00.000"},
      {hhmmss, msSec, 3599000, 1, u"01:00:00"},
      {hhmmss, msSec, 3600000, -1, u"00:59:59"},
      {hhmmsszzz, msHour, 359999999, 1, u"99:59:59.999"},
      {hhmmsszzz, msMin, 359999999, 1, u"99:59:59.999"},
      {hhmmsszzz, msMSec, 0, -1, u"00:00:00.000"},
      {hhmmsszz, msMSec, 12345, 1, u"00:00:12.35"},  // a step of 10 ms
      {hhmmsszzz, msMin, 0, -1, u"00:00:00.000"},
  };
  for (const auto& c : cases) {
    TimeForm s;
    // The format comes first, because it cuts the value and decides whether the milliseconds can
    // be selected.
    s.spin->SetFormat(c.format);
    s.spin->SetValue(c.from);
    s.spin->SetSelection(c.field);
    s.Wheel(120 * c.step);
    EXPECT_EQ(s.Text(), c.shown) << c.from;
  }
}

TEST(KytMaskSpin, FormatsCutTheMillisecondsTheyDoNotShow) {
  TimeForm s;
  s.spin->SetFormat(hhmmsszz);
  s.spin->SetValue(12345);
  // 12345 is cut to 12340, not rounded up to 12350, and the stored value loses the digit too.
  EXPECT_EQ(s.Text(), u"00:00:12.34");
  EXPECT_EQ(s.spin->GetMSec(), 340);
  s.spin->SetFormat(hhmmss);
  EXPECT_EQ(s.spin->Selection(), msSec);
  // The format hhmmss has no milliseconds field, so asking for it gives the seconds.
  s.spin->SetSelection(msMSec);
  EXPECT_EQ(s.spin->Selection(), msSec);
  s.spin->SetValue(1999);
  EXPECT_EQ(s.Text(), u"00:00:01");
  EXPECT_EQ(s.spin->GetMSec(), 0);
}

TEST(KytMaskSpin, TheCaretChoosesTheField) {
  const struct {
    int start, length;
    // A caret just before a separator belongs to the field on its left: 2 is still the hour, 3 the
    // minutes. A selection that crosses a separator, such as 0 to 3, chooses the milliseconds.
    TKytMaskSpinSelection field;
  } cases[] = {{0, 0, msHour}, {2, 0, msHour}, {3, 1, msMin}, {5, 0, msMin}, {6, 0, msSec},
               {8, 0, msSec},  {9, 0, msMSec}, {12, 0, msMSec}, {0, 3, msMSec}};
  for (const auto& c : cases) {
    TimeForm s;
    s.spin->SetSelection(msSec);
    s.spin->InnerEdit()->SetSelStart(c.start);
    s.spin->InnerEdit()->SetSelLength(c.length);
    TCustomEdit* edit = s.spin->InnerEdit();
    edit->OnMouseUp(edit, mbLeft, {}, 2, 2);  // as the edit reports a release
    EXPECT_EQ(s.spin->Selection(), c.field) << c.start << "," << c.length;
  }
}

TEST(KytMaskSpin, TypedTextIsTakenOverAfter200MillisecondsKeepingBadMinutes) {
  Clocked time;
  TimeForm s;
  s.spin->SetFormat(hhmmss);
  s.spin->SetValue(3723000);  // 01:02:03
  s.spin->SetFocus();
  s.spin->InnerEdit()->SetSelStart(0);
  s.spin->InnerEdit()->SetSelLength(0);
  const int before = s.changes;
  // The digits overwrite 01:02:03 and pass over the colons, giving 12:75:30. As 75 is no minute,
  // the old 02 stays and the result is 12:02:30, reported as one change.
  Type(u"127530");
  EXPECT_TRUE(s.spin->CorrectionTimer()->Enabled());
  time.Run(200);
  EXPECT_FALSE(s.spin->CorrectionTimer()->Enabled());
  EXPECT_EQ(s.Text(), u"12:02:30");
  EXPECT_EQ(s.changes, before + 1);
  s.spin->InnerEdit()->SetSelStart(0);
  s.spin->InnerEdit()->SetSelLength(0);
  Type(u"05");
  EXPECT_EQ(s.spin->GetHour(), 5);  // a reader takes the typing over at once
  EXPECT_FALSE(s.spin->CorrectionTimer()->Enabled());
}

TEST(KytMaskSpin, AHeldArrowRepeatsEvery100AfterTheFirst600) {
  Clocked time;
  TimeForm s;
  s.spin->SetSelection(msMSec);
  s.Down(4);
  // The press itself steps by 1 at once; the repeats follow from the timer.
  EXPECT_EQ(s.spin->GetValue(), 1);
  time.Run(600);
  EXPECT_EQ(s.spin->GetValue(), 6);  // 5 ms a repeat on the milliseconds
  time.Run(200);
  // Two repeats in 200 ms add 5 each: 6 + 10 = 16.
  EXPECT_EQ(s.spin->GetValue(), 16);
  s.Up(4);
  s.spin->SetSelection(msSec);
  s.Down(10);  // the band: steps by the rows moved
  // From row 10 up to row 7 is three rows, so three seconds.
  s.Move(7);
  EXPECT_EQ(s.spin->GetSec(), 3);
  s.Up(7);
}

TEST(KytMaskSpin, CtrlWheelMovesThreeMinutesANotch) {
  TimeForm s;
  s.spin->SetSelection(msMin);
  s.Wheel(120, {ssCtrl});
  EXPECT_EQ(s.spin->GetMin(), 3);
}

TEST(KytMaskSpin, RestLimitsCapTheMinutesOnlyInTheRestHour) {
  TimeForm s;
  s.spin->SetRestHour(1);
  s.spin->SetRestMin(30);
  s.spin->SetValue(3600000 + 29 * 60000);  // 01:29
  s.spin->SetSelection(msMin);
  // Two notches would give 01:31, and the limit of 01:30 holds it at 30.
  s.Wheel(240);
  EXPECT_EQ(s.spin->GetMin(), 30);
  s.spin->SetValue(58 * 60000);  // 00:58
  // 00:58 plus two minutes carries to 01:00. The limit of 30 does not apply in hour 0, or the
  // minutes could never reach 58.
  s.Wheel(240);
  EXPECT_EQ(s.spin->GetHour(), 1);
  EXPECT_EQ(s.spin->GetMin(), 0);
  // 3723004 is 3600000 + 2 × 60000 + 3 × 1000 + 4, split over the four rest fields.
  s.spin->SetRestMSecPars(3723004);
  EXPECT_EQ(s.spin->RestHour(), 1);
  EXPECT_EQ(s.spin->RestMin(), 2);
  EXPECT_EQ(s.spin->RestSec(), 3);
  EXPECT_EQ(s.spin->RestMSec(), 4);
  // A negative rest is ignored, and the previous one stays.
  s.spin->SetRestMSecPars(-1);
  EXPECT_EQ(s.spin->RestMSecPar(), 3723004);
}

TEST(KytMaskSpin, BoundsHoldTheTimeAndCannotCross) {
  TimeForm s;
  s.spin->SetMaxValue(60000);
  // The value is held to the bound rather than refused: 90000 becomes 60000.
  s.spin->SetValue(90000);
  EXPECT_EQ(s.spin->GetValue(), 60000);
  s.spin->SetMinValue(70000);  // above MaxValue: becomes MaxValue
  EXPECT_EQ(s.spin->MinValue(), 60000);
  s.spin->SetMaxValue(100);  // below MinValue: becomes MinValue
  EXPECT_EQ(s.spin->MaxValue(), 60000);
}
