// Drawing on the canvas as a user does: a tool button or Draw menu item, a press on the canvas,
// the handles dragged; the layers made, their start values and the undo steps recorded.

#include <gtest/gtest.h>

#include "faltis/LayersPolyContents.h"
#include "faltis/LayersRasterContent.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersShapes.h"
#include "faltis/LayersTextContents.h"
#include "faltis/Undoredo.h"
#include "faltis/tests/program/MainformDrawing.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kytpopuplist.h"
#include "kyt/Kytstatusbar.h"
#include "kyt/Kyttoolbutton.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/rtl/StringList.h"

namespace {

// Press and release fall on the same point, so both ends of the line are (100, 120). The layer is
// kept all the same, recorded as one step, made current, and the tool goes back to 0.
TEST_F(MainformToolsTest, AnUndraggedLineClickMakesAPointLineAndReturnsToSelect) {
  Click(MainFrm->LineToolBtn);
  EXPECT_EQ(MainFrm->CurrentTool, 1);
  EXPECT_EQ(MainFrm->StatusBar->Panels()->Items(0)->Text(), u"Current tool: Line");
  EXPECT_TRUE(MainFrm->PenPan->Visible());
  PressAndRelease(100, 120);
  // The Background layer of the new project counts too, so one drawn line makes two.
  ASSERT_EQ(MainFrm->CurrentLayers->GetCount(), 2);
  EXPECT_EQ(Top()->GetName(), u"Line 0");
  auto* line = dynamic_cast<TLineContent*>(Top()->GetContent());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Left, 100);
  EXPECT_EQ(line->Right, 100);
  EXPECT_EQ(line->Top, 120);
  EXPECT_EQ(line->Bottom, 120);
  EXPECT_EQ(UndoCaptions(), std::vector<String>{u"Layer created (Line 0)"});
  EXPECT_EQ(MainFrm->CurrentTool, 0);
  EXPECT_EQ(MainFrm->CurrentLayer, Top());
  EXPECT_TRUE(MainFrm->UndoBtn->Enabled());
  EXPECT_FALSE(MainFrm->Unchanged);
  const std::vector<LucernCall> tracks = Calls(DISPID_BeginTrackLine);
  // Asserted because back() on an empty vector is undefined. The last call is the one that counts:
  // it put the handles on the new line.
  ASSERT_FALSE(tracks.empty());
  EXPECT_EQ(Arg(tracks.back(), 0), 100);
  EXPECT_EQ(Arg(tracks.back(), 3), 120);
  // The next line counts on.
  Click(MainFrm->LineToolBtn);
  PressAndRelease(10, 10);
  EXPECT_EQ(Top()->GetName(), u"Line 1");
}

TEST_F(MainformToolsTest, EachDrawItemMakesItsShapeWithItsStartValues) {
  const double x = 150, y = 100;
  // The order of the cases matters after the loop: Background is layer 0, so case i becomes layer
  // i + 1. Polygone, the fourth case, is layer 4, and Sector, the tenth, is layer 10. A case put
  // in the middle shifts the indices used below.
  struct Case {
    const char16_t* item;
    String name;
    std::uint32_t kind;
  } cases[] = {
      {u"Line", u"Line 0", 1},        {u"Polyline", u"Polyline 0", 2},     {u"Rectangle", u"Rectangle 0", 3},
      {u"Polygone", u"Polygone 0", 4}, {u"Ellipse", u"Ellipse 0", 5},       {u"Circle", u"Circle 0", 5},
      {u"Text", u"Text 0", 6},        {u"Text around", u"Text around 0", 7}, {u"Pie", u"Pie 0", 9},
      {u"Sector", u"Sector 0", 10},
  };
  for (const Case& c : cases) {
    // The checks in the loop share their lines for every case, so the trace names the item that
    // failed.
    SCOPED_TRACE(StringToUtf8(c.item));
    Draw(c.item);
    PressAndRelease(x, y);
    ASSERT_NE(Top()->GetContent(), nullptr);
    EXPECT_EQ(Top()->GetName(), c.name);
    EXPECT_EQ(Top()->GetContent()->GetType(), c.kind);
    // The newest step comes first in the captions.
    EXPECT_EQ(UndoCaptions().front(), u"Layer created (" + c.name + u")");
  }
  // As many steps as cases: no shape recorded a second step beside its creation.
  EXPECT_EQ(UndoCaptions().size(), std::size(cases));
  // The polygon: its top at the press point, its base 58 lower and 100 wide.
  auto* polygon = dynamic_cast<TPolygoneContent*>(MainFrm->CurrentLayers->GetByIndex(4)->GetContent());
  ASSERT_NE(polygon, nullptr);
  ASSERT_EQ(polygon->PointCount(), 3);
  // The points lie as pairs of doubles, x before y, so three points are six values. For a press at
  // (150, 100) they are (150, 100), (100, 158) and (200, 158).
  const double* p = static_cast<const double*>(polygon->Points()->pvData);
  EXPECT_EQ(std::vector<double>(p, p + 6), (std::vector<double>{x, y, x - 50, y + 58, x + 50, y + 58}));
  auto* circle = dynamic_cast<TEllipseContent*>(MainFrm->CurrentLayers->GetByIndex(6)->GetContent());
  // Ellipse and Circle share kind 5, so only IsCircle tells them apart.
  EXPECT_TRUE(circle->IsCircle());
  // On the disc view of a normal disc a pie spans 359 x 359 around the press point.
  auto* pie = dynamic_cast<TPieContent*>(MainFrm->CurrentLayers->GetByIndex(9)->GetContent());
  // Around x = 150 the pie reaches from about -29.5 to 329.5, so its edges may lie outside the
  // view. The size has a tolerance of 0.05, the centre practically none.
  EXPECT_NEAR(pie->Right - pie->Left, 359, 0.05);
  EXPECT_NEAR(pie->Bottom - pie->Top, 359, 0.05);
  EXPECT_NEAR((pie->Left + pie->Right) / 2, x, 1e-9);
  EXPECT_EQ(pie->SweepAngle, 180);
  auto* sector = dynamic_cast<TSectorContent*>(MainFrm->CurrentLayers->GetByIndex(10)->GetContent());
  EXPECT_EQ(sector->Ratio, 0.5);
  auto* around = dynamic_cast<TTextAroundContent*>(MainFrm->CurrentLayers->GetByIndex(8)->GetContent());
  // The radius is half of the 359 that the view measures.
  EXPECT_NEAR(around->Radius, 179.5, 0.025);
  EXPECT_EQ(around->Pen().alpha, 255);
}

TEST_F(MainformToolsTest, ASmallDiscHasTheSmallerPie) {
  // Asserted because a template that fails to load leaves the former project open, and the pie
  // would then be measured on the normal disc, with a radius of 179.5 in place of 119.7.
  ASSERT_TRUE(MainFrm->NewProjectFromTemplate(EmptyProjectText(14)));
  Draw(u"Pie");
  PressAndRelease(100, 100);
  auto* pie = dynamic_cast<TPieContent*>(Top()->GetContent());
  ASSERT_NE(pie, nullptr);
  EXPECT_NEAR((pie->Right - pie->Left) / 2, 119.7, 0.05);
}

// The alignment is settled when the tool is chosen, before any press, and the new text takes it
// over. A pair that does not suit the tool is replaced: 3 and 2 become 0 and 0 for Text, 2 and 0
// become 0 and 1 for Text around.
TEST_F(MainformToolsTest, TextToolsSetTheAlignmentOfNewTexts) {
  MainFrm->TextHAlign = 3;
  MainFrm->TextVAlign = 2;
  Draw(u"Text");
  EXPECT_EQ(MainFrm->TextHAlign, 0);
  EXPECT_EQ(MainFrm->TextVAlign, 0);
  PressAndRelease(40, 40);
  auto* text = dynamic_cast<TTextContent*>(Top()->GetContent());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->HAlign, 0);
  EXPECT_TRUE(text->ShowEdge);
  MainFrm->TextHAlign = 2;
  MainFrm->TextVAlign = 0;
  Draw(u"Text around");
  EXPECT_EQ(MainFrm->TextHAlign, 0);
  EXPECT_EQ(MainFrm->TextVAlign, 1);
  // A text alignment that fits stays.
  MainFrm->TextHAlign = 2;
  MainFrm->TextVAlign = 1;
  Draw(u"Text");
  EXPECT_EQ(MainFrm->TextHAlign, 2);
}

TEST_F(MainformToolsTest, AnImageLayerAsksForItsPictureOnRelease) {
  Draw(u"Image");
  EXPECT_EQ(MainFrm->CurrentTool, 12);
  EXPECT_FALSE(MainFrm->PenPan->Visible());
  Press(30, 30);
  DragRectangle(30, 30, 90, 80);
  // While the button is down, the action to run on release is pending as 2; the release runs it
  // and sets it back to 0.
  EXPECT_EQ(MainFrm->MouseUpAction, 2);
  // Queued before the release, because the Open dialog comes up inside it.
  QueueDialogAnswer({0});
  Release(90, 80);
  const std::vector<ShownDialog> shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, u"Open");
  auto* image = dynamic_cast<TRasterLayerContent*>(Top()->GetContent());
  ASSERT_NE(image, nullptr);
  // No picture was loaded, yet the layer stays with its dragged edges and its creation is still
  // the only step.
  EXPECT_EQ(image->GetStorage(), nullptr);
  EXPECT_EQ(image->Right, 90);
  EXPECT_EQ(Top()->GetName(), u"Image 0");
  EXPECT_EQ(UndoCaptions(), std::vector<String>{u"Layer created (Image 0)"});
  EXPECT_EQ(MainFrm->MouseUpAction, 0);
}

TEST_F(MainformToolsTest, AHandleDragIsOneMoveStepWithTheFinalEdges) {
  Draw(u"Rectangle");
  Press(150, 10);
  DragRectangle(150, 10, 200, 50);  // the sizing drag belongs to the creation
  Release(200, 50);
  ASSERT_EQ(UndoCaptions().size(), 1u);
  // This drag comes after the release, so it is a step of its own. It is recorded once, with the
  // edges at its end: 160, 15, 220 and 70.
  DragRectangle(160, 15, 220, 70);
  Release(220, 70);
  EXPECT_EQ(UndoCaptions(), (std::vector<String>{u"Layer moved (Rectangle 0)", u"Layer created (Rectangle 0)"}));
  auto* rect = dynamic_cast<TRectContent*>(Top()->GetContent());
  EXPECT_EQ(rect->Left, 160);
  EXPECT_EQ(rect->Bottom, 70);
  // The drawn rectangle is on the canvas in the brush of new shapes.
  EXPECT_EQ(PixelOf(Shown(MainFrm->View), 180, 40), RGB(0x90, 0x90, 0x90));
  // The layer is kept and its content fetched again after each history step, so the test does not
  // rely on the old content object outliving an Undo or Redo.
  TLayer* layer = Top();
  MainFrm->CurrentHistory->Undo();
  rect = dynamic_cast<TRectContent*>(layer->GetContent());
  EXPECT_EQ(rect->Left, 150);
  EXPECT_EQ(rect->Bottom, 50);
  MainFrm->CurrentHistory->Redo();
  rect = dynamic_cast<TRectContent*>(layer->GetContent());
  EXPECT_EQ(rect->Left, 160);
  EXPECT_EQ(rect->Right, 220);
}

TEST_F(MainformToolsTest, TrackEventsChangeNothingWhileUpdatingOrWithoutACurrentLayer) {
  Draw(u"Rectangle");
  PressAndRelease(10, 10);
  // While Updating is set, the tracked edges are dropped: Right stays at the 10 of the press
  // instead of becoming 3.
  MainFrm->Updating = true;
  DragRectangle(1, 2, 3, 4);
  MainFrm->Updating = false;
  auto* rect = dynamic_cast<TRectContent*>(Top()->GetContent());
  EXPECT_EQ(rect->Right, 10);
  MainFrm->CurrentLayers->ClearCurrent();
  // ClearCurrent works on the layer list; the window's own CurrentLayer is brought in line by this
  // call, and the assertion after it makes sure of that.
  MainFrm->SyncCurrentLayer(true, true, true);
  ASSERT_EQ(MainFrm->CurrentLayer, nullptr);
  DragRectangle(1, 2, 3, 4);
  EXPECT_EQ(rect->Right, 10);
  EXPECT_EQ(UndoCaptions().size(), 1u);
  // Nor does a delete or a right press without one.
  MainFrm->DeleteCurrentLayer();
  Press(5, 5, 2);
  EXPECT_EQ(UndoCaptions().size(), 1u);
  EXPECT_EQ(MainFrm->CurrentLayers->GetCount(), 2);
}

TEST_F(MainformToolsTest, DeleteRemovesTheCurrentLayerInOneStep) {
  Draw(u"Ellipse");
  PressAndRelease(10, 10);
  MainFrm->DeleteCurrentLayer();
  // Only Background is left. Undo brings the ellipse back, which makes two again.
  EXPECT_EQ(MainFrm->CurrentLayers->GetCount(), 1);
  EXPECT_EQ(UndoCaptions().front(), u"Layer removed (Ellipse 0)");
  MainFrm->CurrentHistory->Undo();
  EXPECT_EQ(MainFrm->CurrentLayers->GetCount(), 2);
}

// A press with a tool that makes nothing must not swallow the step of the next handle drag.
TEST_F(MainformToolsTest, APressThatCreatesNothingLeavesTheNextDragItsStep) {
  Draw(u"Rectangle");
  PressAndRelease(10, 10);
  MainFrm->ToolSelect(MainFrm->Gon3Btn);
  EXPECT_EQ(MainFrm->StatusBar->Panels()->Items(0)->Text(), u"Current tool: Triangle");
  // The tool number is set directly to reach a tool whose press makes no layer; the same layer
  // staying on top shows that nothing was added.
  MainFrm->CurrentTool = 4;
  const TLayer* layer = Top();
  PressAndRelease(50, 50);
  EXPECT_EQ(Top(), layer);
  // The drag below is recorded as a move only if no creation is still taken to be in progress.
  EXPECT_FALSE(MainFrm->JustCreated);
  MainFrm->CurrentTool = 0;
  DragRectangle(5, 5, 30, 30);
  EXPECT_EQ(UndoCaptions().front(), u"Layer moved (Rectangle 0)");
}

TEST_F(MainformToolsTest, ASelectPressPicksTheLayerUnderIt) {
  Draw(u"Rectangle");
  Press(10, 10);
  DragRectangle(10, 10, 60, 50);
  Release(60, 50);
  // Drawing leaves the new rectangle current, so it is cleared first; otherwise the check would
  // hold without the press having picked anything. The press at (30, 30) falls inside the edges 10
  // to 60 and 10 to 50.
  MainFrm->CurrentLayers->ClearCurrent();
  MainFrm->SyncCurrentLayer(true, true, true);
  PressAndRelease(30, 30);
  EXPECT_EQ(MainFrm->CurrentLayer, Top());
  const std::vector<LucernCall> tracks = Calls(DISPID_BeginTrackRectangle);
  ASSERT_FALSE(tracks.empty());
  // The handles are put on the picked layer's own edges: 60 is its right edge, not the point
  // pressed.
  EXPECT_EQ(Arg(tracks.back(), 2), 60);
}

}  // namespace
