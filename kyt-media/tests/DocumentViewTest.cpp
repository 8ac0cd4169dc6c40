/*
 * Drives a TKytDocumentView on a form with a test clock installed, so the scroll moves by exact
 * steps. A test writes a document with Write, Execute loads it and starts the scroll, and Tick
 * passes 25 ms at a time and serves the messages. The scroll position is the document row at the
 * view's top edge: a load starts it at minus the view's height, with the text just below the view,
 * and at 0 the two tops meet. Expected heights are built from LineHeight, so they follow the font
 * in use. A last test, without the fixture, checks the cursors.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "BuildPaths.h"
#include "kyt-media/KytDocumentView.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/VclTesting.h"
#include "platform/win/Clock.h"
#include "platform/win/Modules.h"
#include "platform/win/WinStrings.h"

namespace fs = std::filesystem;

namespace {

const char kText[] = "{\\rtf1 Zorb licence\\par The words of the licence run up the view.\\par}";

class DocumentView : public testing::Test {
 protected:
  void SetUp() override {
    // The clock goes in before the form and the view exist, so that nothing they start runs on
    // real time.
    SetClock(&clock);
    // The process id keeps test processes running at the same time out of each other's folder.
    folder = fs::temp_directory_path() / ("kyt-media-view-" + std::to_string(getpid()));
    fs::create_directories(folder);
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 200);
    view = new TKytDocumentView(form);
    view->SetParent(form);
    view->SetBounds(0, 0, 200, 100);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The view goes with the form that owns it. The clock is taken out last, but still here,
    // because it is a member of the fixture and the pointer would dangle once the fixture is
    // destroyed.
    delete form;
    fs::remove_all(folder);
    SetClock(nullptr);
  }

  // Replaces a file of the same name. The temporary stream closes at the end of its statement, so
  // the text is on disk before the path is returned.
  String Write(const std::string& Name, const std::string& Rtf) {
    const fs::path file = folder / Name;
    std::ofstream(file, std::ios::binary) << Rtf;
    return Utf8ToString(file.string());
  }
  void Tick(int Count = 1) {
    // Serving messages after every 25 ms lets each step count as a tick of its own instead of one
    // long jump.
    for (int i = 0; i < Count; ++i) {
      clock.Advance(25);
      Application->ProcessMessages();
    }
  }
  // Measures one line in the view's own font; the 1 by 1 bitmap is there to lend a canvas.
  int LineHeight() {
    TBitmap bitmap;
    bitmap.SetSize(1, 1);
    bitmap.Canvas()->SetFont(view->Font());
    return bitmap.Canvas()->TextHeight(u"L");
  }

  TestClock clock{1000};
  fs::path folder;
  TForm* form = nullptr;
  TKytDocumentView* view = nullptr;
};

TEST_F(DocumentView, OutOfRangeSettingsKeepTheOldValues) {
  view->SetMaxStep(12);
  // 0 and -1 are both refused, so the smallest step is 1. The hide delay below differs: it takes 0
  // and refuses just the negative value.
  view->SetMaxStep(0);
  view->SetMaxStep(-1);
  EXPECT_EQ(view->MaxStep(), 12);
  view->SetHideDelay(40);
  view->SetHideDelay(-1);
  EXPECT_EQ(view->HideDelay(), 40);
  view->SetHideDelay(0);
  EXPECT_EQ(view->HideDelay(), 0);
}

TEST_F(DocumentView, WheelSlowsStopsHoldsAtZeroAndTurnsWithinMaxStep) {
  view->SetFileName(Write("doc.rtf", kText));
  view->SetTabStop(true);
  view->Execute();
  view->SetFocus();  // the wheel turns the focused control
  view->SetScrollSpeed(2);
  std::vector<int> speeds;
  for (int i = 0; i < 4; ++i) {
    InjectWheel(view, 20, 20, -120);
    speeds.push_back(view->ScrollSpeed());
  }
  // Going down from 2, the speed reaches 0 on the second notch, spends the third there and turns
  // negative on the fourth.
  EXPECT_EQ(speeds, (std::vector<int>{1, 0, 0, -1}));
  // No MaxStep is set in this test, so 30 is the limit the view begins with, and the same limit
  // holds for negative speeds.
  view->SetScrollSpeed(30);
  for (int i = 0; i < 3; ++i) InjectWheel(view, 20, 20, 120);
  EXPECT_EQ(view->ScrollSpeed(), 30);
  view->SetScrollSpeed(-29);
  // Called directly, without an injected wheel message, so neither focus nor pointer position
  // plays a part.
  view->UpdateScrollSpeedOnMouseWheel(-120);
  EXPECT_EQ(view->ScrollSpeed(), -30);
  view->Stop();
  view->UpdateScrollSpeedOnMouseWheel(120);
  EXPECT_EQ(view->ScrollSpeed(), -30);  // stopped: the wheel changes nothing
}

TEST_F(DocumentView, DraggingSetsTheDirectionAndReleaseRunsOn) {
  view->SetFileName(Write("doc.rtf", kText));
  view->Execute();
  Screen->SetCursor(crDefault);
  InjectMouse(view, TestMouse::Down, 50, 60);
  EXPECT_FALSE(view->Running());
  EXPECT_EQ(Screen->Cursor(), TKytDocumentView::crFist);
  // The press has stopped the scroll and no time passes, so this is still the start position,
  // -100. Dragging from 60 to 40 then gives trunc(60 - 100) - 40 = -80, which is 20 rows further
  // on.
  const double before = view->ScrollPosition();
  InjectMouse(view, TestMouse::Move, 50, 40);
  EXPECT_DOUBLE_EQ(view->ScrollPosition(),
                   std::trunc(60 + before) - 40);  // the text follows the mouse up
  InjectMouse(view, TestMouse::Up, 50, 40);
  EXPECT_TRUE(view->Running());
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // No speed was set, so 5 is the view's initial one; the drag decides the sign. Upward gives 5,
  // and the downward drag below gives -5.
  EXPECT_EQ(view->ScrollSpeed(), 5);

  InjectMouse(view, TestMouse::Down, 50, 40);
  InjectMouse(view, TestMouse::Move, 50, 70);
  InjectMouse(view, TestMouse::Up, 50, 70);
  EXPECT_EQ(view->ScrollSpeed(), -5);
  EXPECT_TRUE(view->Running());
  // A release with no press on the view leaves the scroll running.
  InjectMouse(view, TestMouse::Up, 50, 70);
  EXPECT_TRUE(view->Running());
}

TEST_F(DocumentView, ExecuteWhileRunningDoesNotLoadAgain) {
  const String file = Write("doc.rtf", "{one\\par}");
  view->SetFileName(file);
  view->Execute();
  const int oneLine = view->DocumentHeight();
  EXPECT_EQ(oneLine, LineHeight());
  // The file grows to three lines under a running view. The height stays at one line until Stop
  // and a new Execute read it again.
  Write("doc.rtf", "{one\\par two\\par three\\par}");
  view->Execute();
  EXPECT_EQ(view->DocumentHeight(), oneLine);
  view->Stop();
  view->Execute();
  EXPECT_EQ(view->DocumentHeight(), 3 * oneLine);
}

TEST_F(DocumentView, WithoutADocumentTheFirstTickStops) {
  view->SetFileName(Utf8ToString((folder / "missing.rtf").string()));
  view->Execute();
  // A file that cannot be found does not make Execute fail; the view runs until the first tick
  // finds nothing to scroll.
  EXPECT_TRUE(view->Running());
  Tick();
  EXPECT_FALSE(view->Running());
}

TEST_F(DocumentView, SpeedSixteenMovesTheTextFourPixelsInTenTicks) {
  view->SetFileName(Write("doc.rtf", kText));
  // The speed is in pixels a second: 16 * 25 / 1000 = 0.4 pixels a tick, so fractions must add up
  // and not be rounded away.
  view->SetScrollSpeed(16);
  view->Execute();
  const double start = view->ScrollPosition();
  EXPECT_EQ(start, -100);
  Tick(10);
  EXPECT_NEAR(view->ScrollPosition() - start, 10 * 0.4, 1e-9);
}

TEST_F(DocumentView, TextWrapsAroundInBothDirections) {
  view->SetFileName(Write("doc.rtf", kText));
  view->SetScrollSpeed(1000);  // 25 pixels a tick
  view->Execute();
  const double height = view->DocumentHeight();
  ASSERT_GT(height, 0);
  bool reentered = false;
  // 40 ticks cover 1000 pixels, against one full pass of the document's height plus the view's
  // 100.
  for (int i = 0; i < 40; ++i) {
    const double before = view->ScrollPosition();
    Tick();
    const double after = view->ScrollPosition();
    ASSERT_GE(after, -100);
    ASSERT_LE(after, height);
    if (after < before) {
      // Going forward, the position has to pass the height before it jumps to -100; landing
      // exactly on it is still allowed.
      EXPECT_GT(before + 25, height);
      EXPECT_EQ(after, -100);
      reentered = true;
    }
  }
  EXPECT_TRUE(reentered);
  view->SetScrollSpeed(-1000);
  bool returned = false;
  for (int i = 0; i < 40; ++i) {
    const double before = view->ScrollPosition();
    Tick();
    const double after = view->ScrollPosition();
    if (after > before) {
      // Going backward the edge counts as passed: a step that lands on -100 or beyond it puts the
      // position at the document's height.
      EXPECT_LE(before - 25, -100);
      EXPECT_EQ(after, height);
      returned = true;
    }
  }
  EXPECT_TRUE(returned);
}

TEST_F(DocumentView, RelativeNamesAreFoundInTheProgramFolderNotTheCurrentOne) {
  const std::string name = "kyt-media-view-" + std::to_string(getpid()) + ".rtf";
  const fs::path current = fs::current_path() / name;
  const fs::path program = fs::path(StringToUtf8(GetProgramFolder())) / name;
  // If both folders were the same, the second file would replace the first and the test could not
  // tell which folder was searched.
  ASSERT_NE(current, program);
  std::ofstream(current, std::ios::binary) << "{planted\\par}";
  view->SetFileName(Utf8ToString(name));
  view->Execute();
  // Height 0 shows that the one-line file in the current folder was not picked up.
  EXPECT_EQ(view->DocumentHeight(), 0);
  Tick();
  EXPECT_FALSE(view->Running());
  std::ofstream(program, std::ios::binary) << "{ours\\par two\\par}";
  view->Execute();
  EXPECT_EQ(view->DocumentHeight(), 2 * LineHeight());
  fs::remove(current);
  fs::remove(program);
}

TEST_F(DocumentView, ADocumentEndingInAnErrorTakesTheHeightItDrew) {
  view->SetFileName(Write("doc.rtf", "{\\rtf1 one line\\par two"));  // the group never closes
  view->Execute();
  // Both lines drawn before the input ran out count towards the height, and the scroll starts as
  // after a normal load.
  EXPECT_EQ(view->DocumentHeight(), 2 * LineHeight());
  EXPECT_EQ(view->ScrollPosition(), -100);
}

TEST_F(DocumentView, AFrameShowsTheTextOverThePicture) {
  const COLORREF back = RGB(40, 90, 160);
  TPicture picture;
  TBitmap* bitmap = picture.Bitmap();
  bitmap->SetSize(200, 100);
  bitmap->Canvas()->Brush()->SetColor(static_cast<TColor>(back));
  bitmap->Canvas()->FillRect(Rect(0, 0, 200, 100));
  view->SetPictureBack(&picture);
  view->SetFileName(Write("doc.rtf", kText));
  // 4000 * 25 / 1000 = 100 pixels, which takes the position from -100 to 0.
  view->SetScrollSpeed(4000);  // one tick brings the text's top to the view's top
  view->Execute();
  Application->ProcessMessages();  // the repaint of the new picture comes before the frame
  Tick();
  ASSERT_EQ(view->ScrollPosition(), 0);
  std::unique_ptr<TBitmap> shot(GrabControl(view));
  // A point near the lower right corner, away from the text, must show the picture unchanged.
  EXPECT_EQ(ColorToRGB(shot->Canvas()->Pixels(190, 95)), back);
  int darker = 0;
  for (int y = 0; y < LineHeight(); ++y)
    for (int x = 0; x < 200; ++x) {
      const COLORREF c = ColorToRGB(shot->Canvas()->Pixels(x, y));
      // Text pixels are told by brightness: their channels add up to less than the background's 40
      // + 90 + 160 = 290.
      if (c != back && GetRValue(c) + GetGValue(c) + GetBValue(c) < 40 + 90 + 160) ++darker;
    }
  EXPECT_GT(darker, 20);
}

TEST_F(DocumentView, ResizingRendersAgainAtTheNewWidthKeepingTheRelativePlace) {
  view->SetFileName(Write("doc.rtf", kText));
  view->SetScrollSpeed(1000);  // 25 pixels a tick
  view->Execute();
  // Five ticks give -100 + 125 = 25, a position inside the text. A place relative to the
  // document's height means something from there on.
  Tick(5);
  const double wide = view->DocumentHeight(), position = view->ScrollPosition();
  ASSERT_GT(position, 0);
  view->SetWidth(80);  // the words wrap onto more lines
  ASSERT_GT(view->DocumentHeight(), wide);
  // The share of the document that has gone by is kept, not the pixel count: at 25 of 50 rows, a
  // growth to 100 rows would move the position to 50.
  EXPECT_NEAR(view->ScrollPosition(), position / wide * view->DocumentHeight(), 1e-9);

  // Nothing drawn: no relative place in a document 0 rows high, so the new load's start stands.
  view->Stop();
  view->SetFileName(Write("empty.rtf", "{}"));
  view->Execute();
  EXPECT_EQ(view->DocumentHeight(), 0);
  view->SetHeight(90);
  // With the height at 0 a ratio would divide by zero. The expected value is minus the new view
  // height.
  EXPECT_EQ(view->ScrollPosition(), -90);
}

// The two hands the view puts in the screen's cursor slots come with the program.
TEST(DocumentViewCursors, HandAndFistAreCursorsWithTheHotSpotInThePalm) {
  // Has to be set before LoadCursor looks for the resource, and is taken back at the end so that
  // it does not reach other tests.
  setenv("ZORB_RESOURCE_DIR", ZORB_SOURCE_DIR "/resources", 1);
  const struct {
    const char16_t* name;
    const char* file;
    int hotY;
  } cursors[] = {{u"CURSOR_HAND4", ZORB_SOURCE_DIR "/resources/CURSOR_HAND4.cur", 16},
                 {u"CURSOR_FIST4", ZORB_SOURCE_DIR "/resources/CURSOR_FIST4.cur", 18}};
  for (const auto& c : cursors) {
    TIcon icon;
    icon.SetHandle(LoadCursor(nullptr, c.name));
    ASSERT_FALSE(icon.Empty());
    TBitmap picture;
    picture.SetSize(32, 32);
    // Whatever the cursor leaves see-through keeps this fill colour, which the corner pixel is
    // checked for.
    picture.Canvas()->Brush()->SetColor(clFuchsia);
    picture.Canvas()->FillRect(Rect(0, 0, 32, 32));
    picture.Canvas()->Draw(0, 0, &icon);
    EXPECT_EQ(picture.Canvas()->Pixels(15, c.hotY + 4), clWhite);  // the palm
    EXPECT_EQ(picture.Canvas()->Pixels(0, 0), clFuchsia);          // see-through around the hand
    std::ifstream file(c.file, std::ios::binary);
    // Zeroed, so a file that cannot be read gives a hot spot of 0, 0 and fails the checks below.
    unsigned char head[14] = {};
    file.read(reinterpret_cast<char*>(head), sizeof head);
    // A cursor file holds its hot spot as two little-endian words, x in bytes 10 and 11 and y in
    // bytes 12 and 13.
    EXPECT_EQ(head[10] | head[11] << 8, 15);
    EXPECT_EQ(head[12] | head[13] << 8, c.hotY);
  }
  // The view needs no parent or window for this: constructing it fills the screen's cursor slots.
  TKytDocumentView view(nullptr);
  EXPECT_NE(Screen->Cursors(TKytDocumentView::crHand), Screen->Cursors(crDefault));
  EXPECT_NE(Screen->Cursors(TKytDocumentView::crFist), Screen->Cursors(TKytDocumentView::crHand));
  unsetenv("ZORB_RESOURCE_DIR");
}

}  // namespace
