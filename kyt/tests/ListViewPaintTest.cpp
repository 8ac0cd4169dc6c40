// The list view's drawing: background, header band, border, corner and rubber band; the looks of
// items and cells by recorded text calls and probed pixels; the header in its plain, themed and
// skinned looks; the skin pieces and the pre-composed image lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "kyt/Kythscrollbar.h"
#include "kyt/Kytvscrollbar.h"
#include "kyt/testing/TestSkins.h"
#include "kyt/tests/ListViewTesting.h"
#include "kyt/tests/PanelsTestSupport.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/VclTesting.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/SysUtils.h"

using namespace kyttest;

namespace {

// InitVclTesting() runs before each test body, and the views themselves are local to the tests, so
// nothing is handed on through the fixture.
struct ListViewPaint : ::testing::Test {
  void SetUp() override { InitVclTesting(); }
};

// The list element of the test skin: plain 36, masked 37.
constexpr int kListElement = 36;

// Pictures are told apart by colour alone: a test probes one pixel and compares it with ColorToRGB
// of this value for the picture number it expects there.
TColor Picture(int Index) { return static_cast<TColor>(PictureColor(kListElement, Index)); }

// Item changes hold painting back until the deferred sort ran, 10 ms later.
std::unique_ptr<TBitmap> Grab(ListFixture& T) {
  T.Run(20);
  // The unique_ptr takes ownership of the grabbed bitmap, so callers can use Grab(t).get() within
  // one expression.
  return std::unique_ptr<TBitmap>(GrabControl(T.list));
}

// Waits like Grab, but tests that read recorded text or theme calls go through this one to get a
// paint. Tests that compare the paints counter use Grab, since taking the picture must not add a
// paint of its own.
std::unique_ptr<TBitmap> Snap(ListFixture& T) {
  T.Run(20);
  return Shot(T.list);
}

// Compares only the area both bitmaps share, so a difference in size alone counts as 0. The
// comparison binds tighter than +=, so a differing pixel adds exactly 1.
int Differences(TBitmap* A, TBitmap* B) {
  int count = 0;
  for (int y = 0; y < std::min(A->Height(), B->Height()); ++y)
    for (int x = 0; x < std::min(A->Width(), B->Width()); ++x) count += At(A, x, y) != At(B, x, y);
  return count;
}

// Takes the mouse off the control and lets the resulting messages run, so that a test which sets
// only the normal colours does not meet the hot or active ones.
void Away(TControl* Control) {
  InjectMouseLeave(Control);
  Application->ProcessMessages();
}

// The recorded text calls that wrote Text.
std::vector<TRecordedCall> TextCalls(const TCanvasRecorder& Recorder, const String& Text) {
  // The calls are copied in recording order: back() is the latest drawing of the text, and a
  // result stays usable after the recorder is cleared.
  std::vector<TRecordedCall> calls;
  for (const TRecordedCall& call : Recorder.Calls())
    if (call.Text == Text) calls.push_back(call);
  return calls;
}

// Whether the theme drew Part/State of Class at Rect (any rectangle when Rect is null).
bool ThemeDrew(UxThemeRecorder* Recorder, const std::u16string& Class, int Part, int State, const RECT* Rect = nullptr) {
  // A draw call carries only a theme handle, not the class name, so the handles opened for Class
  // are gathered first and the draws are matched against them. The class may have been opened more
  // than once, hence a list.
  std::vector<HTHEME> handles;
  for (const UxThemeCall& call : Recorder->Calls())
    if (call.function == "OpenThemeData" && call.text == Class) handles.push_back(call.theme);
  // The search covers everything recorded so far. A check that something was not drawn therefore
  // has to come before the step that draws it.
  for (const UxThemeCall& call : Recorder->Calls())
    if (call.function == "DrawThemeBackground" && call.part == Part && call.state == State &&
        std::find(handles.begin(), handles.end(), call.theme) != handles.end() &&
        (!Rect || (call.rect.left == Rect->left && call.rect.top == Rect->top && call.rect.right == Rect->right &&
                   call.rect.bottom == Rect->bottom)))
      return true;
  return false;
}

}  // namespace

// --- Paint ---------------------------------------------------------------------------------------

TEST_F(ListViewPaint, AnEmptyViewPaintsBackgroundHeaderBandAndBorder) {
  // Only the report style has a header band. The other two must give that space to the background.
  for (TViewStyle style : {vsReport, vsList, vsIcon}) {
    ListFixture t;
    Away(t.list);
    t.list->SetViewStyle(style);
    t.list->SetBackColor(clYellow);
    t.list->SetHeaderColor(clAqua);
    auto shot = Snap(t);
    // The plain border is sunken: shadow at the top left pixel, highlight at 399, 299, the last
    // pixel of the 400 by 300 view.
    EXPECT_EQ(At(shot.get(), 0, 0), ColorToRGB(clBtnShadow)) << style;
    EXPECT_EQ(At(shot.get(), 399, 299), ColorToRGB(clBtnHighlight)) << style;
    EXPECT_EQ(At(shot.get(), 200, 150), ColorToRGB(clYellow)) << style;
    const int band = t.list->GetHeaderHeight();
    if (style == vsReport) {
      // Makes sure the band is high enough for the probe at 2 + band / 2 to fall inside it, past
      // the 2-pixel border.
      ASSERT_GT(band, 4);
      EXPECT_EQ(At(shot.get(), 200, 2 + band / 2), ColorToRGB(clAqua));
    } else {
      EXPECT_EQ(band, 0);
      // Without a header, y = 4 lies just inside the border, where the band would otherwise have
      // been.
      EXPECT_EQ(At(shot.get(), 200, 4), ColorToRGB(clYellow)) << style;
    }
  }
}

TEST_F(ListViewPaint, TheCornerBetweenBothBarsTakesTheBackground) {
  ListFixture t;
  Away(t.list);
  t.AddColumns();
  t.AddItems(60);
  t.list->SetBackColor(clYellow);
  // The columns now need 100 + 80 + 400 = 580 pixels in a 400 pixel view, which brings up the
  // horizontal bar; the 60 items bring up the vertical one.
  t.list->Columns()->GetItem(2)->SetWidth(400);
  t.list->Invalidate();
  ASSERT_TRUE(t.list->VScrollBar()->Visible() && t.list->HScrollBar()->Visible());
  auto shot = Snap(t);
  const int w = t.list->VScrollBar()->Width(), h = t.list->HScrollBar()->Height();
  // Probes the middle of the square where the bars would cross, one border pixel in from the far
  // edges. With bars 16 wide and high the point is 400 - 1 - 16 + 8 = 391 across and 291 down.
  EXPECT_EQ(At(shot.get(), 400 - 1 - w + w / 2, 300 - 1 - h + h / 2), ColorToRGB(clYellow));
}

TEST_F(ListViewPaint, ARubberBandUnderThreePixelsLeavesNoMarkAndDraggedBackLeavesNone) {
  ListFixture t;
  t.f.form->Show();
  t.AddColumns();
  t.AddItems(3);
  t.list->SetMultiSelect(true);
  const int x = 150, y = 200;  // below the rows
  InjectMouse(t.list, TestMouse::Down, x, y);
  // Taken after the button went down, so whatever the press itself changes is in both pictures and
  // only the band can make a difference.
  auto before = Grab(t);
  // Two pixels each way stay under the threshold of three, so no band may appear yet.
  InjectMouse(t.list, TestMouse::Move, x + 2, y + 2, {ssLeft});
  EXPECT_EQ(Differences(Grab(t).get(), before.get()), 0);
  InjectMouse(t.list, TestMouse::Move, x + 60, y + 40, {ssLeft});
  auto band = Grab(t);
  EXPECT_NE(At(band.get(), x + 30, y), At(before.get(), x + 30, y));  // the top edge, inverted
  // The band grows once more before it shrinks to one pixel. Each outline drawn on the way has to
  // be taken back, or the comparison with the first picture finds its remains.
  InjectMouse(t.list, TestMouse::Move, x + 90, y + 50, {ssLeft});
  InjectMouse(t.list, TestMouse::Move, x + 1, y + 1, {ssLeft});
  EXPECT_EQ(Differences(Grab(t).get(), before.get()), 0);
  InjectMouse(t.list, TestMouse::Up, x + 1, y + 1);
}

TEST_F(ListViewPaint, ThemedTheBackgroundAndHeaderGoThroughTheVisualStyle) {
  ListFixture t(true);
  t.f.Theme();
  t.list->SetSkinContainer(t.f.container);
  ASSERT_TRUE(t.list->Themed());
  t.AddColumns();
  t.AddItems(2);
  Snap(t);
  const int band = t.list->GetHeaderHeight();
  // The three columns end at 100 + 80 + 90 = 270, so the header background without a column runs
  // from there to the right border at 399.
  const RECT whole{0, 0, 400, 300}, rest{270, 1, 399, band};
  EXPECT_TRUE(ThemeDrew(t.f.recorder.get(), u"listview", 12, 12, &whole));
  EXPECT_TRUE(ThemeDrew(t.f.recorder.get(), u"header", 1, 1, &rest));
  // Has to be checked before the press below, because the recorder keeps all earlier calls.
  EXPECT_FALSE(ThemeDrew(t.f.recorder.get(), u"header", 1, 3));
  EXPECT_EQ(t.list->GetBorderWidth(0), 1);
  EXPECT_EQ(t.list->BackBuffer()->Width(), 400);  // the whole control, theme border included

  // 140 pixels into the columns is inside column 1, which covers 100 to 180.
  InjectMouse(t.list, TestMouse::Down, 2 + 140, 2 + band / 2);  // holds column 1 down
  Snap(t);
  EXPECT_TRUE(ThemeDrew(t.f.recorder.get(), u"header", 1, 3));
  InjectMouse(t.list, TestMouse::Up, 2 + 140, 2 + band / 2);

  t.list->SetShowBorder(false);
  Snap(t);
  // Without a border the theme background is drawn 2 pixels larger on each side, so its frame
  // falls outside the view and only the inside shows.
  const RECT beyond{-2, -2, 402, 302};
  EXPECT_TRUE(ThemeDrew(t.f.recorder.get(), u"listview", 12, 12, &beyond));
}

TEST_F(ListViewPaint, ACustomDrawThatRefusesLeavesTheInsideButDrawsTheBorder) {
  ListFixture t;
  Away(t.list);
  t.AddColumns();
  t.AddItems(3);
  t.list->SetBackColor(clYellow);
  t.list->SetOwnerDraw(true);
  int asked = 0;
  t.list->OnCustomDraw = [&](TObject*, bool& Process) {
    ++asked;
    // Refusing stops the default drawing of the inside, so the yellow background must be missing
    // at the centre while the border pixel is still there.
    Process = false;
  };
  auto shot = Snap(t);
  EXPECT_GT(asked, 0);
  EXPECT_NE(At(shot.get(), 200, 150), ColorToRGB(clYellow));
  EXPECT_EQ(At(shot.get(), 0, 0), ColorToRGB(clBtnShadow));
}

TEST_F(ListViewPaint, ASkinnedHeaderRunsOnAboveTheVerticalBar) {
  ListFixture t;
  t.f.Skin();
  t.list->SetSkinContainer(t.f.container);
  ASSERT_NE(t.list->Element(), nullptr);
  Away(t.list);
  t.AddColumns();
  t.AddItems(60);
  ASSERT_TRUE(t.list->VScrollBar()->Visible());
  // The argument picks the side: -1 is left or top, 1 is right, and 0 is both together.
  const int left = t.list->GetBorderWidth(-1), top = t.list->GetBorderHeight(-1);
  EXPECT_EQ(left, 8);  // the left edge picture
  EXPECT_EQ(t.list->GetHeaderHeight(), 8);
  auto shot = Snap(t);
  // The point lies above the vertical bar, 2 pixels in from its left edge and halfway down the
  // 8-pixel header. It shows the header's middle picture because the bar starts only below the
  // band.
  EXPECT_EQ(At(shot.get(), t.list->VScrollBar()->Left() + 2, top + 4), ColorToRGB(Picture(17)));
  EXPECT_EQ(t.list->VScrollBar()->Top(), top + 8);
  // With a skin the buffer covers only the inside, 400 less the left and right border. The themed
  // view keeps a buffer of the full width.
  EXPECT_EQ(t.list->BackBuffer()->Width(), 400 - t.list->GetBorderWidth(0));
}

TEST_F(ListViewPaint, APartialRepaintAfterAHotChangeEqualsAFullRepaint) {
  for (TViewStyle style : {vsReport, vsList}) {
    ListFixture t;
    t.f.form->Show();
    t.AddColumns();
    t.AddItems(10);
    t.list->SetViewStyle(style);
    t.list->SetHotTrack(true);
    t.list->HotFont()->SetColor(clRed);
    t.list->Items()->GetItem(1)->SetSelected(true);
    Grab(t);
    // The mouse enters here first and the result is painted, so the next move changes only which
    // item is hot.
    InjectMouse(t.list, TestMouse::Move, 300, 280);
    Grab(t);
    const TRect r = t.list->GetItemRect(3);
    InjectMouse(t.list, TestMouse::Move, r.Left + 6, (r.Top + r.Bottom) / 2);
    auto partial = Grab(t);
    // Makes sure the move really hit a row in the report style; the list style is let through
    // without this check.
    ASSERT_EQ(t.list->HitRow() >= 0 || style == vsList, true);
    // Invalidating forces a complete repaint in the same state, the reference that the partial
    // repaint must match pixel for pixel.
    t.list->Invalidate();
    auto full = Grab(t);
    EXPECT_EQ(Differences(partial.get(), full.get()), 0) << style;
  }
}

TEST_F(ListViewPaint, TheFirstPaintOfOwnerDataReadsExactlyThePaintedRows) {
  ListFixture t;
  t.f.form->Show();
  t.AddColumns();
  t.list->SetOwnerData(true);
  std::vector<int> read;
  t.list->SetOnOwnerData([&](TObject*, TKytListItem* Item, int Index) {
    read.push_back(Index);
    Item->SetCaption(u"row " + IntToStr(Index));
  });
  t.list->Items()->SetCount(10000);
  auto shot = Grab(t);  // the paint, then the repaint the captions it read asked for
  // One row is added for the remainder of the division and one more as reserve. With a 20-pixel
  // header and 17-pixel rows this is 280 / 17 + 2 = 18.
  const int rows = (t.list->Height() - t.list->GetHeaderHeight()) / t.list->RowHeight() + 2;
  // The order of reading does not matter. After sorting, the list must be 0, 1, 2 and so on, which
  // rules out gaps, rows read too far and rows read twice, even though a second paint followed.
  std::sort(read.begin(), read.end());
  std::vector<int> painted(static_cast<size_t>(rows));
  std::iota(painted.begin(), painted.end(), 0);
  EXPECT_EQ(read, painted);
  // The base class count gives the item objects that exist. Only the painted rows were created,
  // not the 10000 announced by SetCount.
  EXPECT_EQ(static_cast<TCollection*>(t.list->Items())->Count(), rows);
}

// --- Items ---------------------------------------------------------------------------------------

TEST_F(ListViewPaint, SelectionHotAndHideSelectionShowInTheTextColours) {
  ListFixture t;
  t.f.form->Show();
  t.AddColumns();
  t.AddItems(3);
  t.list->Items()->GetItem(1)->SetSelected(true);
  const TColor font = t.list->Font()->Color();
  struct Case {
    bool hide, focus;
    COLORREF text;
    bool filled;
  };
  // Unfocused, the selection is either hidden or filled with the text in its normal colour;
  // focused, it is filled with highlight text even if hiding is on. The focused case has to stay
  // last, since nothing takes the focus away again.
  for (Case c : {Case{true, false, ColorToRGB(font), false}, Case{false, false, ColorToRGB(font), true},
                 Case{true, true, ColorToRGB(clHighlightText), true}}) {
    // A new recorder for each case keeps calls of the case before out of the result.
    TCanvasRecorder recorder;
    t.list->SetHideSelection(c.hide);
    if (c.focus) t.list->SetFocus();
    Snap(t);
    auto calls = TextCalls(recorder, u"item 1");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().TextColor, c.text) << c.hide << c.focus;
    // The highlight is recognised by the text being written opaque, with the highlight colour as
    // its background.
    EXPECT_EQ(calls.back().BkMode == OPAQUE, c.filled) << c.hide << c.focus;
    if (c.filled) {
      EXPECT_EQ(calls.back().BkColor, ColorToRGB(t.list->GetHighlightColor()));
    }
  }
  t.list->SetHotTrack(true);
  t.list->HotFont()->SetColor(clRed);
  const TRect r = t.list->GetItemRect(2);
  TCanvasRecorder recorder;
  t.list->Perform(WM_MOUSEMOVE, 0, PointToLParam(r.Left + 8, (r.Top + r.Bottom) / 2));
  Snap(t);
  ASSERT_FALSE(TextCalls(recorder, u"item 2").empty());
  EXPECT_EQ(TextCalls(recorder, u"item 2").back().TextColor, ColorToRGB(clRed));
  EXPECT_EQ(TextCalls(recorder, u"2 KB").back().TextColor, ColorToRGB(font));  // the hot font is for the caption
}

TEST_F(ListViewPaint, AnImageIndexBeyondTheListShowsImageZero) {
  ListFixture t;
  Away(t.list);
  t.AddColumns();
  t.AddItems(2);
  auto images = SolidImages(16, 16, {clRed, clLime});
  t.list->SetSmallImages(images.get());
  t.list->Items()->GetItem(0)->SetImageIndex(5);
  t.list->Items()->GetItem(1)->SetImageIndex(1);
  const int rh = t.list->RowHeight(), top = 2 + t.list->GetHeaderHeight();
  auto shot = Snap(t);
  // Across, 2 is the border, 4 the indent and 8 half of the 16-pixel image. Index 5 does not exist
  // in a list of two, so the first image is expected.
  EXPECT_EQ(At(shot.get(), 2 + 4 + 8, top + rh / 2), ColorToRGB(clRed));
  EXPECT_EQ(At(shot.get(), 2 + 4 + 8, top + rh + rh / 2), ColorToRGB(clLime));
  // The image list is declared after the fixture and so destroyed before it. The view has to let
  // go of it first.
  t.list->SetSmallImages(nullptr);
}

TEST_F(ListViewPaint, ThumbnailsFallBackToTheCentredLargeImageInAFrame) {
  ListFixture t;
  t.f.form->Show();
  auto thumbs = SolidImages(48, 48, {clBlue});
  auto large = SolidImages(32, 32, {clRed});
  t.list->SetThumbImages(thumbs.get());
  t.list->SetLargeImages(large.get());
  t.list->SetViewStyle(vsSmallIcon);
  ASSERT_EQ(t.list->ViewStyle(), vsSmallIcon);
  TKytListItem* item = t.list->Items()->Add();
  item->SetCaption(u"a");
  item->SetImageIndex(0);
  // A state index of -1 means no thumbnail, so the large image stands in.
  item->SetStateIndex(-1);
  auto shot = Snap(t);
  const int x = 2, y = 2;
  // The thumbnail box starts 20 right and 4 down. A 32-pixel image centred in 48 covers 8 to 40,
  // so the middle at 24 is red and the point 4, 4 still shows the window colour.
  EXPECT_EQ(At(shot.get(), x + 20 + 24, y + 4 + 24), ColorToRGB(clRed));  // centred in the 48 box
  EXPECT_EQ(At(shot.get(), x + 20 + 4, y + 4 + 4), ColorToRGB(clWindow));
  EXPECT_EQ(At(shot.get(), x + 20, y + 4 + 20), ColorToRGB(clBtnFace));  // one pixel frame
  EXPECT_EQ(At(shot.get(), x + 19, y + 4 + 20), ColorToRGB(clWindow));
  item->SetStateIndex(0);
  shot = Snap(t);
  EXPECT_EQ(At(shot.get(), x + 20 + 24, y + 4 + 24), ColorToRGB(clBlue));
  t.list->SetFocus();
  t.list->SetSelected(item);
  Application->ProcessMessages();
  shot = Snap(t);
  // Selection widens the frame outwards: x + 19, which was background before, now takes the
  // highlight colour as well.
  EXPECT_EQ(At(shot.get(), x + 19, y + 4 + 20), ColorToRGB(t.list->GetHighlightColor()));  // two pixels
  EXPECT_EQ(At(shot.get(), x + 20, y + 4 + 20), ColorToRGB(t.list->GetHighlightColor()));
  t.list->SetThumbImages(nullptr);
  t.list->SetLargeImages(nullptr);
}

TEST_F(ListViewPaint, TheFocusedIconCaptionTakesUpToThreeCentredLines) {
  ListFixture t;
  t.f.form->Show();
  t.list->SetViewStyle(vsIcon);
  const String caption = u"alpha beta gamma delta epsilon zeta eta theta iota kappa";
  for (int i = 0; i < 2; ++i) t.list->Items()->Add()->SetCaption(caption);
  t.list->SetFocus();
  t.list->SetItemIndex(0);
  Application->ProcessMessages();
  TCanvasRecorder recorder;
  Snap(t);
  // Measures with the view's own font on a separate canvas, so that the expected line breaks and
  // widths match those of the drawing.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(t.list->Font());
  const std::vector<String> lines = FitToWidthLines(measure.Canvas(), caption, t.list->CellWidth() - 8);
  ASSERT_EQ(lines.size(), 3u);
  // The caption is too long even for three lines, so the last one is cut and ends in dots.
  EXPECT_EQ(lines[2].substr(lines[2].size() - 3), u"...");
  for (const String& line : lines) {
    auto calls = TextCalls(recorder, line);
    ASSERT_EQ(calls.size(), 1u) << std::string(line.begin(), line.end());
    const int width = measure.Canvas()->TextWidth(line);
    // Centred in the rectangle from X + 3 to X + cell width - 3, X the cell's left in the buffer.
    EXPECT_EQ(calls[0].Args[0], 3 + (t.list->CellWidth() - 6 - width) / 2);
  }
  // The other item keeps one shortened line.
  EXPECT_EQ(TextCalls(recorder, FitToWidth(measure.Canvas(), caption, t.list->CellWidth() - 8)).size(), 1u);
}

TEST_F(ListViewPaint, OwnerDrawEventsSkipCellsBeyondTheSubItems) {
  ListFixture t;
  Away(t.list);
  t.AddColumns();
  t.AddItems(2);
  // Leaves item 0 with one sub item for two sub item columns, so its cell in the last column has
  // nothing to show.
  t.list->Items()->GetItem(0)->SubItems()->Delete(1);
  t.list->SetOwnerDraw(true);
  std::vector<std::pair<long, long>> cells;
  t.list->OnCustomDrawItem = [&](TObject*, long Index, TRect&, TCanvas*, bool&) { cells.push_back({Index, 0}); };
  t.list->OnCustomDrawSubItem = [&](TObject*, long Index, long Sub, TRect&, TCanvas*, bool& DefaultDraw) {
    cells.push_back({Index, Sub});
    // Only cell 1 of row 1 turns the default drawing off, so its text must be missing from the
    // recorded calls while the neighbour's is written as usual.
    DefaultDraw = Sub != 1 || Index != 1;
  };
  TCanvasRecorder recorder;
  Snap(t);
  // Rows come in order, the item before its sub items. There is no {0, 2}, because that sub item
  // was deleted.
  EXPECT_EQ(cells, (std::vector<std::pair<long, long>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}}));
  EXPECT_TRUE(TextCalls(recorder, u"1 KB").empty());  // its handler drew it
  EXPECT_FALSE(TextCalls(recorder, u"day 1").empty());
}

TEST_F(ListViewPaint, FocusDotsInvertEverySecondPixelOnlyWhileFocused) {
  ListFixture t;
  t.f.form->Show();
  t.list->SetViewStyle(vsList);
  // Both backgrounds are black, so taking the focus cannot change the colour and an inverted pixel
  // shows as pure white.
  t.list->SetBackColor(clBlack);
  t.list->SetActBackColor(clBlack);
  t.list->SetMultiSelect(true);  // focused without being selected
  t.list->Items()->Add()->SetCaption(u"item");
  t.list->Items()->GetItem(0)->SetFocused(true);
  auto unfocused = Snap(t);
  t.list->SetFocus();
  Application->ProcessMessages();
  auto focused = Snap(t);
  // The text box starts 1 left of the caption at 4, at the row's top, inside the 2-pixel border.
  const int left = 2 + 4 - 1, top = 2;
  EXPECT_EQ(At(unfocused.get(), left, top), TColor(0));
  // The dots alternate along both edges from the corner on: offsets 0 and 2 are inverted, offset 1
  // is not.
  EXPECT_EQ(At(focused.get(), left, top), TColor(0xFFFFFF));
  EXPECT_EQ(At(focused.get(), left + 1, top), TColor(0));
  EXPECT_EQ(At(focused.get(), left + 2, top), TColor(0xFFFFFF));
  EXPECT_EQ(At(focused.get(), left, top + 1), TColor(0));
  EXPECT_EQ(At(focused.get(), left, top + 2), TColor(0xFFFFFF));
}

TEST_F(ListViewPaint, FitToWidthShortensWithDotsDownToTheFirstCharacter) {
  TBitmap measure;
  TCanvas* canvas = measure.Canvas();
  canvas->Font()->SetName(u"DejaVu Sans");
  const String text = u"Wonderful";
  // These widths are the steps at which a dot is dropped, measured rather than fixed so that they
  // follow the font in use.
  const int dots3 = canvas->TextWidth(u"W..."), dots2 = canvas->TextWidth(u"W.."), dots1 = canvas->TextWidth(u"W.");
  struct Case {
    int width;
    String result;
  };
  // The whole text may fill the width exactly, but a text with dots must be narrower than it: at
  // dots3 + 1 the result is W..., at dots3 already W.. with one dot less. Once no dot fits, the
  // first character stays, even at a width of 1.
  for (const Case& c : {Case{canvas->TextWidth(text), text}, Case{canvas->TextWidth(u"Won...") + 1, u"Won..."},
                        Case{dots3 + 1, u"W..."}, Case{dots3, u"W.."}, Case{dots2, u"W."}, Case{dots1, u"W"},
                        Case{1, u"W"}})
    EXPECT_EQ(FitToWidth(canvas, text, c.width), c.result) << c.width;
  // An empty text has no first character to keep and must come back empty.
  EXPECT_EQ(FitToWidth(canvas, u"", 0), u"");
}

TEST_F(ListViewPaint, ANarrowRightAlignedColumnIsShortenedAndLeftAligned) {
  ListFixture t;
  Away(t.list);
  t.AddColumns();
  t.AddItems(1);
  t.list->Columns()->GetItem(1)->SetAlignment(taRightJustify);
  t.list->Columns()->GetItem(1)->SetWidth(30);
  t.list->Columns()->GetItem(2)->SetAlignment(taRightJustify);
  TBitmap measure;
  measure.Canvas()->Font()->Assign(t.list->Font());
  TCanvasRecorder recorder;
  Snap(t);
  // The text gets the column width less 4 pixels on each side, 30 - 8 = 22, which is too little
  // for the full caption.
  const String shortened = FitToWidth(measure.Canvas(), u"0 KB", 30 - 8);
  ASSERT_NE(shortened, u"0 KB");
  auto calls = TextCalls(recorder, shortened);
  ASSERT_EQ(calls.size(), 1u);
  // Column 1 starts at 100, and a shortened text begins 4 pixels in from the left although the
  // column is right aligned.
  EXPECT_EQ(calls[0].Args[0], 100 + 4);  // in the back buffer, inside the border
  // The wide one keeps its alignment: right, 4 pixels in.
  calls = TextCalls(recorder, u"day 0");
  ASSERT_EQ(calls.size(), 1u);
  // Narrowing column 1 moved column 2 to 130. A text 40 wide would start at 130 + 90 - 40 - 4 =
  // 176.
  EXPECT_EQ(calls[0].Args[0], 130 + 90 - measure.Canvas()->TextWidth(u"day 0") - 4);
}

// --- Header --------------------------------------------------------------------------------------

TEST_F(ListViewPaint, AZeroWidthColumnGetsNoCellAndAPressedCaptionMovesOnePixel) {
  ListFixture t;
  t.f.form->Show();
  t.AddColumns();
  t.AddItems(2);
  t.list->Columns()->GetItem(1)->SetWidth(0);
  TCanvasRecorder recorder;
  Snap(t);
  EXPECT_TRUE(TextCalls(recorder, u"Size").empty());
  EXPECT_TRUE(TextCalls(recorder, u"0 KB").empty());
  auto date = TextCalls(recorder, u"Date");
  ASSERT_EQ(date.size(), 1u);
  const int band = t.list->GetHeaderHeight();
  // Column 1 takes no space, so the point 140 pixels into the header belongs to Date, which now
  // covers 100 to 190.
  InjectMouse(t.list, TestMouse::Down, 2 + 100 + 40, 2 + band / 2);
  // Drops the calls of the first paint so that only the pressed look is searched; the positions in
  // date are copies and remain.
  recorder.Clear();
  Snap(t);
  auto pressed = TextCalls(recorder, u"Date");
  ASSERT_FALSE(pressed.empty());
  EXPECT_EQ(pressed.back().Args[0], date[0].Args[0] + 1);
  EXPECT_EQ(pressed.back().Args[1], date[0].Args[1] + 1);
  InjectMouse(t.list, TestMouse::Up, 2 + 100 + 40, 2 + band / 2);
}

TEST_F(ListViewPaint, AScrolledSkinnedHeaderKeepsItsEndPiecesAtBothEdges) {
  ListFixture t;
  t.f.Skin();
  t.list->SetSkinContainer(t.f.container);
  ASSERT_NE(t.list->Element(), nullptr);
  Away(t.list);
  t.AddColumns();
  t.AddItems(3);
  t.list->Columns()->GetItem(2)->SetWidth(500);
  t.list->Invalidate();
  ASSERT_TRUE(t.list->HScrollBar()->Visible());
  // Scrolling by 50 moves the cells but not the end pieces, which must stay at the edges of the
  // view.
  t.list->HScrollBar()->SetValue(50);
  const int left = t.list->GetBorderWidth(-1), top = t.list->GetBorderHeight(-1);
  const int right = 400 - t.list->GetBorderWidth(1);
  auto shot = Snap(t);
  EXPECT_EQ(At(shot.get(), left + 4, top + 4), ColorToRGB(Picture(16)));
  EXPECT_EQ(At(shot.get(), right - 4, top + 4), ColorToRGB(Picture(18)));
  // 30 pixels in is past the left end piece, so the stretched middle picture shows.
  EXPECT_EQ(At(shot.get(), left + 30, top + 6), ColorToRGB(Picture(17)));
}

// --- Skin pictures -------------------------------------------------------------------------------

TEST_F(ListViewPaint, SkinPiecesHoldTheirPicturesAndFollowBorderAndSize) {
  ListFixture t;
  t.f.Skin();
  t.list->SetSkinContainer(t.f.container);
  ASSERT_NE(t.list->Element(), nullptr);
  for (int i = 0; i < 16; ++i) {
    TBitmap* piece = t.list->SkinPiece(i);
    ASSERT_FALSE(piece->Empty()) << i;
    // The last pixel of a piece is probed, which also shows that the picture reaches the far
    // corner.
    EXPECT_EQ(At(piece, piece->Width() - 1, piece->Height() - 1), ColorToRGB(Picture(i))) << i;
  }
  // The 16 pixels taken off are the two corners of 8 at the ends of the edge.
  EXPECT_EQ(t.list->SkinPiece(4)->Width(), 400 - 16);  // edges at the control's length
  EXPECT_EQ(t.list->SkinPiece(6)->Height(), 300 - 16);
  const int stripWidth = 400 - t.list->GetBorderWidth(0);
  for (int s = 0; s < 3; ++s) {
    TBitmap* strip = t.list->SkinPiece(20 + s);
    ASSERT_EQ(strip->Width(), stripWidth);
    // Each header strip is built from a group of three pictures starting at 16 + 3 * s. Strip 22,
    // for example, has picture 22 at its left end and 23 in its middle.
    EXPECT_EQ(At(strip, stripWidth / 2, 6), ColorToRGB(Picture(17 + 3 * s))) << s;
    EXPECT_EQ(At(strip, 5, 6), ColorToRGB(Picture(16 + 3 * s))) << s;
  }
  EXPECT_EQ(t.list->CheckBoxSize(), 8);  // the linked check element's picture
  // A property colour lasts until the next resize brings the skin's back.
  t.list->SetBackColor(clYellow);
  EXPECT_EQ(t.list->ColorBack(), clYellow);
  // One more pixel of width is enough to count as a resize, so the pieces are rebuilt and the
  // colours read from the skin again.
  t.list->SetBounds(10, 10, 401, 300);
  EXPECT_EQ(t.list->ColorBack(), Picture(200));
  EXPECT_EQ(t.list->SkinPiece(4)->Width(), 401 - 16);
  EXPECT_EQ(t.list->SkinPiece(20)->Width(), 401 - 16);
  t.list->SetShowBorder(false);
  EXPECT_TRUE(t.list->SkinPiece(0)->Empty());
  EXPECT_EQ(t.list->GetBorderWidth(0), 0);
  // Without a border nothing is taken off, so the header strip is as wide as the control.
  EXPECT_EQ(t.list->SkinPiece(20)->Width(), 401);
}

TEST_F(ListViewPaint, MaskedListsBlendOverEachBackAndHeaderIconsTakeThreeEntriesPerColumn) {
  ListFixture t;
  t.AddColumns();
  auto images = SolidImages(16, 16, {clRed, clBlue});
  auto masks = SolidImages(16, 16, {static_cast<TColor>(RGB(128, 128, 128)), static_cast<TColor>(RGB(128, 128, 128))});
  t.list->SetBackColor(clWhite);
  t.list->SetActBackColor(clWhite);
  t.list->SetSmallImages(images.get());
  t.list->SetMaskSmallImages(masks.get());
  EXPECT_EQ(t.list->MaskedImages(0)->Count(), 2);
  EXPECT_EQ(t.list->MaskedImages(1)->Count(), 0);  // equal backs: the normal list serves both
  // Once the two backgrounds differ, one blended list cannot serve both, so a second one has to be
  // built.
  t.list->SetActBackColor(clBlack);
  ASSERT_EQ(t.list->MaskedImages(1)->Count(), 2);
  TBitmap normal, active;
  t.list->MaskedImages(0)->GetBitmap(0, &normal);
  t.list->MaskedImages(1)->GetBitmap(0, &active);
  // Blending rounds, so a difference of one step per colour channel is accepted.
  auto near = [](BYTE A, int B) { return std::abs(A - B) <= 1; };
  const COLORREF n = ColorToRGB(At(&normal, 8, 8)), a = ColorToRGB(At(&active, 8, 8));
  EXPECT_TRUE(near(GetRValue(n), 255)) << std::hex << n;  // red over white
  // The grey mask of 128 gives the image about half the weight. Red has no green, so what remains
  // is white's share, 255 * 127 / 255 = 127.
  EXPECT_TRUE(near(GetGValue(n), (255 * 127) / 255)) << std::hex << n;
  EXPECT_TRUE(near(GetRValue(a), 255 * 128 / 255)) << std::hex << a;  // red over black
  EXPECT_TRUE(near(GetGValue(a), 0)) << std::hex << a;
  t.list->Columns()->GetItem(1)->SetImageIndex(1);
  t.list->Perform(WM_APP, 0, 0);
  // Three columns with three entries each make 9, though only column 1 has an image.
  EXPECT_EQ(t.list->MaskedImages(4)->Count(), 9);  // columns without image keep their places
  t.list->SetMaskSmallImages(nullptr);
  EXPECT_EQ(t.list->MaskedImages(0)->Count(), 0);
  t.list->SetSmallImages(nullptr);
}

// --- Fast paths ----------------------------------------------------------------------------------

TEST_F(ListViewPaint, AOneRowScrollOfTheIconViewsEqualsAFullRepaintAndALongOneRebuilds) {
  for (TViewStyle style : {vsIcon, vsSmallIcon}) {
    ListFixture t;
    t.f.form->Show();
    auto large = SolidImages(32, 32, {clRed, clLime, clBlue});
    auto thumbs = SolidImages(40, 40, {clTeal, clNavy});
    t.list->SetLargeImages(large.get());
    t.list->SetThumbImages(thumbs.get());
    t.list->SetViewStyle(style);
    for (int i = 0; i < 60; ++i) {
      TKytListItem* item = t.list->Items()->Add();
      item->SetCaption(u"item " + IntToStr(i));
      item->SetImageIndex(i % 3);
      // Mixes the cases: one item in five has no thumbnail and falls back to its large image, the
      // others alternate between the two thumbnails.
      item->SetStateIndex(i % 5 == 0 ? -1 : i % 2);
    }
    // A selected item makes sure the highlight is moved correctly with the rest.
    t.list->Items()->GetItem(7)->SetSelected(true);
    Grab(t);
    ASSERT_TRUE(t.list->VScrollBar()->Visible());
    const int rh = t.list->RowHeight();
    // The positions are reached one after another. With rows of 60 they are 60, 125 and 30, so the
    // view moves by 60 and 65 down and then 95 back up, partly by amounts that are no whole number
    // of rows.
    for (int value : {rh, 2 * rh + 5, rh / 2}) {  // down, further down, back up
      const int paints = t.list->paints;
      t.list->VScrollBar()->SetValue(value);
      auto fast = Grab(t);
      EXPECT_EQ(t.list->paints, paints) << style << " " << value;  // straight onto the window
      // The full repaint also starts the next step from a correct picture, so a mistake in one
      // step cannot hide in the following one.
      t.list->Invalidate();
      auto full = Grab(t);
      EXPECT_EQ(Differences(fast.get(), full.get()), 0) << style << " " << value;
    }
    const int paints = t.list->paints;
    // Nothing now visible can be reused after a jump this far, so the paint counter has to rise.
    t.list->VScrollBar()->SetValue(t.list->VScrollBar()->Max());  // past the visible rows
    Grab(t);
    EXPECT_GT(t.list->paints, paints) << style;
    t.list->SetLargeImages(nullptr);
    t.list->SetThumbImages(nullptr);
  }
}

TEST_F(ListViewPaint, WideningShowsTheNewStripAtOnceWithTheHeaderContinued) {
  ListFixture t;
  t.f.form->Show();
  t.AddColumns();
  t.AddItems(3);
  // The normal and active colours are set alike, so the result does not depend on which of them
  // the view is using.
  t.list->SetBackColor(clYellow);
  t.list->SetActBackColor(clYellow);
  t.list->SetHeaderColor(clAqua);
  t.list->SetActHeaderColor(clAqua);
  Grab(t);
  // Has to be read before the resize, as it marks where the old picture ends and the new strip
  // begins.
  const int bufferWidth = t.list->BackBuffer()->Width(), band = t.list->GetHeaderHeight();
  TCanvasRecorder recorder;
  // Nothing lets the view paint between this call and the checks, so the new strip must have been
  // filled during SetBounds itself.
  t.list->SetBounds(10, 10, 430, 300);
  // Looks for a fill with exactly this colour and rectangle; a larger fill that merely covers the
  // strip does not count.
  auto filled = [&](TColor Color, RECT R) {
    for (const TRecordedCall& call : recorder.Calls())
      if (call.BkColor == ColorToRGB(Color) && call.Rect.left == R.left && call.Rect.top == R.top &&
          call.Rect.right == R.right && call.Rect.bottom == R.bottom)
        return true;
    return false;
  };
  // Right of the old picture, inside the 2-pixel border less the one the plain border shares.
  EXPECT_TRUE(filled(clYellow, {bufferWidth + 2, band + 2, 430 - 3 + 2, 300 - 3 + 2}));
  // The header part of the strip runs from the old right edge to 430 - 3 + 2 = 429, at the height
  // of the band.
  EXPECT_TRUE(filled(clAqua, {bufferWidth + 2, 2, 430 - 3 + 2, 2 + band}));
}

TEST_F(ListViewPaint, DraggingADividerRedrawsOneColumnAndMovesTheRest) {
  ListFixture t;
  t.f.form->Show();
  t.AddColumns();
  t.AddItems(12);
  t.list->SetGridLines(true);
  t.list->SetHeaderColor(clAqua);
  t.list->SetActHeaderColor(clAqua);
  t.list->SetBorderColor(clRed);
  t.list->SetActBorderColor(clRed);
  Grab(t);
  const int band = t.list->GetHeaderHeight(), rh = t.list->RowHeight(), y = 2 + band / 2;
  InjectMouse(t.list, TestMouse::Down, 2 + 100, y);
  // Taken with the divider already held, so that the pressed state is the same in both pictures.
  auto before = Grab(t);
  InjectMouse(t.list, TestMouse::Move, 2 + 120, y, {ssLeft});
  const int paints = t.list->paints;
  auto dragged = Grab(t);
  EXPECT_EQ(t.list->paints, paints);
  EXPECT_EQ(t.list->Columns()->GetItem(0)->Width(), 120u);
  int compared = 0;
  // Starts right of the moved divider and stays clear of the right border. What is at x now must
  // have been at x - 20 before, as the first column grew from 100 to 120.
  for (int x = 2 + 121; x < 396; x += 3)
    for (int yy = 2; yy < 2 + band + 10 * rh; yy += 2, ++compared)
      ASSERT_EQ(At(dragged.get(), x, yy), At(before.get(), x - 20, yy)) << x << "," << yy;
  // Guards against the loops passing without having compared anything.
  EXPECT_GT(compared, 100);
  InjectMouse(t.list, TestMouse::Up, 2 + 120, y);

  // Narrowing the last column: the empty header and the row lines fill what it left.
  const int right = 2 + 120 + 80 + 90;
  InjectMouse(t.list, TestMouse::Down, right, y);
  InjectMouse(t.list, TestMouse::Move, right - 40, y, {ssLeft});
  auto narrowed = Grab(t);
  // The column now ends 40 pixels further left, so right - 20 is in the middle of the space it
  // gave up.
  EXPECT_EQ(At(narrowed.get(), right - 20, y), ColorToRGB(clAqua));
  // The last pixel line of a row is its grid line, drawn in the border colour; halfway up the row
  // there must be plain background.
  EXPECT_EQ(At(narrowed.get(), right - 20, 2 + band + rh - 1), ColorToRGB(clRed));
  EXPECT_EQ(At(narrowed.get(), right - 20, 2 + band + rh / 2), ColorToRGB(clWindow));
  InjectMouse(t.list, TestMouse::Up, right - 40, y);
}
