// The calibration pad with solid-colour image lists: which speakers show where, the blend, the
// listener's position mapping, its moves and drags, and the size and border changes.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "kyt-media/Zorbcalibrate.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/VclTesting.h"

namespace {

// A list of Colors.size() images Width × Height, each one solid colour.
TImageList* SolidList(TComponent* Owner, int Width, int Height, const std::vector<TColor>& Colors) {
  // The owner frees the list, so callers pass the form and keep no pointer.
  auto* list = new TImageList(Owner);
  list->SetSize(Width, Height);
  for (TColor color : Colors) {
    TBitmap image;
    image.SetSize(Width, Height);
    image.Canvas()->Brush()->SetColor(color);
    image.Canvas()->FillRect(TRect(0, 0, Width, Height));
    list->Add(&image, nullptr);
  }
  return list;
}

// Gives each speaker its own colour, so a pixel tells which one is drawn: index 0 is (20, 200, 90)
// and index 8 is (220, 40, 90). None equals the room or the listener.
TColor SpeakerColor(int I) { return static_cast<TColor>(RGB(20 + 25 * I, 200 - 20 * I, 90)); }

const TColor kRoom = static_cast<TColor>(RGB(40, 60, 200));
const TColor kListener = static_cast<TColor>(RGB(250, 230, 10));

class CalibrateTest : public testing::Test {
 protected:
  CalibrateTest() {
    form.SetBounds(0, 0, 400, 400);
    pad = new TZorbCalibrate(&form);
    pad->SetParent(&form);
    pad->HandleNeeded();
    // Counts the notifications; tests set `changes` back to 0 after their own preparations, which
    // may notify too.
    pad->OnChange = [this](TObject* Sender) {
      EXPECT_EQ(Sender, pad);
      ++changes;
    };
  }
  void Speakers(int Width = 10, int Height = 10) {
    std::vector<TColor> colors;
    for (int i = 0; i < TZorbCalibrate::kSpeakers; ++i) colors.push_back(SpeakerColor(i));
    pad->SetBackgroundColor(kRoom);
    pad->SetImageListSpeakers(SolidList(&form, Width, Height, colors));
    // White masks make the speakers fully opaque, so their pixels show the list's colours unmixed.
    pad->SetImageListSpeakersMask(SolidList(&form, Width, Height, std::vector<TColor>(9, clWhite)));
  }
  void Listener(int Width = 20, int Height = 16, bool Mask = true) {
    pad->SetImageList(SolidList(&form, Width, Height, {kListener}));
    // Without the mask the listener stays invisible, which one test needs; the others use the
    // opaque white one.
    if (Mask) pad->SetImageListMask(SolidList(&form, Width, Height, {clWhite}));
    pad->SetImageIndex(0);
  }
  // The colour shown at a point of the room.
  TColor RoomPixel(int X, int Y) {
    std::unique_ptr<TBitmap> grab(GrabControl(pad));
    // Room coordinates begin inside the border, while the grabbed bitmap begins at the control's
    // corner.
    return grab->Canvas()->Pixels(pad->BorderWidth() + X, pad->BorderWidth() + Y);
  }
  TColor SpeakerPixel(int I) {
    const TPoint at = pad->SpeakerPosition(I);
    // Four pixels in from the corner lies within the speaker image and away from its edges.
    return RoomPixel(at.X + 4, at.Y + 4);
  }
  TPoint ListenerCentre() const {
    const TRect r = pad->ListenerRect();
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

  TForm form{nullptr};
  TZorbCalibrate* pad;
  int changes = 0;
};

TEST_F(CalibrateTest, ConfigurationsShowTheirSpeakers) {
  Speakers();
  const struct {
    int configuration;
    std::set<int> shown;
  } cases[] = {
      {0, {}},           {1, {0}},          {2, {0, 3}},          {3, {0, 3, 6}},
      {4, {0, 1, 3, 6}}, {5, {0, 3, 5, 7}}, {6, {0, 1, 3, 5, 7}}, {7, {0, 1, 3, 5, 6, 7}},
      {8, {0, 1, 3, 4, 5, 7, 8}},           {9, {0, 2}},          {10, {0, 2, 3}},
      {11, {0, 2, 3, 6}},                   {12, {0, 1, 2, 3, 6}}, {13, {0, 2, 3, 5, 7}},
      {14, {0, 1, 2, 3, 5, 7}},             {15, {0, 1, 2, 3, 5, 6, 7}},
      {16, {0, 1, 2, 3, 4, 5, 7, 8}},       {-3, {}},             {20, {0, 1, 2, 3, 4, 5, 7, 8}},
  };
  for (const auto& c : cases) {
    pad->SetSpeakersConfiguration(c.configuration);
    // Values outside 0 to 16 are clamped: -3 acts as 0 and shows nothing, 20 acts as 16.
    EXPECT_EQ(pad->SpeakersConfiguration(), std::clamp(c.configuration, 0, 16));
    for (int i = 0; i < TZorbCalibrate::kSpeakers; ++i) {
      EXPECT_EQ(pad->SpeakerVisible(i), c.shown.count(i) == 1) << c.configuration << " " << i;
      // A hidden speaker has to leave the plain room colour behind, so this also checks that the
      // pad is redrawn after each change.
      EXPECT_EQ(SpeakerPixel(i), c.shown.count(i) ? SpeakerColor(i) : kRoom) << c.configuration << " " << i;
    }
  }
}

TEST_F(CalibrateTest, SpeakerPositionsOfTheDefaultPad) {
  Speakers(11, 9);  // room 196 × 252; halves of 11 and 9 truncate
  const TPoint expected[] = {{0, 0},   {92, 0},   {132, 5},  {185, 0}, {185, 121},
                             {142, 243}, {92, 243}, {44, 243}, {0, 121}};
  // The far edges are 196 - 11 = 185 and 252 - 9 = 243; the middles, 92 and 121, are half of
  // those, rounded down.
  for (int i = 0; i < TZorbCalibrate::kSpeakers; ++i) {
    EXPECT_EQ(pad->SpeakerPosition(i).X, expected[i].X) << i;
    EXPECT_EQ(pad->SpeakerPosition(i).Y, expected[i].Y) << i;
  }
}

TEST(CalibrateBlend, MaskBlendsImageOverBackground) {
  const BYTE image[] = {200, 100, 50, 7};
  const BYTE background[] = {0, 50, 250, 7};
  const struct {
    BYTE mask;
    std::array<BYTE, 4> out;
  } cases[] = {{255, {200, 100, 50, 0}}, {0, {0, 50, 250, 0}}, {128, {100, 75, 149, 0}}};
  // The sum is divided by 255 and truncated: at mask 128 the third byte is (50 × 128 + 250 × 127)
  // / 255 = 149.6, giving 149. The fourth byte comes out as 0 whatever the inputs hold.
  for (const auto& c : cases) {
    // Only the first byte carries the mask value, yet all three colours are expected to be blended
    // by it.
    const BYTE mask[] = {c.mask, 0, 0, 0};
    std::array<BYTE, 4> out{};
    TZorbCalibrate::CreateMaskedBitmap(image, mask, background, out.data(), 4);
    EXPECT_EQ(out, c.out) << int(c.mask);
  }
}

TEST_F(CalibrateTest, ListenerIsBlendedOverTheRoomOnlyWithItsMask) {
  Speakers();
  Listener(20, 16, false);
  TPoint centre = ListenerCentre();
  // An image without a mask is not drawn at all, rather than drawn opaque.
  EXPECT_EQ(RoomPixel(centre.X, centre.Y), kRoom);
  pad->SetImageListMask(SolidList(&form, 20, 16, {clWhite}));
  centre = ListenerCentre();
  EXPECT_EQ(RoomPixel(centre.X, centre.Y), kListener);
  // A black mask makes the listener fully transparent. The size is unchanged, so the centre found
  // above still holds.
  pad->SetImageListMask(SolidList(&form, 20, 16, {clBlack}));
  EXPECT_EQ(RoomPixel(centre.X, centre.Y), kRoom);
}

TEST_F(CalibrateTest, PositionMapping) {
  Speakers();
  Listener();  // Wr 196 - 20 - 1 = 175, Hr 252 - 16 - 1 = 235
  // Clamped to 100, which is the right end of the travel.
  pad->SetPositionX(150);
  EXPECT_EQ(pad->PositionX(), 100);
  EXPECT_EQ(pad->ListenerRect().Left, 175);
  // The vertical axis points up: 100 is the top of the room and -100 the bottom.
  pad->SetPositionY(100);
  EXPECT_EQ(pad->ListenerRect().Top, 0);
  pad->SetPositionY(-100);
  EXPECT_EQ(pad->ListenerRect().Top, 235);
  // The 200 steps from -100 to 100 share 175 pixels across, about 1.14 a pixel, so a value read
  // back may differ by 1.
  for (int v : {-100, -57, -1, 0, 1, 33, 99}) {
    pad->SetPositionX(v);
    pad->SetPositionY(v);
    EXPECT_LE(std::abs(pad->PositionX() - v), 1) << v;
    EXPECT_LE(std::abs(pad->PositionY() - v), 1) << v;
  }
  changes = 0;
  pad->SetPositionX(pad->PositionX());
  EXPECT_EQ(changes, 1);  // also for the same place
}

TEST_F(CalibrateTest, MovesInsideTheRoomOnly) {
  Speakers();
  Listener();
  pad->SetPositionX(100);  // left 175, right 195: one pixel short of the room's width
  changes = 0;
  // A move that would leave the room is dropped and, like the moves by 0 below, tells nobody.
  pad->MoveRight(1);
  EXPECT_EQ(pad->ListenerRect().Left, 175);
  pad->MoveRight(0);
  pad->MoveLeft(0);
  EXPECT_EQ(changes, 0);
  pad->MoveLeft(5);
  pad->MoveDown(3);
  pad->MoveUp(1);
  EXPECT_EQ(pad->ListenerRect().Left, 170);
  // One notification for each move that took effect.
  EXPECT_EQ(changes, 3);
  pad->SetPositionY(100);
  changes = 0;
  pad->MoveUp(1);
  EXPECT_EQ(pad->ListenerRect().Top, 0);
  EXPECT_EQ(changes, 0);
}

TEST_F(CalibrateTest, DragMovesTheListenerAndTellsOnceAtTheRelease) {
  Speakers();
  Listener();
  const int border = pad->BorderWidth();
  const TRect before = pad->ListenerRect();
  // The grip lies 3 pixels inside the listener, and the border is added because the mouse works in
  // control coordinates.
  const TPoint grip(border + before.Left + 3, border + before.Top + 3);
  changes = 0;
  InjectMouse(pad, TestMouse::Down, grip.X, grip.Y);
  InjectMouse(pad, TestMouse::Move, grip.X + 30, grip.Y - 20);
  // The listener follows the distance the mouse has moved; its corner does not jump to the
  // pointer.
  EXPECT_EQ(pad->ListenerRect().Left, before.Left + 30);
  EXPECT_EQ(pad->ListenerRect().Top, before.Top - 20);
  pad->MoveLeft(5);  // no moves from code while dragging
  EXPECT_EQ(pad->ListenerRect().Left, before.Left + 30);
  EXPECT_EQ(changes, 0);
  InjectMouse(pad, TestMouse::Up, grip.X + 30, grip.Y - 20);
  // The moves during the drag are silent, and the release reports them once.
  EXPECT_EQ(changes, 1);
  const TPoint centre = ListenerCentre();
  EXPECT_EQ(RoomPixel(centre.X, centre.Y), kListener);

  const TRect moved = pad->ListenerRect();
  InjectMouse(pad, TestMouse::Down, border + moved.Left, border + moved.Top);  // the edge counts
  InjectMouse(pad, TestMouse::Up, border + moved.Left, border + moved.Top);
  // A press and release without a move in between still counts as a change.
  EXPECT_EQ(changes, 2);
  InjectMouse(pad, TestMouse::Down, border + moved.Right + 5, border + moved.Top);  // beside it
  InjectMouse(pad, TestMouse::Move, border + moved.Right + 25, border + moved.Top);
  InjectMouse(pad, TestMouse::Up, border + moved.Right + 25, border + moved.Top);
  // A press outside the listener starts no drag, so the move and the release after it do nothing.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(pad->ListenerRect().Left, moved.Left);
}

TEST_F(CalibrateTest, BorderWidthRefusalsAndResizesKeepThePosition) {
  Speakers();
  Listener();
  pad->SetPositionX(50);
  pad->SetPositionY(-30);
  // Each new size maps the position read back to pixels: a truncation either way.
  int x = pad->PositionX(), y = pad->PositionY();
  // The limit of 2 covers one change of size. The values read become the new reference, so that
  // the truncations of successive steps do not add up.
  const auto kept = [&](const char* what) {
    EXPECT_LE(std::abs(pad->PositionX() - x), 2) << what;
    EXPECT_LE(std::abs(pad->PositionY() - y), 2) << what;
    x = pad->PositionX();
    y = pad->PositionY();
  };
  // The value 2 is the width already set. At 95 the room would be 200 - 2 × 95 = 10 pixels wide,
  // no more than a speaker.
  for (int refused : {-1, 2, 95}) {  // 95: the room would be as wide as a speaker
    pad->SetBorderWidth(refused);
    EXPECT_EQ(pad->BorderWidth(), 2) << refused;
  }
  pad->SetBorderWidth(5);
  EXPECT_EQ(pad->BorderWidth(), 5);
  // The right-hand speaker stands at the room's width, 200 - 2 × 5 = 190, less its own 10.
  EXPECT_EQ(pad->SpeakerPosition(3).X, 190 - 10);
  kept("border");
  EXPECT_EQ(SpeakerPixel(0), kRoom);  // configuration 0 shows none

  pad->SetBounds(0, 0, 300, 320);
  // The border of 5 stays through the resize, so the room is now 300 - 10 = 290 wide.
  EXPECT_EQ(pad->SpeakerPosition(3).X, 290 - 10);
  kept("resize");
  const TPoint centre = ListenerCentre();
  EXPECT_EQ(RoomPixel(centre.X, centre.Y), kListener);
}

// A room exactly one pixel wider than the listener, or narrower, leaves no travel: the listener
// stands at 0 on that axis and reads 0 there.
TEST_F(CalibrateTest, NoTravelOnAnAxisReadsZero) {
  Speakers();
  // The travel is 196 - width - 1, so 195 leaves exactly 0 and 197 leaves -2. Neither may be used
  // as a divisor or as a range for the position.
  for (int width : {195, 197}) {
    Listener(width, 16);
    pad->SetPositionX(60);
    EXPECT_EQ(pad->ListenerRect().Left, 0) << width;
    EXPECT_EQ(pad->PositionX(), 0) << width;
    // The other axis still has its 235 pixels of travel and has to work as usual.
    pad->SetPositionY(100);
    EXPECT_EQ(pad->ListenerRect().Top, 0) << width;
    EXPECT_EQ(pad->PositionY(), 100) << width;
  }
}

}  // namespace
