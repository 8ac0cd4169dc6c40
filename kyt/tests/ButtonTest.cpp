// The Kyt button on an offscreen form: layout, input, the plain look's faces and borders, the
// skinned state pictures and the themed calls.

#include <map>

#include "kyt/Kytbutton.h"
#include "kyt/Kytdrawing.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/win/WinStrings.h"

using namespace kyttest;

namespace {

struct ButtonCase {
  TKytPositionImage position;
  // A separator or margin of -1 means automatic placement; values from 0 are pixels.
  int separator, margin;
  bool withImage;
  int width = 80, height = 40;
};

// The positions the layout should give, from the button's own measured caption.
struct Expected {
  // The image fields are 0 and go unchecked in cases without an image.
  int imageLeft, imageTop, textLeft, textTop;
};

// Recomputes the layout independently of the button, from the sizes alone, so that the test
// compares two calculations. It covers the combinations in the test's table, not every pairing of
// -1 and a value; sTop, for example, is worked out for a given margin only.
Expected Layout(const ButtonCase& c, TSize text, int imageSize) {
  const int W = c.width, H = c.height, TW = text.cx, TH = text.cy, I = imageSize;
  switch (c.position) {
    case sLeft:
      // The margin counts from inside a 2 pixel edge: margin 6 puts the caption at 8.
      if (!c.withImage) return {0, 0, c.margin == -1 ? (W - TW) / 2 : c.margin + 2, (H - TH) / 2};
      // With both values automatic, the image is centred on one third of the width and the caption
      // on two thirds: at 80 wide a 16 pixel image starts at 26 - 8 = 18, and the caption's middle
      // is at 53.
      if (c.separator == -1 && c.margin == -1)
        return {W / 3 - I / 2, (H - I) / 2, 2 * W / 3 - TW / 2, (H - TH) / 2};
      if (c.separator >= 0 && c.margin >= 0)
        return {c.margin + 2, (H - I) / 2, c.margin + 2 + I + c.separator, (H - TH) / 2};
      // With a separator but an automatic margin, image, gap and caption are treated as one block
      // and centred; the caption follows the image's left by I + separator.
      return {(W - TW - c.separator - I) / 2, (H - I) / 2,
              (W - TW - c.separator - I) / 2 + I + c.separator, (H - TH) / 2};
    case sBottom:
      if (!c.withImage)
        return {0, 0, (W - TW) / 2, c.margin == -1 ? (H - TH) / 2 : H - TH - (c.margin + 2)};
      return {(W - I) / 2, (H - TH - c.separator - I) / 2 + TH + c.separator, (W - TW) / 2,
              (H - TH - c.separator - I) / 2};
    // Stands for sTop. Margin 1 and separator 2 put the image at 3 and the caption at 3 + 16 + 2 =
    // 21.
    default:
      return {(W - I) / 2, c.margin + 2, (W - TW) / 2, c.margin + 2 + I + c.separator};
  }
}

}  // namespace

TEST(KytButton, LayoutPlacesImageAndCaptionByMarginAndSeparator) {
  const ButtonCase cases[] = {
      {sLeft, 0, 3, true},     // image at 5, caption right after it at 21
      {sLeft, -1, -1, true},   // spread over the thirds
      {sLeft, 4, -1, true},    // the pair centred
      {sLeft, 0, -1, false},   // the caption alone, centred
      {sLeft, 0, 6, false},    // from the margin
      {sTop, 2, 1, true},      // image above from the margin
      {sBottom, 3, -1, true},  // caption above the image, the pair centred
      {sBottom, 0, 4, false},  // the caption alone, up from the bottom margin
  };
  // The list is created before the forms and outlives them, so no button is left pointing at a
  // deleted list.
  auto images = SolidImages(16, 16, {clRed});
  for (const ButtonCase& c : cases) {
    ControlForm f;
    auto* button = f.Add<TKytButton>(10, 10, c.width, c.height);
    button->SetCaption(u"OK");
    button->SetPositionImage(c.position);
    button->SetSizeSeparator(c.separator);
    button->SetMargin(c.margin);
    if (c.withImage) button->SetImageList(images.get()), button->SetImageIndex(0);
    const Expected e = Layout(c, TextSize(button->Font(), u"OK"), 16);
    const std::string what = std::to_string(c.position) + " S " + std::to_string(c.separator) +
                             " M " + std::to_string(c.margin);
    if (c.withImage) {
      EXPECT_EQ(button->ImageLeft(), e.imageLeft) << what;
      EXPECT_EQ(button->ImageTop(), e.imageTop) << what;
    }
    EXPECT_EQ(button->TextLeft(), e.textLeft) << what;
    EXPECT_EQ(button->TextTop(), e.textTop) << what;
  }
  // Here the separator keeps its default. The caption at 21 = 5 + 16 shows that this default is 0
  // and not the automatic -1.
  ControlForm f;
  auto* button = f.Add<TKytButton>(10, 10, 80, 40);
  button->SetCaption(u"OK");
  button->SetImageList(images.get());
  button->SetImageIndex(0);
  button->SetMargin(3);
  EXPECT_EQ(button->ImageLeft(), 5);
  EXPECT_EQ(button->TextLeft(), 21);
}

TEST(KytButton, SeparatorAndMarginBelowMinusOneStoreMinusOne) {
  TKytButton button(nullptr);
  button.SetSizeSeparator(-5);
  button.SetMargin(-5);
  EXPECT_EQ(button.SizeSeparator(), -1);
  EXPECT_EQ(button.Margin(), -1);
  button.SetMargin(7);
  EXPECT_EQ(button.Margin(), 7);
}

TEST(KytButton, ACaptionTooWideAboveAnImageSplitsOnceAtTheLastSpaceThatFits) {
  ControlForm f;
  auto* button = f.Add<TKytButton>(10, 10, 60, 60);
  const int room = 60 - 4;
  struct Case {
    String caption;
    TKytPositionImage position;
    std::vector<String> lines;  // empty: one line
  };
  // Words sized so the split point follows from the measured widths.
  std::vector<String> words = {u"Burn", u"the", u"disc", u"now"};
  String fits;  // the longest run of whole words that fits
  String caption = words[0];
  for (size_t i = 1; i < words.size(); ++i) caption += u" " + words[i];
  size_t split = 0;
  // Walks over the word ends and measures the text up to each. A space is remembered while that
  // text fits; the first text that is too wide ends the search. The split thus follows the font in
  // use instead of fixed positions, and substr(split + 1) later drops the space itself.
  for (size_t i = 0; i <= caption.size(); ++i) {
    if (i == caption.size() || caption[i] == u' ') {
      if (TextSize(button->Font(), caption.substr(0, i)).cx > room) break;
      if (i < caption.size()) split = i;
    }
  }
  ASSERT_GT(TextSize(button->Font(), caption).cx, room)
      << "the caption must be too wide for this test";
  const Case cases[] = {
      {caption, sTop, {caption.substr(0, split), caption.substr(split + 1)}},
      {caption, sBottom, {caption.substr(0, split), caption.substr(split + 1)}},
      {caption, sLeft, {}},                               // beside the image: never split
      {u"Unsplittablewordthatistoowide", sTop, {}},       // no space
      {u"Firstwordistoowidealready and more", sTop, {}},  // the first word alone is too wide
  };
  // One button goes through the cases, so the lines of an earlier caption must also disappear when
  // the next one is not split.
  for (const Case& c : cases) {
    button->SetPositionImage(c.position);
    button->SetCaption(c.caption);
    if (c.lines.empty()) {
      EXPECT_EQ(button->CaptionLines(), nullptr) << StringToUtf8(c.caption);
      continue;
    }
    ASSERT_NE(button->CaptionLines(), nullptr) << StringToUtf8(c.caption);
    EXPECT_EQ(button->CaptionLines()->Count(), 2);
    EXPECT_EQ(button->CaptionLines()->Strings(0), c.lines[0]);
    EXPECT_EQ(button->CaptionLines()->Strings(1), c.lines[1]);
  }
}

TEST(KytButton, ACaptionSetThroughTControlIsLaidOutAndSplitAgain) {
  ControlForm f;
  auto* button = f.Add<TKytButton>(10, 10, 60, 40);
  // Code that knows the button just as a TControl sets the caption through the base class, and the
  // layout has to be redone on that path too. Two captions of different width are used because a
  // position kept from the first would then be wrong for the second.
  TControl* control = button;
  for (const String& caption : {String(u"OK"), String(u"Burn")}) {
    control->SetCaption(caption);
    EXPECT_EQ(button->TextLeft(), (60 - TextSize(button->Font(), caption).cx) / 2);
  }
  button->SetPositionImage(sTop);
  control->SetCaption(u"Burn the disc now");
  ASSERT_GT(TextSize(button->Font(), u"Burn the disc now").cx, 60 - 4) << "the caption must be too wide for this test";
  EXPECT_NE(button->CaptionLines(), nullptr);
  control->SetCaption(u"OK");
  EXPECT_EQ(button->CaptionLines(), nullptr);
}

TEST(KytButton, DownExistsOnlyInTheCheckStylesAndAClickTogglesItBeforeOnClick) {
  const TKytButtonStyle styles[] = {bsButton, bsChecks, bsChecksHotlight, bsHotlight};
  for (TKytButtonStyle style : styles) {
    ControlForm f;
    auto* button = f.Add<TKytButton>(10, 10, 75, 23);
    button->SetBtnStyle(style);
    const bool checks = style == bsChecks || style == bsChecksHotlight;
    button->SetDown(true);
    EXPECT_EQ(button->Down(), checks) << style;
    std::vector<bool> downAtClick;
    // Down is read inside the handler because the order matters: code in OnClick sees the new
    // state. In a check style Down has gone from true to false by then.
    button->OnClick = [&](TObject*) { downAtClick.push_back(button->Down()); };
    Press(button, mbLeft, 5, 5);
    Release(button, mbLeft, 5, 5);
    ASSERT_EQ(downAtClick.size(), 1u) << style;
    EXPECT_EQ(downAtClick[0], false) << style;  // toggled off (check styles), or never down
  }
}

TEST(KytButton, OnClickComesBeforeOnMouseUpAndOnlyForAReleaseInsideOfAPressThatCounts) {
  struct Case {
    const char* what;
    TMouseButton button;
    int releaseX, releaseY;
    bool enabled;
    std::vector<std::string> events;
  } cases[] = {
      {"left inside", mbLeft, 10, 10, true, {"down", "click", "up"}},
      {"middle inside", mbMiddle, 10, 10, true, {"down", "click", "up"}},
      {"left outside", mbLeft, 80, 10, true, {"down", "up"}},
      {"left on the right edge", mbLeft, 75, 10, true, {"down", "up"}},
      {"right inside", mbRight, 10, 10, true, {"down", "up"}},
      {"disabled", mbLeft, 10, 10, false, {"down", "up"}},
  };
  for (const Case& c : cases) {
    ControlForm f;
    auto* button = f.Add<TKytButton>(10, 10, 75, 23);
    button->SetEnabled(c.enabled);
    std::vector<std::string> events;
    // Pressed is read while OnMouseDown runs, so the test also fixes that the state is set before
    // the event is raised.
    bool pressedAtDown = false;
    button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
      events.push_back("down");
      pressedAtDown = button->Pressed();
    };
    button->OnClick = [&](TObject*) { events.push_back("click"); };
    button->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) {
      events.push_back("up");
    };
    // A disabled button and the right mouse button still report down and up but do not press the
    // button, so no click follows. X 75 counts as outside, since a width of 75 covers columns 0 to
    // 74.
    Press(button, c.button, 10, 10);
    EXPECT_EQ(pressedAtDown, c.enabled && c.button != mbRight) << c.what;
    Release(button, c.button, c.releaseX, c.releaseY);
    EXPECT_EQ(events, c.events) << c.what;
    EXPECT_FALSE(button->Pressed()) << c.what;
  }
}

TEST(KytButton, EnterPressesAndClicksAtTheCentreSpaceDoesNothing) {
  ControlForm f;
  auto* button = f.Add<TKytButton>(10, 10, 75, 23);
  std::vector<std::string> events;
  button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  };
  button->OnClick = [&](TObject*) { events.push_back("click"); };
  button->Perform(WM_KEYDOWN, VK_SPACE, 0);
  button->Perform(WM_KEYUP, VK_SPACE, 0);
  EXPECT_TRUE(events.empty());
  // Return acts like a mouse press at the middle, 75 / 2 = 37 and 23 / 2 = 11, and reports it
  // through OnMouseDown. KeyPressed is set besides Pressed and marks that the key, not the mouse,
  // holds the button down.
  button->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(button->KeyPressed());
  EXPECT_TRUE(button->Pressed());
  button->Perform(WM_KEYUP, VK_RETURN, 0);
  EXPECT_FALSE(button->KeyPressed());
  EXPECT_EQ(events, (std::vector<std::string>{"down 37,11", "click"}));
}

TEST(KytButton, MovesOutsideWhilePressedAreReportedRelativeToTheButton) {
  ControlForm f;
  auto* button = f.Add<TKytButton>(10, 10, 75, 23);
  std::vector<TPoint> moves;
  button->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { moves.emplace_back(x, y); };
  Press(button, mbLeft, 5, 5);
  // Capture is what brings moves outside the window to the button; it is taken on the press and
  // must end with the release, or other controls would get no mouse input.
  EXPECT_TRUE(button->MouseCapture());
  // Coordinates are signed 16-bit halves of the parameter, so the -7 must come back negative and
  // not as 65529.
  button->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(-7, 40));
  Release(button, mbLeft, -7, 40);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].X, -7);
  EXPECT_EQ(moves[0].Y, 40);
  EXPECT_FALSE(button->MouseCapture());
}

TEST(KytButton, PlainThreeDimensionalBorderByState) {
  // These are system colour indices, which a bitmap cannot hold; ColorToRGB resolves them before
  // the comparison.
  const TColor dk = cl3DDkShadow, sh = clBtnShadow, hi = clBtnHighlight, face = clBtnFace;
  struct Case {
    const char* what;
    TKytButtonStyle style;
    bool hot, pressed, down;
    // outer top, outer left, outer right, outer bottom, inner top, inner left, inner right, inner
    // bottom
    std::array<TColor, 8> edges;
  } cases[] = {
      {"raised", bsButton, false, false, false, {hi, hi, sh, sh, face, face, face, face}},
      {"raised lit", bsButton, true, false, false, {sh, sh, dk, dk, hi, hi, sh, sh}},
      {"sunken push", bsButton, true, true, false, {dk, dk, dk, dk, sh, sh, sh, sh}},
      {"sunken check", bsChecks, false, false, true, {sh, sh, hi, hi, face, face, face, face}},
      {"lit check hot-light",
       bsChecksHotlight,
       true,
       false,
       false,
       {hi, hi, sh, sh, face, face, face, face}},
  };
  for (const Case& c : cases) {
    ControlForm f;
    auto* button = f.Add<TKytButton>(10, 10, 40, 20);
    button->SetBtnStyle(c.style);
    // The style comes before Down, because Down is ignored outside the check styles.
    button->SetDown(c.down);
    if (c.hot) button->Perform(CM_MOUSEENTER, 0, 0);
    if (c.pressed) Press(button, mbLeft, 5, 5);
    auto shot = Shot(button);
    // One point in the middle of each edge, in the order of the edges array; corners are left out
    // because two edges meet there.
    const TPoint at[] = {{20, 0}, {0, 10}, {39, 10}, {20, 19},
                         {20, 1}, {1, 10}, {38, 10}, {20, 18}};
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(At(shot.get(), at[i].X, at[i].Y), ColorToRGB(c.edges[i]))
          << c.what << " edge " << i;
  }
}

TEST(KytButton, HotLightButtonAtRestShowsOnlyTheBackgroundAndItsCaption) {
  ControlForm f;
  auto* button = f.Add<TKytButton>(10, 10, 40, 20);
  button->SetBtnStyle(bsHotlight);
  button->SetFaceColor(clYellow);
  button->SetActiveFaceColor(clLime);
  auto rest = Shot(button);
  // Yellow must not appear: at rest this style lets the form show through at the corners as well
  // as in the middle.
  EXPECT_EQ(At(rest.get(), 0, 0), kFormColor);
  EXPECT_EQ(At(rest.get(), 39, 19), kFormColor);
  EXPECT_EQ(At(rest.get(), 20, 10), kFormColor);
  button->Perform(CM_MOUSEENTER, 0, 0);
  auto hot = Shot(button);
  EXPECT_EQ(At(hot.get(), 20, 10), clLime);
  EXPECT_EQ(At(hot.get(), 0, 0), ColorToRGB(clBtnShadow));  // the lit border
}

TEST(KytButton, GradientFaceRunsDownFromTheFirstColour) {
  ControlForm f;
  auto* button = f.Add<TKytButton>(10, 10, 40, 20);
  button->SetGradient(true);
  button->SetFaceColor(clBlack);
  button->SetEndFaceColor(clWhite);
  auto shot = Shot(button);
  // The raised border at rest takes just the outermost row, so row 1 already shows the gradient.
  // The shade is 255 * row / 20: row 10 gives 127, and row 19 would give 242, a little short of
  // white.
  EXPECT_EQ(At(shot.get(), 20, 1), static_cast<TColor>(RGB(12, 12, 12)));  // 255 / 20, truncated
  EXPECT_EQ(At(shot.get(), 20, 10), static_cast<TColor>(RGB(127, 127, 127)));
}

TEST(KytButton, RoundRectStyleShapesTheWindowAndSwitchingBackRemovesTheRegion) {
  ControlForm f;
  auto* button = f.Add<TKytButton>(10, 10, 40, 20);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(button->Handle(), region), RGN_ERROR);
  button->SetStyle(sFlatRoundRect);
  ASSERT_NE(GetWindowRgn(button->Handle(), region), RGN_ERROR);
  // CreateRoundRectRgn leaves out its right and bottom edge, so 41 and 21 are needed to cover 40 ×
  // 20.
  HRGN expected = CreateRoundRectRgn(0, 0, 41, 21, 5, 5);
  EXPECT_TRUE(EqualRgn(region, expected));
  button->SetStyle(sRect3D);
  EXPECT_EQ(GetWindowRgn(button->Handle(), region), RGN_ERROR);
  DeleteObject(expected);
  DeleteObject(region);
}

TEST(KytButton, RemovingAnyOfItsImageListsClearsThatProperty) {
  using Getter = TImageList* (TKytButton::*)() const;
  using Setter = void (TKytButton::*)(TImageList*);
  const std::pair<Getter, Setter> properties[] = {
      {&TKytButton::ImageList, &TKytButton::SetImageList},
      {&TKytButton::HotImageList, &TKytButton::SetHotImageList},
      {&TKytButton::DisImageList, &TKytButton::SetDisImageList},
      {&TKytButton::MaskImageList, &TKytButton::SetMaskImageList},
      {&TKytButton::MaskImageListHot, &TKytButton::SetMaskHotImageList},
  };
  for (const auto& [get, set] : properties) {
    ControlForm f;
    auto* button = f.Add<TKytButton>(10, 10, 40, 20);
    auto* list = new TImageList(f.form);
    (button->*set)(list);
    ASSERT_EQ((button->*get)(), list);
    // The form owns the list, yet it may be deleted early. The button has to clear its pointer on
    // the removal, or later use of the property would reach freed memory.
    delete list;
    EXPECT_EQ((button->*get)(), nullptr);
  }
}

namespace {

// A "TKytButton" element of solid 8 × 8 pictures whose down state moves image and caption by
// (2, 1), and whose interior colours are distinct per state.
kytskin::ElementSpec OffsetButtonElement(bool masked) {
  kytskin::ElementSpec element = TestElement("TKytButton", 12, masked);
  // Two words per state, x then y, in the order normal, hot, down, disabled; the third pair is the
  // down state's (2, 1).
  element.data = {0, 0, 0, 0, 2, 1, 0, 0};
  return element;
}

// The first pixel of Colour in the shot's rectangle, scanning rows; (-1, -1) when there is none.
TPoint Find(TBitmap* Shot, TColor Colour) {
  // Rows are scanned from the top and from the left, so for a solid image the first hit is its top
  // left corner, which can be compared with ImageLeft and ImageTop.
  for (int y = 0; y < Shot->Height(); ++y)
    for (int x = 0; x < Shot->Width(); ++x)
      if (At(Shot, x, y) == Colour) return {x, y};
  return {-1, -1};
}

}  // namespace

TEST(KytButton, SkinnedStatePicturesAreFramedQuadrantsWithTheirDataOffsets) {
  for (bool masked : {false, true}) {
    ControlForm f;
    f.Skin(OffsetButtonElement(masked));
    auto* button = f.Add<TKytButton>(10, 10, 75, 23);
    auto images = SolidImages(6, 6, {clAqua});
    button->SetImageList(images.get());
    button->SetImageIndex(0);
    button->SetSkinContainer(f.container);
    ASSERT_NE(button->SkinElement(), nullptr);
    ASSERT_NE(button->StatePictures(), nullptr);
    // The sheet holds four button-sized pictures in two columns and two rows, 2 * 75 by 2 * 23;
    // state 3, disabled, is the lower right one.
    EXPECT_EQ(button->StatePictures()->Width(), 150);
    EXPECT_EQ(button->StatePictures()->Height(), 46);
    EXPECT_EQ(button->StateRects()[3], Rect(75, 23, 150, 46));
    const TKytSkinElement* element = button->SkinElement();
    auto normal = Shot(button);
    // Point (60, 11) is inside the frame and clear of the image. The interior colours sit at the
    // even indices 0, 2, 4 and 6, one for each state.
    EXPECT_EQ(At(normal.get(), 60, 11), ColorToRGB(element->GetColor(0)))
        << masked;  // interior fill
    EXPECT_EQ(Find(normal.get(), clAqua), TPoint(button->ImageLeft(), button->ImageTop()))
        << masked;
    button->Perform(CM_MOUSEENTER, 0, 0);
    auto hot = Shot(button);
    EXPECT_EQ(At(hot.get(), 60, 11), ColorToRGB(element->GetColor(2))) << masked;
    Press(button, mbLeft, 5, 5);
    button->Perform(CM_EXIT, 0, 0);  // no focus rectangle over the picture
    auto down = Shot(button);
    EXPECT_EQ(At(down.get(), 60, 11), ColorToRGB(element->GetColor(4))) << masked;
    // The layout values do not change on a press; the offset from the data words comes on top of
    // ImageLeft and ImageTop, hence the + 2 and + 1 here.
    EXPECT_EQ(Find(down.get(), clAqua), TPoint(button->ImageLeft() + 2, button->ImageTop() + 1))
        << masked;
    Release(button, mbLeft, 5, 5);
    button->SetEnabled(false);
    auto disabled = Shot(button);
    EXPECT_EQ(At(disabled.get(), 60, 11), ColorToRGB(element->GetColor(6))) << masked;
  }
}

TEST(KytButton, SkinnedHotLightButtonShowsTheBackgroundAtRestAndWhenDisabled) {
  ControlForm f;
  f.Skin();
  auto* button = f.Add<TKytButton>(10, 10, 75, 23);
  button->SetBtnStyle(bsHotlight);
  button->SetSkinContainer(f.container);
  ASSERT_NE(button->SkinElement(), nullptr);
  auto rest = Shot(button);
  EXPECT_EQ(At(rest.get(), 0, 0), kFormColor);
  EXPECT_EQ(At(rest.get(), 60, 11), kFormColor);
  button->SetEnabled(false);
  auto disabled = Shot(button);
  EXPECT_EQ(At(disabled.get(), 60, 11), kFormColor);
  button->SetEnabled(true);
  button->Perform(CM_MOUSEENTER, 0, 0);
  auto hot = Shot(button);
  EXPECT_EQ(At(hot.get(), 60, 11), ColorToRGB(button->SkinElement()->GetColor(2)));
}

TEST(KytButton, AnElementWithoutDataWordsPlacesImageAndCaptionWithoutOffsets) {
  ControlForm f;
  kytskin::ElementSpec element = OffsetButtonElement(false);
  // The down state would read the third pair of words; with an empty list it has to use 0, 0
  // instead of reading past the end.
  element.data.clear();
  f.Skin(element);
  auto* button = f.Add<TKytButton>(10, 10, 75, 23);
  auto images = SolidImages(6, 6, {clAqua});
  button->SetImageList(images.get());
  button->SetImageIndex(0);
  button->SetSkinContainer(f.container);
  Press(button, mbLeft, 5, 5);
  button->Perform(CM_MOUSEENTER, 0, 0);
  button->Perform(CM_EXIT, 0, 0);
  auto down = Shot(button);
  EXPECT_EQ(Find(down.get(), clAqua), TPoint(button->ImageLeft(), button->ImageTop()));
}

TEST(KytButton, SkinRegionFollowsTheFrameAndPostfixPicksAVariant) {
  ControlForm f;
  f.Skin();
  auto* button = f.Add<TKytButton>(10, 10, 75, 23);
  button->SetSkinContainer(f.container);
  button->SetSkinPostfix(u"Masked");
  ASSERT_NE(button->SkinElement(), nullptr);
  EXPECT_EQ(button->SkinElement()->Name, u"TKytButtonMasked");
  button->SetSkinRegion(true);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(button->Handle(), region), RGN_ERROR);
  HRGN expected = RegionFromSkinFrame(button->SkinElement()->GetPictures(), true, 75, 23);
  EXPECT_TRUE(EqualRgn(region, expected));
  DeleteObject(expected);
  DeleteObject(region);
}

TEST(KytButton, ThemedFacesAreDrawnWithButtonOrToolbarPartsPerState) {
  struct Case {
    TKytButtonStyle style;
    // Push buttons have a face in each of the four states: 1 normal, 2 hot, 3 pressed and 4
    // disabled. The hot-light style draws toolbar faces for hot and pressed and leaves the
    // background in the other two.
    std::vector<std::pair<std::u16string, int>> backgrounds;  // class and state, in order
  } cases[] = {
      {bsButton, {{u"button", 1}, {u"button", 2}, {u"button", 3}, {u"button", 4}}},
      {bsHotlight, {{u"toolbar", 2}, {u"toolbar", 3}}},
  };
  for (const Case& c : cases) {
    ControlForm f(true);
    f.Theme();
    auto* button = f.Add<TKytButton>(10, 10, 75, 23);
    button->SetBtnStyle(c.style);
    button->SetCaption(u"Burn");
    // Earlier calls are dropped before the container is bound, so that the theme opening is still
    // recorded: the loop needs it to translate a handle into its class.
    f.recorder->ClearCalls();
    button->SetSkinContainer(f.container);
    ASSERT_TRUE(button->Themed());
    // The last generation draws the four faces; every generation draws the same.
    std::map<HTHEME, std::u16string> classes;
    std::vector<std::pair<std::u16string, int>> backgrounds;
    std::vector<int> textStates;
    for (const UxThemeCall& call : f.recorder->Calls()) {
      if (call.function == "OpenThemeData") classes[call.theme] = call.text;
      if (call.function == "DrawThemeBackground") {
        EXPECT_EQ(call.part, 1);
        backgrounds.emplace_back(classes[call.theme], call.state);
      }
      if (call.function == "DrawThemeText") {
        EXPECT_EQ(call.text, u"Burn");
        EXPECT_EQ(call.flags & (DT_CENTER | DT_SINGLELINE),
                  static_cast<DWORD>(DT_CENTER | DT_SINGLELINE));
        textStates.push_back(call.state);
      }
    }
    ASSERT_GE(backgrounds.size(), c.backgrounds.size()) << c.style;
    const std::vector<std::pair<std::u16string, int>> last(
        backgrounds.end() - static_cast<long>(c.backgrounds.size()), backgrounds.end());
    EXPECT_EQ(last, c.backgrounds) << c.style;
    // The caption is drawn in all four states, also where the hot-light style has no face.
    ASSERT_GE(textStates.size(), 4u);
    EXPECT_EQ(std::vector<int>(textStates.end() - 4, textStates.end()),
              (std::vector<int>{1, 2, 3, 4}));
  }
}

TEST(KytButton, ThemeTextRectangleStartsOneRightOfTheCaption) {
  ControlForm f(true);
  f.Theme();
  auto* button = f.Add<TKytButton>(10, 10, 75, 23);
  button->SetCaption(u"Burn");
  button->SetSkinContainer(f.container);
  f.recorder->ClearCalls();
  // The refresh message builds the pictures anew once, so four captions are expected, one per
  // state.
  button->Perform(MSG_REFRESHBKGRND, 0, 0);
  const TSize text = TextSize(button->Font(), u"Burn");
  std::vector<RECT> rects;
  for (const UxThemeCall& call : f.recorder->Calls())
    if (call.function == "DrawThemeText") rects.push_back(call.rect);
  ASSERT_EQ(rects.size(), 4u);
  const int left = button->TextLeft(), top = button->TextTop();
  // The rectangle runs from left + 1 to left + 2 + text width, one pixel wider than the measured
  // text.
  EXPECT_EQ(rects[0].left, left + 1);
  EXPECT_EQ(rects[0].top, top);
  EXPECT_EQ(rects[0].right, left + 2 + text.cx);
  EXPECT_EQ(rects[0].bottom, top + text.cy);
  // Themed captions go straight onto the shared sheet, so the fourth is moved by one button size,
  // 75 and 23.
  EXPECT_EQ(rects[3].left, 75 + left + 1);  // the disabled quadrant
  EXPECT_EQ(rects[3].top, 23 + top);
}

TEST(KytButton, WithoutAnElementOrThemeTheButtonIsPlainAndUnbindingReleasesTheElement) {
  ControlForm f(true);
  f.Skin();
  auto* button = f.Add<TKytButton>(10, 10, 75, 23);
  button->SetSkinContainer(f.container);
  TKytSkinElement* element = button->SkinElement();
  ASSERT_NE(element, nullptr);
  EXPECT_FALSE(button->Themed());  // an element wins over the theme
  button->SetSkinContainer(nullptr);
  EXPECT_EQ(button->SkinElement(), nullptr);
  // The button was the sole user, so the element leaves the container on unbinding; the pointer
  // read earlier must not be used from here on.
  EXPECT_EQ(f.container->FindSkinElement(u"TKytButton"), nullptr);
  EXPECT_EQ(button->StatePictures(), nullptr);
}

TEST(KytButton, PlainImagesAreComposedOverTheirFacesAndPackedIntoTheSheet) {
  ControlForm f;
  auto* button = f.Add<TKytButton>(10, 10, 75, 23);
  auto images = SolidImages(6, 6, {clRed});
  auto masks = SolidImages(6, 6, {clWhite});
  auto mask = Filled(6, 6, clWhite);
  mask->Canvas()->Brush()->SetColor(clBlack);
  mask->Canvas()->FillRect(Rect(0, 0, 1, 6));  // the first column shows the face
  masks->Replace(0, mask.get(), nullptr);
  button->SetFaceColor(clYellow);
  button->SetActiveFaceColor(clLime);
  button->SetDownFaceColor(clBlue);
  button->SetImageList(images.get());
  button->SetMaskImageList(masks.get());
  button->SetImageIndex(0);
  ASSERT_NE(button->StatePictures(), nullptr);
  const TRect* r = button->StateRects();
  // Plain pictures have the size of the image, not of the button: four 6 × 6 cells make a 12 × 12
  // sheet.
  EXPECT_EQ(r[0], Rect(0, 0, 6, 6));
  EXPECT_EQ(r[1], Rect(6, 0, 12, 6));
  EXPECT_EQ(r[2], Rect(0, 6, 6, 12));
  EXPECT_EQ(r[3], Rect(6, 6, 12, 12));
  TBitmap* sheet = button->StatePictures();
  const TColor faces[3] = {clYellow, clLime, clBlue};
  // Column 0 is masked out and shows the face of the state, column 3 shows the image unchanged.
  // The disabled cell is checked apart from these three because its image is turned grey.
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(At(sheet, r[s].Left, r[s].Top + 2), faces[s]) << s;
    EXPECT_EQ(At(sheet, r[s].Left + 3, r[s].Top + 2), clRed) << s;
  }
  const TColor grey = At(sheet, r[3].Left + 3, r[3].Top + 2);
  EXPECT_EQ(grey, static_cast<TColor>(RGB(76, 76, 76)));  // red through the grey weights
  auto rest = Shot(button);
  EXPECT_EQ(At(rest.get(), button->ImageLeft() + 3, button->ImageTop() + 2), clRed);
  EXPECT_EQ(At(rest.get(), button->ImageLeft(), button->ImageTop() + 2), clYellow);
}

TEST(KytButton, SkinnedCaptionsTakeTheElementColoursPerState) {
  ControlForm f;
  f.Skin(OffsetButtonElement(false));
  auto* button = f.Add<TKytButton>(10, 10, 75, 23);
  button->SetCaption(u"Burn");
  TCanvasRecorder recorder;
  // The recorder has to exist before the container is bound, as binding is what builds the
  // pictures with their captions.
  button->SetSkinContainer(f.container);
  const TKytSkinElement* element = button->SkinElement();
  ASSERT_NE(element, nullptr);
  std::vector<TRecordedCall> texts = recorder.Named("DrawTextW");
  ASSERT_GE(texts.size(), 5u);
  texts.erase(texts.begin(),
              texts.end() - 5);  // the last generation: three states, the disabled one twice
  const TSize size = TextSize(button->Font(), u"Burn");
  // Caption colours sit at the odd indices 1, 3, 5 and 7. The down caption moves by the element's
  // (2, 1). The disabled one is drawn first in colour 8 at (1, 1) and then in 7 at (0, 0) over it,
  // which gives an engraved look.
  const struct {
    int colour, dx, dy;
  } expected[] = {{1, 0, 0}, {3, 0, 0}, {5, 2, 1}, {8, 1, 1}, {7, 0, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(texts[i].TextColor, ColorToRGB(element->GetColor(expected[i].colour))) << i;
    // The places are relative to the state's own picture, not to a quadrant of the sheet as in the
    // themed case: the disabled caption has no + 75.
    EXPECT_EQ(texts[i].Rect.left, button->TextLeft() + expected[i].dx) << i;
    EXPECT_EQ(texts[i].Rect.top, button->TextTop() + expected[i].dy) << i;
    EXPECT_EQ(texts[i].Rect.right - texts[i].Rect.left, size.cx) << i;
    EXPECT_EQ(texts[i].Flags, static_cast<UINT>(DT_SINGLELINE | DT_CENTER)) << i;
  }
}
