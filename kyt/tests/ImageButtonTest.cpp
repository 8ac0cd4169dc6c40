// The Kyt image button: check behaviour, which picture each state shows, masked composition over
// the parent and the window region from the mask.

#include "kyt/Kytimagebuttonb.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

// Smaller than the 30 × 30 the button is created with, so taking the image's size shows as a
// change.
constexpr int kSize = 8;

// Masks white but for a black first column, where the composed picture shows the back picture.
std::unique_ptr<TImageList> ColumnMasks() {
  // Fills index 0 first, because Replace needs an image there to swap for the one with the black
  // column.
  auto masks = SolidImages(kSize, kSize, {clWhite});
  auto mask = Filled(kSize, kSize, clWhite);
  mask->Canvas()->Brush()->SetColor(clBlack);
  mask->Canvas()->FillRect(Rect(0, 0, 1, kSize));
  masks->Replace(0, mask.get(), nullptr);
  return masks;
}

// These lists are destroyed before the base destructor deletes the form, so the button outlives
// them and has to cope with a list that goes first. The test that removes an image list covers
// this for the normal pictures.
struct ImageButtonForm : ControlForm {
  std::unique_ptr<TImageList> normal = SolidImages(kSize, kSize, {clRed});
  std::unique_ptr<TImageList> hot = SolidImages(kSize, kSize, {clLime});
  std::unique_ptr<TImageList> down = SolidImages(kSize, kSize, {clBlue});
  std::unique_ptr<TImageList> disabled = SolidImages(kSize, kSize, {clYellow});
  std::unique_ptr<TImageList> masks = ColumnMasks();
  TKytImageButtonB* button = Add<TKytImageButtonB>(10, 10, 30, 30);
};

}  // namespace

TEST(KytImageButton, TakesTheImageSizeAndClicksOnlyForAReleaseInside) {
  ImageButtonForm f;
  f.button->SetImageList(f.normal.get());
  f.button->SetImageIndex(0);
  EXPECT_EQ(f.button->Width(), kSize);
  EXPECT_EQ(f.button->Height(), kSize);
  std::vector<std::string> events;
  f.button->OnClick = [&](TObject*) { events.push_back("click"); };
  f.button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    events.push_back("down");
  };
  f.button->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
    events.push_back("up");
  };
  Press(f.button, mbLeft, 2, 2);
  Release(f.button, mbLeft, 2, 2);
  Press(f.button, mbLeft, 2, 2);
  Release(f.button, mbLeft, 20, 2);
  Press(f.button, mbRight, 2, 2);  // ignored completely
  Release(f.button, mbRight, 2, 2);
  // The first press and release give down, click and up. The second release, at X 20 on a button 8
  // wide, gives no click. The right press adds nothing, and its release adds the last "up".
  EXPECT_EQ(events, (std::vector<std::string>{"down", "click", "up", "down", "up", "up"}));
}

TEST(KytImageButton, ChecksTogglesDownOnEveryLeftReleaseNeverByTheRightButton) {
  ImageButtonForm f;
  // Down is refused until the button is a check button, and the refused value is not kept for
  // later.
  f.button->SetDown(true);
  EXPECT_FALSE(f.button->Down());  // not a check button yet
  f.button->SetChecks(true);
  EXPECT_FALSE(f.button->Down());
  // The steps build on each other. The first left release sets down and the right button leaves it
  // alone; the left release at X 50, outside the 30 wide button, still toggles it off, and the
  // middle button toggles it on again.
  struct Step {
    TMouseButton button;
    int releaseX;
    bool down;
  } steps[] = {{mbLeft, 2, true}, {mbRight, 2, true}, {mbLeft, 50, false}, {mbMiddle, 2, true}};
  for (const Step& s : steps) {
    Press(f.button, s.button, 2, 2);
    Release(f.button, s.button, s.releaseX, 2);
    EXPECT_EQ(f.button->Down(), s.down) << s.button << " at " << s.releaseX;
  }
  // Down is true after the last step, so this shows that leaving check mode clears it.
  f.button->SetChecks(false);
  EXPECT_FALSE(f.button->Down());
}

TEST(KytImageButton, EachStateShowsTheFirstAvailablePicture) {
  enum Lists { kNormalOnly, kAll, kAllMasked, kNormalMasked };
  // A centre of 0 asks for some shade of grey instead of an exact colour, and a firstColumn of 0
  // means that column is not checked. Where a mask applies, the first column has to show the
  // form's colour through the button.
  struct Case {
    const char* what;
    Lists lists;
    bool enabled, hot, pressed, checksDown;
    TColor centre, firstColumn;
  } cases[] = {
      {"rest", kAll, true, false, false, false, clRed, clRed},
      {"hot", kAll, true, true, false, false, clLime, clLime},
      {"hot and pressed", kAll, true, true, true, false, clBlue, clBlue},
      {"pressed, dragged off", kAll, true, false, true, false, clLime, clLime},
      {"down check button, mouse away", kAll, true, false, false, true, clBlue, clBlue},
      {"disabled", kAll, false, false, false, false, clYellow, clYellow},
      {"hot, no hot list", kNormalOnly, true, true, false, false, clRed, clRed},
      {"disabled, no disabled list", kNormalOnly, false, false, false, false, 0, 0},
      {"rest, masked", kAllMasked, true, false, false, false, clRed, kFormColor},
      {"hot, masked", kAllMasked, true, true, false, false, clLime, kFormColor},
      {"hot and pressed, masked", kAllMasked, true, true, true, false, clBlue, kFormColor},
      {"hot, only the normal mask", kNormalMasked, true, true, false, false, clRed, kFormColor},
      {"disabled, only the normal mask", kNormalMasked, false, false, false, false, 0, kFormColor},
  };
  for (const Case& c : cases) {
    ImageButtonForm f;
    TKytImageButtonB* b = f.button;
    b->SetImageList(f.normal.get());
    if (c.lists == kAll || c.lists == kAllMasked) {
      b->SetHotImageList(f.hot.get());
      b->SetDownImageList(f.down.get());
      b->SetDisableImageList(f.disabled.get());
    }
    // Holds for both masked sets; kNormalMasked stops here, with no hot, down or disabled list, so
    // its hot case falls back to the normal picture.
    if (c.lists != kNormalOnly && c.lists != kAll) b->SetImageListMask(f.masks.get());
    if (c.lists == kAllMasked) {
      b->SetHotImageListMask(f.masks.get());
      b->SetDownImageListMask(f.masks.get());
      b->SetDisableImageListMask(f.masks.get());
    }
    b->SetImageIndex(0);
    // Checks has to be on before SetDown, which has no effect on an ordinary button.
    b->SetChecks(c.checksDown);
    b->SetDown(c.checksDown);
    b->SetEnabled(c.enabled);
    // Hot and pressed are set separately. A press without the mouse enter stands for a press that
    // was dragged off, and it shows the hot picture instead of the down one.
    if (c.hot) b->Perform(CM_MOUSEENTER, 0, 0);
    if (c.pressed) Press(b, mbLeft, 2, 2);
    auto shot = Shot(b);
    const TColor centre = At(shot.get(), 4, 4), first = At(shot.get(), 0, 4);
    if (c.centre) {
      EXPECT_EQ(centre, c.centre) << c.what;
    } else {  // grey: the image drawn disabled, or the grey composition
      // Grey means equal red, green and blue bytes. The shift binds tighter than the mask, so each
      // side picks out one byte.
      EXPECT_TRUE((centre & 0xFF) == (centre >> 8 & 0xFF) &&
                  (centre & 0xFF) == (centre >> 16 & 0xFF))
          << c.what;
      EXPECT_NE(centre, clRed) << c.what;
    }
    if (c.firstColumn) {
      EXPECT_EQ(first, c.firstColumn) << c.what;
    }
  }
}

TEST(KytImageButton, WithoutMasksTheFillIsTheTransparentColour) {
  ImageButtonForm f;
  f.button->SetTransparentColor(clAqua);
  auto empty = Shot(f.button);
  // With no image the button keeps its 30 × 30 size, so 15, 15 is its middle. The back picture
  // exists only while a mask list is set, as the null checks before and after show.
  EXPECT_EQ(At(empty.get(), 15, 15), clAqua);
  EXPECT_EQ(f.button->BackPicture(), nullptr);
  f.button->SetImageListMask(f.masks.get());
  ASSERT_NE(f.button->BackPicture(), nullptr);
  auto masked = Shot(f.button);
  EXPECT_EQ(At(masked.get(), 15, 15), kFormColor);  // the back picture, no image yet
  f.button->SetImageListMask(nullptr);
  EXPECT_EQ(f.button->BackPicture(), nullptr);
}

TEST(KytImageButton, RegionIsTheNonBlackMaskPixelsOrTheNonFuchsiaImagePixels) {
  ImageButtonForm f;
  f.button->SetImageList(f.normal.get());
  f.button->SetImageIndex(0);
  f.button->SetImageListMask(f.masks.get());
  f.button->SetMakeRegion(true);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(f.button->Handle(), region), RGN_ERROR);
  // The right and bottom edges of a region are exclusive, so this covers columns 1 to 7 and rows 0
  // to 7: the whole mask but its black column.
  HRGN expected = CreateRectRgn(1, 0, kSize, kSize);
  EXPECT_TRUE(EqualRgn(region, expected));
  f.button->SetImageIndex(5);  // outside the list: one pixel larger than an image
  ASSERT_NE(GetWindowRgn(f.button->Handle(), region), RGN_ERROR);
  HRGN larger = CreateRectRgn(0, 0, kSize + 1, kSize + 1);
  EXPECT_TRUE(EqualRgn(region, larger));
  f.button->SetMakeRegion(false);
  EXPECT_EQ(GetWindowRgn(f.button->Handle(), region), RGN_ERROR);
  // GetWindowRgn only fills a copy, so all three regions belong to the test.
  for (HRGN r : {region, expected, larger}) DeleteObject(r);
}

TEST(KytImageButton, RemovingAnImageListClearsItAndTheButtonDrawsOnlyItsBackground) {
  ImageButtonForm f;
  // Owned by the form but deleted by hand below; a component leaves its owner when it is
  // destroyed, so the form does not free it twice.
  auto* list = new TImageList(f.form);
  list->SetSize(kSize, kSize);
  auto red = Filled(kSize, kSize, clRed);
  list->Add(red.get(), nullptr);
  f.button->SetImageList(list);
  f.button->SetImageIndex(0);
  f.button->SetTransparentColor(clAqua);
  delete list;
  EXPECT_EQ(f.button->ImageList(), nullptr);
  // The image index is still 0 here, but with no list behind it only the transparent colour is
  // painted.
  auto shot = Shot(f.button);
  EXPECT_EQ(At(shot.get(), 4, 4), clAqua);
}

TEST(KytImageButton, AShownFormWhoseWindowIsMadeAgainKeepsPaintingItsButton) {
  ImageButtonForm f;
  f.button->SetImageList(f.normal.get());
  f.button->SetImageIndex(0);
  f.form->Show();
  // Lets the first window show and paint before it is replaced. The button's window goes with its
  // parent's, so nothing tied to the old handle can be used for the later picture.
  Application->ProcessMessages();
  auto* menu = new TMainMenu(f.form);
  auto* item = new TMenuItem(menu);
  item->SetCaption(u"File");
  menu->Items()->Add(item);
  f.form->SetMenu(menu);  // makes the form's window again
  Application->ProcessMessages();
  auto shot = Shot(f.button);
  EXPECT_EQ(At(shot.get(), 4, 4), clRed);
}
