// The tool panel on an offscreen form: caption and image places in the header, header clicks
// and Enter flipping UpPosition with the messages to the parent, the body placed below the
// header, the plain faces and colours by recorded calls, the skinned state pictures by pixels and
// the themed push button by recorded theme calls.

#include <cstdint>
#include <string>
#include <vector>

#include "kyt/Kytpanel.h"
#include "kyt/Kyttoolpanel.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/PanelsTestSupport.h"
#include "kyt/tests/TestColors.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/ExtCtrls.h"

using namespace kyttest;

namespace {

// A tool panel on a form whose window procedure is hooked, so tests can read what the panel tells
// its parent and choose what the parent answers.
struct Panel {
  ControlForm f;
  TKytToolPanel* panel;
  std::vector<std::pair<UINT, LPARAM>> told;  // the private messages the form heard
  int reserve = 0;                            // what the form answers to 0x8071
  int clicks = 0;

  explicit Panel(int Width = 200, int Height = 130, bool Themed = false) : f(Themed) {
    f.form->SetBounds(0, 0, 400, 400);
    f.form->Show();  // the panel takes the focus
    // The hook goes in before the panel exists; otherwise the message sent on creation would be
    // missed.
    TWndMethod old = f.form->WindowProc;
    f.form->WindowProc = [this, old](TMessage& Message) {
      // The range test relies on the panel's message numbers being consecutive, from CREATED to
      // RESIZED.
      if (Message.Msg >= MSG_TOOLPANELCREATED && Message.Msg <= MSG_TOOLPANELRESIZED) {
        // For RESIZED the LParam is an address, which differs from run to run, so 0 is noted in
        // its place.
        told.emplace_back(Message.Msg, Message.Msg == MSG_TOOLPANELRESIZED ? 0 : Message.LParam);
        // The panel passes a pointer to a 32-bit integer and reads back how much height the parent
        // keeps for itself.
        if (Message.Msg == MSG_TOOLPANELRESIZED) *reinterpret_cast<std::int32_t*>(Message.LParam) = reserve;
      }
      old(Message);
    };
    panel = new TKytToolPanel(f.form);
    panel->SetParent(f.form);
    panel->SetBounds(10, 10, Width, Height);
    panel->OnClick = [this](TObject*) { ++clicks; };
    // Creates the window now, so that the creation message has been sent by the time the
    // constructor ends.
    panel->HandleNeeded();
  }
  // Counts exact pairs, so a toggle with LParam 1 and one with 0 are counted apart.
  int Heard(UINT Msg, LPARAM LParam) const {
    return static_cast<int>(std::count(told.begin(), told.end(), std::make_pair(Msg, LParam)));
  }
  // The recorder lives only for this one repaint, so the list holds nothing from earlier drawing.
  // It is returned by value and outlives the recorder.
  std::vector<TRecordedCall> Paint() {
    TCanvasRecorder recorder;
    panel->Repaint();
    return recorder.Calls();
  }
};

std::vector<TRecordedCall> Named(const std::vector<TRecordedCall>& Calls, const std::string& Name) {
  std::vector<TRecordedCall> named;
  for (const TRecordedCall& call : Calls)
    if (call.Name == Name) named.push_back(call);
  return named;
}

}  // namespace

TEST(KytToolPanel, CaptionAndImageStandWhereTheHeaderPutsThem) {
  auto images = SolidImages(16, 16, {kRed});
  const struct Case {
    const char* name;
    bool image;
    TPanelPositionImage position;
    int headerSize;
  } cases[] = {
      {"caption alone", false, ppiLeft, 30},
      {"image left", true, ppiLeft, 30},
      {"image right", true, ppiRight, 30},
      {"image on top", true, ppiTop, 40},
      {"image below", true, ppiBottom, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel p;
    p.panel->SetCaption(u"Brushes");
    p.panel->SetHeaderSize(c.headerSize);
    p.panel->SetSizeSeparator(4);
    p.panel->SetPositionImage(c.position);
    if (c.image) {
      p.panel->SetImageList(images.get());
      p.panel->SetImageIndex(0);
    }
    // The caption is measured with the panel's own font, so the expected places hold whatever font
    // the machine has.
    const TSize text = TextSize(p.panel->Font(), u"Brushes");
    const int TW = text.cx, TH = text.cy, H = c.headerSize;
    // A 60 × 13 caption: (70, 8) alone; image (60, 7) and caption (80, 8) left of it; with a
    // 40-pixel header and the image on top, image (92, 3) and caption (70, 23).
    int cx = (200 - TW) / 2, cy = (H - TH) / 2, ix = 0, iy = 0;
    if (c.image) {
      switch (c.position) {
        // Image, gap and caption are centred as one block. For a 60-pixel caption, (200 - 60 - 4 -
        // 16) / 2 = 60 is the image's left, and the caption follows 16 + 4 = 20 further on.
        case ppiLeft:
          ix = (200 - TW - 4 - 16) / 2, iy = (H - 16) / 2, cx = ix + 20;
          break;
        // The same block with its parts exchanged: the caption starts at 60 and the image at 60 +
        // 60 + 4 = 124.
        case ppiRight:
          cx = (200 - TW - 4 - 16) / 2, ix = cx + TW + 4, iy = (H - 16) / 2;
          break;
        // Stacked, the two share the height: (40 - 13 - 4 - 16) / 2 rounds 3.5 down to 3. The
        // image is centred on its own at (200 - 16) / 2 = 92.
        case ppiTop:
          ix = 92, iy = (H - TH - 4 - 16) / 2, cy = iy + 20;
          break;
        // Here the caption is at 3 and the image at 3 + 13 + 4 = 20.
        case ppiBottom:
          cy = (H - TH - 4 - 16) / 2, ix = 92, iy = cy + TH + 4;
          break;
      }
      EXPECT_EQ(p.panel->ImageLeft(), ix);
      EXPECT_EQ(p.panel->ImageTop(), iy);
    }
    EXPECT_EQ(p.panel->CaptionLeft(), cx);
    EXPECT_EQ(p.panel->CaptionTop(), cy);
    const auto texts = Named(p.Paint(), "ExtTextOutW");
    // An enabled caption is drawn once; the disabled look, tested further down, takes two calls.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Args, (std::vector<int>{cx, cy}));
    EXPECT_EQ(texts[0].Text, u"Brushes");
    if (c.image) {
      auto shot = Shot(p.panel);
      EXPECT_EQ(At(shot.get(), ix + 8, iy + 8), kRed);
    }
  }
}

TEST(KytToolPanel, HeaderClickFlipsUpPositionAndTellsTheParent) {
  Panel p;
  // Drops what the form heard during setup, so the counts below belong to the clicks.
  p.told.clear();
  Press(p.panel, mbLeft, 10, 10);
  EXPECT_TRUE(p.panel->Focused());
  // Only the press has to be in the header. The release counts anywhere inside the 200 × 130
  // panel.
  Release(p.panel, mbLeft, 100, 100);  // over the body: still the panel
  EXPECT_FALSE(p.panel->UpPosition());
  // The LParam is 1 when the panel leaves the up position and 0 when it returns to it.
  EXPECT_EQ(p.Heard(MSG_TOOLPANELTOGGLED, 1), 1);
  EXPECT_EQ(p.clicks, 1);

  Press(p.panel, mbLeft, 10, 10);
  // X 250 is past the width of 200, so the click is dropped and the state stays as it was.
  Release(p.panel, mbLeft, 250, 10);  // outside the panel
  EXPECT_FALSE(p.panel->UpPosition());
  EXPECT_EQ(p.clicks, 1);

  // Setting the position from code tells the parent but does not raise OnClick.
  p.panel->SetUp(true);
  EXPECT_EQ(p.Heard(MSG_TOOLPANELTOGGLED, 0), 1);
  EXPECT_EQ(p.clicks, 1);
  // An unchanged value sends nothing, so the count stays at 1.
  p.panel->SetUp(true);  // unchanged
  EXPECT_EQ(p.Heard(MSG_TOOLPANELTOGGLED, 0), 1);
}

TEST(KytToolPanel, PressBelowTheHeaderNeitherFocusesNorToggles) {
  Panel p;
  // The header is 30 high by default, so Y 50 is in the body.
  Press(p.panel, mbLeft, 10, 50);
  Release(p.panel, mbLeft, 10, 50);
  EXPECT_FALSE(p.panel->Focused());
  EXPECT_TRUE(p.panel->UpPosition());
  EXPECT_EQ(p.clicks, 0);
}

TEST(KytToolPanel, EnterClicksOnlyWhileTheCentreIsInTheHeader) {
  // The middle of a 30-high panel is at 15, inside the 30-pixel header; that of a 300-high one is
  // at 150, in the body, where Enter does nothing.
  for (auto [height, toggles] : {std::pair{30, true}, {300, false}}) {
    Panel p(200, height);
    p.panel->SetFocus();
    p.panel->Perform(WM_KEYDOWN, VK_RETURN, 0);
    p.panel->Perform(WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(p.panel->UpPosition(), !toggles) << height;
    EXPECT_EQ(p.clicks, toggles ? 1 : 0) << height;
  }
}

TEST(KytToolPanel, BodyFillsThePanelBelowTheHeaderLessWhatTheParentKeeps) {
  Panel p;
  std::vector<std::pair<int, int>> resizes;
  p.panel->OnResize = [&](TObject*, int Progress, int ProgressMax) { resizes.emplace_back(Progress, ProgressMax); };
  p.panel->SetBounds(10, 10, 200, 130);
  // The panel already has the bounds set above, so the step to 131 and back makes sure a real
  // resize happens and that resizes is not empty when back() is read.
  p.panel->SetBounds(10, 10, 200, 131);
  p.panel->SetBounds(10, 10, 200, 130);
  EXPECT_EQ(p.panel->ScrollBox()->BoundsRect(), Rect(0, 30, 200, 130));
  // The handler's two numbers are the body's width and height: 200 and 130 - 30 = 100.
  EXPECT_EQ(resizes.back(), std::make_pair(200, 100));
  p.reserve = 20;
  p.panel->SetBounds(10, 10, 200, 140);
  // The parent keeps 20 of the 140, so the body ends at 120 and is 120 - 30 = 90 high.
  EXPECT_EQ(p.panel->ScrollBox()->BoundsRect(), Rect(0, 30, 200, 120));
  EXPECT_EQ(resizes.back(), std::make_pair(200, 90));

  p.told.clear();
  p.panel->SetLeft(30);
  EXPECT_EQ(p.Heard(MSG_TOOLPANELMOVED, 0), 1);
  // A second fixture, because the first one's creation message was cleared above.
  Panel created;
  EXPECT_EQ(created.Heard(MSG_TOOLPANELCREATED, 0), 1);
}

TEST(KytToolPanel, LoadedMovesTheChildrenIntoTheBody) {
  Panel p;
  auto* child = new TPanel(p.f.form);
  child->SetParent(p.panel);
  child->SetBounds(10, 40, 50, 20);
  // Called by hand, as the form loader would do after reading the children in.
  p.panel->Loaded();
  EXPECT_EQ(child->Parent(), p.panel->ScrollBox()->ContentPanel());
  // The child keeps its size and its place on the screen: 40 from the panel's top becomes 40 - 30
  // = 10 from the body's.
  EXPECT_EQ(child->BoundsRect(), Rect(10, 10, 60, 30));
}

TEST(KytToolPanel, DitheredBackgroundAndGradientFace) {
  Panel p(200, 100);
  p.panel->SetFaceColor(static_cast<TColor>(RGB(240, 200, 100)));
  // Dithering lightens each channel by 30 and stops at 255: 240 becomes 255, 200 becomes 230 and
  // 100 becomes 130.
  EXPECT_EQ(p.panel->GetBackColor(), static_cast<TColor>(RGB(255, 230, 130)));
  EXPECT_EQ(p.panel->Color(), static_cast<TColor>(RGB(255, 230, 130)));
  p.panel->SetDitherBackground(false);
  EXPECT_EQ(p.panel->GetBackColor(), static_cast<TColor>(RGB(240, 200, 100)));

  p.panel->SetFaceColor(clBlack);
  p.panel->SetEndFaceColor(static_cast<TColor>(RGB(200, 200, 200)));
  p.panel->SetGradient(true);
  // The gradient runs over the whole panel, header included: row 30 of 100 has level 200 * 30 /
  // 100 = 60. Counted from the top of the body, this row would still be black.
  bool row30 = false;
  for (const TRecordedCall& call : Named(p.Paint(), "FillRect"))
    if (call.Rect.top == 30 && call.Rect.bottom == 31 && call.Rect.right == 200)
      row30 = row30 || call.BrushColor == RGB(60, 60, 60);
  EXPECT_TRUE(row30);
}

TEST(KytToolPanel, DisabledPlainCaptionIsEngraved) {
  Panel p;
  p.panel->SetCaption(u"Pens");
  p.panel->SetEnabled(false);
  const auto texts = Named(p.Paint(), "ExtTextOutW");
  ASSERT_EQ(texts.size(), 2u);
  const int cx = p.panel->CaptionLeft(), cy = p.panel->CaptionTop();
  // The highlight copy is drawn first, one pixel right and down, so that the dark caption lands on
  // top of it.
  EXPECT_EQ(texts[0].Args, (std::vector<int>{cx + 1, cy + 1}));
  EXPECT_EQ(texts[0].TextColor, ColorToRGB(clBtnHighlight));
  EXPECT_EQ(texts[1].Args, (std::vector<int>{cx, cy}));
  EXPECT_EQ(texts[1].TextColor, ColorToRGB(cl3DDkShadow));
}

TEST(KytToolPanel, SkinnedStatesShowTheirPicturesWithTheDataOffsets) {
  Panel p;
  std::vector<std::uint32_t> pictures(32, 0x00808080);
  // The fill for state n is entry 2 * n, so the four states read entries 0, 2, 4 and 6. The last
  // entry becomes the panel's face colour.
  const std::vector<std::int32_t> colors = {0x0000C0, 0x000001, 0x00C000, 0x000003, 0xC00000,
                                            0x000005, 0x00C0C0, 0x000007, 0x000008, 0x00405060};
  // Four pairs of X and Y offsets, one for each state in the order normal, hot, pressed, disabled.
  // They move the header image.
  const std::vector<std::int32_t> data = {0, 0, 3, 0, 0, 4, -2, -1};
  p.f.Skin(PictureElement("TKytToolPanel", pictures, colors, data, 4, 4));
  auto images = SolidImages(6, 6, {kRed});
  p.panel->SetImageList(images.get());
  p.panel->SetImageIndex(0);
  p.panel->SetSkinContainer(p.f.container);
  ASSERT_NE(p.panel->HeaderPictures(), nullptr);
  EXPECT_EQ(p.panel->FaceColor(), static_cast<TColor>(0x00405060));
  // Read once in the normal state, whose offset is 0, 0; the loop adds each state's offset to this
  // base.
  const int ix = p.panel->ImageLeft(), iy = p.panel->ImageTop();
  const struct State {
    const char* name;
    int fill, dx, dy;
  } states[] = {{"normal", 0, 0, 0}, {"hot", 2, 3, 0}, {"pressed", 4, 0, 4}, {"disabled", 6, -2, -1}};
  // The states build on one another: the mouse is already over the header when it is pressed, and
  // the press is released before the panel is disabled.
  for (const State& s : states) {
    SCOPED_TRACE(s.name);
    if (std::string(s.name) == "hot") p.panel->Perform(WM_MOUSEMOVE, 0, PointToLParam(5, 5));
    if (std::string(s.name) == "pressed") Press(p.panel, mbLeft, 5, 5);
    if (std::string(s.name) == "disabled") {
      Release(p.panel, mbLeft, 5, 5);
      p.panel->SetEnabled(false);
    }
    auto shot = Shot(p.panel);
    EXPECT_EQ(At(shot.get(), 20, 15), static_cast<TColor>(colors[static_cast<size_t>(s.fill)]));
    // The disabled image is not drawn in its plain red, so for that state the test asks only that
    // something covers the fill.
    if (s.fill != 6) {
      EXPECT_EQ(At(shot.get(), ix + s.dx + 3, iy + s.dy + 3), kRed);
    }
    EXPECT_NE(At(shot.get(), ix + s.dx + 3, iy + s.dy + 3), static_cast<TColor>(colors[static_cast<size_t>(s.fill)]));
  }
  // A disabled control cannot take the focus, so it is enabled again first.
  p.panel->SetEnabled(true);
  p.panel->SetFocus();
  EXPECT_TRUE(Named(p.Paint(), "DrawFocusRect").empty());  // skinned: no focus rectangle
}

TEST(KytToolPanel, FocusRectangleOnlyWhenPlainAndFocused) {
  Panel p;
  EXPECT_TRUE(Named(p.Paint(), "DrawFocusRect").empty());
  p.panel->SetFocus();
  const auto focus = Named(p.Paint(), "DrawFocusRect");
  ASSERT_EQ(focus.size(), 1u);
  // The rectangle frames the header, not the whole panel: 200 × 30 inset by 2 on each side.
  EXPECT_EQ(Rect(focus[0].Rect.left, focus[0].Rect.top, focus[0].Rect.right, focus[0].Rect.bottom), Rect(2, 2, 198, 28));
}

TEST(KytToolPanel, ShortElementDrawsPlain) {
  Panel p;
  // One picture fewer than the 32 of the skinned test above. The element is then not used, and the
  // header falls back to the plain face colour.
  p.f.Skin(PictureElement("TKytToolPanel", std::vector<std::uint32_t>(31, 0x00808080), {}, {}, 4, 4));
  p.panel->SetFaceColor(static_cast<TColor>(RGB(10, 20, 30)));
  p.panel->SetSkinContainer(p.f.container);
  EXPECT_EQ(p.panel->HeaderPictures(), nullptr);
  auto shot = Shot(p.panel);
  EXPECT_EQ(At(shot.get(), 20, 15), static_cast<TColor>(RGB(10, 20, 30)));
}

TEST(KytToolPanel, ThemedHeaderNeedsGlobalsOpenAndDrawsThePushButtonStates) {
  Panel p(200, 130, true);
  p.f.Theme();
  p.panel->SetSkinContainer(p.f.container);
  // Reads the recorder afresh on each call, so it reports what was drawn since the last
  // ClearCalls.
  auto buttonStates = [&] {
    std::vector<int> states;
    for (const UxThemeCall& call : p.f.recorder->Calls())
      if (call.function == "DrawThemeBackground" && call.part == 1) states.push_back(call.state);
    return states;
  };
  p.f.recorder->ClearCalls();
  p.Paint();
  EXPECT_TRUE(buttonStates().empty());  // "GLOBALS" is not open: plain
  p.f.manager->AddClass(u"GLOBALS");
  const struct {
    const char* name;
    int state;
  } steps[] = {{"normal", 1}, {"hot", 2}, {"pressed", 3}, {"disabled", 4}};
  // The steps share one panel and depend on their order, as each starts from the state the one
  // before it left.
  for (const auto& s : steps) {
    if (std::string(s.name) == "hot") p.panel->Perform(WM_MOUSEMOVE, 0, PointToLParam(5, 5));
    if (std::string(s.name) == "pressed") Press(p.panel, mbLeft, 5, 5);
    if (std::string(s.name) == "disabled") {
      Release(p.panel, mbLeft, 5, 5);
      p.panel->SetEnabled(false);
    }
    // Cleared after the state change, because the mouse messages may have repainted the panel
    // themselves. The repaint below must then give exactly one button face.
    p.f.recorder->ClearCalls();
    p.Paint();
    EXPECT_EQ(buttonStates(), std::vector<int>{s.state}) << s.name;
  }
}
