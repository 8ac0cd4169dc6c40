// The status bar on an offscreen form: panel layout and text as recorded drawing calls, frames
// and the size grip as pixels, sizing the owner form from the grip on a test clock, hints, the
// mirror image, the panel collection, and the skinned look with its too-short elements.

#include <string>
#include <vector>

#include "kyt/Kytstatusbar.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/KytControlTesting.h"
#include "kyt/tests/PanelsTestSupport.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/VclTesting.h"

using namespace kyttest;

namespace {

// A colour of its own, so background fills and pixels can be told from the frame's shadow and
// highlight.
constexpr TColor kFace = 0x00D0E0F0;

// The cover program's bar: 910 × 19 at the bottom of its form, panels 200, 250 and a last one.
struct Bar {
  Clocked clocked;  // before the bar: its timer runs on the test clock
  ControlForm f;
  // Owned by the form, which frees it; no test deletes it.
  TKytStatusBar* bar;

  explicit Bar(int Width = 910) {
    f.form->SetClientSize(Width, 200);
    bar = new TKytStatusBar(f.form);
    bar->SetParent(f.form);
    bar->SetColor(kFace);
    // The grip is off here, so a test that needs it has to turn it on itself.
    bar->SetSizeable(false);
    // The last width, 50, is not what is drawn: the last panel runs on to the bar's right edge.
    for (auto [width, text] : {std::pair{200, u"Tool:Select"}, {250, u"Object: None"}, {50, u""}}) {
      TKytStatusPanel* panel = bar->Panels()->Add();
      panel->SetWidth(width);
      panel->SetText(text);
    }
    bar->HandleNeeded();
  }
  // The calls of one whole repaint.
  std::vector<TRecordedCall> Paint() {
    // The recorder must exist before the repaint and is gone when this returns, so the calls go
    // back as a copy.
    TCanvasRecorder recorder;
    bar->Repaint();
    return recorder.Calls();
  }
};

// Keeps the drawing order and repeated rectangles, and drops colour and text; tests that need
// those go through the calls themselves.
std::vector<TRect> Rects(const std::vector<TRecordedCall>& Calls, const std::string& Name) {
  std::vector<TRect> rects;
  for (const TRecordedCall& call : Calls)
    if (call.Name == Name) rects.push_back(Rect(call.Rect.left, call.Rect.top, call.Rect.right, call.Rect.bottom));
  return rects;
}

// Looks for an exact match, so a larger fill that merely covers R does not count. Neither position
// nor number of matches matters.
bool Has(const std::vector<TRect>& Rects, const TRect& R) {
  return std::find(Rects.begin(), Rects.end(), R) != Rects.end();
}

// Whole calls are kept because the tests compare text, flags and rectangle. Their order is the
// order of drawing, which lets a test take the second panel as entry 1.
std::vector<TRecordedCall> Texts(const std::vector<TRecordedCall>& Calls) {
  std::vector<TRecordedCall> texts;
  for (const TRecordedCall& call : Calls)
    if (call.Name == "DrawTextW") texts.push_back(call);
  return texts;
}

// An element of Count pictures 8 wide and Height high, each solid with a clFuchsia corner, but
// the grip (picture 5), 4 × 4.
kytskin::ElementSpec BarElement(const std::string& Name, int Count, int Height = 12) {
  kytskin::ElementSpec element;
  element.name = Name;
  std::vector<bmp::Pixels> pictures;
  // Picture 5 exists only from a Count of 6 on. An element made with 5 therefore lacks the grip,
  // which is what makes it too short for the bar.
  for (int i = 0; i < Count; ++i)
    pictures.push_back(SolidPicture(i == 5 ? 4 : 8, i == 5 ? 4 : Height, PictureColor(5, i)));
  kytskin::PackedPictures packed = kytskin::PackPictures(pictures);
  element.bitmap = kytskin::MakeBitmapBlock(packed.bitmap);
  // The rectangles are moved out last, once the packed bitmap has been turned into its block.
  element.rects = std::move(packed.rects);
  element.fonts.push_back(kytskin::MakeFont(0x000080, -13, 700, 0, "Tahoma"));
  return element;
}

// Must use the same arguments as BarElement, since the skin tests recognise a picture by its
// colour alone.
TColor Picture(int Index) { return static_cast<TColor>(PictureColor(5, Index)); }

}  // namespace

TEST(KytStatusBar, CoverProgramBarDrawsThreeSunkenPanels) {
  Bar b;
  const auto calls = b.Paint();
  const auto fills = Rects(calls, "FillRect");
  // The last panel ends at 910, not at 450 + 50. The first starts at -2, because a frame begins 2
  // columns inside its panel and the first frame is to stand at column 0.
  for (const TRect& fill : {Rect(-2, 0, 200, 19), Rect(200, 0, 450, 19), Rect(450, 0, 910, 19)})
    EXPECT_TRUE(Has(fills, fill)) << fill.Left;
  // Each frame: shadow top and left, highlight bottom and right, around (L, 2, R, 18).
  for (auto [left, right] : {std::pair{0, 199}, {202, 449}, {452, 909}}) {
    EXPECT_TRUE(Has(fills, Rect(left, 2, right, 3))) << left;
    EXPECT_TRUE(Has(fills, Rect(left, 2, left + 1, 18))) << left;
    EXPECT_TRUE(Has(fills, Rect(left, 18, right, 19))) << left;
    // The right column goes one row further down than the left one and closes the bottom corner,
    // which the line along row 18 stops short of.
    EXPECT_TRUE(Has(fills, Rect(right, 2, right + 1, 19))) << left;
  }
  const auto texts = Texts(calls);
  // Stops the test here on a wrong count, as the loop below indexes three entries.
  ASSERT_EQ(texts.size(), 3u);
  // The text lies 4 inside its panel on the left, 2 on the right, 3 at the top and 2 at the
  // bottom: the panel from 200 to 450 gives 204 to 448.
  const TRect textRects[] = {Rect(2, 3, 198, 17), Rect(204, 3, 448, 17), Rect(454, 3, 908, 17)};
  const char16_t* captions[] = {u"Tool:Select", u"Object: None", u""};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Rect(texts[i].Rect.left, texts[i].Rect.top, texts[i].Rect.right, texts[i].Rect.bottom), textRects[i]);
    EXPECT_EQ(texts[i].Text, captions[i]);
    EXPECT_EQ(texts[i].Flags, 0x824u);
  }
  // Last, the bar's right column in the highlight; no grip lines.
  ASSERT_FALSE(calls.empty());
  // This column coincides with the third frame's right side. It has to come last, or a later fill
  // could cover it.
  const TRecordedCall& last = calls.back();
  EXPECT_EQ(last.Name, "FillRect");
  EXPECT_EQ(Rect(last.Rect.left, last.Rect.top, last.Rect.right, last.Rect.bottom), Rect(909, 2, 910, 19));
  EXPECT_EQ(last.BrushColor, ColorToRGB(clBtnHighlight));
  EXPECT_TRUE(Rects(calls, "LineTo").empty());
  // Fills that start at row 0 are the panel backgrounds; the frames start at row 2 and are left
  // out by this condition.
  for (const TRecordedCall& call : calls)
    if (call.Name == "FillRect" && call.Rect.top == 0) EXPECT_EQ(call.BrushColor, ColorToRGB(kFace));
}

TEST(KytStatusBar, SizeableBarDrawsTheGripLines) {
  for (TKytBorderStyle style : {sRect3D, sFlatRect}) {
    Bar b;
    b.bar->SetBorderStyle(style);
    b.bar->SetSizeable(true);
    auto shot = Shot(b.bar);
    const TColor shadow = Rgb(clBtnShadow), light = Rgb(clBtnHighlight);
    // The three diagonals are 3, 6 and 9 pixels long. For i = 2 the shadow goes from (900, 17) to
    // (908, 9).
    for (int i = 0; i < 3; ++i) {
      // The shadow line from (906 - 3i, 17) up to the right, ending before (909, 14 - 3i).
      for (int k = 0; k < 3 + 3 * i; ++k) EXPECT_EQ(At(shot.get(), 906 - 3 * i + k, 17 - k), shadow) << i << k;
      if (style == sRect3D) EXPECT_EQ(At(shot.get(), 905 - 3 * i, 17), light) << i;
    }
    // Row 2 lies above the longest grip line, so this pixel shows the bar's right column and not
    // the grip.
    EXPECT_EQ(At(shot.get(), 909, 2), style == sRect3D ? light : shadow);
  }
  Bar plain;
  auto shot = Shot(plain.bar);
  // Where the shortest shadow line would start, a bar that is not sizeable shows its background.
  EXPECT_EQ(At(shot.get(), 906, 17), kFace);
}

TEST(KytStatusBar, DragInTheGripResizesTheFormAtTheNextTick) {
  // Either button can drag the grip; without Sizeable the same gesture must leave form and cursor
  // alone.
  const struct Case {
    bool sizeable, rightButton;
    int grows;
  } cases[] = {{true, false, 1}, {true, true, 1}, {false, false, 0}};
  for (const Case& c : cases) {
    Bar b;
    b.bar->SetSizeable(c.sizeable);
    const int width = b.f.form->Width(), height = b.f.form->Height();
    const TShiftState held = c.rightButton ? TShiftState{ssRight} : TShiftState{ssLeft};
    InjectMouse(b.bar, TestMouse::Down, 905, 15, held, c.rightButton);
    // The pointer goes 30 right and 20 down, ending outside the bar, and the form is to grow by
    // just these amounts.
    InjectMouse(b.bar, TestMouse::Move, 935, 35, held, c.rightButton);
    EXPECT_EQ(b.f.form->Width(), width);  // not before the tick
    EXPECT_EQ(b.bar->Cursor(), c.sizeable ? crSizeNWSE : crDefault);
    // The move only notes the new position; the timer does the sizing, so the clock has to advance
    // before the form changes.
    b.clocked.Run(50);
    EXPECT_EQ(b.f.form->Width(), width + 30 * c.grows) << c.sizeable << c.rightButton;
    EXPECT_EQ(b.f.form->Height(), height + 20 * c.grows);
    InjectMouse(b.bar, TestMouse::Up, 935, 35, {}, c.rightButton);
    // Taken from the bar's present width, as a sizeable bar has grown with its form: 940 - 20 =
    // 920 lies left of the grip.
    InjectMouse(b.bar, TestMouse::Move, b.bar->Width() - 20, 15);
    EXPECT_EQ(b.bar->Cursor(), crDefault);
    b.clocked.Run(100);
    EXPECT_EQ(b.f.form->Width(), width + 30 * c.grows);  // released: moves resize nothing
  }
}

TEST(KytStatusBar, SimplePanelShowsItsTextOrTheFirstPanelsLeftAligned) {
  Bar b;
  // Set so that the unchanged flags further down prove that the simple panel ignores the first
  // panel's alignment.
  b.bar->Panels()->Items(0)->SetAlignment(taRightJustify);
  b.bar->SetSimplePanel(true);
  auto texts = Texts(b.Paint());
  ASSERT_EQ(texts.size(), 1u);
  // SimpleText is still empty, so the first panel's text stands in for it.
  EXPECT_EQ(texts[0].Text, u"Tool:Select");
  EXPECT_EQ(texts[0].Flags, 0x824u);
  // The simple panel starts at 0 and not at -2, so its text begins at 4 where the first panel's
  // begins at 2.
  EXPECT_EQ(Rect(texts[0].Rect.left, texts[0].Rect.top, texts[0].Rect.right, texts[0].Rect.bottom),
            Rect(4, 3, 908, 17));
  b.bar->SetSimpleText(u"Ready");
  texts = Texts(b.Paint());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, u"Ready");

  b.bar->SetSimplePanel(false);
  b.bar->Panels()->Clear();  // no panels: the simple text whatever SimplePanel says
  const auto calls = b.Paint();
  texts = Texts(calls);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, u"Ready");
  // The frame without panels starts at row 1, one row above a panel's frame.
  EXPECT_TRUE(Has(Rects(calls, "FillRect"), Rect(0, 1, 909, 2)));  // the frame's top line
}

TEST(KytStatusBar, AlignmentGivesTheDrawTextFormat) {
  // The formats do not follow the VCL's own numbering, where right is 1 and centre is 2, so
  // casting the alignment to a format would swap the two.
  const struct {
    TAlignment alignment;
    UINT format;
  } cases[] = {{taLeftJustify, 0}, {taCenter, 1}, {taRightJustify, 2}};
  for (const auto& c : cases) {
    Bar b;
    b.bar->Panels()->Items(1)->SetAlignment(c.alignment);
    EXPECT_EQ(b.bar->Panels()->Items(1)->Format(), c.format);
    // The alignment is added to the flags that a left-aligned text has by itself.
    EXPECT_EQ(Texts(b.Paint())[1].Flags, 0x824u | c.format);
  }
}

TEST(KytStatusBar, OwnerDrawingReplacesTextOrTheWholePanel) {
  Bar b;
  std::vector<TRect> textRects;
  // Clearing DefaultDraw suppresses the text alone; the panel's background is still filled, as the
  // check after the repaint shows.
  b.bar->OnDrawText = [&](TKytStatusBar*, TKytStatusPanel*, const TRect& R, bool& DefaultDraw) {
    textRects.push_back(R);
    DefaultDraw = false;
  };
  auto calls = b.Paint();
  EXPECT_TRUE(Texts(calls).empty());
  EXPECT_TRUE(Has(Rects(calls, "FillRect"), Rect(200, 0, 450, 19)));
  EXPECT_EQ(textRects.size(), 3u);
  // The handler gets the rectangle the bar would have used for its own text.
  EXPECT_EQ(textRects[1], Rect(204, 3, 448, 17));

  std::vector<std::pair<TKytStatusPanel*, TRect>> panels;
  // This handler takes over the whole panel, so the background fill disappears as well.
  b.bar->OnDrawPanel = [&](TKytStatusBar*, TKytStatusPanel* Panel, const TRect& R) { panels.emplace_back(Panel, R); };
  calls = b.Paint();
  ASSERT_EQ(panels.size(), 3u);
  EXPECT_EQ(panels[0], std::make_pair(b.bar->Panels()->Items(0), Rect(-2, 0, 200, 19)));
  EXPECT_EQ(panels[2].second, Rect(450, 0, 910, 19));
  EXPECT_FALSE(Has(Rects(calls, "FillRect"), Rect(200, 0, 450, 19)));
  // Emptied before the switch, because SetSimplePanel repaints at once and the entry that follows
  // must come from that repaint.
  panels.clear();
  b.bar->SetSimplePanel(true);
  ASSERT_EQ(panels.size(), 1u);
  // The simple panel has no panel object: a handler gets null there and must not read from it
  // without a check.
  EXPECT_EQ(panels[0], std::make_pair(static_cast<TKytStatusPanel*>(nullptr), Rect(0, 0, 910, 19)));
}

TEST(KytStatusBar, HintActionFillsTheFirstPanelOrTheSimpleText) {
  Bar b;
  THintAction hint(nullptr);
  hint.SetHint(u"Burns the disc");
  EXPECT_FALSE(b.bar->ExecuteAction(&hint));  // AutoHint off
  b.bar->SetAutoHint(true);
  TAction other(nullptr);
  other.SetHint(u"Other");
  // AutoHint is on now, yet an ordinary action is refused; a hint alone does not make it a hint
  // action.
  EXPECT_FALSE(b.bar->ExecuteAction(&other));
  EXPECT_TRUE(b.bar->ExecuteAction(&hint));
  EXPECT_EQ(b.bar->Panels()->Items(0)->Text(), u"Burns the disc");
  // From here on the hint goes to SimpleText, and the first panel keeps the hint it got before.
  b.bar->SetSimplePanel(true);
  hint.SetHint(u"Erases");
  EXPECT_TRUE(b.bar->ExecuteAction(&hint));
  EXPECT_EQ(b.bar->SimpleText(), u"Erases");
  EXPECT_EQ(b.bar->Panels()->Items(0)->Text(), u"Burns the disc");

  int hints = 0;
  b.bar->OnHint = [&](TObject* Sender) {
    EXPECT_EQ(Sender, b.bar);
    ++hints;
  };
  hint.SetHint(u"Copies");
  EXPECT_FALSE(b.bar->ExecuteAction(&hint));  // the handler has it; the base decides
  EXPECT_EQ(hints, 1);
  // The handler replaces the bar's own display, so the text of the previous hint stays.
  EXPECT_EQ(b.bar->SimpleText(), u"Erases");
}

TEST(KytStatusBar, FlipChildrenMirrorsThePanels) {
  Bar b;
  b.bar->FlipChildren(true);
  TKytStatusPanels* panels = b.bar->Panels();
  // The last panel gives up its stored 50 for the width it really covers, 910 - 450 = 460.
  // Otherwise the mirrored panels would not fill the bar.
  EXPECT_EQ(panels->Items(0)->Width(), 460);
  EXPECT_EQ(panels->Items(1)->Width(), 250);
  EXPECT_EQ(panels->Items(2)->Width(), 200);
  EXPECT_EQ(panels->Items(0)->Text(), u"");
  EXPECT_EQ(panels->Items(2)->Text(), u"Tool:Select");
  const auto fills = Rects(b.Paint(), "FillRect");
  EXPECT_TRUE(Has(fills, Rect(-2, 0, 460, 19)));
  // The former first panel now ends the bar: 460 + 250 = 710.
  EXPECT_TRUE(Has(fills, Rect(710, 0, 910, 19)));
}

TEST(KytStatusBar, WidthLaysOutEveryPanelAndTextRedrawsOne) {
  Bar b;
  // Records the redraws that the setters cause by themselves; no Paint is called before the form
  // is resized.
  TCanvasRecorder recorder;
  b.bar->Panels()->Items(0)->SetWidth(100);
  auto fills = Rects(recorder.Calls(), "FillRect");
  // A narrower first panel moves the ones after it: the second goes from 200 to 100 and keeps its
  // width of 250.
  for (const TRect& fill : {Rect(-2, 0, 100, 19), Rect(100, 0, 350, 19), Rect(350, 0, 910, 19)})
    EXPECT_TRUE(Has(fills, fill)) << fill.Left;
  // Without this the fills of the width change would still be listed, and the checks that the
  // neighbours stay untouched would fail.
  recorder.Clear();
  b.bar->Panels()->Items(1)->SetText(u"Object: Text");
  fills = Rects(recorder.Calls(), "FillRect");
  EXPECT_TRUE(Has(fills, Rect(100, 0, 350, 19)));
  EXPECT_FALSE(Has(fills, Rect(-2, 0, 100, 19)));
  EXPECT_FALSE(Has(fills, Rect(350, 0, 910, 19)));
  const auto texts = Texts(recorder.Calls());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, u"Object: Text");
  recorder.Clear();
  b.f.form->SetClientSize(600, 200);  // the last panel reaches the bar's new width
  EXPECT_TRUE(Has(Rects(b.Paint(), "FillRect"), Rect(350, 0, 600, 19)));
}

TEST(KytStatusBar, PanelsCollectionInsertsAssignsAndNames) {
  Bar b;
  TKytStatusPanel* first = b.bar->Panels()->Insert(0);
  EXPECT_EQ(b.bar->Panels()->Count(), 4);
  EXPECT_EQ(b.bar->Panels()->Items(0), first);
  EXPECT_EQ(first->Width(), 50);
  EXPECT_EQ(first->Text(), u"");
  // With no text to show, the class name is used; once a text is assigned, that becomes the name.
  EXPECT_EQ(first->DisplayName(), u"TKytStatusPanel");
  // The source is the old first panel, which the insertion moved to index 1.
  first->Assign(b.bar->Panels()->Items(1));
  EXPECT_EQ(first->Width(), 200);
  EXPECT_EQ(first->DisplayName(), u"Tool:Select");
  TAction notAPanel(nullptr);
  EXPECT_ANY_THROW(first->Assign(&notAPanel));
  // A null item makes the collection create the panel, and -1 appends it: four panels were there,
  // so its index is 4.
  TKytStatusPanel* last = b.bar->Panels()->AddItem(nullptr, -1);
  EXPECT_EQ(last->Index(), 4);
  EXPECT_EQ(b.bar->Panels()->Owner(), b.bar);
}

TEST(KytStatusBar, PanelsPastTheLimitAreKeptButNeverDrawn) {
  Bar b(2000);
  // Adds 127 to the bar's own three. Together they are 1770 wide, less than the bar's 2000, so the
  // two that are not drawn fall to the limit and not to lack of room.
  for (int i = 3; i < 130; ++i) b.bar->Panels()->Add()->SetWidth(10);
  EXPECT_EQ(b.bar->Panels()->Count(), 130);
  EXPECT_EQ(Texts(b.Paint()).size(), 128u);
}

TEST(KytStatusBar, SkinnedPiecesAreDrawnOpaque) {
  Bar b(300);
  b.f.Skin(BarElement("TKytStatusBar", 6));
  // The empty texts keep letters away from the probed pixels. The third panel has none from the
  // start and takes the rest, from 200 to 300.
  for (int i = 0; i < 2; ++i) {
    b.bar->Panels()->Items(i)->SetWidth(100);
    b.bar->Panels()->Items(i)->SetText(u"");
  }
  b.bar->SetSizeable(true);
  b.bar->SetSkinContainer(b.f.container);
  // The bar takes its height from the element's pictures and its font from the element.
  EXPECT_EQ(b.bar->Height(), 12);
  EXPECT_EQ(b.bar->Font()->Height(), -13);
  auto shot = Shot(b.bar);
  const struct {
    int x, y, picture;
  } probes[] = {
      {4, 6, 0},     // first panel's left end
      {50, 6, 1},    // middle
      {97, 6, 4},    // first panel's right end, at (94, 0, 102, 12)
      {105, 6, 3},   // second panel's left end
      {150, 6, 1},
      {295, 3, 2},   // the bar's right end at (292, 0, 300, 12)
      {298, 10, 5},  // the grip in its own size at (296, 8)
  };
  for (const auto& p : probes) EXPECT_EQ(At(shot.get(), p.x, p.y), Picture(p.picture)) << p.x;
  EXPECT_EQ(At(shot.get(), 0, 0), clFuchsia);  // the corner is not see-through

  b.bar->SetSizeable(false);
  shot = Shot(b.bar);
  // With the grip gone, the right end piece beneath it shows at the same pixel.
  EXPECT_EQ(At(shot.get(), 298, 10), Picture(2));
}

TEST(KytStatusBar, ShortOrMissingElementsDrawPlainAndAMissingPostfixIsCleared) {
  // An element needs six pictures. One found under the postfix but too short leaves the bar plain
  // even if the default would do. Without such an element the default is tried, and the postfix is
  // cleared only when that fails too.
  const struct Case {
    const char* name;
    std::vector<kytskin::ElementSpec> skin;
    const char16_t* postfix;
    const char16_t* postfixAfter;
    bool skinned;
  } cases[] = {
      {"short postfix element", {BarElement("TKytStatusBar", 6), BarElement("TKytStatusBarShort", 5)}, u"Short",
       u"Short", false},
      {"missing postfix element, default fits", {BarElement("TKytStatusBar", 6)}, u"Nothing", u"Nothing", true},
      {"short default, missing postfix", {BarElement("TKytStatusBar", 5)}, u"Nothing", u"", false},
      {"neither", {ColorElement("TKytPanel")}, u"Nothing", u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bar b(300);
    // Leaves the probe at (50, 6) on bare background or on the middle piece, with no letters over
    // it.
    b.bar->Panels()->Items(0)->SetText(u"");
    b.f.Skin(c.skin);
    b.bar->SetSkinPostfix(c.postfix);
    b.bar->SetSkinContainer(b.f.container);
    EXPECT_EQ(b.bar->SkinPostfix(), c.postfixAfter);
    EXPECT_EQ(b.bar->Element() != nullptr, c.skinned);
    // A refused element changes nothing in the size: the bar keeps its plain height of 19.
    EXPECT_EQ(b.bar->Height(), c.skinned ? 12 : 19);
    auto shot = Shot(b.bar);
    EXPECT_EQ(At(shot.get(), 50, 6), c.skinned ? Picture(1) : kFace);
    // The bar stays registered with the container even when it found no usable element and draws
    // plain.
    EXPECT_NE(std::find(b.f.container->Components.begin(), b.f.container->Components.end(),
                        static_cast<TKytSkinnableComponent*>(b.bar)),
              b.f.container->Components.end());
  }
}
