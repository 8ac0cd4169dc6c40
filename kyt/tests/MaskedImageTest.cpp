// The masked image: when it keeps the parent's background and blends its picture over it, where
// it draws the picture, how it clicks, and what it loads from the skin.

#include "kyt/Kytmaskedimage.h"
#include "kyt/Kytpicturepanel.h"
#include "kyt/Kytskinlinks.h"
#include "kyt/tests/PanelsTestSupport.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/VclTesting.h"

using namespace kyttest;

namespace {

// Puts a masked image control on a shown form and judges it by pixels: from a grab of the control,
// from the composed bitmap it exposes, and from a canvas handed to it in a background request.
// Mask and picture go in as separate assignments, and the control blends them over the parent's
// background when their sizes agree. The form is filled with kBack, so a kBack pixel in a grab
// means that the parent shows through. Later tests drive the control by messages, injected mouse
// input, skin links and progress calls.
constexpr TColor kBack = 0x00C08040;

// Wraps the bitmap in a local TPicture because Assign takes a picture. Callers pass bitmaps that
// die soon after the call, so the tests rely on the control needing neither the bitmap nor the
// local picture afterwards.
void Assign(TPicture* Picture, TBitmap* Bitmap) {
  TPicture source;
  source.SetGraphic(Bitmap);
  Picture->Assign(&source);
}

// White (opaque) on the left half, black (clear) on the right half.
std::unique_ptr<TBitmap> HalfMask(int Width, int Height) {
  // Black goes down first and white covers the left part. Rect's right edge is exclusive, so a
  // width of 64 makes columns 0 to 31 white and leaves 32 to 63 black.
  auto mask = Filled(Width, Height, clBlack);
  mask->Canvas()->Brush()->SetColor(clWhite);
  mask->Canvas()->FillRect(Rect(0, 0, Width / 2, Height));
  return mask;
}

// The form is declared before the image because the image's initializer needs it as owner. The
// form also frees the image, hence the raw pointer.
struct ImageWorld {
  std::unique_ptr<TForm> form = ShownForm(300, 200, kBack);
  TKytMaskedImage* image = new TKytMaskedImage(form.get());

  ImageWorld() {
    image->SetParent(form.get());
    image->SetBounds(20, 20, 105, 105);
    // The parent has to be set by now, since a child window is created inside its parent's window.
    image->HandleNeeded();
  }
  // Runs pending size and paint messages first, so the grab shows the settled state. The caller
  // owns the bitmap.
  std::unique_ptr<TBitmap> Shown() {
    Application->ProcessMessages();
    return std::unique_ptr<TBitmap>(GrabControl(image));
  }
};

}  // namespace

TEST(MaskedImage, AMaskOfThePicturesSizeBlendsOverTheParentsBackground) {
  const struct Case {
    // The picture is 32 rows high: 32 matches it, while 31 is one row short and already rules out
    // composing.
    int maskHeight;
    bool transparent;
    bool back, composed;
    TColor right;   // the right half of the picture as shown
    TColor corner;  // its bottom-left pixel, clFuchsia, which is the transparent colour
  } cases[] = {
      {32, false, true, true, kBack, clFuchsia},
      {31, false, false, false, kRed, clFuchsia},  // drawn plain
      {31, true, true, false, kRed,
       kBack},  // Transparent alone keeps the background, composes nothing
  };
  for (const Case& c : cases) {
    ImageWorld world;
    world.image->SetTransparent(c.transparent);
    Assign(world.image->MaskPicture(), HalfMask(64, c.maskHeight).get());
    auto picture = Filled(64, 32, kRed);
    // The VCL takes a bitmap's transparent colour from its bottom-left pixel. Marking that one
    // pixel keeps red opaque; without it red itself would be the transparent colour and the third
    // case would show no picture at all.
    picture->Canvas()->SetPixels(0, 31, clFuchsia);
    Assign(world.image->Picture(), picture.get());
    EXPECT_EQ(world.image->Width(), 64);  // sized to the picture
    EXPECT_EQ(world.image->Height(), 32);
    EXPECT_EQ(world.image->BackPicture() != nullptr, c.back) << c.maskHeight;
    EXPECT_EQ(world.image->ComposedPicture() != nullptr, c.composed) << c.maskHeight;
    auto shown = world.Shown();
    // Column 10 lies in the white half of the 64-wide mask and column 50 in the black half.
    EXPECT_EQ(At(shown.get(), 10, 16), kRed) << c.maskHeight;
    EXPECT_EQ(At(shown.get(), 50, 16), c.right) << c.maskHeight;
    EXPECT_EQ(At(shown.get(), 0, 31), c.corner) << c.maskHeight;
  }
}

TEST(MaskedImage, TwoEmptyPicturesShowTheParentsBackground) {
  ImageWorld world;
  world.image->SetLocalAutoSize(false);
  world.image->SetBounds(20, 20, 30, 30);
  world.image->SetStretch(true);  // any change runs the picture handling
  ASSERT_NE(world.image->BackPicture(), nullptr);
  EXPECT_EQ(world.image->ComposedPicture(), nullptr);
  EXPECT_EQ(At(world.Shown().get(), 15, 15), kBack);
  // A nonzero answer tells Windows that the background has been dealt with, so it is not erased
  // separately.
  EXPECT_EQ(world.image->Perform(WM_ERASEBKGND, 0, 0), 1);
}

TEST(MaskedImage, MovingOverAPictureParentCapturesTheNewBackground) {
  auto form = ShownForm();
  auto* parent = RedBluePanel(form.get());
  auto* image = new TKytMaskedImage(form.get());
  image->SetParent(parent);
  // WM_MOVE goes to a window, so the handle must exist before the moves below.
  image->HandleNeeded();
  image->SetBounds(10, 10, 10, 10);
  // With an all-black mask the composed bitmap is purely the captured background, so the white
  // picture must not show and the sampled pixel tells which part of the parent was captured.
  Assign(image->MaskPicture(), Filled(10, 10, clBlack).get());  // all background
  Assign(image->Picture(), Filled(10, 10, clWhite).get());
  ASSERT_NE(image->ComposedPicture(), nullptr);
  EXPECT_EQ(At(image->ComposedPicture(), 5, 5), kRed);
  image->SetBounds(150, 10, 10, 10);  // WM_MOVE
  EXPECT_EQ(At(image->ComposedPicture(), 5, 5), kBlue);
  // Asking for a refresh without a move has to end in the same picture.
  image->Perform(MSG_REFRESHBKGRND, 0, 0);
  EXPECT_EQ(At(image->ComposedPicture(), 5, 5), kBlue);
}

TEST(MaskedImage, ComposedPictureIsDrawnUnstretchedAtTheOrigin) {
  ImageWorld world;
  world.image->SetLocalAutoSize(false);
  world.image->SetBounds(20, 20, 40, 20);
  // Stretch is on to show that it has no effect here: a stretched 10 × 10 picture would turn (30,
  // 15) red.
  world.image->SetStretch(true);
  Assign(world.image->MaskPicture(), Filled(10, 10, clWhite).get());
  Assign(world.image->Picture(), Filled(10, 10, kRed).get());
  auto shown = world.Shown();
  EXPECT_EQ(At(shown.get(), 5, 5), kRed);
  EXPECT_EQ(At(shown.get(), 30, 15), kBack);  // the background around it

  // White occurs in neither the picture nor the background, so a pixel that the answer leaves
  // undrawn fails the comparison. (9, 9) is the picture's last pixel and (10, 10) the first one
  // outside it.
  auto answered = Filled(40, 20, clWhite);  // the background answer is what Paint shows
  world.image->Perform(WM_GETBKGRND, reinterpret_cast<WPARAM>(answered->Canvas()), 0);
  for (auto [x, y] : {std::pair{5, 5}, {30, 15}, {9, 9}, {10, 10}})
    EXPECT_EQ(At(answered.get(), x, y), At(shown.get(), x, y));
}

TEST(MaskedImage, WithoutCompositionThePictureGoesToItsDestinationRectangle) {
  const struct Case {
    // The picture's size, then the control's. Centring halves the free space: (100 - 50) / 2 = 25
    // and (100 - 20) / 2 = 40. Proportional lets the tighter side decide: 300 × 200 in 100 × 40
    // would be 66 high at full width, so the height rules and the width becomes 40 * 300 / 200 =
    // 60.
    int w, h, cw, ch;
    bool stretch, proportional, center;
    TRect expected;
  } cases[] = {
      {50, 20, 100, 100, false, false, false, Rect(0, 0, 50, 20)},
      {50, 20, 100, 100, false, false, true, Rect(25, 40, 75, 60)},
      {50, 20, 100, 100, true, false, false, Rect(0, 0, 100, 100)},
      {200, 100, 100, 100, false, true, false, Rect(0, 0, 100, 50)},
      {200, 100, 100, 100, false, true, true, Rect(0, 25, 100, 75)},
      {50, 200, 100, 100, false, true, false, Rect(0, 0, 25, 100)},
      {20, 10, 100, 100, true, true, false, Rect(0, 0, 100, 50)},
      {300, 200, 100, 40, false, true, false, Rect(0, 0, 60, 40)},
      {20, 10, 100, 100, false, true, false, Rect(0, 0, 20, 10)},  // smaller: not scaled up
  };
  for (const Case& c : cases) {
    ImageWorld world;
    // Auto-size would shrink or grow the control to the picture and leave no free space to test.
    world.image->SetLocalAutoSize(false);
    world.image->SetBounds(0, 0, c.cw, c.ch);
    Assign(world.image->Picture(), Filled(c.w, c.h, kRed).get());
    world.image->SetStretch(c.stretch);
    world.image->SetProportional(c.proportional);
    world.image->SetCenter(c.center);
    const TRect got = world.image->DestRect();
    EXPECT_EQ(got.Left, c.expected.Left) << c.w << "x" << c.h;
    EXPECT_EQ(got.Top, c.expected.Top) << c.w << "x" << c.h;
    EXPECT_EQ(got.Right, c.expected.Right) << c.w << "x" << c.h;
    EXPECT_EQ(got.Bottom, c.expected.Bottom) << c.w << "x" << c.h;
  }
}

TEST(MaskedImage, AnyButtonReleasedInsideClicksAndADoubleClickPressesOnce) {
  ImageWorld world;
  world.image->SetLocalAutoSize(false);
  world.image->SetBounds(20, 20, 40, 40);
  int clicks = 0, doubles = 0, downs = 0;
  world.image->OnClick = [&](TObject*) { ++clicks; };
  world.image->OnDblClick = [&](TObject*) { ++doubles; };
  world.image->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  InjectMouse(world.image, TestMouse::Down, 10, 10, {}, true);
  InjectMouse(world.image, TestMouse::Up, 10, 10, {}, true);
  EXPECT_EQ(clicks, 1);
  InjectMouse(world.image, TestMouse::Down, 10, 10, {}, true);
  // The control is 40 wide, so x = 50 is outside although the press was inside.
  InjectMouse(world.image, TestMouse::Up, 50, 10, {}, true);  // released outside
  EXPECT_EQ(clicks, 1);

  downs = clicks = 0;
  InjectMouse(world.image, TestMouse::Down, 10, 10);
  InjectMouse(world.image, TestMouse::Up, 10, 10);
  // Windows sends a double-click message in place of the second press, so this sequence holds a
  // single button-down and the count of presses stays at 1.
  InjectMouse(world.image, TestMouse::DoubleClick, 10, 10);
  InjectMouse(world.image, TestMouse::Up, 10, 10);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(downs, 1);

  world.image->SetEnabled(false);
  // Perform hands the message straight to the control, past the input routing that would keep the
  // mouse from a disabled window. The control itself has to ignore it.
  world.image->Perform(WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_EQ(doubles, 1);
}

TEST(MaskedImage, SkinLinksLoadItsPicturesAndRefetchOnThemeChanges) {
  auto form = ShownForm();
  // The red picture and the white one are both 12 × 6; with masked set, the second serves as the
  // mask of the first.
  kytskin::ElementSpec logo = PictureElement("Logo", {kRed, clWhite}, {}, {}, 12, 6);
  logo.masked = 1;
  auto* container = LoadedContainer(form.get(), {logo, PictureElement("TKytSkinLinks")});
  auto* links = new TKytSkinLinks(form.get());
  auto* image = new TKytMaskedImage(form.get());
  image->SetParent(form.get());
  image->HandleNeeded();
  // The name is what selects the skin element, so it is set before the links are attached.
  image->SetName(u"Logo");
  auto* other = new TKytMaskedImage(form.get());
  other->SetParent(form.get());
  other->SetName(u"NotInTheSkin");
  MessageLog log(image);
  image->SetSkinLinks(links);
  other->SetSkinLinks(links);
  EXPECT_EQ(log.Count(MSG_SKINLINK), 0);  // no skin yet
  links->SetSkinContainer(container);
  EXPECT_EQ(log.Count(MSG_SKINLINK), 1);
  EXPECT_EQ(image->Picture()->Width(), 12);
  EXPECT_EQ(image->MaskPicture()->Height(), 6);
  EXPECT_EQ(image->Width(), 12);  // auto-sized
  EXPECT_NE(image->ComposedPicture(), nullptr);
  EXPECT_EQ(At(image->ComposedPicture(), 6, 3), kRed);  // white mask: the picture
  EXPECT_EQ(other->Picture()->Graphic(), nullptr);

  // Forgets the messages of the first load, so the one WM_SIZE counted below belongs to the theme
  // change.
  log.Heard.clear();
  links->ChangeThema(true);
  EXPECT_EQ(log.Count(WM_SIZE), 1);
}

TEST(MaskedImage, ProgressRepaintsOnlyWithIncrementalDisplayAndIsPassedOn) {
  ImageWorld world;
  Assign(world.image->Picture(), Filled(10, 10, kRed).get());
  std::vector<int> reported;
  world.image->OnProgress = [&](TObject*, int, BYTE Percent, bool, const TRect&, const String&) {
    reported.push_back(Percent);
  };
  int paints = 0;
  TCanvasRecorder recorder;
  for (bool incremental : {false, true}) {
    world.image->SetIncrementalDisplay(incremental);
    // Drops whatever was drawn before, so that the count covers just the progress call.
    recorder.Clear();
    world.image->Picture()->OnProgress(world.image->Picture(), 1, incremental ? 50 : 10, true,
                                       Rect(0, 0, 1, 1), u"");
    // Counted without running messages in between: the painting must happen inside the progress
    // call. Either drawing call will do. The second report, with its redraw flag false, comes
    // after the count and checks forwarding alone.
    paints = static_cast<int>(recorder.Named("Draw").size() + recorder.Named("StretchDraw").size());
    world.image->Picture()->OnProgress(world.image->Picture(), 1, 99, false, Rect(0, 0, 1, 1), u"");
    EXPECT_EQ(paints > 0, incremental);
  }
  EXPECT_EQ(reported, (std::vector<int>{10, 99, 50, 99}));
}
