// The skinned form frame on an offscreen form: its messages are sent to the hooked WindowProc
// and the frame is read back from the window's picture or the recorded drawing calls.

#include <memory>
#include <string>
#include <vector>

#include "kyt/Kytappperfect.h"
#include "kyt/Zorbthememanager.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytTestSupport.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/Tray.h"
#include "platform/vcl/UxThemeRecorder.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"

using namespace kyttest;

namespace {

constexpr int kBorder = 4;                   // SM_CXFRAME and SM_CYFRAME of a sizeable form
// With the values above this is 4 + 19 - 1 = 22. The caption strip is one row higher, 23 rows,
// because row 22 carries the outline.
constexpr int kCaption = kBorder + 19 - 1;   // capH: by + SM_CYCAPTION - 1
const TColor kText = static_cast<TColor>(RGB(255, 255, 0));
const TColor kHover = static_cast<TColor>(RGB(255, 255, 30));
const TColor kInactive = static_cast<TColor>(RGB(128, 128, 128));
const TColor kFace = static_cast<TColor>(RGB(10, 20, 30));
const TColor kStart = static_cast<TColor>(RGB(200, 0, 0));
const TColor kFinish = static_cast<TColor>(RGB(0, 0, 200));
const TColor kOutline = static_cast<TColor>(RGB(0, 255, 0));

// A form at (100, 100) with a frame; system commands and moves that reach the form's own
// window procedure are logged there instead of acting.
struct Framed {
  // The form owns the frame made in the constructor, which is why the frame is a plain pointer
  // below. A test may delete the frame early; otherwise it goes with the form.
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  std::vector<TMessage> reached;
  std::vector<bool> visibleOnActivation;  // WS_VISIBLE as the form's procedure saw WM_NCACTIVATE
  TKytAppPerfect* frame = nullptr;

  explicit Framed(int width = 300, int height = 200, const String& caption = u"Frame", TFormStyle style = fsNormal) {
    form->SetFormStyle(style);
    form->SetBounds(100, 100, width, height);
    form->SetColor(kFace);
    form->SetCaption(caption);
    // The logging procedure goes in before the frame is created. The frame then hooks on top of
    // it, so the log holds just those messages that the frame let through. Made the other way
    // round, it would also log what the frame swallows.
    TWndMethod own = form->WindowProc;
    // The lambda keeps this, so a Framed has to stay at the address where it was built.
    form->WindowProc = [this, own](TMessage& Message) {
      if (Message.Msg == WM_SYSCOMMAND || Message.Msg == WM_MOVE) reached.push_back(Message);
      if (Message.Msg == WM_NCACTIVATE)
        visibleOnActivation.push_back((GetWindowLong(form->Handle(), GWL_STYLE) & WS_VISIBLE) != 0);
      // Stopping here keeps SC_CLOSE from closing the form and SC_MAXIMIZE from resizing it in the
      // middle of a test. WM_NCACTIVATE is noted above but still passed on.
      if (Message.Msg == WM_SYSCOMMAND || Message.Msg == WM_MOVE) return;
      own(Message);
    };
    frame = new TKytAppPerfect(form.get());
    frame->Font()->SetColor(kText);
    frame->FontInactive()->SetColor(kInactive);
    frame->SetColorCaptionStart(kStart);
    frame->SetColorCaptionFinish(kFinish);
    frame->SetColorBorder(kOutline);
    // The form is not shown here, so the active look has to be asked for by message. Tests of the
    // inactive look call Activate(false) themselves.
    Activate(true);
  }
  void Activate(bool active) { form->Perform(WM_NCACTIVATE, active ? 1 : 0, 0); }
  std::unique_ptr<TBitmap> Grab() {
    // The frame is painted on request, since an offscreen form cannot count on a paint message
    // arriving by itself. A wParam of 1 asks for the whole frame instead of an update region.
    form->Perform(WM_NCPAINT, 1, 0);
    return std::unique_ptr<TBitmap>(GrabControl(form.get()));
  }
  std::vector<WPARAM> Commands() const {
    std::vector<WPARAM> commands;
    for (const TMessage& m : reached)
      if (m.Msg == WM_SYSCOMMAND) commands.push_back(m.WParam);
    return commands;
  }
  // A window-relative point of the frame as a screen point and as a client point.
  LPARAM Screen(int x, int y) const { return PointToLParam(100 + x, 100 + y + 1); }
  // Points in the frame come out negative here: the close button's centre (288, 11) becomes (284,
  // -11). A menu bar is not allowed for, so a form with one needs its height taken off as well.
  LPARAM Client(int x, int y) const { return PointToLParam(x - kBorder, y - kCaption); }
};

// A pixel of a skin picture away from its clFuchsia corner.
TColor PictureColor(TKytSkinElement* element, int index) {
  auto bitmap = Filled(kPictureSize, kPictureSize, clBlack);
  element->GetPicture(static_cast<WORD>(index))
      ->DrawPart(bitmap->Canvas(), false, {0, 0, kPictureSize, kPictureSize}, {0, 0, kPictureSize, kPictureSize});
  // The last pixel, (7, 7), lies outside the 2 × 2 corner. The colour is read from the loaded
  // element and not computed again, so a comparison with it tells which picture was drawn,
  // whatever the loading did to its colours.
  return At(bitmap.get(), kPictureSize - 1, kPictureSize - 1);
}

// The test skin's frame element with data 0 = 2, so the buttons sit 4 pixels from the right.
String FrameSkin() {
  kytskin::SkinSpec skin;
  // 6 is the number this name has in the full test skin, so the colours are the same in both. The
  // sixteen data words of TestElement are replaced by a single one below.
  kytskin::ElementSpec element = TestElement("TKytAppPerfect", 6, false);
  element.data = {2};
  skin.elements.push_back(element);
  return WriteSkinFile(skin);
}

}  // namespace

TEST(AppPerfect, GradientRowsStepFromStartToFinish) {
  // The bitmap is one row higher than the filled rectangle, so that the extra row can be read. Row
  // 5 of 10 is half way: 100, 200, 250 become 50, 100, 125.
  auto bitmap = Filled(4, 11, clWhite);
  GradientFillRect(bitmap->Canvas()->Handle(), {0, 0, 4, 10}, static_cast<TColor>(RGB(0, 0, 0)),
                   static_cast<TColor>(RGB(100, 200, 250)));
  EXPECT_EQ(At(bitmap.get(), 0, 0), static_cast<TColor>(RGB(0, 0, 0)));
  EXPECT_EQ(At(bitmap.get(), 3, 5), static_cast<TColor>(RGB(50, 100, 125)));
  EXPECT_EQ(At(bitmap.get(), 2, 10), static_cast<TColor>(RGB(100, 200, 250)));  // n rows and one more
}

TEST(AppPerfect, ConstructionHooksTheFormAndEmptiesItsBorderIcons) {
  Framed f;
  EXPECT_TRUE(f.form->BorderIcons().Empty());
  EXPECT_EQ(f.frame->IconToolTip(), u"Frame");
  EXPECT_TRUE(f.frame->GetCloseBtn());
  EXPECT_FALSE(f.frame->GetMaximizeBtn());
  // WM_MOVE raises OnFormMove every time and never reaches the form.
  int moves = 0;
  // The handler counts calls, and the two identical moves below must count as two: the event does
  // not depend on the position having changed.
  f.frame->OnFormMove = [&](TObject* sender) {
    EXPECT_EQ(sender, f.frame);
    ++moves;
  };
  f.form->Perform(WM_MOVE, 0, 0);
  f.form->Perform(WM_MOVE, 0, 0);
  EXPECT_EQ(moves, 2);
  for (const TMessage& m : f.reached) EXPECT_NE(m.Msg, WM_MOVE);
  // Freed, the frame gives the form its window procedure back.
  delete f.frame;
  f.reached.clear();
  f.form->Perform(WM_MOVE, 0, 0);
  EXPECT_EQ(f.reached.size(), 1u);
}

TEST(AppPerfect, FlatLookPaintsGradientBordersAndOutline) {
  for (TKytAppPerfectStyle style : {asRect, asRoundRect}) {
    Framed f;
    f.frame->SetStyle(style);
    auto picture = f.Grab();
    // Over the 23 caption rows one step is 200 / 23, about 8.7, so row 1 has red 191 and blue 8.
    // Column 40 is used because it is clear of the centred text and of the buttons at the right.
    TBitmap* p = picture.get();
    // Row 0 is the outline; row 1 the gradient's second row.
    EXPECT_EQ(At(p, 40, 1), static_cast<TColor>(RGB(191, 0, 8))) << style;
    EXPECT_EQ(At(p, 40, 0), kOutline);
    EXPECT_EQ(At(p, 40, kCaption), kOutline);
    EXPECT_EQ(At(p, 0, 100), kOutline);
    EXPECT_EQ(At(p, 299, 100), kOutline);
    EXPECT_EQ(At(p, 150, 199), kOutline);
    // Columns 2 and 297 and row 197 lie inside the four-pixel border, between the outline and the
    // client area, where the form's own colour shows.
    EXPECT_EQ(At(p, 2, 100), kFace);
    EXPECT_EQ(At(p, 297, 100), kFace);
    EXPECT_EQ(At(p, 150, 197), kFace);
  }
}

TEST(AppPerfect, FlatButtonsSitFifteenPixelsApartWithTheirGlyphs) {
  Framed f;
  f.frame->SetMaximizeBtn(true);
  f.frame->SetMinimizeBtn(true);
  auto picture = f.Grab();
  // This is 5, from (22 + 1 - 12) / 2 rounded down. The close button is then {282, 5, 295, 17},
  // the maximise button {267, 5, 280, 17} and the minimise button {252, 5, 265, 17}: 13 wide, 12
  // high, two pixels apart.
  const int top = (kCaption + 1 - 12) / 2;
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(f.frame->Button(slot)->Rect, (TRect{295 - 15 * slot - 13, top, 295 - 15 * slot, top + 12})) << slot;
  }
  // The glyphs are measured from the button centres at x = 288, 273 and 258, with y = 11.
  const int cy = top + 6;
  EXPECT_EQ(At(picture.get(), 288, cy), kText);          // the close cross meets in the middle
  EXPECT_EQ(At(picture.get(), 273, cy - 3), kText);      // maximise: top edge
  EXPECT_EQ(At(picture.get(), 258, cy + 4), kText);      // minimise: bar
  // Three pixels beside the centre on the middle row the arms of the cross have already parted, so
  // the background shows. This tells a cross from a filled block.
  EXPECT_NE(At(picture.get(), 291, cy), kText);
  // Hover, disabled and inactive colours; a pressed glyph moves one pixel down and right.
  f.frame->Button(0)->Hover = true;
  EXPECT_EQ(At(f.Grab().get(), 288, cy), kHover);
  f.frame->Button(0)->Pressed = true;
  picture = f.Grab();
  EXPECT_EQ(At(picture.get(), 289, cy + 1), kHover);
  // The minimise button is on, so its maximise partner stays in place as a disabled button. It is
  // drawn in the inactive colour and its Rect is emptied, which leaves no area for the mouse to
  // hit.
  f.frame->SetMaximizeBtn(false);
  picture = f.Grab();
  EXPECT_EQ(At(picture.get(), 273, cy - 3), kInactive);
  EXPECT_TRUE(f.frame->Button(1)->Rect.IsEmpty());
  f.Activate(false);
  picture = f.Grab();
  EXPECT_EQ(At(picture.get(), 258, cy + 4), kInactive);
}

TEST(AppPerfect, CaptionTextIsCentredOrKeepsSeventyPixelsFreeOnTheRight) {
  struct Case {
    int width;
    const char16_t* caption;
    bool active;
    bool showIcon;
    TRect rect;
    bool centred;
  } cases[] = {
      {300, u"Frame", true, false, {0, 0, 300, kCaption + 1}, true},
      {300, u"Frame", false, false, {0, 0, 300, kCaption + 1}, true},
      {150, u"A caption far wider than ten pixels", true, false, {kBorder + 2, 0, 80, kCaption + 1}, false},
      // Room for the icon (drawn only when the form has one) and 70 pixels on the right.
      {300, u"Frame", true, true, {kBorder + 16, 0, 230, kCaption + 1}, false},
  };
  // The text starts at 6 (border 4 + 2) without an icon and at 20 (border 4 + 16) with one. On the
  // right 150 - 70 gives 80 and 300 - 70 gives 230. Centred text gets the whole strip instead.
  for (const Case& c : cases) {
    Framed f(c.width, 200, c.caption);
    f.frame->SetShowIcon(c.showIcon);
    f.Activate(c.active);
    // The recorder starts after the set-up and the activation, so painting done by those is not
    // counted among the calls of this one WM_NCPAINT.
    TCanvasRecorder recorder;
    f.form->Perform(WM_NCPAINT, 1, 0);
    std::vector<TRecordedCall> texts;
    // Other text can be drawn in the same paint, so the calls are picked by their string. Exactly
    // one must be left, or a caption drawn twice would go unnoticed.
    for (const TRecordedCall& call : recorder.Named("DrawTextW"))
      if (call.Text == c.caption) texts.push_back(call);
    ASSERT_EQ(texts.size(), 1u) << c.width;
    const RECT& r = texts[0].Rect;
    EXPECT_EQ((TRect{r.left, r.top, r.right, r.bottom}), c.rect) << c.width;
    EXPECT_EQ(texts[0].Flags, DT_WORD_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | (c.centred ? DT_CENTER : 0));
    EXPECT_EQ(static_cast<TColor>(texts[0].TextColor), c.active ? kText : kInactive);
    EXPECT_EQ(texts[0].BkMode, TRANSPARENT);
  }
}

TEST(AppPerfect, SkinnedLookStretchesPicturesZeroToSevenOrEightToFifteen) {
  Framed f;
  auto* container = new TKytSkinContainer(f.form.get());
  // The file holds one element, named for the frame, so the frame can bind to it as soon as it
  // gets the container.
  container->SetPath(FrameSkin());
  f.frame->SetStyle(asRect3D);  // an element wins over the system look
  f.frame->SetSkinContainer(container);
  TKytSkinElement* element = f.frame->Element();
  ASSERT_NE(element, nullptr);
  // Taking a skin replaces the two font colours that Framed had set: font 0 goes to the active
  // caption and font 1 to the inactive one.
  EXPECT_EQ(f.frame->Font()->Color(), element->GetFont(0)->Color());
  EXPECT_EQ(f.frame->FontInactive()->Color(), element->GetFont(1)->Color());
  // Each point falls on one piece of the frame, numbered as for the active look. Inactive pieces
  // lie eight further on, so the point (297, 20) must show picture 2 and then picture 10.
  struct Spot {
    int x, y, picture;
  } spots[] = {{5, 20, 0}, {120, 20, 1}, {297, 20, 2}, {3, 199, 3}, {298, 199, 4}, {3, 150, 5}, {298, 150, 6}, {200, 198, 7}};
  // The inactive pass comes last on purpose: the form is still inactive when the close button is
  // checked below, hence picture 19 there.
  for (bool active : {true, false}) {
    f.Activate(active);
    auto picture = f.Grab();
    for (const Spot& s : spots)
      EXPECT_EQ(At(picture.get(), s.x, s.y), PictureColor(element, s.picture + (active ? 0 : 8)))
          << active << " picture " << s.picture;
  }
  // The close button: picture 16 (or 19 while inactive) four pixels from the right.
  EXPECT_EQ(f.frame->Button(0)->Rect, (TRect{288, 7, 296, 15}));
  // The point lies 5 pixels into the 8 × 8 picture on both axes, clear of its corner. The picture
  // is centred in the strip: (23 - 8) / 2 gives top 7.
  EXPECT_EQ(At(f.Grab().get(), 293, 12), PictureColor(element, 19));
  // Skinned, the window region is the window's rectangle.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(f.form->Handle(), region), SIMPLEREGION);
  DeleteObject(region);
  f.frame->SetSkinContainer(nullptr);
}

TEST(AppPerfect, SkinnedButtonsChooseTheirPicture) {
  Framed f;
  auto* container = new TKytSkinContainer(f.form.get());
  container->SetPath(FrameSkin());
  f.frame->SetSkinContainer(container);
  TKytSkinElement* element = f.frame->Element();
  // Each kind of button has four pictures in a row: normal, hover, pressed, and disabled or
  // inactive. They begin at 16 for close, 20 for maximise, 24 for restore, 28 for minimise, 32 for
  // tray and 36 for change skin. A maximised maximise button under the mouse is thus 24 + 1 = 25,
  // and a pressed minimise button of a minimised form 24 + 2 = 26. Disabled wins over pressed, as
  // the first row with 19 shows.
  struct Case {
    TKytWindowButtonType type;
    bool enabled, active, hover, pressed, maximized, minimized;
    int picture;
  } cases[] = {
      {wbClose, true, true, false, false, false, false, 16},    {wbClose, true, true, true, false, false, false, 17},
      {wbClose, true, true, true, true, false, false, 18},      {wbClose, false, true, true, true, false, false, 19},
      {wbClose, true, false, false, false, false, false, 19},   {wbMaximize, true, true, false, false, false, false, 20},
      {wbMaximize, true, true, true, false, true, false, 25},   {wbMinimize, true, true, false, true, false, true, 26},
      {wbMinimize, true, true, false, false, false, false, 28}, {wbMinToTray, true, true, true, false, false, false, 33},
      {wbChangeSkin, true, false, false, false, false, false, 39},
  };
  const TRect caption{0, 0, 300, kCaption + 1};
  for (const Case& c : cases) {
    auto bitmap = Filled(300, kCaption + 1, clBlack);
    TKytAppPerfectButton button(asRect, c.type);
    button.Enabled = c.enabled, button.Hover = c.hover, button.Pressed = c.pressed;
    button.Maximized = c.maximized, button.Minimized = c.minimized;
    // The tray button shares position 1 with maximise, as the two take the same slot in a frame.
    const int position = c.type == wbClose ? 0 : c.type == wbChangeSkin ? 3 : c.type == wbMinimize ? 2 : 1;
    // The rectangle is worked out before drawing because a disabled button has an empty Rect
    // afterwards, and the picture still has to be looked up at its place.
    const TRect rect = button.ButtonRect(f.form->Handle(), caption, position, element);
    button.Draw(f.form.get(), bitmap->Canvas()->Handle(), caption, c.active, nullptr, element);
    EXPECT_EQ(At(bitmap.get(), rect.Left + 5, rect.Top + 5), PictureColor(element, c.picture)) << c.picture;
    EXPECT_EQ(button.Rect, c.enabled ? rect : TRect()) << c.picture;
  }
  f.frame->SetSkinContainer(nullptr);
}

TEST(AppPerfect, SystemLookButtonsAreThemedOrClassic) {
  // State 1 is normal, 2 hover, 3 pressed and 4 disabled. The classic look has no hover, so the
  // second row has the flags of the first. Disabled wins over pressed: the fourth row is pressed
  // too, yet gives state 4 and DFCS_INACTIVE without DFCS_PUSHED. A maximised or minimised form
  // turns the button concerned into a restore button, part 21.
  struct Case {
    TKytWindowButtonType type;
    bool enabled, hover, pressed, maximized, minimized;
    int part, state;
    UINT frameType, frameState;
  } cases[] = {
      {wbClose, true, false, false, false, false, 18, 1, DFC_CAPTION, DFCS_CAPTIONCLOSE},
      {wbClose, true, true, false, false, false, 18, 2, DFC_CAPTION, DFCS_CAPTIONCLOSE},
      {wbClose, true, true, true, false, false, 18, 3, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_PUSHED},
      {wbMaximize, false, false, true, false, false, 17, 4, DFC_CAPTION, DFCS_CAPTIONMAX | DFCS_INACTIVE},
      {wbMaximize, true, false, false, true, false, 21, 1, DFC_CAPTION, DFCS_CAPTIONRESTORE},
      {wbMinimize, true, false, false, false, false, 15, 1, DFC_CAPTION, DFCS_CAPTIONMIN},
      {wbMinimize, true, false, false, false, true, 21, 1, DFC_CAPTION, DFCS_CAPTIONRESTORE},
      {wbMinToTray, true, false, true, false, false, 1, 3, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED},
      {wbChangeSkin, false, false, false, false, false, 1, 4, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_INACTIVE},
  };
  // The recorder is created before the theme manager, so that it is already in place when themes
  // are opened, and being declared first it is destroyed last.
  UxThemeRecorder uxtheme;
  Framed f;
  auto* manager = new TZorbThemeManager(f.form.get());
  f.frame->SetThemeManager(manager);
  const TRect caption{0, 0, 300, kCaption + 1};
  for (const Case& c : cases) {
    for (bool themed : {true, false}) {
      auto bitmap = Filled(300, kCaption + 1, clBlack);
      TKytAppPerfectButton button(asRect3D, c.type);
      button.Enabled = c.enabled, button.Hover = c.hover, button.Pressed = c.pressed;
      button.Maximized = c.maximized, button.Minimized = c.minimized;
      // Old calls are dropped for each button, so the count of one below belongs to this Draw
      // alone.
      uxtheme.ClearCalls();
      TCanvasRecorder recorder;
      // The form's activity is not looked at.
      button.Draw(f.form.get(), bitmap->Canvas()->Handle(), caption, false, themed ? manager : nullptr, nullptr);
      if (themed) {
        ASSERT_EQ(uxtheme.Count("DrawThemeBackground"), 1) << c.part;
        const UxThemeCall& call = uxtheme.Calls().back();
        EXPECT_EQ(call.part, c.part);
        EXPECT_EQ(call.state, c.state);
      } else {
        const auto calls = recorder.Named("DrawFrameControl");
        ASSERT_EQ(calls.size(), 1u) << c.part;
        EXPECT_EQ(static_cast<UINT>(calls[0].Args[0]), c.frameType);
        EXPECT_EQ(calls[0].Flags, c.frameState);
      }
      // The change-skin button has a push button as its background, so its glyph is drawn as text
      // on top. This holds for the themed and the classic look alike.
      EXPECT_EQ(recorder.Named("DrawTextW").size(), c.type == wbChangeSkin ? 1u : 0u);
      EXPECT_EQ(button.Rect.IsEmpty(), !c.enabled);
    }
  }
}

TEST(AppPerfect, ACaptionButtonClicksOnlyWhenReleasedOnIt) {
  const int x = 288, y = 11;  // the close button's centre, window-relative
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> moves;  // window-relative points while held
    bool clicked;
  } cases[] = {
      {"released on it", {}, true},
      {"dragged off", {{100, 60}}, false},
      {"dragged off and back", {{100, 60}, {x, y}}, true},
  };
  for (const Case& c : cases) {
    Framed f;
    f.form->Perform(WM_NCHITTEST, 0, f.Screen(x, y));
    EXPECT_EQ(f.form->Perform(WM_NCHITTEST, 0, f.Screen(x, y)), HTBORDER) << c.what;
    EXPECT_TRUE(f.frame->Button(0)->Hover);
    // Pressing captures the mouse. From here on the moves and the release arrive as client
    // messages in client coordinates, while the hit test and the press used screen points.
    f.form->Perform(WM_NCLBUTTONDOWN, HTBORDER, f.Screen(x, y));
    EXPECT_TRUE(f.frame->Button(0)->Pressed);
    TPoint last{x, y};
    for (auto [mx, my] : c.moves) {
      f.form->Perform(WM_MOUSEMOVE, 0, f.Client(mx, my));
      // Pressed follows the pointer while the button is held: cleared when dragged off to (100,
      // 60), set again on the way back.
      EXPECT_EQ(f.frame->Button(0)->Pressed, mx == x && my == y) << c.what;
      last = {mx, my};
    }
    // The release is sent at the last point of the drag, since it is this point that decides
    // whether the click counts.
    f.form->Perform(WM_LBUTTONUP, 0, f.Client(last.X, last.Y));
    EXPECT_FALSE(f.frame->Button(0)->Pressed);
    EXPECT_EQ(f.Commands(), c.clicked ? std::vector<WPARAM>{SC_CLOSE} : std::vector<WPARAM>{}) << c.what;
    // Not captured any more: moves and releases go on to the form.
    f.form->Perform(WM_NCMOUSELEAVE, 0, 0);
    EXPECT_FALSE(f.frame->Button(0)->Hover);
  }
}

TEST(AppPerfect, ButtonsSendTheirCommands) {
  struct Case {
    std::function<void(TKytAppPerfect*)> setup;
    int slot;
    std::vector<WPARAM> commands;
    bool changeSkin;
    bool toTray;
  } cases[] = {
      {[](TKytAppPerfect* a) { a->SetMaximizeBtn(true); }, 1, {SC_MAXIMIZE}, false, false},
      {[](TKytAppPerfect* a) {
         a->SetMaximizeBtn(true);
         a->Button(1)->Maximized = true;
       },
       1, {SC_RESTORE}, false, false},
      {[](TKytAppPerfect* a) { a->SetMinimizeBtn(true); }, 2, {SC_MINIMIZE}, false, false},
      {[](TKytAppPerfect* a) { a->SetChangeSkinBtn(true); }, 3, {}, true, false},
      {[](TKytAppPerfect* a) { a->SetMinToTrayBtn(true); }, 1, {}, false, true},
  };
  // Recording is a switch outside the test's own objects, so it is turned off again at the end, or
  // it would stay on for later tests.
  RecordTray(true);
  for (const Case& c : cases) {
    Framed f;
    c.setup(f.frame);
    int changeSkin = 0;
    f.frame->OnChangeSkinClick = [&](TObject*) { ++changeSkin; };
    // Drops whatever the set-up or the previous round left behind, so the count below is for the
    // click alone.
    TakeTrayCalls();
    // Click is called directly, which leaves out hit testing and capture. The mouse path has its
    // own test above.
    f.frame->Button(c.slot)->Click(f.form.get());
    EXPECT_EQ(f.Commands(), c.commands) << c.slot;
    EXPECT_EQ(changeSkin, c.changeSkin ? 1 : 0);
    // Going to the tray takes two calls: the icon is added and then modified.
    EXPECT_EQ(TakeTrayCalls().size(), c.toTray ? 2u : 0u);
  }
  // Destroying the last round's form can leave another tray call recorded, so the list is emptied
  // before recording stops.
  TakeTrayCalls();
  RecordTray(false);
}

TEST(AppPerfect, DoubleClickOnTheCaptionMaximisesOnlyWithAnEnabledMaximiseButton) {
  // What counts is the button in slot 1. It sends its command when it is an enabled maximise
  // button, and SC_RESTORE instead of SC_MAXIMIZE once it is marked maximised. A tray button in
  // the same slot does nothing here.
  struct Case {
    std::function<void(TKytAppPerfect*)> setup;
    std::vector<WPARAM> commands;
  } cases[] = {
      {[](TKytAppPerfect*) {}, {}},
      {[](TKytAppPerfect* a) { a->SetMaximizeBtn(true); }, {SC_MAXIMIZE}},
      {[](TKytAppPerfect* a) { a->SetMinimizeBtn(true); }, {}},  // the maximise partner is disabled
      {[](TKytAppPerfect* a) {
         a->SetMaximizeBtn(true);
         a->Button(1)->Maximized = true;
       },
       {SC_RESTORE}},
      {[](TKytAppPerfect* a) { a->SetMinToTrayBtn(true); }, {}},
  };
  for (const Case& c : cases) {
    Framed f;
    c.setup(f.frame);
    EXPECT_EQ(f.form->Perform(WM_NCLBUTTONDBLCLK, HTCAPTION, f.Screen(100, 10)), 0);
    // The hit code still says caption but the point is at row 150, so the frame has to check the
    // point itself. The expected list has at most one command, which a second one from here would
    // break.
    f.form->Perform(WM_NCLBUTTONDBLCLK, HTCAPTION, f.Screen(100, 150));  // below the caption
    EXPECT_EQ(f.Commands(), c.commands);
  }
}

TEST(AppPerfect, KeyboardMenuIsSwallowedAndAMaximisedFormCannotBeMovedOrSized) {
  // SC_KEYMENU is dropped whether maximised or not, but only on an exact match: SC_KEYMENU + 0x61
  // gets through. The commands starting with 0xF0 in the table are dropped only while the window
  // is maximised; SC_CLOSE passes even then.
  struct Case {
    WPARAM command;
    bool maximized;
    bool passed;
  } cases[] = {
      {SC_KEYMENU, false, false}, {SC_KEYMENU, true, false}, {0xF012, false, true}, {0xF012, true, false},
      {0xF001, true, false},      {0xF008, false, true},     {SC_CLOSE, true, true}, {SC_KEYMENU + 0x61, false, true},
  };
  for (const Case& c : cases) {
    Framed f;
    HWND window = f.form->Handle();
    // Setting the style bit marks the window as maximised without resizing it or sending WM_SIZE,
    // so the frame's answer can depend only on the window's style.
    if (c.maximized) SetWindowLong(window, GWL_STYLE, GetWindowLong(window, GWL_STYLE) | static_cast<LONG>(WS_MAXIMIZE));
    f.form->Perform(WM_SYSCOMMAND, c.command, 0);
    EXPECT_EQ(f.Commands().size(), c.passed ? 1u : 0u) << std::hex << c.command << " " << c.maximized;
  }
}

// The close button comes first: the other buttons can be added only while it is there, and it
// cannot be removed while another one is. The first sequence below tries both, and a refused call
// leaves the slots as they were.
TEST(AppPerfect, ButtonSettersKeepMinimiseAndMaximiseInPairs) {
  // Each slot 0-3: '.' empty, a letter for the type (upper case enabled, lower case disabled).
  auto slots = [](TKytAppPerfect* a) {
    std::string text;
    for (int slot = 0; slot < 4; ++slot) {
      TKytAppPerfectButton* b = a->Button(slot);
      // The letter is picked by the number of the button type, so the string has to follow the
      // order of that enumeration. An empty slot is handled before its type is read.
      const char letter = !b ? '.' : "cxn...ts"[b->ButtonType];
      text += b && b->Enabled ? static_cast<char>(std::toupper(letter)) : letter;
    }
    return text;
  };
  using Step = std::pair<std::function<void(TKytAppPerfect*)>, const char*>;
  // Minimise and maximise come together: turning one on adds the other disabled ("CxN."), and
  // turning off the last enabled one removes both ("C..."). The tray button takes slot 1 from
  // maximise and drops a disabled minimise button, so "CXn." becomes "CT..". Beside an enabled
  // minimise button it gives "CTN.", and turning it off brings the disabled maximise button back.
  // Turning maximise on replaces the tray button in the same way.
  const std::vector<std::vector<Step>> sequences = {
      {{[](TKytAppPerfect* a) { a->SetMinimizeBtn(true); }, "CxN."},
       {[](TKytAppPerfect* a) { a->SetMaximizeBtn(true); }, "CXN."},
       {[](TKytAppPerfect* a) { a->SetMaximizeBtn(false); }, "CxN."},
       {[](TKytAppPerfect* a) { a->SetCloseBtn(false); }, "CxN."},
       {[](TKytAppPerfect* a) { a->SetMinimizeBtn(false); }, "C..."},
       {[](TKytAppPerfect* a) { a->SetCloseBtn(false); }, "...."},
       {[](TKytAppPerfect* a) { a->SetMaximizeBtn(true); }, "...."},
       {[](TKytAppPerfect* a) { a->SetMinimizeBtn(true); }, "...."},
       {[](TKytAppPerfect* a) { a->SetMinToTrayBtn(true); }, "...."},
       {[](TKytAppPerfect* a) { a->SetChangeSkinBtn(true); }, "...."}},
      {{[](TKytAppPerfect* a) { a->SetMaximizeBtn(true); }, "CXn."},
       {[](TKytAppPerfect* a) { a->SetMinimizeBtn(false); }, "CXn."},
       {[](TKytAppPerfect* a) { a->SetMinToTrayBtn(true); }, "CT.."},
       {[](TKytAppPerfect* a) { a->SetMinToTrayBtn(true); }, "CT.."},
       {[](TKytAppPerfect* a) { a->SetMinToTrayBtn(false); }, "C..."},
       {[](TKytAppPerfect* a) { a->SetChangeSkinBtn(true); }, "C..S"},
       {[](TKytAppPerfect* a) { a->SetChangeSkinBtn(false); }, "C..."}},
      {{[](TKytAppPerfect* a) { a->SetMinimizeBtn(true); }, "CxN."},
       {[](TKytAppPerfect* a) { a->SetMinToTrayBtn(true); }, "CTN."},
       {[](TKytAppPerfect* a) { a->SetMinToTrayBtn(false); }, "CxN."},
       {[](TKytAppPerfect* a) { a->SetMinToTrayBtn(true); }, "CTN."},
       {[](TKytAppPerfect* a) { a->SetMinimizeBtn(false); }, "CT.."},
       {[](TKytAppPerfect* a) { a->SetMaximizeBtn(true); }, "CXn."}},
  };
  for (const auto& sequence : sequences) {
    // A sequence starts on a fresh form, but its steps build on each other, so an expected string
    // is valid only at its place in the list.
    Framed f;
    for (const auto& [act, expected] : sequence) {
      act(f.frame);
      EXPECT_EQ(slots(f.frame), expected);
    }
  }
}

TEST(AppPerfect, SizeChangesMarkTheButtonsAndMaximisingFillsTheWorkArea) {
  Framed f;
  f.frame->SetMaximizeBtn(true);
  int resized = 0;
  f.frame->OnFormResize = [&](TObject*) { ++resized; };
  const TRect work = Screen->WorkAreaRect();
  f.form->Perform(WM_SIZE, SIZE_MAXIMIZED, 0);
  // The bounds exceed the work area by the four-pixel border on each side. The frame's borders
  // then lie outside it and the client area fills its width.
  EXPECT_EQ(f.form->BoundsRect(),
            (TRect{work.Left - kBorder, work.Top - kBorder, work.Right + kBorder, work.Bottom + kBorder}));
  EXPECT_TRUE(f.frame->Button(1)->Maximized);
  // At least one call is asked for and not exactly one, because the change of bounds may bring a
  // further size message.
  EXPECT_GE(resized, 1);
  f.form->Perform(WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_FALSE(f.frame->Button(1)->Maximized);
  // Slot 2 holds the disabled partner of the maximise button. It is marked as well, so its glyph
  // is right whether or not it can be clicked.
  EXPECT_TRUE(f.frame->Button(2)->Minimized);
  f.form->Perform(WM_SIZE, SIZE_RESTORED, 0);
  EXPECT_FALSE(f.frame->Button(2)->Minimized);
}

TEST(AppPerfect, TheWindowRegionFollowsTheStyle) {
  struct Case {
    TKytAppPerfectStyle style;
    // GetWindowRgn gives RGN_ERROR for a window that has no region, which is what the system look
    // must leave behind. The flat styles set one.
    int kind;
  } cases[] = {{asRect, SIMPLEREGION}, {asRoundRect, SIMPLEREGION}, {asRect3D, RGN_ERROR}};
  for (const Case& c : cases) {
    Framed f(120, 80);
    f.frame->SetStyle(c.style);
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first and
    // deleted by the test afterwards.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(f.form->Handle(), region), c.kind) << c.style;
    if (c.kind == SIMPLEREGION) {
      RECT box{};
      // The region's bounding box is compared, so for either flat style the region has to reach
      // the four edges of the 120 × 80 window.
      GetRgnBox(region, &box);
      EXPECT_EQ((TRect{box.left, box.top, box.right, box.bottom}), (TRect{0, 0, 120, 80}));
    }
    DeleteObject(region);
  }
}

TEST(AppPerfect, TrayModeHidesTheFormAndAClickBringsItBack) {
  RecordTray(true);
  TakeTrayCalls();
  // Held by pointer so that the form can be destroyed in the middle of the test, while the tray
  // calls are still being recorded.
  auto form = std::make_unique<Framed>();
  TForm* shown = form->form.get();
  shown->Show();
  const String longTip(200, u'x');
  form->frame->SetToolTip(longTip);  // no icon yet: NIM_MODIFY fails
  // Drops the failed modify, so that the two calls counted below come from going to the tray.
  TakeTrayCalls();
  HWND window = shown->Handle();
  shown->Perform(MSG_PLACETOTRAY, 0, 0);
  auto calls = TakeTrayCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].message, NIM_ADD);
  EXPECT_EQ(calls[1].message, NIM_MODIFY);
  for (const TrayCall& call : calls) {
    EXPECT_EQ(call.hWnd, window);
    EXPECT_EQ(call.uID, kTrayIconID);
    // 7 is NIF_MESSAGE, NIF_ICON and NIF_TIP together (1 + 2 + 4): callback message, icon and tip
    // are all marked as valid.
    EXPECT_EQ(call.uFlags, 7u);
    EXPECT_EQ(call.uCallbackMessage, MSG_TRAYNOTIFY);
  }
  EXPECT_EQ(calls[0].tip, "");
  // The add carries no tip and the modify that follows brings it. 200 characters are cut to 127,
  // which leaves room for the closing zero in a field of 128.
  EXPECT_EQ(calls[1].tip, std::string(127, 'x'));
  EXPECT_FALSE(IsWindowVisible(window));
  // A left click restores.
  ASSERT_TRUE(ClickTrayIcon(window, kTrayIconID, WM_LBUTTONUP));
  // The click reaches the form as a message, so the queue has to be run before the result can be
  // checked.
  Application->ProcessMessages();
  EXPECT_TRUE(IsWindowVisible(window));
  calls = TakeTrayCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].message, NIM_DELETE);
  // A right click pops the menu at the cursor, or restores without one.
  TPopupMenu menu(nullptr);
  menu.Items()->Add(new TMenuItem(&menu));
  menu.Items()->Items(0)->SetCaption(u"Restore");
  int opened = 0;
  SetMenuOpenedHandler([&](HMENU) { ++opened; });
  // The round with a menu comes first and leaves the form hidden with its icon in place. The
  // second round has no menu and must not open one, so the counter stays at 1 in both.
  for (bool withMenu : {true, false}) {
    form->frame->SetPopupMenu(withMenu ? &menu : nullptr);
    shown->Perform(MSG_PLACETOTRAY, 0, 0);
    TakeTrayCalls();
    ASSERT_TRUE(ClickTrayIcon(window, kTrayIconID, WM_RBUTTONUP));
    Application->ProcessMessages();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(IsWindowVisible(window), !withMenu);
    // Without a menu the form is restored: the icon goes.
    EXPECT_EQ(TakeTrayCalls().size(), withMenu ? 0u : 1u);
    if (withMenu) {
      EXPECT_EQ(menu.PopupComponent(), shown);
    }
  }
  // The handler refers to a local variable of this test, so it must be taken out before the test
  // returns.
  SetMenuOpenedHandler(nullptr);
  // The form's window going away takes the icon with it.
  shown->Perform(MSG_PLACETOTRAY, 0, 0);
  TakeTrayCalls();
  form.reset();
  calls = TakeTrayCalls();
  ASSERT_FALSE(calls.empty());
  // Only the last call is looked at, as others may come before it while the window goes away. Its
  // result must be true, which shows that there was still an icon to delete.
  EXPECT_EQ(calls.back().message, NIM_DELETE);
  EXPECT_TRUE(calls.back().result);
  RecordTray(false);
}

TEST(AppPerfect, AFreedMenuContainerOrThemeManagerIsForgotten) {
  UxThemeRecorder uxtheme;
  Framed f;
  // The menu and the container have no owner, because the test deletes them itself. The manager
  // belongs to the form but is deleted early too, and must then be forgotten in the same way.
  auto* menu = new TPopupMenu(nullptr);
  auto* manager = new TZorbThemeManager(f.form.get());
  auto* container = new TKytSkinContainer(nullptr);
  container->SetPath(FrameSkin());
  // The manager is given to the container and not to the frame. The frame takes it over along with
  // the container, which is what the checks below rely on.
  container->SetThemeManager(manager);
  f.frame->SetPopupMenu(menu);
  f.frame->SetSkinContainer(container);
  EXPECT_EQ(f.frame->ThemeManager(), manager);
  EXPECT_TRUE(manager->IsComponentThemaOpen(u"window"));
  delete menu;
  EXPECT_EQ(f.frame->PopupMenu(), nullptr);
  delete container;
  EXPECT_EQ(f.frame->SkinContainer(), nullptr);
  EXPECT_EQ(f.frame->Element(), nullptr);
  EXPECT_EQ(f.frame->ThemeManager(), nullptr);  // dropped with the container
  // This time the manager is set on the frame directly, so the frame itself has to notice that it
  // is freed, with no container in between.
  f.frame->SetThemeManager(manager);
  delete manager;
  EXPECT_EQ(f.frame->ThemeManager(), nullptr);
}

TEST(AppPerfect, ActivationHidesTheCaptionFromTheDefaultPaintingAndSwitchesTheLook) {
  Framed f;
  f.form->Show();
  HWND window = f.form->Handle();
  // Building the fixture and showing the form have already logged activations. They are dropped so
  // that two entries remain, one for each round.
  f.visibleOnActivation.clear();
  for (bool active : {false, true}) {
    f.Activate(active);
    EXPECT_EQ(f.frame->IsActive(), active);
    // The style bit is off only while the form's own procedure handles the message. Were it not
    // put back, the window would count as hidden afterwards.
    EXPECT_TRUE(GetWindowLong(window, GWL_STYLE) & WS_VISIBLE);
  }
  // With WS_VISIBLE off, the default handling does not paint its own caption over the skinned one.
  EXPECT_EQ(f.visibleOnActivation, (std::vector<bool>{false, false}));
}

TEST(AppPerfect, SystemLookDrawsClassicButtonsOverTheSystemCaption) {
  Framed f;
  f.frame->SetStyle(asRect3D);
  TCanvasRecorder recorder;
  f.form->Perform(WM_NCPAINT, 1, 0);
  std::vector<TRecordedCall> caption;
  // Buttons of kind DFC_BUTTON are recorded under the same call name, so the caption buttons are
  // sorted out by their type.
  for (const TRecordedCall& call : recorder.Named("DrawFrameControl"))
    if (static_cast<UINT>(call.Args[0]) == DFC_CAPTION) caption.push_back(call);
  ASSERT_EQ(caption.size(), 1u);
  // 0.9 and 0.83 of the 18-pixel caption button size, bx + 2 from the right, centred below by.
  const RECT& r = caption[0].Rect;
  // 18 × 0.9 is 16.2 and 18 × 0.83 is 14.94, cut to 16 × 14. The right edge is 300 - 6 = 294, and
  // the top is 4 + (22 - 4 - 14) / 2 = 6.
  EXPECT_EQ((TRect{r.left, r.top, r.right, r.bottom}), (TRect{278, 6, 294, 20}));
  EXPECT_EQ(caption[0].Flags, DFCS_CAPTIONCLOSE);
  EXPECT_TRUE(recorder.Named("BitBlt").empty());  // no composed strip
}

TEST(AppPerfect, PostfixAndRefreshRebindTheElement) {
  Framed f;
  auto* container = new TKytSkinContainer(f.form.get());
  // The full test skin is used here because it has the masked variant, which the skin with a
  // single element lacks.
  container->SetPath(WriteSkinFile(TestSkinBytes()));
  f.frame->SetSkinContainer(container);
  ASSERT_NE(f.frame->Element(), nullptr);
  // A postfix without a matching element falls back to the plain name, so the frame keeps a look.
  // The font colours are taken anew at each change.
  const struct Step {
    const char16_t* postfix;
    const char16_t* element;
  } steps[] = {{u"Masked", u"TKytAppPerfectMasked"}, {u"Gone", u"TKytAppPerfect"}, {u"", u"TKytAppPerfect"}};
  for (const Step& s : steps) {
    f.frame->SetSkinPostfix(s.postfix);
    ASSERT_NE(f.frame->Element(), nullptr);
    EXPECT_EQ(f.frame->Element()->Name, s.element);
    EXPECT_EQ(f.frame->Font()->Color(), f.frame->Element()->GetFont(0)->Color());
  }
  // The colour is changed by hand first. Otherwise the check after Refresh would pass even if the
  // frame had not taken the skin's fonts again.
  f.frame->Font()->SetColor(kText);
  container->Refresh();
  ASSERT_NE(f.frame->Element(), nullptr);
  EXPECT_EQ(f.frame->Font()->Color(), f.frame->Element()->GetFont(0)->Color());
  f.frame->SetSkinContainer(nullptr);
  // After the frame has let go, the container no longer finds the element either.
  EXPECT_EQ(container->FindSkinElement(u"TKytAppPerfect"), nullptr);
}

TEST(AppPerfect, AnMDIFrameHasChildButtonsThatActOnlyOnAMaximisedChild) {
  // Declared before the form and so destroyed after it, because the form's window procedure writes
  // to this list as long as the form exists.
  std::vector<WPARAM> commands;
  TForm form(nullptr);
  form.SetFormStyle(fsMDIForm);
  TWndMethod own = form.WindowProc;
  form.WindowProc = [&commands, own](TMessage& Message) {
    if (Message.Msg == WM_SYSCOMMAND) return commands.push_back(Message.WParam);
    own(Message);
  };
  auto* frame = new TKytAppPerfect(&form);
  const TKytWindowButtonType types[] = {wbMDIClose, wbMDIRestore, wbMDIMinimize};
  // Slots 4 to 6 are for the child's buttons; 0 to 3 stay with the form's own. The restore button
  // in slot 5 is marked maximised from the start, as it is shown for a maximised child.
  for (int slot = 4; slot < 7; ++slot) {
    ASSERT_NE(frame->Button(slot), nullptr);
    EXPECT_EQ(frame->Button(slot)->ButtonType, types[slot - 4]);
    EXPECT_EQ(frame->Button(slot)->Maximized, slot == 5);
    frame->Button(slot)->Click(&form);  // no maximised child: nothing is sent
  }
  EXPECT_EQ(ActiveMaximizedMDIChild(&form), nullptr);
  EXPECT_TRUE(commands.empty());
}

TEST(AppPerfect, AMaximisedMDIChildHasItsButtonsInTheMenuBarRowAndTakesTheirCommands) {
  // Declared before the fixture so that it outlives the child form, whose window procedure appends
  // to it.
  std::vector<TMessage> childReached;  // system commands and frame paints of the MDI child
  Framed f(300, 200, u"Frame", fsMDIForm);
  auto* menu = new TMainMenu(f.form.get());
  auto* file = new TMenuItem(menu);
  file->SetCaption(u"File");
  menu->Items()->Add(file);
  f.form->SetMenu(menu);
  auto* child = new TForm(f.form.get());
  child->SetFormStyle(fsMDIChild);
  child->SetParent(f.form.get());
  TWndMethod own = child->WindowProc;
  child->WindowProc = [&childReached, own](TMessage& Message) {
    if (Message.Msg == WM_SYSCOMMAND || Message.Msg == WM_NCPAINT) childReached.push_back(Message);
    // Commands are logged but not carried out, so the child stays maximised through the three
    // clicks below.
    if (Message.Msg != WM_SYSCOMMAND) own(Message);
  };
  ASSERT_EQ(f.form->ActiveMDIChild(), child);
  f.Grab();
  // The buttons exist already, but an empty Rect keeps them from being hit while the child is not
  // maximised.
  for (int slot = 4; slot < 7; ++slot) EXPECT_TRUE(f.frame->Button(slot)->Rect.IsEmpty()) << "not maximised";

  // Maximised, the child's close, restore and minimise buttons sit in the menu-bar row, flat.
  child->SetWindowState(wsMaximized);
  const int menuBar = GetSystemMetrics(SM_CYMENU);
  // The menu-bar row starts at kCaption, and the 12-pixel button is centred in it. With a menu bar
  // of 20 the top would be (44 + 20 - 12) / 2 = 26, four rows below the caption.
  const int top = (2 * kCaption + menuBar - 12) / 2;
  auto picture = f.Grab();
  for (int slot = 4; slot < 7; ++slot) {
    EXPECT_EQ(f.frame->Button(slot)->Rect, (TRect{295 - 15 * (slot - 4) - 13, top, 295 - 15 * (slot - 4), top + 12}))
        << slot;
  }
  const int cy = top + 6;
  EXPECT_EQ(At(picture.get(), 288, cy), kText);          // close: the cross meets in the middle
  EXPECT_EQ(At(picture.get(), 273 - 2, cy - 1), kText);  // restore: the front window's top edge
  EXPECT_EQ(At(picture.get(), 258, cy + 4), kText);      // minimise: bar

  // Pressed and released over each, they send the child its command; the frame form gets none.
  const struct {
    int x;
    WPARAM command;
  } clicks[] = {{288, SC_CLOSE}, {273, SC_RESTORE}, {258, SC_MINIMIZE}};
  for (const auto& c : clicks) {
    EXPECT_EQ(f.form->Perform(WM_NCHITTEST, 0, f.Screen(c.x, cy)), HTBORDER) << c.command;
    f.form->Perform(WM_NCLBUTTONDOWN, HTBORDER, f.Screen(c.x, cy));
    // The client area begins below the menu bar here, so its height is taken off too. The Client
    // helper leaves it out, and the release would miss the button.
    f.form->Perform(WM_LBUTTONUP, 0, PointToLParam(c.x - kBorder, cy - kCaption - menuBar));
  }
  std::vector<WPARAM> commands;
  for (const TMessage& m : childReached)
    if (m.Msg == WM_SYSCOMMAND) commands.push_back(m.WParam);
  EXPECT_EQ(commands, (std::vector<WPARAM>{SC_CLOSE, SC_RESTORE, SC_MINIMIZE}));
  EXPECT_TRUE(f.Commands().empty());

  // The frame's activation repaints the child's frame.
  childReached.clear();
  // The list was emptied just before, so the single entry must be the frame paint that the
  // activation caused.
  f.Activate(false);
  ASSERT_EQ(childReached.size(), 1u);
  EXPECT_EQ(childReached[0].Msg, static_cast<UINT>(WM_NCPAINT));

  // A framed child maximised, minimised or restored has the MDI frame repaint its row.
  auto* childFrame = new TKytAppPerfect(child);
  childFrame->SetMinimizeBtn(true);
  for (WPARAM kind : {SIZE_MAXIMIZED, SIZE_MINIMIZED, SIZE_RESTORED}) {
    // The Rect is emptied by hand, and drawing the button fills it in again. A Rect that is no
    // longer empty after the child's WM_SIZE thus shows that the MDI frame has repainted its row.
    f.frame->Button(4)->Rect = TRect();
    child->Perform(WM_SIZE, kind, 0);
    EXPECT_FALSE(f.frame->Button(4)->Rect.IsEmpty()) << kind;
  }
}
