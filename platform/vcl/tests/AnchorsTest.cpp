/*
 * Checks how child controls move when their parent changes size or is mirrored. Each test sets a
 * parent's bounds and a child's place, changes the parent and compares the result in the parent's
 * coordinates. The order of the calls matters, because the distances an anchor keeps come from the
 * sizes at the time of placing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/Controls.h"

namespace {

TEST(Anchors, ChildrenFollowTheirParentsNewSize) {
  struct Case {
    const char* name;
    TAnchors anchors;
    TRect expected;
  };
  // The parent grows from 200x100 to 300x160. The child's right edge at 190 is 10 from the side,
  // so anchored right it moves to 290. With neither side anchored, its centre at 170 of 200
  // becomes 255 of 300, and half the width of 40 puts the left edge at 235.
  const Case cases[] = {
      {"left top stays", {akLeft, akTop}, Rect(150, 60, 190, 90)},
      {"right keeps its distance", {akTop, akRight}, Rect(250, 60, 290, 90)},
      {"both sides stretch", {akLeft, akTop, akRight, akBottom}, Rect(150, 60, 290, 150)},
      {"neither side keeps the centre's place", {akBottom}, Rect(235, 120, 275, 150)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto* child = new TGraphicControl(&parent);
    child->SetParent(&parent);
    child->SetBounds(150, 60, 40, 30);
    child->SetAnchors(c.anchors);
    parent.SetBounds(0, 0, 300, 160);
    EXPECT_EQ(child->BoundsRect(), c.expected);
    // Going back must restore the first place exactly, without rounding drift.
    parent.SetBounds(0, 0, 200, 100);
    EXPECT_EQ(child->BoundsRect(), Rect(150, 60, 190, 90));
  }
}

TEST(Anchors, ChildPlacedBeforeItsParentHadASizeStaysWhereItWasPut) {
  TWinControl parent(nullptr);
  auto* child = new TGraphicControl(&parent);
  child->SetParent(&parent);
  child->SetBounds(150, 60, 40, 30);
  child->SetAnchors({akTop, akRight});
  // The first real size must not count as growth from zero. The distance to the right edge is 10
  // from here on, so a width of 220 puts the left edge at 170.
  parent.SetBounds(0, 0, 200, 100);
  EXPECT_EQ(child->BoundsRect(), Rect(150, 60, 190, 90));
  parent.SetBounds(0, 0, 220, 100);
  EXPECT_EQ(child->Left(), 170);
}

TEST(Anchors, FlipChildrenMirrorsPositionsAlignsAndAnchors) {
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  auto* placed = new TGraphicControl(&parent);
  placed->SetParent(&parent);
  placed->SetBounds(10, 5, 30, 20);
  auto* docked = new TGraphicControl(&parent);
  docked->SetParent(&parent);
  docked->SetWidth(25);
  docked->SetAlign(alLeft);
  auto* inner = new TWinControl(&parent);
  inner->SetParent(&parent);
  inner->SetBounds(50, 0, 100, 50);
  auto* deep = new TGraphicControl(inner);
  deep->SetParent(inner);
  deep->SetBounds(0, 0, 20, 10);

  // False mirrors the direct children only: 200 - 10 - 30 = 160 for the placed one, while the one
  // inside inner stays at 0.
  parent.FlipChildren(false);
  EXPECT_EQ(placed->Left(), 160);
  EXPECT_EQ(placed->Anchors(), (TAnchors{akTop, akRight}));
  EXPECT_EQ(docked->Align(), alRight);
  EXPECT_EQ(docked->Left(), 175);
  EXPECT_EQ(inner->Left(), 50);
  EXPECT_EQ(deep->Left(), 0);
  // True goes down the levels as well: 100 - 0 - 20 = 80 inside inner.
  parent.FlipChildren(true);
  EXPECT_EQ(placed->Left(), 10);
  EXPECT_EQ(docked->Align(), alLeft);
  EXPECT_EQ(deep->Left(), 80);
}

}  // namespace
