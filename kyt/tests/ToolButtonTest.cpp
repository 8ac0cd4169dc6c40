// The tool button on an offscreen form: presses in and out of the corner zone, the held press
// and its timer, OnPopup, groups, Return, the skin binding and the menu's removal; and what it
// adds to the button's look: the corner triangle, with the layout, gradient, embossed caption,
// focus rectangle and themed calls it shares.

#include <string>
#include <vector>

#include "kyt/Kytpopupmenu.h"
#include "kyt/Kyttoolbutton.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/VclTesting.h"

using namespace kyttest;

namespace {

// A menu that only notes where it was asked to open.
class TNotedMenu : public TKytPopupMenu {
 public:
  using TKytPopupMenu::TKytPopupMenu;
  // The points are screen coordinates, which is why the tests compare them with ClientToScreen
  // results. Nothing opens on the desktop, so a test goes straight on to its release.
  void Popup(int X, int Y) override { points.push_back(TPoint(X, Y)); }
  std::vector<TPoint> points;
};

// The palette's button: 32 × 32, corner offset 4 and size 4, so the zone is X + Y >= 52.
struct Tool {
  ControlForm f;
  Clocked clock;
  TKytToolButton* b;
  TNotedMenu* menu;
  std::vector<std::string> log;
  // With Interval 0 the menu opens on the release, after the click. With a positive interval a
  // short press only clicks, and the menu waits for the timer or a press in the corner.
  explicit Tool(int Interval = 0) {
    b = f.Add<TKytToolButton>(10, 10, 32, 32);
    b->SetCornerPos(4);
    b->SetCornerSize(4);
    b->SetPopupInterval(Interval);
    // The form owns the menu, so no test has to free it; one test deletes it early on purpose.
    menu = new TNotedMenu(f.form);
    b->SetPopupMenu(menu);
    // Both handlers write to one log, so a test checks the order of the events as well as their
    // number. They capture this, so a Tool must stay where it was built.
    b->OnClick = [this](TObject*) { log.push_back("click"); };
    b->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("down"); };
  }
  void Press(int X, int Y, bool Right = false) { InjectMouse(b, TestMouse::Down, X, Y, {}, Right); }
  void Release(int X, int Y, bool Right = false) { InjectMouse(b, TestMouse::Up, X, Y, {}, Right); }
  // The menu opens one pixel clear of the button: 32 wide, so client X 33, level with the top
  // edge.
  TPoint Beside() { return b->ClientToScreen(TPoint(33, 0)); }
};

}  // namespace

TEST(KytToolButton, AClickInTheMiddleClicksThenOpensTheMenuWithoutAnInterval) {
  Tool t;
  t.Press(16, 16);
  // 16 + 16 = 32 lies well short of 52, so the press alone must leave the menu closed.
  EXPECT_TRUE(t.menu->points.empty());
  t.Release(16, 16);
  EXPECT_EQ(t.log, (std::vector<std::string>{"down", "click"}));
  ASSERT_EQ(t.menu->points.size(), 1u);
  EXPECT_EQ(t.menu->points[0], t.Beside());
  // Below the button instead.
  t.b->SetPopupMenuPosition(tmpBottom);
  t.Press(16, 16);
  t.Release(16, 16);
  ASSERT_EQ(t.menu->points.size(), 2u);
  // The same gap applies downwards: height 32 gives client Y 33, level with the left edge.
  EXPECT_EQ(t.menu->points[1], t.b->ClientToScreen(TPoint(0, 33)));
}

TEST(KytToolButton, APressInTheCornerZoneOpensTheMenuAtOnceAndTheReleaseClicksNothing) {
  // The zone's border is a diagonal, not a square: 26 + 26 and 31 + 21 both make 52 and open the
  // menu, while 25 + 26 = 51 just misses.
  const struct {
    int x, y;
    bool opens;
  } cases[] = {{31, 31, true}, {26, 26, true}, {31, 21, true}, {25, 26, false}, {16, 16, false}};
  for (const auto& c : cases) {
    // The clock never runs in this test, so the 300 ms timer cannot open the menu. A point noted
    // here can come only from the corner zone.
    Tool t(300);
    t.Press(c.x, c.y);
    EXPECT_EQ(t.menu->points.size(), c.opens ? 1u : 0u) << c.x << "," << c.y;
    t.Release(c.x, c.y);
    // A press that opened the menu is used up, so its release adds no "click"; the mouse-down
    // event is reported either way.
    const std::vector<std::string> expected =
        c.opens ? std::vector<std::string>{"down"} : std::vector<std::string>{"down", "click"};
    EXPECT_EQ(t.log, expected) << c.x << "," << c.y;
  }
}

TEST(KytToolButton, AHeldPressOpensTheMenuAfterTheIntervalAndAShortOneClicks) {
  Tool t(300);
  t.Press(10, 10);
  // 290 ms is just short of the 300 ms interval; the 20 ms that follow make 310 and carry it past.
  t.clock.Run(290);
  EXPECT_TRUE(t.menu->points.empty());
  EXPECT_TRUE(t.b->PopupPending());
  t.clock.Run(20);
  ASSERT_EQ(t.menu->points.size(), 1u);
  EXPECT_FALSE(t.b->PopupPending());
  // The timer has already opened the menu for this press, so the release must not click as well.
  t.Release(10, 10);
  EXPECT_EQ(t.log, (std::vector<std::string>{"down"}));
  // Two more intervals pass without a second menu: the timer fires once per press.
  t.clock.Run(600);
  EXPECT_EQ(t.menu->points.size(), 1u);
  // A release before the interval clicks and stops the timer.
  t.log.clear();
  t.Press(10, 10);
  t.clock.Run(100);
  t.Release(10, 10);
  // 100 + 600 ms would be far past the interval, so a timer that outlived the release would show
  // up as a second point.
  t.clock.Run(600);
  EXPECT_EQ(t.log, (std::vector<std::string>{"down", "click"}));
  EXPECT_EQ(t.menu->points.size(), 1u);
  // A right press is no press to release: its timer runs on.
  t.Press(10, 10, true);
  t.Release(10, 10, true);
  t.clock.Run(310);
  EXPECT_EQ(t.menu->points.size(), 2u);
}

TEST(KytToolButton, OnPopupRefusingKeepsTheMenuClosedAndTheClickAway) {
  Tool t(300);
  int asked = 0;
  // Allow is passed by reference, and the handler's answer decides whether the menu opens. The
  // handler is asked once for each attempt.
  t.b->OnPopup = [&](TObject* Sender, bool& Allow) {
    EXPECT_EQ(Sender, t.b);
    ++asked;
    Allow = false;
  };
  t.Press(31, 31);
  t.Release(31, 31);
  t.Press(10, 10);
  t.clock.Run(310);
  t.Release(10, 10);
  // One question comes from the corner press and one from the timer of the held press. Each press
  // still counts as used up after the refusal, so the log holds two "down" entries and no "click".
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(t.menu->points.empty());
  EXPECT_EQ(t.log, (std::vector<std::string>{"down", "down"}));
}

TEST(KytToolButton, ToolButtonsOfAGroupRaiseEachOther) {
  ControlForm f;
  auto* a = f.Add<TKytToolButton>(0, 0, 32, 32);
  auto* b = f.Add<TKytToolButton>(40, 0, 32, 32);
  auto* other = f.Add<TKytToolButton>(80, 0, 32, 32);
  auto* plain = f.Add<TKytToolButton>(120, 0, 32, 32);
  // The button named plain is left out, so it stays a push button while sharing the default group
  // with a and b.
  for (TKytToolButton* t : {a, b, other}) t->SetBtnStyle(tbsToolButton);
  // The group is changed before the button goes down, so from here on nothing done to a or b may
  // raise it.
  other->SetGroup(1);
  other->SetDown(true);
  InjectClick(a, 10, 10);
  EXPECT_TRUE(a->Down());
  InjectClick(a, 10, 10);  // a press on a button that is down leaves it down
  EXPECT_TRUE(a->Down());
  // Setting Down from code raises the rest of the group just as a click does.
  b->SetDown(true);
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(other->Down());
  InjectClick(a, 10, 10);
  EXPECT_FALSE(b->Down());
  EXPECT_TRUE(other->Down());
  // A push button never reads down, but its press raises its group as any press does.
  plain->SetDown(true);
  EXPECT_TRUE(a->Down());
  InjectClick(plain, 10, 10);
  EXPECT_FALSE(plain->Down());
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(other->Down());
}

TEST(KytToolButton, ReturnHeldPressesOnceAndItsReleaseClicks) {
  Tool t(1000);
  // The long interval and a clock that never runs keep the menu out of this test, leaving only the
  // key's own press and click.
  t.b->Perform(WM_KEYDOWN, VK_RETURN, 1);
  // Bit 30 of a WM_KEYDOWN LParam says the key was already down, which marks an auto-repeat. Three
  // of them must not add a second "down".
  for (int i = 0; i < 3; ++i) t.b->Perform(WM_KEYDOWN, VK_RETURN, LPARAM{1} << 30 | 1);  // repeats
  EXPECT_EQ(t.log, (std::vector<std::string>{"down"}));
  t.b->Perform(WM_KEYUP, VK_RETURN, 0);
  EXPECT_EQ(t.log, (std::vector<std::string>{"down", "click"}));
  // Space is not a press key for this button, so the log stays at two entries.
  t.b->Perform(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(t.log.size(), 2u);
}

TEST(KytToolButton, ChangingThePostfixReleasesTheOldElementFirst) {
  ControlForm f;
  f.Skin();
  auto* b = f.Add<TKytToolButton>(0, 0, 32, 32);
  b->SetSkinContainer(f.container);
  ASSERT_NE(b->SkinElement(), nullptr);
  EXPECT_EQ(b->SkinElement()->Name, u"TKytButton");
  // The count is taken after the first element has loaded. If the old element were still held when
  // the new one arrived, the count after the change would be higher.
  const int loaded = f.container->GetCount();  // with the elements it links
  b->SetSkinPostfix(u"Masked");
  ASSERT_NE(b->SkinElement(), nullptr);
  EXPECT_EQ(b->SkinElement()->Name, u"TKytButtonMasked");
  EXPECT_EQ(f.container->FindSkinElement(u"TKytButton"), nullptr);  // gone with its last holder
  EXPECT_EQ(f.container->GetCount(), loaded);
  // The button is the only holder, so the change took exactly one reference on the new element.
  EXPECT_EQ(b->SkinElement()->RefCount(), 1);
}

TEST(KytToolButton, AMenuFreedFirstIsForgotten) {
  Tool t;
  delete t.menu;
  EXPECT_EQ(t.b->PopupMenu(), nullptr);
  // The interval is 0, so this release would normally open the menu. That makes it the path that
  // would reach a stale pointer.
  t.Press(16, 16);
  t.Release(16, 16);  // opens nothing, and does not touch the freed menu
  EXPECT_EQ(t.log, (std::vector<std::string>{"down", "click"}));
}

TEST(KytToolButton, PropertiesKeepTheirRules) {
  ControlForm f;
  auto* b = f.Add<TKytToolButton>(0, 0, 32, 32);
  // Add gives a button explicit bounds, so the default size can be read only from one constructed
  // directly.
  auto* fresh = new TKytToolButton(f.form);
  EXPECT_EQ(fresh->Width(), 24);
  EXPECT_EQ(fresh->Height(), 24);
  EXPECT_FALSE(fresh->TabStop());
  EXPECT_EQ(fresh->CornerOffset(), 5u);
  EXPECT_EQ(fresh->PopupInterval(), 500);
  // Values below -1 are raised to -1, the value that stands for no fixed margin in the layout test
  // below.
  b->SetMargin(-5);
  EXPECT_EQ(b->Margin(), -1);
  b->SetDown(true);  // tbsButton
  EXPECT_FALSE(b->Down());
}

TEST(KytToolButton, ATwoWordCaptionAboveTheImageSplitsOnlyWhereTheFirstWordFits) {
  ControlForm f;
  auto* b = f.Add<TKytToolButton>(0, 0, 32, 40);
  b->SetPositionImage(sTop);
  const String longFirst = u"Wwwwww a", shortFirst = u"ab wwwwwww";
  // These asserts check the premise against the font in use: 28 is the button's width of 32 less
  // 4. With other font metrics the test stops here instead of failing on the split.
  ASSERT_GT(TextSize(b->Font(), u"Wwwwww").cx, 28);
  ASSERT_LE(TextSize(b->Font(), u"ab").cx, 28);
  ASSERT_GT(TextSize(b->Font(), shortFirst).cx, 28);
  b->SetCaption(longFirst);
  // Null means the caption was not split. Its first word is wider than 28 pixels, so breaking
  // after it would not help.
  EXPECT_EQ(b->CaptionLines(), nullptr);
  b->SetCaption(shortFirst);
  ASSERT_NE(b->CaptionLines(), nullptr);
  EXPECT_EQ(b->CaptionLines()->Strings(0), u"ab");
  EXPECT_EQ(b->CaptionLines()->Strings(1), u"wwwwwww");
}

TEST(KytToolButton, TheImageStandsByTheLayoutTable) {
  auto images = SolidImages(16, 16, {clRed});
  // Y is (32 - 16) / 2 = 8 throughout. With separator 0 and no margin, X is centred the same way;
  // a margin of 0 or more puts the image at 2 + margin, so 3 gives 5 and 1 gives 3.
  const struct {
    int separator, margin, x, y;
  } cases[] = {{0, -1, 8, 8}, {-1, -1, 2, 8}, {-1, 3, 5, 8}, {4, 1, 3, 8}};
  for (const auto& c : cases) {
    ControlForm f;
    auto* b = f.Add<TKytToolButton>(0, 0, 32, 32);
    b->SetImageList(images.get());
    b->SetImageIndex(0);
    b->SetSizeSeparator(c.separator);
    b->SetMargin(c.margin);
    EXPECT_EQ(b->ImageLeft(), c.x) << c.separator << " " << c.margin;
    EXPECT_EQ(b->ImageTop(), c.y) << c.separator << " " << c.margin;
    // Eight pixels in from the image's corner is its middle, so the drawn picture is checked
    // against the reported place.
    EXPECT_EQ(At(Shot(b).get(), c.x + 8, c.y + 8), Rgb(clRed)) << c.separator << " " << c.margin;
    delete b;  // before the image list
  }
}

TEST(KytToolButton, TheCornerTriangleStandsInsideTheCorner) {
  ControlForm f;
  auto* b = f.Add<TKytToolButton>(0, 0, 32, 32);
  b->SetStyle(sFlatRect);
  b->SetCornerPos(4);
  b->SetCornerSize(4);
  b->SetCornerColor(clRed);
  // Corners (28, 28), (28, 24), (24, 28).
  auto shot = Shot(b);
  // The slanted edge is X + Y = 52, the border of the press zone. The last two points add up to 53
  // and lie just inside it.
  for (TPoint p : {TPoint(28, 28), TPoint(28, 24), TPoint(24, 28), TPoint(27, 26), TPoint(26, 27)})
    EXPECT_EQ(At(shot.get(), p.X, p.Y), Rgb(clRed)) << p.X << "," << p.Y;
  // These points lie just outside each side: 29 is past the corner at 32 - 4 = 28, and 28 + 23 =
  // 51 falls short of the slanted edge.
  for (TPoint p : {TPoint(25, 25), TPoint(29, 28), TPoint(28, 29), TPoint(28, 23), TPoint(23, 28)})
    EXPECT_NE(At(shot.get(), p.X, p.Y), Rgb(clRed)) << p.X << "," << p.Y;
  b->SetCornerVisible(false);
  EXPECT_NE(At(Shot(b).get(), 27, 27), Rgb(clRed));
  // Skinned, the corner takes the window-text colour.
  b->SetCornerVisible(true);
  f.Skin();
  b->SetSkinContainer(f.container);
  ASSERT_NE(b->SkinElement(), nullptr);
  EXPECT_EQ(At(Shot(b).get(), 27, 27), Rgb(clWindowText));
}

TEST(KytToolButton, AGradientFaceTruncatesEachRow) {
  ControlForm f;
  auto* b = f.Add<TKytToolButton>(0, 0, 20, 4);
  b->SetStyle(sFlatRect);
  b->SetCornerVisible(false);
  b->SetGradient(true);
  b->SetFaceColor(clBlack);
  b->SetEndFaceColor(clWhite);
  // Each gradient row is an ExtTextOutW call whose background colour fills the full width. The
  // ramp is grey, so the red channel alone gives the level.
  auto rows = [&] {
    TCanvasRecorder recorder;
    Shot(b);
    std::vector<int> levels;
    for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
      if (call.Rect.left == 0 && call.Rect.right == b->Width()) levels.push_back(GetRValue(call.BkColor));
    return levels;
  };
  // Row i has level i * 255 / 4 rounded down: 63.75 becomes 63, 127.5 becomes 127 and 191.25
  // becomes 191. The end colour itself is never reached.
  EXPECT_EQ(rows(), (std::vector<int>{0, 63, 127, 191}));
  // A height of 0 must draw no rows at all.
  b->SetHeight(0);
  EXPECT_TRUE(rows().empty());
}

TEST(KytToolButton, ADisabledPlainButtonEmbossesItsCaption) {
  ControlForm f;
  auto* b = f.Add<TKytToolButton>(0, 0, 60, 24);
  b->SetCaption(u"Fill");
  b->SetEnabled(false);
  TCanvasRecorder recorder;
  Shot(b);
  std::vector<TRecordedCall> texts;
  for (const TRecordedCall& call : recorder.Named("DrawTextW"))
    if (call.Text == u"Fill") texts.push_back(call);
  ASSERT_EQ(texts.size(), 2u);
  // The highlight goes first, one pixel right and down, and the dark text then covers it at the
  // true place. In the reverse order the highlight would lie over the text.
  EXPECT_EQ(texts[0].TextColor, ColorToRGB(clBtnHighlight));
  EXPECT_EQ(texts[1].TextColor, ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(texts[0].Rect.left, texts[1].Rect.left + 1);
  EXPECT_EQ(texts[0].Rect.top, texts[1].Rect.top + 1);
  EXPECT_EQ(texts[1].Rect.left, b->TextLeft());
}

TEST(KytToolButton, TheFocusRectangleShowsOnlyWithTabStop) {
  for (bool tabStop : {false, true}) {
    ControlForm f;
    // A control can take the focus only on a visible form.
    f.form->Show();
    auto* b = f.Add<TKytToolButton>(0, 0, 32, 32);
    b->SetTabStop(tabStop);
    InjectMouse(b, TestMouse::Down, 10, 10);
    TCanvasRecorder recorder;
    Shot(b);
    const std::vector<TRecordedCall> focus = recorder.Named("DrawFocusRect");
    ASSERT_EQ(focus.size(), tabStop ? 1u : 0u);
    // Without a tab stop the list is empty, so reading its first entry would be out of range.
    if (!tabStop) continue;
    // The rectangle is inset by 2 on each side checked: left 2, bottom 32 - 2 = 30.
    EXPECT_EQ(focus[0].Rect.left, 2);
    EXPECT_EQ(focus[0].Rect.bottom, 30);
    InjectMouse(b, TestMouse::Up, 10, 10);
  }
}

TEST(KytToolButton, ThemedFacesUseButtonPartOneAndTheThemeText) {
  ControlForm f(true);
  f.Theme();
  auto* b = f.Add<TKytToolButton>(0, 0, 40, 32);
  b->SetCaption(u"Text");
  // Clearing here leaves only the calls made from the moment the container is set.
  f.recorder->ClearCalls();
  b->SetSkinContainer(f.container);
  ASSERT_TRUE(b->Themed());
  std::vector<int> faces, texts;
  for (const UxThemeCall& call : f.recorder->Calls()) {
    if (call.function == "DrawThemeBackground" && call.part == 1) faces.push_back(call.state);
    if (call.function == "DrawThemeText" && call.text == u"Text") texts.push_back(call.state);
  }
  // The faces for all four states are drawn when the skin is set. Only the last four calls are
  // compared, since earlier ones may repeat, and the size check keeps end() - 4 inside the vector.
  ASSERT_GE(faces.size(), 4u);
  EXPECT_EQ(std::vector<int>(faces.end() - 4, faces.end()), (std::vector<int>{1, 2, 3, 4}));
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(std::vector<int>(texts.end() - 4, texts.end()), (std::vector<int>{1, 2, 3, 4}));
  // The corner in the font's colour.
  b->Font()->SetColor(clRed);
  // The default corner offset of 5 puts the corner at (40 - 5, 32 - 5) = (35, 27), so this point
  // lies two pixels in from it both ways.
  EXPECT_EQ(At(Shot(b).get(), 33, 25), Rgb(clRed));
}
