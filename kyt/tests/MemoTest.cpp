// The Kyt memo on a shown offscreen form: focus and hot state with the inner memo's colour, the
// disabled memo, the plain frame, the skinned frame and its atlas, and the inner memo's events
// reaching the memo's handlers with the memo as Sender.

#include <memory>
#include <string>
#include <vector>

#include "kyt/Kytmemo.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/StringList.h"

using namespace kyttest;

namespace {

// Treats the memo as two windows acting as one: the outer TKytMemo has the frame, the colours, the
// skin and the active state, while an inner TMemo holds the text and takes the focus. The fixture
// sets white for idle and yellow for active, then parks the focus in a second edit and the mouse
// on the form, so a test starts with the memo inactive. Tests change the outer memo or inject
// input, then read the result from the inner memo, from pixels of a shot or from the skin atlas.
struct Memo {
  ControlForm f;
  TKytMemo* m;
  TEdit* other;

  // The order matters: the VCL refuses the focus to a control that is not visible, and keyboard
  // input goes to the foreground window, so the form is shown and brought forward before anything
  // is focused.
  Memo() {
    f.form->Show();
    SetForegroundWindow(f.form->Handle());
    m = f.Add<TKytMemo>(10, 10, 100, 60);
    m->SetFaceColor(clWhite);
    m->SetActiveFaceColor(clYellow);
    other = f.Add<TEdit>(10, 100, 80, 22);
    Application->ProcessMessages();
    other->SetFocus();
    InjectMouse(f.form, TestMouse::Move, 300, 150);  // away from the memo
  }
  // Doubles as a view of the active state, as the inner memo carries the face colour in use.
  TColor Inner() const { return m->InnerMemo()->Color(); }
};

}  // namespace

TEST(KytMemo, FocusGoesToTheInnerMemoAndSwitchesItsColourBackUnlessTheMouseIsInside) {
  Memo b;
  EXPECT_EQ(b.Inner(), clWhite);
  // The focus is given to the outer memo, which has to pass it on.
  b.m->SetFocus();
  Application->ProcessMessages();
  EXPECT_TRUE(b.m->InnerMemo()->Focused());
  EXPECT_TRUE(b.m->Active());
  EXPECT_EQ(b.Inner(), clYellow);
  b.other->SetFocus();
  EXPECT_FALSE(b.m->Active());
  EXPECT_EQ(b.Inner(), clWhite);

  // The mouse on the frame ring keeps it active after the focus leaves.
  InjectMouse(b.m, TestMouse::Move, 1, 30);
  // At x = 1 the mouse is on the three-pixel ring that belongs to the outer memo, since the inner
  // one starts at x = 3.
  EXPECT_EQ(b.Inner(), clYellow);
  // Focus comes and goes while the mouse stays on the ring. Losing one of the two reasons to be
  // active is not enough; the colour returns to white once the mouse has left as well.
  b.m->SetFocus();
  b.other->SetFocus();
  EXPECT_EQ(b.Inner(), clYellow);
  InjectMouse(b.f.form, TestMouse::Move, 300, 150);
  EXPECT_FALSE(b.m->Active());
  EXPECT_EQ(b.Inner(), clWhite);
}

TEST(KytMemo, ADisabledMemoNeverBecomesActive) {
  Memo b;
  b.m->SetEnabled(false);
  InjectMouse(b.m, TestMouse::Move, 1, 30);
  // Sent directly, because a disabled control cannot receive the focus in the ordinary way.
  b.m->Perform(CM_ENTER, 0, 0);
  EXPECT_FALSE(b.m->Active());
  EXPECT_EQ(b.Inner(), clWhite);
}

TEST(KytMemo, AFaceColourTheInnerMemoHasIsNotAssignedAgain) {
  Memo b;
  int changes = 0;
  TMemo* inner = b.m->InnerMemo();
  // Kept so that the hook can pass every message on; otherwise the inner memo would stop working
  // while it is being watched.
  const TWndMethod old = inner->WindowProc;
  inner->WindowProc = [&](TMessage& Message) {
    if (Message.Msg == CM_COLORCHANGED) ++changes;
    old(Message);
  };
  // White is already the inner memo's colour, and the border colour does not concern it, so
  // neither call may cause a colour change.
  b.m->SetFaceColor(clWhite);
  b.m->SetBorderColor(clRed);
  EXPECT_EQ(changes, 0);
  b.m->SetFaceColor(clAqua);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.Inner(), clAqua);
  // The hook refers to locals that are destroyed before the fixture. Left in place, it would be
  // called with dangling references while the memo is torn down.
  inner->WindowProc = old;
}

TEST(KytMemo, ThePlainFrameIsThreePixelsAroundTheInnerMemo) {
  Memo b;
  // Three pixels off each side of 100 × 60 leave 97 and 57 as the exclusive right and bottom.
  EXPECT_EQ(b.m->InnerMemo()->BoundsRect(), Rect(3, 3, 97, 57));
  b.m->SetBounds(10, 10, 120, 70);
  EXPECT_EQ(b.m->InnerMemo()->BoundsRect(), Rect(3, 3, 117, 67));
  // Takes a fresh shot at each call, so a style change is seen at once. Both sides of the
  // comparisons go through ColorToRGB because the system colours are indexes, not RGB values.
  auto pixel = [&](int X, int Y) {
    auto shot = Shot(b.m);
    return ColorToRGB(shot->Canvas()->Pixels(X, Y));
  };
  // sRect3D: the shadow on top, the highlight at the bottom, then the face ring.
  EXPECT_EQ(pixel(50, 0), ColorToRGB(clBtnShadow));
  // The memo is 70 high by now, which makes 69 the outermost row and 68 the next one in.
  EXPECT_EQ(pixel(50, 69), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(pixel(50, 1), ColorToRGB(clWhite));
  EXPECT_EQ(pixel(50, 68), ColorToRGB(clBtnFace));
  EXPECT_EQ(pixel(50, 2), ColorToRGB(clWhite));
  b.m->SetBorderStyle(sFlatRect);
  b.m->SetBorderColor(clRed);
  // The flat style has a single line in the border colour; the other two pixels of the ring take
  // the face colour.
  EXPECT_EQ(pixel(50, 0), ColorToRGB(clRed));
  EXPECT_EQ(pixel(0, 30), ColorToRGB(clRed));
  EXPECT_EQ(pixel(50, 1), ColorToRGB(clWhite));
  EXPECT_EQ(pixel(50, 2), ColorToRGB(clWhite));
}

TEST(KytMemo, AnElementWithoutAFrameLinkLeavesTheMemoUnskinned) {
  Memo b;
  kytskin::ElementSpec element;
  element.name = "TKytMemo";
  // Neither colour is white, so taking one over as the face colour would show in the last check,
  // even though the element itself is refused.
  element.colors = {0x123456, 0x654321};
  b.f.Skin(element);
  b.m->SetSkinContainer(b.f.container);
  EXPECT_EQ(b.m->Element(), nullptr);
  EXPECT_EQ(b.m->Atlas(), nullptr);
  EXPECT_EQ(b.m->InnerMemo()->BoundsRect(), Rect(3, 3, 97, 57));
  EXPECT_EQ(b.m->FaceColor(), clWhite);
}

TEST(KytMemo, ASkinnedMemoInsetsItsInnerMemoAndPacksTheSixteenPieces) {
  for (const char* postfix : {"", "Masked"}) {
    SCOPED_TRACE(postfix);
    Memo b;
    b.f.Skin();
    // Builds the String from a character range, which also works for the empty postfix.
    b.m->SetSkinPostfix(String(postfix, postfix + std::char_traits<char>::length(postfix)));
    b.m->SetSkinContainer(b.f.container);
    TKytSkinElement* element = b.m->Element();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(b.m->FaceColor(), element->GetLink(0)->GetColor(0));
    EXPECT_EQ(b.m->ActiveFaceColor(), element->GetLink(0)->GetColor(1));
    EXPECT_EQ(b.m->Font()->Color(), element->GetFont(0)->Color());
    EXPECT_EQ(b.Inner(), b.m->FaceColor());
    const int p = kPictureSize;
    EXPECT_EQ(b.m->InnerMemo()->BoundsRect(), Rect(p, p, 100 - p, 60 - p));
    // The edges across (84 × 8) in a column, the edges down (8 × 44) in a row beside it, then the
    // idle and the active corners in a row each.
    const int across = 100 - 2 * p, down = 60 - 2 * p;
    // Checks all eight edges and the two ends of each corner row. With p = 8, across is 84 and
    // down is 44, so piece 7 starts at x = 84 + 8 = 92, piece 3 at (24, 44) and piece 11 at (24,
    // 52).
    const struct {
      int piece;
      TRect rect;
    } cases[] = {{4, Bounds(0, 0, across, p)},          {5, Bounds(0, p, across, p)},
                 {12, Bounds(0, 2 * p, across, p)},     {13, Bounds(0, 3 * p, across, p)},
                 {6, Bounds(across, 0, p, down)},       {7, Bounds(across + p, 0, p, down)},
                 {14, Bounds(across + 2 * p, 0, p, down)}, {15, Bounds(across + 3 * p, 0, p, down)},
                 {0, Bounds(0, down, p, p)},            {3, Bounds(3 * p, down, p, p)},
                 {8, Bounds(0, down + p, p, p)},        {11, Bounds(3 * p, down + p, p, p)}};
    for (const auto& c : cases) EXPECT_EQ(b.m->AtlasRect(c.piece), c.rect) << c.piece;
    // 84 + 32 = 116 wide and 44 + 16 = 60 high. The column of four horizontal edges takes 32 rows
    // and fits beside the 44-pixel vertical ones.
    EXPECT_EQ(b.m->Atlas()->Width(), across + 4 * p);
    EXPECT_EQ(b.m->Atlas()->Height(), down + 2 * p);
    // Painted: the idle top-left corner's picture, then the active one while focused.
    if (*postfix) continue;
    auto shot = Shot(b.m);
    // The corner's innermost pixel, (7, 7) in the shot, matches (7, 51) in the atlas for the idle
    // corner and (7, 59) for the active one. The two must also differ, or the focus check would
    // prove nothing.
    const TColor corner = shot->Canvas()->Pixels(p - 1, p - 1);
    EXPECT_EQ(corner, b.m->Atlas()->Canvas()->Pixels(p - 1, down + p - 1));
    b.m->SetFocus();
    shot = Shot(b.m);
    EXPECT_EQ(shot->Canvas()->Pixels(p - 1, p - 1), b.m->Atlas()->Canvas()->Pixels(p - 1, down + 2 * p - 1));
    EXPECT_NE(shot->Canvas()->Pixels(p - 1, p - 1), corner);
    // A new size builds the atlas again.
    b.m->SetWidth(120);
    // The horizontal edges follow the width: 120 - 16 = 104.
    EXPECT_EQ(b.m->AtlasRect(4), Bounds(0, 0, 120 - 2 * p, p));
  }
}

TEST(KytMemo, TheInnerMemosEventsReachTheMemosHandlersWithTheMemoAsSender) {
  Memo b;
  std::vector<std::string> log;
  auto note = [&](const char* Event, TObject* Sender) {
    log.push_back(std::string(Event) + (Sender == b.m ? " memo" : " other"));
  };
  b.m->OnChange = [&](TObject* Sender) { note("change", Sender); };
  b.m->OnEnter = [&](TObject* Sender) { note("enter", Sender); };
  b.m->OnExit = [&](TObject* Sender) { note("exit", Sender); };
  b.m->OnKeyDown = [&](TObject* Sender, WORD&, TShiftState) { note("keydown", Sender); };
  b.m->OnKeyPress = [&](TObject* Sender, char16_t&) { note("keypress", Sender); };
  b.m->OnKeyUp = [&](TObject* Sender, WORD&, TShiftState) { note("keyup", Sender); };
  b.m->OnMouseDown = [&](TObject* Sender, TMouseButton, TShiftState, int, int) { note("mousedown", Sender); };
  b.m->OnMouseUp = [&](TObject* Sender, TMouseButton, TShiftState, int, int) { note("mouseup", Sender); };
  b.m->OnClick = [&](TObject* Sender) { note("click", Sender); };
  b.m->SetFocus();
  InjectKey('A', {}, u"a");
  // The inner memo already has the focus, so the click adds no second enter. The VCL calls the
  // click handler before the mouse-up handler, which is the order expected below.
  InjectClick(b.m->InnerMemo(), 20, 20);
  b.other->SetFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"enter memo", "keydown memo", "keypress memo", "change memo", "keyup memo",
                                           "mousedown memo", "click memo", "mouseup memo", "exit memo"}));
  EXPECT_EQ(b.m->GetText(), u"a");
  log.clear();
  // Setting the text from code reports a change but no key events.
  b.m->SetText(u"set");
  EXPECT_EQ(log, std::vector<std::string>{"change memo"});
  EXPECT_EQ(b.m->Lines()->Count(), 1);
}

TEST(KytMemo, OptionsLiveInTheInnerMemo) {
  Memo b;
  EXPECT_TRUE(b.m->HideSelection());
  EXPECT_TRUE(b.m->WantReturns());
  EXPECT_FALSE(b.m->WantTabs());
  EXPECT_EQ(b.m->ScrollBars(), ssNone);
  // Set on the outer memo and read back from the inner one, each to a value other than its
  // default, so a setter that does not pass its value on is caught.
  b.m->SetHideSelection(false);
  b.m->SetReadOnly(true);
  b.m->SetWantTabs(true);
  b.m->SetScrollBars(ssVertical);
  TMemo* inner = b.m->InnerMemo();
  EXPECT_FALSE(inner->HideSelection());
  EXPECT_TRUE(inner->ReadOnly());
  EXPECT_TRUE(inner->WantTabs());
  EXPECT_EQ(inner->ScrollBars(), ssVertical);
}
