// The Kyt colour cube on a shown offscreen form with the test clock: the projection, the hit
// regions, dragging handles with clamping, the stepped movement and its events, the CMY mode,
// the handles by move option, and the generated "RGB" picture.

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "kyt/Kytcolormodel.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/VclTesting.h"

using namespace kyttest;

namespace {

// Clock and form come before the cube, which the form owns. Its size is left to the control
// itself.
struct Cube {
  Clocked clock;
  ControlForm f;
  TKytColorModel* c;
  int changes = 0;
  Cube() {
    f.form->SetBounds(0, 0, 400, 400);
    f.form->Show();
    c = new TKytColorModel(f.form);
    c->SetParent(f.form);
    c->SetLeft(10);
    c->SetTop(10);
    c->OnChange = [this](TObject* Sender) {
      EXPECT_EQ(Sender, c);
      ++changes;
    };
  }
  // The button stays down, so a test can run the clock or move on before it calls Release.
  void Drag(int FromX, int FromY, int ToX, int ToY) {
    InjectMouse(c, TestMouse::Down, FromX, FromY, {ssLeft});
    InjectMouse(c, TestMouse::Move, ToX, ToY, {ssLeft});
  }
  void Release(int X, int Y) { InjectMouse(c, TestMouse::Up, X, Y); }
  // The handles' circles as drawn: left, top, right, bottom each.
  std::vector<std::vector<int>> Handles() {
    // The circles are taken from the Ellipse calls of one repaint, so the recorder must be in
    // place first. Their order is the drawing order, which the tests rely on.
    TCanvasRecorder recorder;
    c->Repaint();
    std::vector<std::vector<int>> circles;
    for (const TRecordedCall& call : recorder.Named("Ellipse")) circles.push_back(call.Args);
    return circles;
  }
};

int Red(TColor C) { return C & 0xFF; }
int Green(TColor C) { return C >> 8 & 0xFF; }
int Blue(TColor C) { return C >> 16 & 0xFF; }

}  // namespace

// Project takes green, blue, red in that order, then fills x and y. Black sits at (116, 109); red
// points straight up, blue to the lower right and green to the lower left. Picture y grows
// downwards, hence 109 - y for red.
TEST(KytColorModel, TheCornersProjectAroundTheBlackCentre) {
  long double x, y;
  TKytColorModel::Project(0, 0, 255, x, y);  // full red
  EXPECT_NEAR(static_cast<double>(x), 116, 0.01);
  EXPECT_NEAR(static_cast<double>(109 - y), 95, 1);
  TKytColorModel::Project(0, 255, 0, x, y);  // full blue
  EXPECT_NEAR(static_cast<double>(x - 116), 101, 1);
  EXPECT_NEAR(static_cast<double>(y - 109), 60, 1);
  TKytColorModel::Project(255, 0, 0, x, y);  // full green
  EXPECT_NEAR(static_cast<double>(116 - x), 102, 0.01);
  EXPECT_NEAR(static_cast<double>(y - 109), 60, 1);
}

// Faces are 1 for red and blue, 2 for red and green, 3 for green and blue; axes are 4 for red, 5
// for green, 6 for blue; 0 is no hit. The two divisions differ: (150, 80) and (150, 90) share face
// 1 but belong to the red and the blue axis. Straight below the centre there is a face but no
// axis.
TEST(KytColorModel, TheHitRegionsByMoveOption) {
  Cube b;
  const struct {
    int x, y, surface, axis;
  } cases[] = {{150, 80, 1, 4}, {80, 80, 2, 4},   {150, 90, 1, 6}, {116, 150, 3, 0}, {150, 130, 3, 6},
               {80, 130, 3, 5}, {116, 109, 0, 0}, {2, 2, 0, 0},    {225, 109, 0, 0}};
  for (const auto& c : cases) {
    b.c->SetpMoveOption(moSurface);
    EXPECT_EQ(b.c->WhatOctand(c.x, c.y, 116, 109), c.surface) << c.x << "," << c.y;
    b.c->SetpMoveOption(moAxis);
    EXPECT_EQ(b.c->WhatOctand(c.x, c.y, 116, 109), c.axis) << c.x << "," << c.y;
  }
}

TEST(KytColorModel, DraggingTheRedBlueHandleToTheMCornerAndPastTheCorners) {
  Cube b;
  b.c->SetMyColor2(0x004D00);  // green 77
  b.Drag(150, 90, 220, 68);    // a few pixels past M (216, 73)
  // The drag only sets the target; the shown colour needs the clock to arrive. Green is not part
  // of this face and keeps its 77, which is the 4D in the result.
  b.clock.Run(1000);
  EXPECT_EQ(b.c->GetMyColor(), static_cast<TColor>(0xFF4DFF));
  // Far past a corner each component clamps.
  InjectMouse(b.c, TestMouse::Move, 0, 240, {ssLeft});
  b.clock.Run(1000);
  EXPECT_EQ(b.c->GetMyColor(), static_cast<TColor>(0x004D00));
  b.Release(0, 240);
  EXPECT_FALSE(b.c->Timer()->Enabled());

  // An axis handle changes one component.
  b.c->SetpMoveOption(moAxis);
  // From the centre's x of 116 to 20 is dx = -96, and 96 × 2.5 = 240, the F0 expected below.
  b.Drag(80, 130, 20, 130);  // the green axis: green = -(dx × 2.5)
  b.clock.Run(1000);
  b.Release(20, 130);
  EXPECT_EQ(b.c->GetMyColor(), static_cast<TColor>(0x00F000));
}

TEST(KytColorModel, PressesOutsideTheRegionsAndOtherButtonsChangeNothing) {
  Cube b;
  b.c->SetMyColor2(0x336699);
  // A press in no region starts no drag, even if the pointer then moves onto a face.
  b.Drag(2, 2, 150, 90);
  EXPECT_FALSE(b.c->Dragging());
  InjectMouse(b.c, TestMouse::Up, 150, 90);
  InjectMouse(b.c, TestMouse::Down, 150, 90, {ssRight}, true);
  EXPECT_FALSE(b.c->Dragging());
  InjectMouse(b.c, TestMouse::Up, 150, 90, {}, true);
  // The middle button is sent as a raw window message with the position packed into the parameter.
  b.c->Perform(WM_MBUTTONDOWN, MK_MBUTTON, PointToLParam(150, 90));
  EXPECT_FALSE(b.c->Dragging());
  // Time is allowed to pass so that a glide started by mistake would show up.
  b.clock.Run(500);
  EXPECT_EQ(b.c->GetMyColor(), static_cast<TColor>(0x336699));
  EXPECT_EQ(b.c->GetMyColor2(), static_cast<TColor>(0x336699));
  EXPECT_EQ(b.changes, 0);
}

TEST(KytColorModel, TheShownColourGlidesInStepsOfTenWithAnEventForEach) {
  Cube b;
  // SetMyColor2 jumps: no event and no timer. SetMyColor sets the target, which GetMyColor2
  // reports at once, while GetMyColor moves there tick by tick.
  b.c->SetMyColor2(0);
  EXPECT_EQ(b.changes, 0);
  EXPECT_FALSE(b.c->Timer()->Enabled());
  b.c->SetMyColor(0x0000FF);
  EXPECT_EQ(b.c->GetMyColor2(), static_cast<TColor>(0x0000FF));
  b.clock.Run(2000);
  EXPECT_EQ(b.changes, 26);  // 25 steps of 10, then the last 5
  EXPECT_EQ(b.c->GetMyColor(), static_cast<TColor>(0x0000FF));
  EXPECT_FALSE(b.c->Timer()->Enabled());
}

TEST(KytColorModel, AReleaseInTheMiddleOfAMoveLeavesTheColourBetween) {
  Cube b;
  b.c->SetMyColor2(0);
  b.Drag(150, 90, 220, 68);
  b.clock.Run(100);
  b.Release(220, 68);
  // A further second passes to prove that the release ended the movement and did not merely hide
  // the target.
  b.clock.Run(1000);
  const TColor shown = b.c->GetMyColor();
  EXPECT_GT(Red(shown), 0);
  EXPECT_LT(Red(shown), 255);
  // Red and blue start at 0, head for the same corner and take equal steps, so they are equal
  // wherever the glide stops.
  EXPECT_EQ(Red(shown), Blue(shown));
  EXPECT_EQ(Green(shown), 0);
}

// Only the handles are drawn for the complement; the colour set and read stays red. Its complement
// has red 0 and green and blue 255, so the handle of the green and blue face stands at
// Project(255, 255, 0).
TEST(KytColorModel, TheCmyModeShowsTheComplementAndReportsTheColour) {
  Cube b;
  b.c->SetMyType(1);
  b.c->SetMyColor2(0x0000FF);  // red
  EXPECT_EQ(b.c->GetMyColor(), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(b.c->GetMyColor2(), static_cast<TColor>(0x0000FF));
  // Cyan: the face handles stand at full blue, full green and the C corner.
  long double x, y;
  TKytColorModel::Project(255, 255, 0, x, y);
  // The circle reaches three pixels from the projected point, and each edge is truncated to an
  // integer on its own, so the sums have to be formed before the cast.
  const std::vector<int> corner{static_cast<int>(x - 3), static_cast<int>(y - 3), static_cast<int>(x + 3),
                                static_cast<int>(y + 3)};
  const auto handles = b.Handles();
  ASSERT_EQ(handles.size(), 3u);
  EXPECT_EQ(handles[2], corner);
  EXPECT_EQ(TKytColorModel::RGBToCMY(0x0000FF), static_cast<TColor>(0xFFFF00));
}

TEST(KytColorModel, TheAxisOptionPutsTheHandlesOnTheAxesAtOnce) {
  Cube b;
  b.c->SetMyColor2(0x80C040);  // red 64, green 192, blue 128
  auto circle = [](int G, int B, int R) {
    long double x, y;
    TKytColorModel::Project(G, B, R, x, y);
    return std::vector<int>{static_cast<int>(x - 3), static_cast<int>(y - 3), static_cast<int>(x + 3),
                            static_cast<int>(y + 3)};
  };
  // On the faces each handle leaves out one component: green, then blue, then red.
  EXPECT_EQ(b.Handles(), (std::vector<std::vector<int>>{circle(0, 128, 64), circle(192, 0, 64), circle(192, 128, 0)}));
  b.c->SetpMoveOption(moAxis);
  // On the axes each handle keeps one component: red, then green, then blue. No clock is run, so
  // the handles have to move with the option itself.
  EXPECT_EQ(b.Handles(), (std::vector<std::vector<int>>{circle(0, 0, 64), circle(192, 0, 0), circle(0, 128, 0)}));
}

TEST(KytColorModel, TheControlKeepsThePicturesSize) {
  Cube b;
  EXPECT_EQ(b.c->Width(), 230);
  EXPECT_EQ(b.c->Height(), 245);
  // SetBounds may move the control, but the width and height asked for are ignored.
  b.c->SetBounds(20, 20, 50, 60);
  EXPECT_EQ(b.c->Left(), 20);
  EXPECT_EQ(b.c->Width(), 230);
  EXPECT_EQ(b.c->Height(), 245);
}

TEST(KytColorModel, TheGeneratedPictureAgreesWithTheHitRegions) {
  const String path = ResourceFile(u"RGB", u"bmp");
  ASSERT_FALSE(path.empty());
  // The path is narrowed character by character, which holds for ASCII paths only.
  std::ifstream file(std::string(path.begin(), path.end()), std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(bytes[28], 24);  // bits per pixel
  TBitmap picture;
  picture.LoadFromResourceName(0, u"RGB");
  ASSERT_EQ(picture.Width(), 230);
  ASSERT_EQ(picture.Height(), 245);
  auto at = [&](int X, int Y) { return ColorToRGB(picture.Canvas()->Pixels(X, Y)); };
  EXPECT_EQ(at(116, 109), 0u);
  EXPECT_EQ(at(0, 0), ColorToRGB(clSilver));
  // The red corner lies near (116, 14), so this point is just below it and slightly to the right,
  // on the face without green. That leaves nearly full red and a trace of blue.
  const COLORREF nearRed = at(119, 18);
  EXPECT_GT(Red(nearRed), 240);
  EXPECT_EQ(Green(nearRed), 0);
  EXPECT_LT(Blue(nearRed), 10);
  // Inside a face the colour is what dragging its handle there picks.
  const struct {
    int x, y;
    // The expected values follow the projection: at x = 150, dx is 34 and 34 × 2.5 gives blue 85;
    // at x = 80, dx is -36 and gives green 90; at x = 116, dx is 0, so green and blue are equal.
    COLORREF color;
  } faces[] = {{150, 90, RGB(102, 0, 85)}, {80, 90, RGB(105, 90, 0)}, {116, 150, RGB(0, 88, 88)}};
  for (const auto& face : faces) EXPECT_EQ(at(face.x, face.y), face.color) << face.x << "," << face.y;
}
