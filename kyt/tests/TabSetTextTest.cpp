// The tab set's captions and images: caption origins as recorded text calls, worked out from the
// text sizes the layer measures, for every style, direction and image place; images by their
// pixels at the computed places; the page shift, upright letters, turned fonts and the hot font.

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kyt/Kyttabset.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/VclTesting.h"

using namespace kyttest;

namespace {

// Image size and gap that the placement tables add up. For an image at the left of a bottom tab
// the caption starts at L + 12 + 4 + 5, so 21 pixels inside the tab.
constexpr int IW = 12, IH = 10, Sep = 4;
constexpr TColor kImage = 0x2040C0;

// Integer halving that drops the remainder, so the grouping in the tables matters: half(42) -
// half(7) is 18, but half(42 - 7) is 17. A negative difference rounds toward zero: half(10 - 13)
// is -1.
int half(int x) { return x / 2; }

// One tab as the tables see it: the edges and size of its item rectangle, the height of a "Q" in
// the tab set's font, and the page shift p. Of() fills the fields by position and the tables
// unpack them by position, so a reordering here must be repeated in each of those places.
struct Metrics {
  int L, T, R, B, W, H, QH, p;
};

// Expected top left pixel of the image and expected origin of the text call. For code -1 the image
// point stays at zero and is not compared.
struct Where {
  TPoint image, caption;
};

// The tables, by style and direction: code -1 is the tab without image.
using Table = std::function<Where(const Metrics&, int Code)>;

// Codes 0 to 3 put the image at the left, top, right and bottom. For a tab (5, 0, 47, 17) with QH
// 13, code 0 gives the image at (10, 4) and the caption at (26, 2).
Where TabsBottom(const Metrics& m, int c) {
  const auto [L, T, R, B, W, H, QH, p] = m;
  switch (c) {
    case 0: return {{L + 5, T + half(H) - half(IH) + 1}, {L + IW + Sep + 5, T + half(H - QH)}};
    case 1: return {{L + half(W) - half(IW) + 1, T + 5}, {L + 6, T + IH + Sep}};
    case 2: return {{R - IW - 5, T + half(H) - half(IH) + 1}, {L + 6, T + half(H - QH)}};
    // Stacked upward from the bottom edge. With B = 40 and QH = 13 the image starts at 25 and the
    // caption at 8, so the text ends at 21 and leaves the gap of 4.
    case 3: return {{L + half(W) - half(IW) + 1, B - IH - 5}, {L + 6, B - QH - IH - 5 - Sep}};
    default: return {{}, {L + 6, B - QH - 1}};
  }
}

// Shares the bottom table except for two things: a caption without image hangs from the top edge
// instead of standing on the bottom one, and images at the left or right lose the extra pixel that
// TabsBottom adds.
Where TabsTop(const Metrics& m, int c) {
  Where w = TabsBottom(m, c);
  if (c == -1) w.caption = {m.L + 6, m.T + 1};
  if (c == 0 || c == 2) w.image.Y -= 1;
  return w;
}

// The text is turned to read upward, so its origin is the lower end of the caption: y counts back
// from B, and the letter height QH extends from x to the right.
Where TabsLeft(const Metrics& m, int c) {
  const auto [L, T, R, B, W, H, QH, p] = m;
  switch (c) {
    case 0: return {{L + 3, T + half(H) - half(IH)}, {L + IW + Sep, B - 6}};
    case 1: return {{L + half(W) - half(IW), T + 5}, {L + half(W - QH), B - 6}};
    case 2: return {{R - IW - 4, T + half(H) - half(IH)}, {R - QH - IW - Sep, B - 6}};
    case 3: return {{L + half(W) - half(IW), B - IH - 5}, {L + half(W - QH), B - IH - 5 - Sep}};
    default: return {{}, {R - QH - 1, B - 3}};
  }
}

// The text reads downward here and its letter height extends to the left of the origin, hence QH
// is added to x. Centring follows from that: with W = 20 and QH = 13, half(33) = 16 puts the text
// between L + 3 and L + 16.
Where TabsRight(const Metrics& m, int c) {
  const auto [L, T, R, B, W, H, QH, p] = m;
  switch (c) {
    case 0: return {{L + 3, T + half(H) - half(IH)}, {L + QH + IW + Sep, T + 6}};
    case 1: return {{L + half(W) - half(IW) + 1, T + 6}, {L + half(QH + W), T + IH + Sep + 6}};
    case 2: return {{R - IW - 4, T + half(H) - half(IH)}, {R - IW - Sep, T + 6}};
    case 3: return {{L + half(W) - half(IW) + 1, B - IH - 4}, {L + half(QH + W) + 1, T + 8}};
    default: return {{}, {L + QH + 1, T + 6}};
  }
}

// Serves bottom and top pages alike, since p moves image and caption down together and the two
// directions differ only in which tab gets p = 1. Unlike TabsBottom, a caption without image is
// centred in the height.
Where PagesAcross(const Metrics& m, int c) {
  const auto [L, T, R, B, W, H, QH, p] = m;
  switch (c) {
    case 0: return {{L + 3, T + half(H) - half(IH) + p}, {L + IW + Sep, T + half(H - QH) + p}};
    case 1: return {{L + half(W) - half(IW), T + 5 + p}, {L + 6, T + IH + Sep + p}};
    case 2: return {{R - IW - 3, T + half(H) - half(IH) + p}, {L + 6, T + half(H - QH) + p}};
    case 3: return {{L + half(W) - half(IW), B - IH - 5 + p}, {L + 6, B - QH - IH - 5 - Sep + p}};
    default: return {{}, {L + 6, T + half(H - QH) + p}};
  }
}

// Same upward text as TabsLeft, but the page shift now acts on x and moves image and caption to
// the right.
Where PagesLeft(const Metrics& m, int c) {
  const auto [L, T, R, B, W, H, QH, p] = m;
  switch (c) {
    case 0: return {{L + 7 + p, T + half(H) - half(IH)}, {L + IW + Sep + 2 + p, B - 6}};
    case 1: return {{L + half(W) - half(IW) + p, T + 5}, {L + half(W - QH) + p, B - 6}};
    case 2: return {{R - IW - 5 + p, T + half(H) - half(IH)}, {R - QH - IW - 5 - Sep + p, B - 6}};
    case 3: return {{L + half(W) - half(IW) + p, B - IH - 5}, {L + half(W - QH) + p, B - IH - 5 - Sep}};
    default: return {{}, {L + half(W - QH) + p, B - 6}};
  }
}

// With an image, p moves both parts to the left, the mirror of PagesLeft. The row without image
// adds p instead, so its sign differs from the four above it.
Where PagesRight(const Metrics& m, int c) {
  const auto [L, T, R, B, W, H, QH, p] = m;
  switch (c) {
    case 0: return {{L + 2 - p, T + half(H) - half(IH)}, {L + QH + IW + Sep + 2 - p, T + 6}};
    case 1: return {{L + half(W) - half(IW) - p, T + 5}, {L + half(QH + W) - p, T + IH + Sep + 6}};
    case 2: return {{R - IW - 5 - p, T + half(H) - half(IH)}, {R - IW - 5 - Sep - p, T + 6}};
    case 3: return {{L + half(W) - half(IW) - p, B - IH - 5}, {L + half(QH + W) - p, T + 6}};
    default: return {{}, {L + half(QH + W) + p, T + 6}};
  }
}

// A tab set of two tabs "Front" (selected) and "Back", with the images of ImageList.
struct Captions {
  ControlForm f;
  TKytTabSet* t;
  std::unique_ptr<TImageList> images = SolidImages(IW, IH, {kImage});

  // The long side of the control follows the strip, giving both tabs room in each direction.
  // "Front" is selected last, once the tabs exist, and the tests count on tab 0 being the selected
  // one.
  Captions(TKytTabSetStyle Style, TKytTabSetDirection Direction) {
    const bool across = Direction == tsdBottom || Direction == tsdTop;
    t = f.Add<TKytTabSet>(10, 10, across ? 290 : 60, across ? 60 : 180);
    t->SetStyle(Style);
    t->SetDirection(Direction);
    t->SetDitherBackground(false);
    t->Tabs()->Add(u"Front");
    t->Tabs()->Add(u"Back");
    t->SetTabIndex(0);
  }
  // The recorded text calls of one layout and paint (a skinned strip is composed at its layout)
  // that write Text.
  std::vector<TRecordedCall> Written(const String& Text) {
    // The recorder has to exist before the layout and the paint, or their text calls would not be
    // in it.
    TCanvasRecorder recorder;
    t->Invalidate();
    // Keeps the bitmap of this very paint, so that a test can compare pixels with the calls
    // returned here. The next call of Written replaces it.
    last = Shot(t);
    std::vector<TRecordedCall> calls;
    for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
      if (call.Text == Text) calls.push_back(call);
    return calls;
  }
  // Reads the rectangle as currently laid out, so call it after the style, images and fonts are
  // set. Shift is passed through unchanged as p.
  Metrics Of(int Tab, int Shift) {
    const TRect r = t->ItemRect(Tab);
    return {r.Left, r.Top, r.Right, r.Bottom, r.Width(), r.Height(), TextSize(t->Font(), u"Q").cy, Shift};
  }
  std::unique_ptr<TBitmap> last;
};

// One row of the test matrix: a style and direction with the table that predicts its positions.
struct Layout {
  TKytTabSetStyle style;
  TKytTabSetDirection direction;
  Table table;
  // The page shift of the selected tab and of the others.
  int selectedShift, otherShift;
};

// Built once and shared by the tests. Bottom pages shift the selected tab by 1 and leave the
// others; in the other three page directions it is the unselected tabs that shift.
const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> layouts = {
      {tssTabs, tsdBottom, TabsBottom, 0, 0},   {tssTabs, tsdTop, TabsTop, 0, 0},
      {tssTabs, tsdLeft, TabsLeft, 0, 0},       {tssTabs, tsdRight, TabsRight, 0, 0},
      {tssPages, tsdBottom, PagesAcross, 1, 0}, {tssPages, tsdTop, PagesAcross, 0, 1},
      {tssPages, tsdLeft, PagesLeft, 0, 1},     {tssPages, tsdRight, PagesRight, 0, 1},
  };
  return layouts;
}

}  // namespace

TEST(KytTabSetText, ThePartsExampleTab) {
  for (TKytTabSetDirection direction : {tsdBottom, tsdTop}) {
    Captions c(tssTabs, direction);
    c.t->Tabs()->Clear();
    c.t->Tabs()->Add(u"Cover");
    const TRect r = c.t->ItemRect(0);
    const int QH = TextSize(c.t->Font(), u"Q").cy;
    const auto calls = c.Written(u"Cover");
    // A fatal check, because the first call is read right after it. It also pins that one paint
    // writes the caption only once.
    ASSERT_EQ(calls.size(), 1u);
    // (11, 3) and (11, 1) for the tab (5, 0, 47, 17) when QH is 13.
    const TPoint expected = direction == tsdBottom ? TPoint{r.Left + 6, r.Bottom - QH - 1} : TPoint{r.Left + 6, r.Top + 1};
    EXPECT_EQ(calls[0].Args, (std::vector<int>{expected.X, expected.Y}));
    // The text must not fill its own background, which would cover the tab painted beneath it.
    EXPECT_EQ(calls[0].BkMode, TRANSPARENT);
  }
}

TEST(KytTabSetText, CaptionsAndImagesStandWhereTheirStyleDirectionAndPlaceSay) {
  for (const Layout& layout : Layouts()) {
    for (int code = -1; code <= 3; ++code) {
      // A new control for each code, so no image setting is carried over from the previous round.
      Captions c(layout.style, layout.direction);
      if (code >= 0) {
        c.t->SetImageList(c.images.get());
        // The value is the image index plus the place times 256: image 0 at place 3 is 768. Code
        // -1 skips this block and leaves the tabs without images.
        c.t->SetImageIndexPos(1, 0 + code * 256);
        c.t->SetImageIndexPos(0, 0 + code * 256);
      }
      for (int tab : {0, 1}) {
        const String caption = tab == 0 ? u"Front" : u"Back";
        const auto calls = c.Written(caption);
        const std::string what = std::to_string(layout.style) + "/" + std::to_string(layout.direction) + " code " +
                                 std::to_string(code) + " tab " + std::to_string(tab);
        ASSERT_EQ(calls.size(), 1u) << what;
        const Where where = layout.table(c.Of(tab, tab == 0 ? layout.selectedShift : layout.otherShift), code);
        EXPECT_EQ(calls[0].Args, (std::vector<int>{where.caption.X, where.caption.Y})) << what;
        const bool turned = layout.direction == tsdLeft || layout.direction == tsdRight;
        // Escapement counts tenths of a degree counterclockwise: 900 reads upward on the left
        // side, 2700 downward on the right.
        EXPECT_EQ(calls[0].FontEscapement, !turned ? 0 : layout.direction == tsdLeft ? 900 : 2700) << what;
        if (code >= 0) {
          // Opposite corners pin the position exactly. An image expected at (10, 4) must cover
          // (10, 4) and (21, 13), and a displacement by one pixel would uncover one of them.
          EXPECT_EQ(At(c.last.get(), where.image.X, where.image.Y), kImage) << what;
          EXPECT_EQ(At(c.last.get(), where.image.X + IW - 1, where.image.Y + IH - 1), kImage) << what;
        }
      }
    }
  }
}

TEST(KytTabSetText, AnImagePlaceOutsideTheFourDrawsNeitherImageNorCaption) {
  Captions c(tssTabs, tsdBottom);
  c.t->SetImageList(c.images.get());
  // Place 5 lies outside 0 to 3. Only "Back" gets it, so the caption of "Front" shows that the
  // rest of the strip is still drawn.
  c.t->SetImageIndexPos(1, 0 + 5 * 256);
  EXPECT_TRUE(c.Written(u"Back").empty());
  EXPECT_EQ(c.Written(u"Front").size(), 1u);
}

TEST(KytTabSetText, UprightLettersAreWrittenOneBelowTheOther) {
  for (const Layout& layout : Layouts()) {
    if (layout.direction != tsdLeft && layout.direction != tsdRight) continue;
    Captions c(layout.style, layout.direction);
    c.t->SetVerText(true);
    // Written() compares whole captions, while here each letter is a text call of its own, so the
    // calls of length one are collected in the order they were made.
    const auto calls = [&] {
      TCanvasRecorder recorder;
      Shot(c.t);
      std::vector<TRecordedCall> letters;
      for (const TRecordedCall& call : recorder.Named("ExtTextOutW"))
        if (call.Text.size() == 1) letters.push_back(call);
      return letters;
    }();
    // "Back" is written first: the selected "Front" comes last.
    ASSERT_EQ(calls.size(), 9u);
    const TRect r = c.t->ItemRect(1);
    const int W = r.Width();
    const String back = u"Back";
    const bool pages = layout.style == tssPages;
    // The first letter starts 3 pixels below the tab's top, or 6 for pages on the left.
    const int y1 = r.Top + (pages && layout.direction == tsdLeft ? 6 : 3);
    for (int n = 0; n < 4; ++n) {
      const TRecordedCall& call = calls[n];
      EXPECT_EQ(call.Text, String(1, back[n]));
      EXPECT_EQ(call.FontEscapement, 0);
      const int LW = TextSize(c.t->Font(), String(1, back[n])).cx;
      const int p = pages && layout.direction == tsdLeft ? 1 : 0;
      // Each letter is centred by its own width: W = 20 and a letter 7 wide give r.Left + 7. Left
      // pages add their shift of 1, right tabs add 2, and the other two layouts add nothing.
      const int x = r.Left + half(W) - half(LW) + p + (!pages && layout.direction == tsdRight ? 2 : 0);
      // The offset is not a running sum: half the previous letter's height plus 3, times the
      // letter's position. Letters 13 high stand at 0, 9, 18 and 27.
      const int step = n == 0 ? 0 : (half(TextSize(c.t->Font(), String(1, back[n - 1])).cy) + 3) * n;
      EXPECT_EQ(call.Args, (std::vector<int>{x, y1 + step})) << layout.style << layout.direction << " letter " << n;
    }
  }
}

TEST(KytTabSetText, TheHotTabTakesHotFontWithHotTrackOrASkin) {
  struct Case {
    bool hotTrack, skinned;
    bool hotFont;
  };
  // Hot tracking or a skin is enough on its own; with neither, the hot tab keeps the normal font.
  for (const Case& k : std::vector<Case>{{false, false, false}, {true, false, true}, {false, true, true}}) {
    Captions c(tssTabs, tsdBottom);
    if (k.skinned) {
      c.f.Skin();
      c.t->SetSkinContainer(c.f.container);
    }
    c.t->HotFont()->SetHeight(-15);
    c.t->SetHotTrack(k.hotTrack);
    const TRect back = c.t->ItemRect(1);
    InjectMouse(c.t, TestMouse::Move, (back.Left + back.Right) / 2, back.Top + 2);
    // Without this the first case would prove nothing: the tab has to be hot there too, so that
    // only the missing switch explains the normal font.
    ASSERT_EQ(c.t->HotIndex(), 1);
    const auto hot = c.Written(u"Back");
    const auto other = c.Written(u"Front");
    ASSERT_EQ(hot.size(), 1u);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(hot[0].FontHeight, k.hotFont ? -15 : c.t->Font()->Height()) << k.hotTrack << k.skinned;
    EXPECT_EQ(other[0].FontHeight, c.t->Font()->Height());
  }
}

TEST(KytTabSetText, TheTurnedFontKeepsFaceAndWeightAndDefaultBecomesMsSansSerif) {
  TFont font;
  font.SetName(u"default");
  font.SetHeight(-13);
  font.SetStyle({fsBold, fsItalic});
  // The second argument is the angle in tenths of a degree. The returned handle belongs to the
  // caller, hence the DeleteObject at the end.
  HFONT handle = CreateLogFont(&font, 2700);
  LOGFONTW logFont{};
  ASSERT_TRUE(GetObjectW(handle, sizeof logFont, &logFont));
  // The record is packed: its fields are copied out before they are compared.
  WCHAR face[LF_FACESIZE];
  std::memcpy(face, logFont.lfFaceName, sizeof face);
  EXPECT_EQ(String(face), u"MS Sans Serif");
  // Escapement and orientation carry the same angle. The height stays negative, which in GDI means
  // character height rather than cell height.
  const std::vector<int> fields = {logFont.lfEscapement, logFont.lfOrientation, logFont.lfHeight, logFont.lfWeight,
                                   logFont.lfItalic, logFont.lfPitchAndFamily};
  EXPECT_EQ(fields, (std::vector<int>{2700, 2700, -13, FW_BOLD, 1, FIXED_PITCH}));
  DeleteObject(handle);
}
