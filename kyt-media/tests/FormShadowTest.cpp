/*
 * Checks form shadows at two levels: the pixel arithmetic on plain arrays, and the live window
 * that follows a form. The first tests call the premultiply, render and geometry functions
 * directly, with numbered pixels that show where each output pixel came from. The later ones run
 * real forms and windows through fixtures that install a test clock, so the delayed appearance
 * happens only when a test advances time and pumps messages. The skinned fixture adds a loaded
 * skin, whose section values are then altered to probe limits. Shadows are owned by their form, so
 * deleting the form ends both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "kyt-media/KytFormShadow.h"
#include "kyt-media/KytSkinData.h"
#include "kyt-media/ShadowPicture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/IniFiles.h"
#include "platform/win/Clock.h"
#include "platform/win/WinStrings.h"

namespace {

// B, G, R, A of one pixel.
constexpr std::uint32_t Pixel(unsigned b, unsigned g, unsigned r, unsigned a) {
  // The operands are unsigned, so an alpha of 128 or more can be shifted into the top byte without
  // signed overflow. For example, Pixel(100, 50, 25, 128) gives 0x80193264.
  return b | g << 8 | r << 16 | a << 24;
}

TEST(ShadowPicture, PremultipliesHidesOpaquePixelsAndScalesByAlpha) {
  // The colour's own alpha byte is 0, so the alpha in the expected results can come only from the
  // second array.
  const TShadowPixels colour(3, Pixel(200, 100, 50, 0));
  const TShadowPixels alpha = {255, 128, 0};  // the alpha picture's blue bytes
  struct Case {
    bool hide;
    int alpha;
    // The expected values follow from dividing by 256 and rounding down: 200 * 255 / 256 gives
    // 199, and 200 * 128 / 256 gives 100. An overall alpha of 128 then scales all four bytes
    // again, so 199 becomes 99 and 255 becomes 127. An overall alpha of 255 leaves the pixel's 255
    // as it is, where another scaling would give 254.
    TShadowPixels expected;
  } cases[] = {
      {true, 255, {0, Pixel(100, 50, 25, 128), 0}},
      {false, 255, {Pixel(199, 99, 49, 255), Pixel(100, 50, 25, 128), 0}},
      {false, 128, {Pixel(99, 49, 24, 127), Pixel(50, 25, 12, 64), 0}},
      {true, 128, {0, Pixel(50, 25, 12, 64), 0}},  // hidden before scaling
  };
  for (const Case& c : cases)
    EXPECT_EQ(PremultiplyShadow(colour, alpha, 3, c.hide, c.alpha), c.expected)
        << c.hide << " " << c.alpha;
  // Two alpha values for three pixels: arrays that do not match the count yield an empty result
  // instead of a partial one.
  EXPECT_TRUE(PremultiplyShadow(colour, {255, 0}, 3, true, 255).empty());
}

// A 10 x 8 buffer whose pixels name their own column and row (row 0 at the bottom).
TShadowPixels Numbered(int width, int height) {
  TShadowPixels pixels;
  // The row goes in the second byte and the column in the lowest, so column 4 of row 3 is 0x304.
  // Widths must stay within 256, or the column would run into the row bits.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint32_t>(y << 8 | x));
  return pixels;
}

TEST(ShadowPicture, RendersANineSliceByRepeatingOneColumnAndOneRow) {
  // Left-top point (3, 2); right-bottom point (6, 5): right margin 4, top margin 3.
  const TShadowPixels buffer = Numbered(10, 8);
  struct Case {
    int w, h;
    // The left band runs up to and including the left-top column 3, and the column after it, 4,
    // fills the middle. A right margin of 4 puts the edge at 10 - 4 = 6, and the band begins one
    // past that, at 7. Rows work alike: 0 to 2 are copied, 3 repeats, and 6 and 7 close the
    // picture. The middle repeats even when the output has the source's size, so 10 x 8 is not a
    // plain copy.
    std::vector<int> columns, rows;  // source column of each output column, source row of each row
  } cases[] = {
      {20,
       12,
       {0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 7, 8, 9},
       {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 6, 7}},
      {6,
       5,
       {0, 1, 2, 7, 8, 9},
       {0, 1, 2, 6, 7}},  // smaller: the right and top bands still from the edges
      {10,
       8,
       {0, 1, 2, 3, 4, 4, 4, 7, 8, 9},
       {0, 1, 2, 3, 3, 3, 6, 7}},  // the bands start past the margins
  };
  for (const Case& c : cases) {
    const TShadowPixels out = RenderShadowPixels(buffer, 10, 8, TPoint(3, 2), 4, 3, c.w, c.h);
    // A fatal check, because the loops below index the result up to w * h.
    ASSERT_EQ(out.size(), static_cast<std::size_t>(c.w * c.h));
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        ASSERT_EQ(out[y * c.w + x], static_cast<std::uint32_t>(c.rows[y] << 8 | c.columns[x]))
            << c.w << "x" << c.h << " at " << x << "," << y;
  }
  // An output without width or height, or a buffer whose length disagrees with the stated size,
  // gives an empty result.
  EXPECT_TRUE(RenderShadowPixels(buffer, 10, 8, TPoint(3, 2), 4, 3, 0, 5).empty());
  EXPECT_TRUE(RenderShadowPixels(buffer, 10, 8, TPoint(3, 2), 4, 3, 5, 0).empty());
  EXPECT_TRUE(RenderShadowPixels(buffer, 10, 7, TPoint(3, 2), 4, 3, 5, 5).empty());  // wrong size
}

TEST(ShadowPicture, MalformedSectionsStayInsideThePictures) {
  struct Case {
    const char* name;
    TRect skinRect;
    TPoint leftTop, rightBottom;
  } cases[] = {
      {"points beyond the picture", TRect(0, 0, 10, 8), TPoint(50, 90), TPoint(-20, 400)},
      {"rect past the edge", TRect(4, 3, 400, 300), TPoint(2, 2), TPoint(5, 4)},
      {"rect outside", TRect(40, 30, 80, 60), TPoint(0, 0), TPoint(0, 0)},
      {"inverted rect", TRect(8, 6, 2, 1), TPoint(1, 1), TPoint(1, 1)},
      {"right-bottom before left-top", TRect(0, 0, 10, 8), TPoint(9, 7), TPoint(0, 0)},
  };
  for (const Case& c : cases) {
    // The clipped rectangle must lie inside the 10 x 8 picture whatever the section asked for.
    const TShadowGeometry g = ShadowGeometry(c.skinRect, c.leftTop, c.rightBottom, 10, 8);
    EXPECT_TRUE(g.SkinRect.Left >= 0 && g.SkinRect.Top >= 0 && g.SkinRect.Right <= 10 &&
                g.SkinRect.Bottom <= 8)
        << c.name;
    const int width = g.SkinRect.Width(), height = g.SkinRect.Height();
    // A rectangle that is empty after clipping leaves no source pixels, so there is nothing to
    // render from.
    if (width < 1 || height < 1) continue;
    const TShadowPixels buffer = Numbered(width, height);
    // Every pixel value in the buffer is known, so an output value missing from this set must have
    // come from outside it.
    const std::set<std::uint32_t> known(buffer.begin(), buffer.end());
    // One size smaller than the bands, one in between and one larger than the source, so that both
    // overlapping bands and a repeated middle are tried.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{40, 30}}) {
      // The raw points are passed here, not the ones in the computed geometry, so the renderer has
      // to cope with them itself. For the first case the margins are 10 - (-20) = 30 and 8 - 400 =
      // -392.
      const TShadowPixels out =
          RenderShadowPixels(buffer, width, height, c.leftTop, width - c.rightBottom.X,
                             height - c.rightBottom.Y, w, h);
      ASSERT_EQ(out.size(), static_cast<std::size_t>(w * h)) << c.name;
      for (std::uint32_t p : out) ASSERT_TRUE(known.count(p)) << c.name;
    }
  }
}

// A 20 x 20 shadow picture: grey, opaque in the middle (where the form stands), half
// transparent around it.
struct Pictures {
  Pictures(int width = 20, int height = 20) {
    for (TBitmap* b : {&colour, &alpha}) {
      b->SetPixelFormat(pf32bit);
      b->SetSize(width, height);
    }
    colour.Canvas()->Brush()->SetColor(TColor(0x808080));
    colour.Canvas()->FillRect(TRect(0, 0, width, height));
    alpha.Canvas()->Brush()->SetColor(TColor(0x808080));
    alpha.Canvas()->FillRect(TRect(0, 0, width, height));
    // The white block leaves a 5 pixel border of grey on each side. At 20 x 20 it covers columns
    // and rows 5 to 14, because the right and bottom of a rectangle are exclusive.
    alpha.Canvas()->Brush()->SetColor(clWhite);
    alpha.Canvas()->FillRect(TRect(5, 5, width - 5, height - 5));
  }
  TBitmap colour, alpha;
};

// Counts the full renders.
class CountingShadow : public TKytFormShadow {
 public:
  using TKytFormShadow::TKytFormShadow;
  // The count rises only when the render goes through the virtual call. A move that reuses the
  // existing picture leaves it unchanged, which is how the tests tell moving from redrawing.
  TBitmap* RenderShadow(const TRect& Target) override {
    ++renders;
    return TKytFormShadow::RenderShadow(Target);
  }
  int renders = 0;
};

class FormShadow : public testing::Test {
 protected:
  // The clock is a member, so it exists before this body runs, and the destructor body takes it
  // out again before the member is destroyed. No test leaves a dangling clock behind for the next
  // one.
  FormShadow() { SetClock(&clock); }
  ~FormShadow() override { SetClock(nullptr); }

  // The caller owns the returned form.
  TForm* NewForm(int left = 100, int top = 80) {
    auto* form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(left, top, 120, 90);
    return form;
  }
  // The form is passed as owner and deletes the shadow, so tests must not delete the pointer or
  // use it after the form is gone. The last four numbers are the left, top, right and bottom
  // spacings that Expected() repeats.
  CountingShadow* NewShadow(TForm* form) {
    auto* shadow = new CountingShadow(form);
    shadow->SetShadowParam(&pictures.colour, &pictures.alpha, TPoint(6, 6), TPoint(14, 14), 4, 5, 6,
                           7);
    return shadow;
  }
  // The first pass delivers the activation that starts the delay, the clock then moves past it,
  // and the second pass handles what has become due. Advancing before the first pass would leave
  // the delay not yet started.
  void Tick() {
    Application->ProcessMessages();
    clock.Advance(10);
    Application->ProcessMessages();
  }
  // The window pointer is tested first because a disabled shadow has none.
  static bool Shown(TKytFormShadow* shadow) {
    return shadow->ShadowWindow() != nullptr && IsWindowVisible(shadow->ShadowWindow()->Handle());
  }
  // A form at (100, 80) of 120 x 90 has the bounds (100, 80, 220, 170), so its shadow window
  // covers (96, 75, 226, 177). These offsets must stay in step with the spacings in NewShadow().
  static TRect Expected(TForm* form) {
    const TRect r = form->BoundsRect();
    return TRect(r.Left - 4, r.Top - 5, r.Right + 6, r.Bottom + 7);
  }

  TestClock clock{1000};
  Pictures pictures;
};

TEST_F(FormShadow, FollowsItsFormThroughShowMoveResizeStatesAndHiding) {
  std::unique_ptr<TForm> form(NewForm());
  CountingShadow* shadow = NewShadow(form.get());
  ASSERT_NE(shadow->ShadowWindow(), nullptr);
  EXPECT_FALSE(Shown(shadow));

  form->Show();
  Application->ProcessMessages();
  EXPECT_FALSE(Shown(shadow));  // activation only starts the delay
  const int before = shadow->renders;
  Tick();
  ASSERT_TRUE(Shown(shadow));
  EXPECT_EQ(shadow->renders, before + 1);
  EXPECT_EQ(shadow->ShadowWindow()->BoundsRect(), Expected(form.get()));
  HWND window = shadow->ShadowWindow()->Handle();
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  // The form's own area is clear; the border around it is shadow.
  EXPECT_EQ(LayeredWindowPixel(window, 60, 45), 0u);
  // The form starts at (4, 5) inside the shadow window, so (1, 1) lies in the border and (60, 45)
  // well under the form.
  EXPECT_NE(LayeredWindowPixel(window, 1, 1) >> 24, 0u);

  const int shown = shadow->renders;
  // No Tick() follows, so the shadow has to move during the SetBounds call itself and not after
  // the delay.
  form->SetBounds(150, 120, 120, 90);
  EXPECT_EQ(shadow->ShadowWindow()->BoundsRect(), Expected(form.get()));
  EXPECT_EQ(shadow->renders, shown);  // moved only

  form->SetBounds(150, 120, 200, 150);
  EXPECT_EQ(shadow->ShadowWindow()->BoundsRect(), Expected(form.get()));
  // Resizing needs a new picture, but the number of renders it takes is left open.
  EXPECT_GT(shadow->renders, shown);

  for (TWindowState state : {wsMinimized, wsMaximized}) {
    form->SetWindowState(state);
    Tick();
    EXPECT_FALSE(Shown(shadow)) << state;
    form->SetWindowState(wsNormal);
    Tick();
    EXPECT_TRUE(Shown(shadow)) << state;
    EXPECT_EQ(shadow->ShadowWindow()->BoundsRect(), Expected(form.get()));
  }

  form->Hide();
  Tick();
  EXPECT_FALSE(Shown(shadow));
  form->Show();
  Application->ProcessMessages();
  EXPECT_FALSE(Shown(shadow));  // showing alone does nothing: the activation that follows does
  SetForegroundWindow(form->Handle());  // as the window manager activates a window shown again
  Tick();
  EXPECT_TRUE(Shown(shadow));

  // The handle is saved first because asking the form for it after DestroyHandle() would create a
  // new window.
  HWND formWindow = form->Handle();
  EXPECT_EQ(GetPropW(formWindow, TKytFormShadow::ShadowControlPropName), shadow);
  form->DestroyHandle();
  EXPECT_EQ(GetPropW(formWindow, TKytFormShadow::ShadowControlPropName), nullptr);
  // A new window of the same form is picked up on WM_CREATE.
  form->HandleNeeded();
  EXPECT_EQ(GetPropW(form->Handle(), TKytFormShadow::ShadowControlPropName), shadow);
  form->SetBounds(10, 20, 120, 90);
  Tick();
  EXPECT_EQ(shadow->ShadowWindow()->BoundsRect(), Expected(form.get()));
}

TEST_F(FormShadow, TwoFormsShareTheHooksUntilTheLastShadowGoes) {
  // Counted against what other parts of the process have hooked.
  const int callBase = InstalledHookCount(WH_CALLWNDPROC),
            returnBase = InstalledHookCount(WH_CALLWNDPROCRET);
  // Returns the hooks added since the start of the test, so two shadows sharing one hook of each
  // kind give (1, 1).
  auto hooks = [&] {
    return std::pair{InstalledHookCount(WH_CALLWNDPROC) - callBase,
                     InstalledHookCount(WH_CALLWNDPROCRET) - returnBase};
  };
  std::unique_ptr<TForm> first(NewForm(0, 0)), second(NewForm(300, 0));
  NewShadow(first.get());
  CountingShadow* shadow = NewShadow(second.get());
  EXPECT_EQ(hooks(), std::pair(1, 1));
  first->Show();
  second->Show();
  Tick();
  first.reset();  // its shadow goes with it; the other still follows
  EXPECT_EQ(hooks(), std::pair(1, 1));
  second->SetBounds(320, 40, 120, 90);
  EXPECT_EQ(shadow->ShadowWindow()->BoundsRect(), Expected(second.get()));
  second.reset();
  EXPECT_EQ(hooks(), std::pair(0, 0));
  // A new shadow after the last one went hooks in again.
  std::unique_ptr<TForm> third(NewForm());
  CountingShadow* again = NewShadow(third.get());
  third->Show();
  Tick();
  // Moved without a further Tick(), so the position is right only if the new hooks are working.
  third->SetBounds(30, 30, 120, 90);
  EXPECT_EQ(again->ShadowWindow()->BoundsRect(), Expected(third.get()));
}

TEST_F(FormShadow, DisablingRemovesTheWindowAndEnablingBringsItBackAtOnce) {
  std::unique_ptr<TForm> form(NewForm());
  CountingShadow* shadow = NewShadow(form.get());
  form->Show();
  Tick();
  ASSERT_TRUE(Shown(shadow));
  shadow->SetEnabled(false);
  EXPECT_EQ(shadow->ShadowWindow(), nullptr);
  EXPECT_EQ(GetPropW(form->Handle(), TKytFormShadow::ShadowControlPropName), nullptr);
  shadow->SetEnabled(true);
  // There is no Tick() here: enabling for a visible form skips the delay that activation brings.
  EXPECT_TRUE(Shown(shadow));
  EXPECT_EQ(shadow->ShadowWindow()->BoundsRect(), Expected(form.get()));
}

TEST_F(FormShadow, AFormCreatedBeforeItsWindowIsPickedUpOnCreation) {
  std::unique_ptr<TForm> form(new TForm(nullptr));
  // The shadow is attached while there is no window to mark, so the property can be set only once
  // Show() has created one.
  ASSERT_FALSE(form->HandleAllocated());
  CountingShadow* shadow = NewShadow(form.get());
  form->SetBorderStyle(bsNone);
  form->SetBounds(40, 40, 120, 90);
  form->Show();
  Tick();
  EXPECT_EQ(GetPropW(form->Handle(), TKytFormShadow::ShadowControlPropName), shadow);
  EXPECT_TRUE(Shown(shadow));
}

class SkinnedShadow : public FormShadow {
 protected:
  SkinnedShadow() {
    // A fatal assertion cannot be used in a constructor, so a failed load is reported and the test
    // body still runs.
    EXPECT_TRUE(skin.LoadFromFile(MainSkin())) << StringToUtf8(skin.LoadError());
  }
  static String MainSkin() {
    return Utf8ToString(std::string(ZORB_SOURCE_DIR) + "/resources/skins/Main/skin.ini");
  }
  // Shadows are given a pointer to this skin. The forms are locals of the test bodies, so they and
  // their shadows are gone before it is destroyed. Each test gets a fresh fixture and may
  // therefore change the skin's data.
  TspSkinData skin{nullptr};
};

TEST_F(SkinnedShadow, TheMainSkinsShadowSticksOut33PixelsOnEachSide) {
  std::unique_ptr<TForm> form(NewForm());
  form->SetBounds(100, 100, 400, 300);
  auto* shadow = new TKytFormShadow(form.get());
  shadow->SetSkinData(&skin);
  // The rectangle holds four distances here, not a position. With the form at (100, 100, 500,
  // 400), 33 on each side gives (67, 67, 533, 433), which is 466 x 366.
  EXPECT_EQ(shadow->Spacing(), TRect(33, 33, 33, 33));
  // The caller owns the rendered bitmap. Rendering works before the form has been shown.
  std::unique_ptr<TBitmap> picture(shadow->RenderShadow(TRect(67, 67, 533, 433)));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 466);
  EXPECT_EQ(picture->Height(), 366);
  form->Show();
  Tick();
  ASSERT_TRUE(Shown(shadow));
  EXPECT_EQ(shadow->ShadowWindow()->BoundsRect(), TRect(67, 67, 533, 433));
  HWND window = shadow->ShadowWindow()->Handle();
  EXPECT_EQ(LayeredWindowPixel(window, 233, 183), 0u);  // under the form
  // Soft: from clear at the outer edge to darker towards the form.
  const DWORD outer = LayeredWindowPixel(window, 0, 183) >> 24,
              inner = LayeredWindowPixel(window, 28, 183) >> 24;
  EXPECT_EQ(outer, 0u);
  EXPECT_GT(inner, 0x40u);
  EXPECT_LT(inner, 0xFFu);

  // Own pictures of equal size are used; unequal ones give the skin's back.
  shadow->SetShadowParam(&pictures.colour, &pictures.alpha, TPoint(6, 6), TPoint(14, 14), 4, 5, 6,
                         7);
  EXPECT_EQ(shadow->Spacing(), TRect(4, 5, 6, 7));
  // One row taller than the colour picture, which is enough to make the pair unusable.
  Pictures odd(20, 21);
  shadow->SetShadowParam(&pictures.colour, &odd.alpha, TPoint(6, 6), TPoint(14, 14), 4, 5, 6, 7);
  EXPECT_EQ(shadow->Spacing(), TRect(33, 33, 33, 33));
  EXPECT_EQ(shadow->ShadowWindow()->BoundsRect(), TRect(67, 67, 533, 433));
}

// Whatever the section says, the shadow reads only inside the skin's pictures (run under ASan).
TEST_F(SkinnedShadow, MalformedSectionValuesReadNothingOutsideThePictures) {
  std::unique_ptr<TForm> form(NewForm());
  auto* shadow = new TKytFormShadow(form.get());
  shadow->SetSkinData(&skin);
  form->Show();
  Tick();
  auto* data = dynamic_cast<TKytFormShadowSkinData*>(
      skin.CtrlList()[skin.GetControlIndex(u"FormShadow")]);
  ASSERT_NE(data, nullptr);
  // Each case starts from the section as the skin file holds it.
  TMemIniFile file(MainSkin());
  struct Case {
    const char* name;
    std::function<void(TKytFormShadowSkinData&)> change;
    bool picture;  // the section still gives a picture
  } cases[] = {
      {"no change", [](TKytFormShadowSkinData&) {}, true},
      {"picture index past the list", [](TKytFormShadowSkinData& d) { d.PictureIndex = 999; }, false},
      {"negative picture index", [](TKytFormShadowSkinData& d) { d.PictureIndex = -7; }, false},
      {"form picture past the list", [](TKytFormShadowSkinData& d) { d.FormImageIndex = 999; },
       false},
      {"points beyond the picture",
       [](TKytFormShadowSkinData& d) {
         // The points only say where the picture is cut, so wild values still give a picture,
         // whereas a bad index or rectangle gives none.
         d.LTPoint = TPoint(5000, 7000);
         d.RBPoint = TPoint(-40, 90000);
       },
       true},
      {"right-bottom before left-top",
       [](TKytFormShadowSkinData& d) {
         d.LTPoint = TPoint(190, 210);
         d.RBPoint = TPoint(1, 1);
       },
       true},
      // Clipped to its picture, the alpha part no longer matches the colour picture's size.
      {"skin rect past the edge",
       [](TKytFormShadowSkinData& d) { d.SkinRect = TRect(100, 100, 9000, 9000); }, false},
      {"skin rect outside", [](TKytFormShadowSkinData& d) { d.SkinRect = TRect(900, 900, 990, 990); },
       false},
      {"inverted skin rect", [](TKytFormShadowSkinData& d) { d.SkinRect = TRect(195, 213, 0, 0); },
       false},
      {"negative spacings",
       [](TKytFormShadowSkinData& d) {
         d.LeftSpacing = d.TopSpacing = -20;
         d.RightSpacing = d.BottomSpacing = -30;
       },
       true},
      {"spacings past the form",
       [](TKytFormShadowSkinData& d) { d.LeftSpacing = d.RightSpacing = -200; }, true},
      {"spacings out of reach",  // kept to 1024: no overflow, no picture of gigabytes
       [](TKytFormShadowSkinData& d) {
         d.LeftSpacing = d.RightSpacing = std::numeric_limits<int>::max();
         d.TopSpacing = std::numeric_limits<int>::min();
         d.BottomSpacing = 2000;
       },
       true},
  };
  for (const Case& c : cases) {
    // Reloading undoes the previous case's change and must come before the next one.
    // ChangeSkinData() then makes the shadow take up the altered values. The same shadow runs
    // through all cases, so it also has to come back after a case that hid it.
    data->LoadFromFile(&file);
    c.change(*data);
    shadow->ChangeSkinData();
    Tick();
    const TRect spacing = shadow->Spacing();
    // Spacings may be negative. With the form at (100, 80, 220, 170), -200 on the left and right
    // gives a left edge of 300 and a right edge of 20, an empty target, so nothing is shown.
    // Spacings of -20 and -30 leave (120, 100, 190, 140), which is smaller than the form but still
    // shown.
    const TRect target(form->Left() - spacing.Left, form->Top() - spacing.Top,
                       form->Left() + form->Width() + spacing.Right,
                       form->Top() + form->Height() + spacing.Bottom);
    // Besides the real target, a single pixel and an area far larger than the form are rendered.
    // An empty target must give null even when the section itself is usable.
    for (const TRect& r : {target, TRect(0, 0, 1, 1), TRect(0, 0, 900, 700)}) {
      std::unique_ptr<TBitmap> picture(shadow->RenderShadow(r));
      EXPECT_EQ(picture != nullptr, c.picture && !r.IsEmpty()) << c.name;
    }
    EXPECT_EQ(Shown(shadow), c.picture && !target.IsEmpty()) << c.name;
    if (Shown(shadow)) {
      EXPECT_EQ(shadow->ShadowWindow()->BoundsRect(), target) << c.name;
    }
    EXPECT_LE(std::max({std::abs(spacing.Left), std::abs(spacing.Top), std::abs(spacing.Right),
                        std::abs(spacing.Bottom)}),
              1024)
        << c.name;
  }
}

TEST_F(SkinnedShadow, ASectionOfAnotherTypeOrNameGivesNoPicture) {
  std::unique_ptr<TForm> form(NewForm());
  auto* shadow = new TKytFormShadow(form.get());
  shadow->SetSkinData(&skin);
  for (const char16_t* name : {u"form", u"NoSuchSection"}) {
    // The last name stays set after the loop, so the form is shown below with a section that does
    // not exist.
    shadow->SetSkinDataName(name);
    std::unique_ptr<TBitmap> picture(shadow->RenderShadow(TRect(0, 0, 50, 50)));
    EXPECT_EQ(picture, nullptr) << StringToUtf8(name);
  }
  form->Show();
  Tick();
  EXPECT_FALSE(Shown(shadow));  // an empty layered window would show as a black one
}

}  // namespace
