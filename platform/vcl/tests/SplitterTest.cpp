/*
 * Simulated mouse drags check how a splitter resizes the control aligned beside it. Each run
 * builds a fresh 400 by 200 form with a left panel of width 100, the bar and a panel that fills
 * the rest. A drag presses, moves and releases on the bar, and the width is read both before and
 * after the release, because the resize style decides when the panel changes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"

namespace {

struct SplitFixture {
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  // The form is the owner of the three controls and deletes them, so plain pointers are enough
  // here.
  TPanel* left = new TPanel(form.get());
  TSplitter* splitter = new TSplitter(form.get());
  TPanel* rest = new TPanel(form.get());

  SplitFixture() {
    InitVclTesting();
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 200);
    left->SetParent(form.get());
    left->SetAlign(alLeft);
    left->SetWidth(100);
    splitter->SetParent(form.get());
    splitter->SetLeft(100);  // right of the panel
    rest->SetParent(form.get());
    rest->SetAlign(alClient);
    form->Show();
  }
  // Drags the bar from its middle by dx, reporting the panel's width before the release.
  int Drag(int dx) {
    // Only the distance from the press counts: pressing at 1 and moving to 1 + 40 takes the panel
    // from 100 to 140.
    InjectMouse(splitter, TestMouse::Down, 1, 50);
    InjectMouse(splitter, TestMouse::Move, 1 + dx, 50);
    const int during = left->Width();
    InjectMouse(splitter, TestMouse::Up, 1 + dx, 50);
    return during;
  }
};

TEST(Splitter, DraggingSizesTheControlBesideIt) {
  // The wanted width is 100 + dx. With -75 it is 25, which is raised to the minimum of 30; with
  // -90 it is 10, less than half of 30, so it snaps to 0 unless autoSnap is off. With 290 it is
  // 390, cut to 367 so that the bar's 3 and the other panel's 30 still fit.
  struct Case {
    const char* name;
    TResizeStyle style;
    bool autoSnap;
    int dx;
    int during, after;
  } cases[] = {
      {"pattern: on release", rsPattern, true, 40, 100, 140},
      {"update: while dragging", rsUpdate, true, -30, 70, 70},
      {"below MinSize", rsPattern, true, -75, 100, 30},
      {"below half of MinSize snaps shut", rsPattern, true, -90, 100, 0},
      {"no snapping", rsPattern, false, -90, 100, 30},
      {"leaves MinSize to the rest", rsPattern, true, 290, 100, 400 - 3 - 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplitFixture f;
    ASSERT_EQ(f.splitter->Left(), 100);
    f.splitter->SetResizeStyle(c.style);
    f.splitter->SetAutoSnap(c.autoSnap);
    int moved = 0;
    f.splitter->OnMoved = [&moved](TObject*) { ++moved; };
    EXPECT_EQ(f.Drag(c.dx), c.during);
    EXPECT_EQ(f.left->Width(), c.after);
    EXPECT_EQ(f.splitter->Left(), c.after);  // the bar follows the panel's edge
    EXPECT_EQ(moved, 1);
  }
}

TEST(Splitter, CanResizeMayChangeOrRefuseTheSize) {
  SplitFixture f;
  f.splitter->OnCanResize = [](TObject*, int& size, bool& accept) {
    // The first drag asks for 100 + 27 = 127, which integer division rounds down to 120.
    if (size > 150) accept = false;
    else size = size / 10 * 10;
  };
  f.Drag(27);
  EXPECT_EQ(f.left->Width(), 120);
  f.Drag(100);  // 220: refused, the last accepted size stays
  EXPECT_EQ(f.left->Width(), 120);
}

}  // namespace
