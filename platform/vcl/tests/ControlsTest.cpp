/*
 * Exercises the behaviour the control classes share: painting, mouse and keyboard routing, focus,
 * fonts, alignment and ownership. The fixture shows a host window with one logging control on it;
 * tests inject input or change properties and then compare the control's log, or the events they
 * collected, with the expected order. Messages are logged in Dispatch before the base class acts
 * on them, so the log gives the order of arrival. Pixels are checked by grabbing a control into a
 * bitmap.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

namespace {

// A top-level window as the forms will be: a bordered frame around a client area.
class THost : public TWinControl {
 public:
  THost() : TWinControl(nullptr) { SetBounds(100, 100, 300, 200); }
  bool shortCutHandled = false;
  // Lets a test have the host claim a key as a shortcut, so that the focused control never gets it
  // as OnKeyDown.
  bool IsShortCut(TWMKey&) override { return shortCutHandled; }
};

// Writes each message of interest to the log and then passes it to the base class. MouseDown is
// called from the base class's handling of the button message, so its entry comes after
// WM_LBUTTONDOWN.
class TLoggingControl : public TCustomControl {
 public:
  explicit TLoggingControl(TComponent* owner) : TCustomControl(owner) {
    SetBounds(10, 10, 50, 40);
    SetTabStop(true);
  }
  std::vector<std::string> log;
  TColor fill = clRed;
  bool consumeKeys = false;

  void Dispatch(TMessage& Message) override {
    switch (Message.Msg) {
      case WM_ERASEBKGND: log.push_back("WM_ERASEBKGND"); break;
      case WM_PAINT: log.push_back("WM_PAINT"); break;
      case WM_LBUTTONDOWN: log.push_back("WM_LBUTTONDOWN"); break;
      case WM_LBUTTONUP: log.push_back("WM_LBUTTONUP"); break;
      case WM_LBUTTONDBLCLK: log.push_back("WM_LBUTTONDBLCLK"); break;
      case WM_KEYDOWN: log.push_back("WM_KEYDOWN"); break;
      case WM_KEYUP: log.push_back("WM_KEYUP"); break;
      case CN_KEYDOWN:
        log.push_back("CN_KEYDOWN");
        // A non-zero result, returned without calling the base class, claims the key before it
        // becomes an ordinary key press.
        if (consumeKeys) {
          Message.Result = 1;
          return;
        }
        break;
      case CM_ENTER: log.push_back("CM_ENTER"); break;
      case CM_EXIT: log.push_back("CM_EXIT"); break;
      case CM_MOUSEENTER: log.push_back("CM_MOUSEENTER"); break;
      case CM_MOUSELEAVE: log.push_back("CM_MOUSELEAVE"); break;
      // The high word is the signed wheel distance and the low word the key flags, so one notch up
      // with Shift held is logged as "WM_MOUSEWHEEL 120 4".
      case WM_MOUSEWHEEL: log.push_back("WM_MOUSEWHEEL " + std::to_string(static_cast<SHORT>(Message.WParamHi())) + " " + std::to_string(Message.WParamLo())); break;
      default: break;
    }
    TCustomControl::Dispatch(Message);
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(fill);
    Canvas()->FillRect(Rect(0, 0, Width(), Height()));
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    log.push_back("MouseDown");
    TCustomControl::MouseDown(Button, Shift, X, Y);
  }
};

// Keeps the entries that begin with one of the wanted words, in log order. Matching by prefix lets
// "WM_LBUTTON" gather down, up and double-click together; an entry that fits two of the words
// would be listed twice.
std::vector<std::string> Only(const std::vector<std::string>& log, std::initializer_list<std::string> wanted) {
  std::vector<std::string> result;
  for (const auto& entry : log) {
    for (const auto& w : wanted) {
      if (entry.rfind(w, 0) == 0) result.push_back(entry);
    }
  }
  return result;
}

// The host is owned by the unique_ptr and the control by the host, so control is a borrowed
// pointer that a test may delete early.
struct Fixture : testing::Test {
  void SetUp() override {
    host = std::make_unique<THost>();
    control = new TLoggingControl(host.get());
    control->SetParent(host.get());
    host->Show();
    host->HandleNeeded();
    ShowWindow(host->Handle(), SW_SHOW);
    // Handles the messages that showing the window has queued, so they do not turn up in a test's
    // log.
    Application->ProcessMessages();
  }
  // The application outlives the test, and the handler refers to locals of the test body, so it
  // must not stay installed.
  void TearDown() override { Application->OnMessage = nullptr; }
  std::unique_ptr<THost> host;
  TLoggingControl* control;
};

TColor GrabPixel(TControl* c, int x, int y) {
  std::unique_ptr<TBitmap> picture(GrabControl(c));
  return picture->Canvas()->Pixels(x, y);
}

using Controls = Fixture;

TEST_F(Controls, PaintGetsEraseThenPaintAndShowsInTheGrab) {
  control->log.clear();
  // Three requests in a row must end in a single erase and a single paint, since they merge until
  // the messages are processed.
  control->Invalidate();
  control->Invalidate();
  control->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(Only(control->log, {"WM_ERASEBKGND", "WM_PAINT"}), (std::vector<std::string>{"WM_ERASEBKGND", "WM_PAINT"}));
  // The control starts at (10, 10) in the host, so the host's pixel (20, 20) belongs to it.
  EXPECT_EQ(GrabPixel(host.get(), 20, 20), clRed);
}

TEST_F(Controls, DirectPaintOutsidePaintMessagesShowsAtOnce) {
  Application->ProcessMessages();
  control->fill = clLime;
  control->log.clear();
  // Draws straight to the canvas, with no Invalidate. The log is checked after the grab, to show
  // that no WM_PAINT was needed for the colour to appear.
  control->Canvas()->Brush()->SetColor(clLime);
  control->Canvas()->FillRect(Rect(0, 0, 50, 40));
  EXPECT_EQ(GrabPixel(control, 5, 5), clLime);
  EXPECT_TRUE(Only(control->log, {"WM_PAINT"}).empty());
}

TEST_F(Controls, ClickArrivesInVclOrder) {
  std::vector<std::string> events;
  control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("OnMouseDown"); };
  control->OnClick = [&](TObject*) { events.push_back("OnClick"); };
  control->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("OnMouseUp"); };
  control->log.clear();
  InjectClick(control, 5, 5);
  EXPECT_EQ(Only(control->log, {"WM_LBUTTON", "MouseDown"}),
            (std::vector<std::string>{"WM_LBUTTONDOWN", "MouseDown", "WM_LBUTTONUP"}));
  // OnClick comes before OnMouseUp, because the click is raised while the button release is being
  // handled.
  EXPECT_EQ(events, (std::vector<std::string>{"OnMouseDown", "OnClick", "OnMouseUp"}));

  events.clear();
  InjectMouse(control, TestMouse::Down, 5, 5);
  // (200, 150) is outside the 50 by 40 control. The release still reaches it as OnMouseUp, but
  // makes no click.
  InjectMouse(control, TestMouse::Up, 200, 150);  // released outside
  EXPECT_EQ(events, (std::vector<std::string>{"OnMouseDown", "OnMouseUp"}));
}

TEST_F(Controls, DoubleClickMessageOnlyWithDoubleClickStyle) {
  for (bool style : {true, false}) {
    TControlStyle controlStyle = control->ControlStyle();
    // The style set is a copy, so the change takes effect only when it is set back. Without
    // csDoubleClicks the same injected double click must arrive as a plain WM_LBUTTONDOWN.
    style ? controlStyle << csDoubleClicks : controlStyle >> csDoubleClicks;
    control->SetControlStyle(controlStyle);
    control->log.clear();
    InjectMouse(control, TestMouse::DoubleClick, 5, 5);
    InjectMouse(control, TestMouse::Up, 5, 5);
    EXPECT_EQ(Only(control->log, {"WM_LBUTTONDBLCLK"}).size(), style ? 1u : 0u);
    EXPECT_EQ(Only(control->log, {"WM_LBUTTONDOWN"}).size(), style ? 0u : 1u);
  }
}

TEST_F(Controls, TabFollowsTabOrderWithExitAndEnter) {
  auto* second = new TLoggingControl(host.get());
  second->SetParent(host.get());
  second->SetLeft(100);
  auto* first = control;
  second->SetTabOrder(0);  // second comes first now
  std::vector<std::string> events;
  first->OnEnter = [&](TObject*) { events.push_back("first OnEnter"); };
  first->OnExit = [&](TObject*) { events.push_back("first OnExit"); };
  second->OnEnter = [&](TObject*) { events.push_back("second OnEnter"); };
  second->SetFocus();
  ASSERT_TRUE(second->Focused());
  // Moving the focus to second has already written entries, so everything is cleared to leave only
  // what Tab causes.
  first->log.clear(), second->log.clear(), events.clear();
  InjectKey(VK_TAB);
  EXPECT_TRUE(first->Focused());
  EXPECT_EQ(Only(second->log, {"CM_EXIT"}).size(), 1u);
  EXPECT_EQ(Only(first->log, {"CM_ENTER"}).size(), 1u);
  // second has no OnExit handler, so its leaving shows only as CM_EXIT in its log. The next Tab
  // runs past the last control and wraps round to second.
  EXPECT_EQ(events, (std::vector<std::string>{"first OnEnter"}));
  InjectKey(VK_TAB);
  EXPECT_TRUE(second->Focused());
  EXPECT_EQ(events, (std::vector<std::string>{"first OnEnter", "first OnExit", "second OnEnter"}));
}

TEST_F(Controls, KeyRoutingTable) {
  control->SetFocus();
  int keyDowns = 0;
  control->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++keyDowns; };
  struct Case {
    bool consume, shortCut;
    int expectedKeyDowns;
  };
  // The three rows are a plain key, a key the control claims through CN_KEYDOWN, and a key the
  // host takes as a shortcut. Only the first may reach OnKeyDown.
  for (Case c : {Case{false, false, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
    keyDowns = 0;
    control->consumeKeys = c.consume;
    host->shortCutHandled = c.shortCut;
    InjectKey('A', {}, u"a");
    EXPECT_EQ(keyDowns, c.expectedKeyDowns) << c.consume << c.shortCut;
  }
}

TEST_F(Controls, AKeyHeldDownStaysDownUntilItsRelease) {
  control->SetFocus();
  control->log.clear();
  InjectKeyDown(VK_SHIFT);
  // The high bit of the key state means down. It must survive the whole press and release of
  // another key and clear only with Shift's own release.
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
  InjectKey(VK_DOWN, {ssShift});
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
  InjectKeyUp(VK_SHIFT);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  // Shift and the down arrow give one press and one release each.
  EXPECT_EQ(Only(control->log, {"WM_KEYDOWN"}).size(), 2u);
  EXPECT_EQ(Only(control->log, {"WM_KEYUP"}).size(), 2u);
}

TEST_F(Controls, OnMessageSeesInputFirstAndCanStopIt) {
  std::vector<UINT> seen;
  bool stop = true;
  Application->OnMessage = [&](MSG& msg, bool& handled) {
    seen.push_back(msg.message);
    // The handler reads stop by reference, so the same handler first swallows both button messages
    // and later, once stop is false, lets them through.
    handled = stop;
  };
  control->log.clear();
  InjectClick(control, 5, 5);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_TRUE(Only(control->log, {"WM_LBUTTON"}).empty());
  stop = false;
  InjectClick(control, 5, 5);
  EXPECT_EQ(Only(control->log, {"WM_LBUTTON"}).size(), 2u);
}

TEST_F(Controls, WheelNotchIs120WithShiftFlag) {
  control->log.clear();
  InjectWheel(control, 5, 5, 120, {ssShift});
  // 120 is one wheel notch and 4 is MK_SHIFT.
  EXPECT_EQ(Only(control->log, {"WM_MOUSEWHEEL"}), (std::vector<std::string>{"WM_MOUSEWHEEL 120 4"}));
}

TEST_F(Controls, HoverGivesMouseEnterAndLeave) {
  // Puts the mouse outside first, so that the following move is a real entry and not a move within
  // the control.
  InjectMouseLeave(host.get());
  control->log.clear();
  InjectMouse(control, TestMouse::Move, 5, 5);
  InjectMouseLeave(host.get());
  EXPECT_EQ(Only(control->log, {"CM_MOUSE"}), (std::vector<std::string>{"CM_MOUSEENTER", "CM_MOUSELEAVE"}));
}

TEST_F(Controls, MouseActivateAnsweredWithEatSwallowsTheClick) {
  auto previous = host->WindowProc;
  host->WindowProc = [&](TMessage& Message) {
    // The parent answers for its children first.
    if (Message.Msg == WM_MOUSEACTIVATE) {
      Message.Result = MA_NOACTIVATEANDEAT;
      return;
    }
    previous(Message);
  };
  control->log.clear();
  InjectClick(control, 5, 5);
  EXPECT_EQ(Only(control->log, {"WM_LBUTTONDOWN", "MouseDown"}), std::vector<std::string>{});
  // The replacement refers to locals of this test, and the host lives on until the fixture is
  // gone, so the old procedure has to be put back. The second click then shows that only the
  // answer had blocked the first.
  host->WindowProc = previous;
  InjectClick(control, 5, 5);
  EXPECT_EQ(Only(control->log, {"WM_LBUTTONDOWN"}), std::vector<std::string>{"WM_LBUTTONDOWN"});
}

TEST_F(Controls, ParentFontStaysSetWhileItFollowsTheParent) {
  host->Font()->SetSize(15);
  auto* child = new TLoggingControl(host.get());
  // Following is off while the control joins the host, so the size of 15 can only come from
  // switching it on afterwards.
  child->SetParentFont(false);
  child->SetParent(host.get());
  child->SetParentFont(true);
  EXPECT_TRUE(child->ParentFont());
  EXPECT_EQ(child->Font()->Size(), 15);
  // Taking over the parent's new size must not count as a change of the child's own font, or the
  // flag would clear itself; only the direct SetSize(20) below may do that.
  host->Font()->SetSize(11);
  EXPECT_TRUE(child->ParentFont());
  EXPECT_EQ(child->Font()->Size(), 11);
  child->Font()->SetSize(20);  // a font of its own
  EXPECT_FALSE(child->ParentFont());
}

TEST_F(Controls, FreedControlLeavesItsParent) {
  const int before = host->ControlCount();
  // Deleted directly and not through its owner. The host must drop it both as a child and as an
  // owned component, or it would later free it a second time.
  delete control;
  EXPECT_EQ(host->ControlCount(), before - 1);
  EXPECT_EQ(host->ComponentCount(), 0);
}

// Has no window of its own, so its painting and its mouse input both have to come by way of the
// parent.
class TBox : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  void Paint() override {
    Canvas()->Brush()->SetColor(clBlue);
    Canvas()->FillRect(Rect(0, 0, Width(), Height()));
  }
};

TEST_F(Controls, GraphicControlIsPaintedByItsParentAndGetsItsMouse) {
  auto* box = new TBox(host.get());
  box->SetBounds(150, 20, 30, 30);
  box->SetParent(host.get());
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  Application->ProcessMessages();
  // The box starts at (150, 20), so this pixel lies ten in from its corner on both axes.
  EXPECT_EQ(GrabPixel(host.get(), 160, 30), clBlue);
  InjectClick(box, 3, 3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, AlignPlacesTopThenClient) {
  auto* top = new TLoggingControl(host.get());
  top->SetParent(host.get());
  top->SetHeight(30);
  top->SetAlign(alTop);
  // The client control was added first, yet it gets only what the top control leaves: everything
  // from row 30 down.
  control->SetAlign(alClient);
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, host->ClientWidth(), 30));
  EXPECT_EQ(control->BoundsRect(), Rect(0, 30, host->ClientWidth(), host->ClientHeight()));
}

}  // namespace

// Logs the children it is asked to show.
class TShowingHost : public TWinControl {
 public:
  using TWinControl::TWinControl;
  std::vector<TControl*> asked;
  // Logs first and then calls the base class, which carries the request on to the next parent up.
  void ShowControl(TControl* AControl) override {
    asked.push_back(AControl);
    TWinControl::ShowControl(AControl);
  }
};

TEST_F(Controls, ShowAsksEveryParentUpTheChainToShowItsChild) {
  auto* outer = new TShowingHost(host.get());
  outer->SetParent(host.get());
  auto* inner = new TShowingHost(host.get());
  inner->SetParent(outer);
  auto* child = new TLoggingControl(host.get());
  child->SetParent(inner);
  // Hidden first, so that Show has something to change.
  child->Hide();
  child->Show();
  EXPECT_TRUE(child->Visible());
  EXPECT_EQ(inner->asked, std::vector<TControl*>{child});
  // Each parent is asked for its own direct child: outer hears about inner, not about the
  // innermost control.
  EXPECT_EQ(outer->asked, std::vector<TControl*>{inner});
}
