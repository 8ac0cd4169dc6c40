// The group box: its three looks (plain lines and head, skinned pieces and caption, themed
// calls), when it is active, how it clicks, and the background it gives its children.

#include <cstdint>
#include <map>

#include "kyt/Kytcheckbox.h"
#include "kyt/Kytgroupbox.h"
#include "kyt/Zorbthememanager.h"
#include "kyt/tests/PanelsTestSupport.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/UxThemeRecorder.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

// Three colours that differ from each other, so a single pixel read tells whether face, border or
// head was painted there.
constexpr TColor kFace = 0x00E0E0E0, kBorder = 0x00800000, kHead = 0x0000C0C0;

// The form owns the box and frees it, so the box needs no delete. The form must stay declared
// before the box, whose initializer takes form.get(). In the box's own coordinates the pixels run
// from 0 to 199 across and 0 to 99 down, which is where the tests' edge numbers come from.
struct BoxWorld {
  std::unique_ptr<TForm> form = ShownForm(300, 200);
  TKytGroupBox* box = new TKytGroupBox(form.get());

  BoxWorld() {
    box->SetParent(form.get());
    box->SetBounds(10, 10, 200, 100);
    box->SetFaceColor(kFace);
    box->SetBorderColor(kBorder);
    box->SetHeadColor(kHead);
  }
  std::unique_ptr<TBitmap> Shown() {
    // Invalidating and then handling the messages makes the box paint its current state before it
    // is grabbed; without it the picture could show the state before the last setter.
    box->Invalidate();
    Application->ProcessMessages();
    return std::unique_ptr<TBitmap>(GrabControl(box));
  }
  // The caption's height as the box measures it.
  int TextHeight() {
    // Measured on a separate canvas with the box's font, so the expected positions follow whatever
    // font the machine has instead of a fixed pixel count.
    TBitmap bitmap;
    bitmap.Canvas()->SetFont(box->Font());
    return bitmap.Canvas()->TextHeight(box->Caption());
  }
  int TextWidth() {
    TBitmap bitmap;
    bitmap.Canvas()->SetFont(box->Font());
    return bitmap.Canvas()->TextWidth(box->Caption());
  }
};

// The (X, Y) of the caption's text output while the box paints.
TPoint CaptionAt(BoxWorld& World) {
  // The recorder has to exist before the paint, as it is the paint's calls that are searched. The
  // first output whose text equals the caption wins.
  TCanvasRecorder recorder;
  World.Shown();
  for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
    if (call.Text == World.box->Caption()) return {call.Args.at(0), call.Args.at(1)};
  // Reached when no caption was drawn; it matches none of the places the tests expect, so a
  // missing caption fails them.
  return {-1, -1};
}

// Sixteen pictures whose colours go up by 8 in the lowest byte, from 0x00102000 to 0x00102078, so
// a pixel names the picture it came from. The first eight serve the box at rest and the next eight
// the active box. Data carries the number that places the caption.
kytskin::ElementSpec FrameElement(std::vector<std::int32_t> Data) {
  std::vector<std::uint32_t> pictures;
  for (int i = 0; i < 16; ++i) pictures.push_back(0x00102000u + static_cast<std::uint32_t>(i) * 8);
  return PictureElement("TKytGroupBox", pictures, {0x00F0F0F0, 0x00000080, 0x00A0A0F0, 0x00008000},
                        Data);
}

}  // namespace

TEST(GroupBox, FlatFrameAndHeadLine) {
  BoxWorld world;
  world.box->SetStyle(sFlatRect);
  // The caption starts 2 pixels down and the head leaves 2 more below it. With a text 13 high the
  // line is at row 17, the head colour ends at row 16 and the face starts at row 18.
  const int head = world.TextHeight() + 4;
  auto shown = world.Shown();
  for (auto [x, y] :
       {std::pair{100, 0}, {199, 50}, {100, 99}, {0, 50}, {0, head}, {100, head}, {198, head}})
    EXPECT_EQ(At(shown.get(), x, y), kBorder) << x << "," << y;
  EXPECT_EQ(At(shown.get(), 100, head + 1), kFace);
  EXPECT_EQ(At(shown.get(), 100, head - 1), kHead);
  EXPECT_EQ(At(shown.get(), 100, 50), kFace);
  const TPoint caption = CaptionAt(world);
  EXPECT_EQ(caption.X, 4);
  EXPECT_EQ(caption.Y, 2);
}

TEST(GroupBox, EtchedFrameLines) {
  BoxWorld world;
  world.box->SetStyle(sRect3D);
  const int head = world.TextHeight() + 4;
  const TColor shadow = Rgb(clBtnShadow), light = Rgb(clBtnHighlight);
  auto shown = world.Shown();
  // The frame is two pixels thick, with the light line one pixel right of or below the shadow. At
  // the right edge that puts the shadow at 198 and the light at 199, while at the left they are 0
  // and 1.
  const struct {
    int x, y;
    TColor color;
  } pixels[] = {{100, 0, shadow},  {100, 1, light},  {100, head, shadow}, {100, head + 1, light},
                {198, 50, shadow}, {199, 50, light}, {0, 50, shadow},     {1, 50, light}};
  for (const auto& p : pixels) EXPECT_EQ(At(shown.get(), p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST(GroupBox, RoundFrameLeavesTheCornersToTheRegion) {
  BoxWorld world;
  world.box->SetStyle(sFlatRoundRect);
  auto shown = world.Shown();
  for (auto [x, y] : {std::pair{1, 98}, {100, 0}, {0, 50}, {2, 99}, {198, 98}})
    EXPECT_EQ(At(shown.get(), x, y), kBorder) << x << "," << y;
  for (auto [x, y] : {std::pair{0, 99}, {0, 98}, {1, 99}, {199, 99}})  // corners cut off
    EXPECT_EQ(At(shown.get(), x, y), kFace) << x << "," << y;
  // GetWindowRgn copies into a region that must already exist, hence the empty one. It returns
  // RGN_ERROR when the window has no region, which is how the return to the square style is seen
  // to drop it.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(world.box->Handle(), region), RGN_ERROR);
  world.box->SetStyle(sFlatRect);
  EXPECT_EQ(GetWindowRgn(world.box->Handle(), region), RGN_ERROR);
  DeleteObject(region);
}

TEST(GroupBox, GradientHeadGradesItsRowsWithoutAnOutline) {
  BoxWorld world;
  world.box->SetStyle(sFlatRect);
  world.box->SetGradient(true);
  world.box->SetHeadColor(clBlack);
  world.box->SetEndHeadColor(clWhite);
  const int rows = world.TextHeight() + 4;
  auto shown = world.Shown();
  // Starts below black, so the first row passes even with grey 0. Row 0 is skipped because the
  // frame line covers it, and every later head row must be strictly lighter than the one above.
  int previous = -1;
  for (int y = 1; y < rows; ++y) {
    const int grey = At(shown.get(), 100, y) & 0xFF;
    EXPECT_GT(grey, previous) << y;
    previous = grey;
  }
  EXPECT_LT(At(shown.get(), 100, 1) & 0xFF, 0x20);

  auto bitmap = Filled(10, 10, kFace);
  // Four rows are graded in quarters of the range: row 0 is black and row 2 is 255 * 2 / 4, cut to
  // 127 or 0x7F. Row 4 lies just past the gradient and keeps the fill, and a height of 0 draws
  // nothing.
  TKytGroupBox::DrawGradient(bitmap->Canvas(), clBlack, clWhite, 0, 0, 10, 4);
  EXPECT_EQ(At(bitmap.get(), 5, 0), clBlack);
  EXPECT_EQ(At(bitmap.get(), 5, 2), 0x7F7F7F);
  EXPECT_EQ(At(bitmap.get(), 5, 4), kFace);
  TKytGroupBox::DrawGradient(bitmap->Canvas(), clBlack, clWhite, 0, 5, 10, 0);
  EXPECT_EQ(At(bitmap.get(), 5, 5), kFace);
}

TEST(GroupBox, ActiveColoursFollowMouseFocusAndEnter) {
  BoxWorld world;
  world.box->SetStyle(sFlatRect);
  world.box->SetActiveBorderColor(0x000000C0);
  world.box->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_TRUE(world.box->Active());
  EXPECT_EQ(At(world.Shown().get(), 100, 99), 0x000000C0);
  world.box->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(world.box->Active());

  world.box->SetEnabled(false);
  world.box->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_FALSE(world.box->Active());  // hot stays off while disabled
  // The mouse enter that came while the box was disabled is not remembered, so enabling it again
  // leaves it inactive until the next enter.
  world.box->SetEnabled(true);
  EXPECT_FALSE(world.box->Active());

  world.box->Perform(CM_ENTER, 0, 0);  // focus counts only with TabStop
  EXPECT_FALSE(world.box->Active());
  world.box->SetTabStop(true);
  world.box->Perform(CM_ENTER, 0, 0);
  EXPECT_TRUE(world.box->Active());
  world.box->Perform(CM_EXIT, 0, 0);
  EXPECT_FALSE(world.box->Active());
}

TEST(GroupBox, EnterClicksAtTheCentre) {
  BoxWorld world;
  std::vector<std::string> events;
  world.box->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
    events.push_back("down " + std::to_string(X) + "," + std::to_string(Y));
  };
  world.box->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
    events.push_back("up " + std::to_string(X) + "," + std::to_string(Y));
  };
  world.box->OnClick = [&](TObject*) { events.push_back("click"); };
  // Space adds no event. Return does the work of the mouse: key down gives a press at 200 / 2, 100
  // / 2, and key up gives the click and then the release.
  world.box->Perform(WM_KEYDOWN, VK_SPACE, 0);
  world.box->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(world.box->Active());
  world.box->Perform(WM_KEYUP, VK_RETURN, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"down 100,50", "click", "up 100,50"}));
}

TEST(GroupBox, OneClickForAnyButtonOnlyWhenReleasedOverTheBox) {
  BoxWorld world;
  int clicks = 0;
  world.box->OnClick = [&](TObject*) { ++clicks; };
  InjectMouse(world.box, TestMouse::Down, 20, 20);
  InjectMouse(world.box, TestMouse::Up, 20, 20);
  EXPECT_EQ(clicks, 1);
  InjectMouse(world.box, TestMouse::Down, 20, 20, {}, true);
  InjectMouse(world.box, TestMouse::Up, 20, 20, {}, true);
  EXPECT_EQ(clicks, 2);
  InjectMouse(world.box, TestMouse::Down, 20, 20);
  // X 250 is past the box's width of 200. This release also ends the press, so the button-up sent
  // next has none to complete, although it lies inside the box.
  InjectMouse(world.box, TestMouse::Up, 250, 20);  // dragged off
  EXPECT_EQ(clicks, 2);
  world.box->Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));  // no press began on it
  EXPECT_EQ(clicks, 2);
}

TEST(GroupBox, SkinnedPiecesColoursAndCaptionPlace) {
  // The element's number places the caption: above zero it is the distance from the left, below
  // zero the distance kept from the right edge, and zero centres it. With -10 and a text 40 wide,
  // X is 200 - 10 - 40 = 150. No data at all acts like INT32_MIN and puts the caption far off to
  // the left.
  const struct Case {
    std::vector<std::int32_t> data;
    int x;  // -1: width - 10 - text width; -2: centred; -3: far outside left; -4: right
  } cases[] = {{{-10}, -1}, {{5}, 5}, {{0}, -2}, {{}, -3}, {{INT32_MIN}, -3}, {{INT32_MAX}, -4}};
  for (const Case& c : cases) {
    BoxWorld world;
    auto* container = LoadedContainer(world.form.get(), {FrameElement(c.data)});
    world.box->SetSkinContainer(container);
    // Stops here if the skin did not bind, since the box would otherwise paint a plain look and
    // the place checks would mean nothing.
    ASSERT_NE(world.box->Element(), nullptr);
    const TPoint caption = CaptionAt(world);
    const int width = world.TextWidth();
    switch (c.x) {
      case -1:
        EXPECT_EQ(caption.X, 200 - 10 - width);
        break;
      case -2:
        EXPECT_EQ(caption.X, (200 - width) / 2);
        break;
      case -3:
        EXPECT_LT(caption.X, -1000000);
        break;
      case -4:
        EXPECT_GT(caption.X, 1000000);
        break;
      default:
        EXPECT_EQ(caption.X, c.x);
    }
    // The caption is centred in the top 8 pixels and may start above the box: a text 13 high gives
    // (8 - 13) / 2, which is -2.
    EXPECT_EQ(caption.Y, (8 - world.TextHeight()) / 2);
  }

  BoxWorld world;
  auto* container = LoadedContainer(world.form.get(), {FrameElement({0})});
  world.box->SetSkinContainer(container);
  auto shown = world.Shown();
  // Repeats the colour formula of FrameElement, so the two must change together. Corners come
  // first, then the sides, and the active set lies 8 pictures further on: picture(8) is
  // 0x00102040.
  auto picture = [](int k) { return static_cast<TColor>(0x00102000 + k * 8); };
  EXPECT_EQ(At(shown.get(), 0, 0), picture(0));
  EXPECT_EQ(At(shown.get(), 199, 0), picture(1));
  EXPECT_EQ(At(shown.get(), 0, 99), picture(2));
  EXPECT_EQ(At(shown.get(), 199, 99), picture(3));
  EXPECT_EQ(At(shown.get(), 100, 0), picture(4));
  EXPECT_EQ(At(shown.get(), 0, 50), picture(6));
  EXPECT_EQ(At(shown.get(), 100, 50), 0x00F0F0F0);  // colour 0 fills the box
  world.box->Perform(CM_MOUSEENTER, 0, 0);
  shown = world.Shown();
  EXPECT_EQ(At(shown.get(), 0, 0), picture(8));
  EXPECT_EQ(At(shown.get(), 100, 50), 0x00A0A0F0);  // colour 2 while active

  world.box->SetBounds(10, 10, 5, 5);  // raised to the frame's minimum
  EXPECT_EQ(world.box->Width(), 16);
  EXPECT_EQ(world.box->Height(), 16);
}

TEST(GroupBox, ChildrenGetTheFaceColourInEveryLook) {
  for (bool skinned : {false, true}) {
    BoxWorld world;
    if (skinned)
      world.box->SetSkinContainer(LoadedContainer(world.form.get(), {FrameElement({0})}));
    // The bitmap starts white, so face colour in two opposite corners shows that the box filled
    // it. A skinned box also answers with its face colour here, not with the element's 0x00F0F0F0.
    auto bitmap = Filled(200, 100, clWhite);
    world.box->Perform(WM_GETBKGRND, reinterpret_cast<WPARAM>(bitmap->Canvas()), 0);
    EXPECT_EQ(At(bitmap.get(), 0, 0), kFace) << skinned;
    EXPECT_EQ(At(bitmap.get(), 199, 99), kFace) << skinned;
  }
}

TEST(GroupBox, ThemedLookCallsTheThemeInOrder) {
  // Declared before the box and container, so that the theme classes opened during the set-up are
  // recorded too.
  UxThemeRecorder recorder;
  BoxWorld world;
  auto* manager = new TZorbThemeManager(world.form.get());
  auto* container = new TKytSkinContainer(world.form.get());
  container->SetThemeManager(manager);
  container->SetUseThema(true);
  world.box->SetSkinContainer(container);
  // Draw calls carry only a theme handle, so the handles are matched to class names first. This
  // has to happen before ClearCalls drops the open calls.
  std::map<HTHEME, std::u16string> classes;
  for (const UxThemeCall& call : recorder.Calls())
    if (call.function == "OpenThemeData") classes[call.theme] = call.text;
  for (bool enabled : {true, false}) {
    world.box->SetEnabled(enabled);
    recorder.ClearCalls();
    world.Shown();
    std::vector<std::string> drawn;
    for (const UxThemeCall& call : recorder.Calls()) {
      if (call.function != "DrawThemeBackground" && call.function != "DrawThemeText") continue;
      std::string cls;
      for (char16_t ch : classes[call.theme]) cls += static_cast<char>(ch);
      // Nine characters are the length of "DrawTheme", so an entry reads like "Background button 4
      // 1": kind of call, class, part and state.
      drawn.push_back(call.function.substr(9) + " " + cls + " " + std::to_string(call.part) + " " +
                      std::to_string(call.state));
    }
    // Disabling raises both states by one, and the caption's background and text always share
    // theirs.
    const std::string frame = enabled ? "1" : "2", head = enabled ? "2" : "3";
    EXPECT_EQ(drawn,
              (std::vector<std::string>{"Background window 29 0", "Background button 4 " + frame,
                                        "Background window 1 " + head, "Text window 1 " + head}));
  }
}

TEST(GroupBox, ANewContainerSendsItsChildrenToTakeTheirBackgroundLastFirst) {
  std::vector<TControl*> moved;  // outlives the box's children, which log into it
  BoxWorld world;
  std::vector<TControl*> children;
  for (int i = 0; i < 2; ++i) {
    auto* child = new TKytGroupBox(world.form.get());
    child->SetParent(world.box);
    // The earlier procedure is kept and called on, so the child still handles its messages. The
    // hook goes in after SetParent, which keeps moves caused by the parenting out of the log.
    TWndMethod inner = child->WindowProc;
    child->WindowProc = [&moved, child, inner](TMessage& Message) {
      if (Message.Msg == WM_MOVE) moved.push_back(child);
      inner(Message);
    };
    children.push_back(child);
  }
  world.box->SetSkinContainer(LoadedContainer(world.form.get(), {FrameElement({0})}));
  EXPECT_EQ(moved, (std::vector<TControl*>{children[1], children[0]}));
}

TEST(GroupBox, ChildrenTakeTheFaceColourBeforeAnyContainerIsBound) {
  // The form frees both controls when it leaves scope. Neither control is given a colour, so the
  // child's clBtnFace has to come from its parent.
  TForm form(nullptr);
  auto* box = new TKytGroupBox(&form);
  box->SetParent(&form);
  auto* child = new TKytCheckBox(&form);  // ParentColor
  child->SetParent(box);
  EXPECT_EQ(box->Color(), clBtnFace);
  EXPECT_EQ(child->Color(), clBtnFace);
}
