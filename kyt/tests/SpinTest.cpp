// The integer spin: parsing, typing while a key is held, the button's speeding repeat and band
// drag on a test clock, wheel and keys, 64-bit bounds, and the layout of its looks.

#include <limits>
#include <vector>

#include "kyt/Kytspin.h"
#include "kyt/tests/EditSkinTesting.h"
#include "kyt/tests/SpinEditTesting.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

using IntForm = SpinForm<TKytSpin>;
// An addition past either limit has no representation in the value's type, so the range test at
// the end of the steps needs clamping, not arithmetic that runs over.
constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();

}  // namespace

TEST(KytSpin, ReadsTheNumberAtTheStartOfTheText) {
  // Leading blanks are skipped and reading stops at the first character that is no digit. A sign
  // must touch its digits, so "- 3" gives 0, and a number too long for 64 bits ends at the nearer
  // limit.
  const struct {
    const char16_t* text;
    std::int64_t value;
  } cases[] = {{u"  -12abc", -12}, {u"abc", 0}, {u"+7", 7}, {u"007", 7}, {u"- 3", 0},
               {u"99999999999999999999", kHighest}, {u"-99999999999999999999", kLowest}};
  for (const auto& c : cases) EXPECT_EQ(ParseSpinText(c.text), c.value);
}

TEST(KytSpin, TypingPastMaxKeepsTheTextWhileAKeyIsHeld) {
  IntForm s;
  s.spin->SetFocus();
  s.spin->InnerEdit()->SetText(u"");
  Type(u"150");
  EXPECT_EQ(s.Text(), u"150");
  // The same kind of excess that typing kept is cut to the default maximum of 100 here, because no
  // key is down.
  s.spin->InnerEdit()->SetText(u"1500");  // a change without a key held
  EXPECT_EQ(s.Text(), u"100");
  s.spin->InnerEdit()->SetText(u"");
  Type(u"150");
  // Reading the value settles the typed text: 150 becomes 100, and the text is rewritten with it.
  // The text check has to follow this call.
  EXPECT_EQ(s.spin->GetValue(), 100);
  EXPECT_EQ(s.Text(), u"100");
}

TEST(KytSpin, EmptyTextAndALoneSignKeepTheValueButReportTheChange) {
  IntForm s;
  s.spin->SetValue(42);
  const int before = s.changes;
  s.spin->InnerEdit()->SetText(u"");
  s.spin->InnerEdit()->SetText(u"-");
  EXPECT_EQ(s.changes, before + 2);
  s.spin->InnerEdit()->SetText(u"007");
  EXPECT_EQ(s.spin->GetValue(), 7);
  EXPECT_EQ(s.Text(), u"7");
  EXPECT_EQ(s.changes, before + 4);  // "007", then its rewrite
}

TEST(KytSpin, AHeldHalfSpeedsUpAsThePointerRises) {
  // Declared before the form, so the test clock is in place when the button's timers are made and
  // outlives them.
  Clocked time;
  IntForm s;
  s.spin->SetMax(1000000);
  s.spin->SetChangeInterval(2);
  s.Down(4);
  EXPECT_EQ(s.spin->GetValue(), 2);
  // The first repeat is due 600 ms after the press: nothing at 590, a step at 600.
  time.Run(590);
  EXPECT_EQ(s.spin->GetValue(), 2);
  time.Run(10);
  EXPECT_EQ(s.spin->GetValue(), 202);  // 100 × ChangeInterval
  time.Run(50);
  EXPECT_EQ(s.spin->GetValue(), 402);
  s.Move(4 - 100);  // 100 pixels above the press
  time.Run(50);
  // A rise of 100 pixels gives a speed of 10000, so one tick adds 10000 × 2 to 402.
  EXPECT_EQ(s.spin->GetValue(), 20402);
  s.Move(8);  // below the press row: speed 1 every 100 ms
  time.Run(50);
  EXPECT_EQ(s.spin->GetValue(), 20404);
  time.Run(100);
  EXPECT_EQ(s.spin->GetValue(), 20406);
  // The release reports a change of its own although the value stays at 20406.
  const int before = s.changes;
  s.Up(8);
  EXPECT_EQ(s.changes, before + 1);
  time.Run(200);
  EXPECT_EQ(s.spin->GetValue(), 20406);
}

TEST(KytSpin, DraggingTheBandRaisesTheValueAnIntervalAPixel) {
  IntForm s;
  s.spin->SetValue(20);
  s.spin->SetChangeInterval(3);
  s.Down(10);
  s.Move(5);
  // Five pixels up at 3 a pixel: 20 + 15.
  EXPECT_EQ(s.spin->GetValue(), 35);
  s.Up(5);
}

TEST(KytSpin, WheelAndPageKeysStepAndEnterBeeps) {
  IntForm s;
  s.spin->SetMax(4000);
  s.spin->SetValue(100);
  s.Wheel(120, {ssShift});
  // Shift steps by a 400th of the range, 4000 / 400 = 10; with Ctrl added the step drops to 1.
  EXPECT_EQ(s.spin->GetValue(), 110);
  s.Wheel(-120, {ssShift, ssCtrl});
  EXPECT_EQ(s.spin->GetValue(), 109);
  InjectKey(VK_PRIOR);
  EXPECT_EQ(s.spin->GetValue(), 119);
  InjectKey(VK_NEXT);
  InjectKey(VK_NEXT);
  EXPECT_EQ(s.spin->GetValue(), 99);
  std::vector<UINT> beeps;
  RecordBeeps(&beeps);
  InjectKey(VK_RETURN, {}, u"\r");
  // Recording ends before the local vector it writes to goes out of scope.
  RecordBeeps(nullptr);
  EXPECT_EQ(beeps, std::vector<UINT>{MB_OK});
  EXPECT_EQ(s.Text(), u"99");
}

TEST(KytSpin, BoundsThatWouldCrossAreIgnored) {
  IntForm s;
  s.spin->SetMin(100);
  // The minimum of 100 before this was refused too: a bound equal to the opposite one counts as
  // crossing.
  s.spin->SetMin(200);
  EXPECT_EQ(s.spin->Min(), 0);
  s.spin->SetMax(0);
  EXPECT_EQ(s.spin->Max(), 100);
  s.spin->SetValue(80);
  s.spin->SetMax(50);
  EXPECT_EQ(s.spin->GetValue(), 50);
  EXPECT_EQ(s.Text(), u"50");
}

TEST(KytSpin, StepsAtTheWholeInt64RangeEndAtTheBounds) {
  Clocked time;
  IntForm s;
  s.spin->SetMax(kHighest);
  s.spin->SetMin(kLowest);
  s.spin->SetValue(kHighest - 3);
  s.spin->SetFocus();
  InjectKey(VK_PRIOR);
  EXPECT_EQ(s.spin->GetValue(), kHighest);
  s.Wheel(-120, {ssShift});  // a 400th of the range down
  // The range is 2^64 - 1, which overflows 64 signed bits, so it is taken in 128 before the
  // division.
  EXPECT_EQ(s.spin->GetValue(), kHighest - static_cast<std::int64_t>((static_cast<__int128>(kHighest) - kLowest) / 400));
  s.spin->SetValue(kLowest + 1);
  s.Down(15);  // the lower half: the first repeat steps by the range / 10000
  time.Run(600);
  EXPECT_EQ(s.spin->GetValue(), kLowest);
  s.Up(15);
  s.spin->SetValue(0);
  s.Down(10);  // the band: 1000 a pixel
  s.Move(-1000);
  // From row 10 to row -1000 is 1010 pixels, at 1000 each.
  EXPECT_EQ(s.spin->GetValue(), 1010000);
  s.Up(-1000);
}

TEST(KytSpin, LayoutOfTheEditAndTheButtonInEachLook) {
  // The skinned edit's top and bottom of 0 are not compared; its height is its own and it is
  // centred in the control's 24 rows.
  const struct {
    const char* look;
    TRect edit, button;
  } cases[] = {
      {"rect3d", Rect(3, 3, 82, 21), Rect(81, 2, 98, 22)},
      {"flat", Rect(3, 3, 82, 21), Rect(83, 0, 100, 24)},
      {"themed", Rect(3, 3, 82, 21), Rect(82, 1, 99, 23)},
      {"skinned", Rect(kFrameLeft + 2, 0, 100 - kFrameRight - 17, 0), Rect(100 - kFrameRight - 17, kFrameTop, 100 - kFrameRight, 24 - kFrameBottom)},
  };
  for (const auto& c : cases) {
    const std::string look = c.look;
    IntForm s(look == "themed");
    if (look == "flat") s.spin->SetStyle(sFlatRect);
    if (look == "themed") s.f.Theme();
    if (look == "skinned") s.f.Skin(EditSkin("TKytSpin", false));
    s.spin->SetSkinContainer(s.f.container);
    TCustomEdit* edit = s.spin->InnerEdit();
    TKytSpinButton* button = s.Button();
    EXPECT_EQ(button->BoundsRect(), c.button) << look;
    EXPECT_EQ(edit->Left(), c.edit.Left) << look;
    EXPECT_EQ(edit->Width(), c.edit.Width()) << look;
    if (look != "skinned") {
      EXPECT_EQ(edit->BoundsRect(), c.edit) << look;
    } else {
      EXPECT_EQ(edit->Top(), (24 - edit->Height()) / 2);
    }
  }
}
