// The property panels and tool bars: what selecting a layer shows, each change as one undo step,
// the track bars' drags, the text box, the alignment pop-up and the settings of new layers.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "faltis/LayersRasterContent.h"
#include "faltis/LayersTextContents.h"
#include "faltis/tests/program/MainformLayers.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytmemo.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kyttrackbar.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/CanvasRecorder.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/GlobalMemory.h"

namespace {

// Works the property panels of the main form and compares three things: the content of the current
// layer, the control that shows it, and the captions of the undo list, whose front is the newest
// step. A test usually adds a layer with AddLayer, which also selects it and so fills the panels,
// and then changes a control by a call or by injected mouse and key input. The content pointers
// the tests hold belong to the layers, so they are fetched again after an undo or an open.
class MainformPropsTest : public MainformLayersTest {
 protected:
  // A layer of this content on top of the current view, selected.
  template <class T>
  T* AddLayer(const String& name, std::unique_ptr<T> content) {
    // The plain pointer is taken before the move; from SetContent on the layer owns the content,
    // and the pointer is good only while the layer keeps it.
    T* kept = content.get();
    TLayer* layer = new TLayer;
    layer->SetName(name);
    layer->SetContent(std::move(content));
    MainFrm->CurrentLayers->Add(layer);
    // Gives up the reference that came with new; the list keeps the layer alive from here.
    layer->Release();
    // The layer was added directly to the list, so the form's items are refilled before its row
    // can be selected. The newest layer is on top, at index count - 1.
    MainFrm->FillLayerItems(MainFrm->CurrentViewIndex);
    Select(MainFrm->CurrentLayers->GetCount() - 1);
    return kept;
  }
  TRectContent* AddRect(const String& name) { return AddLayer(name, std::make_unique<TRectContent>()); }
  // A press at the bar's right end, moves to its left end and the release: one drag.
  void DragToLeft(TKytTrackBar* bar) {
    const int y = bar->Height() / 2;
    InjectMouse(bar, TestMouse::Down, bar->Width() - 3, y);
    // Steps of 30 pixels end with a move somewhere from -20 to 9, and the release at -20 lies left
    // of the bar, so the value ends at its minimum whatever the bar's width.
    for (int x = bar->Width() - 10; x >= -20; x -= 30) InjectMouse(bar, TestMouse::Move, x, y, {ssLeft});
    InjectMouse(bar, TestMouse::Up, -20, y);
  }
  void Type(const String& keys) {
    // Injected keys go to the focused control, so the memo inside the text box takes the focus
    // first.
    MainFrm->Text->InnerMemo()->SetFocus();
    // A key carries both a key code and the character it types: 'a' goes out with the code of 'A',
    // because letter key codes are the capitals, and a carriage return goes out as Return.
    for (const char16_t key : keys) InjectKey(key == u'\r' ? VK_RETURN : WORD(std::toupper(key)), {}, String(1, key));
  }
};

TEST_F(MainformPropsTest, PenWidthShowsTheTruncatedWidthAndAChoiceIsOneStep) {
  TRectContent* rect = AddRect(u"R");
  // The width is set behind the panel's back, so the layer is selected once more to make the panel
  // read it.
  rect->SetPenWidth(2.9);
  Select(MainFrm->CurrentLayers->GetCount() - 1);
  // 2.9 is cut to 2 and not rounded to 3.
  EXPECT_EQ(MainFrm->PenWidth->GetItems()->Strings(MainFrm->PenWidth->ItemIndex()), u"2");
  EXPECT_TRUE(MainFrm->VectLayerPan->Visible());
  EXPECT_FALSE(MainFrm->TextPan->Visible());
  // The item is looked up by its text, because its position in the list need not equal the width.
  MainFrm->PenWidth->SetItemIndex(MainFrm->PenWidth->GetItems()->IndexOf(u"14"));
  EXPECT_EQ(rect->Pen().width, 14);
  EXPECT_EQ(UndoCaptions(), std::vector<String>{u"Pen width changed (R)"});
}

// The pen-style box shows its style as a line, on the face and in the list; the white around the
// line lets the row's colour through, and the name is written 91 pixels in, clipped to the row.
TEST_F(MainformPropsTest, ThePenStyleBoxDrawsItsStyleAsALine) {
  AddRect(u"R");
  ASSERT_TRUE(MainFrm->PenPan->Visible());
  TKytComboBox* box = MainFrm->PenStyle;
  ASSERT_EQ(box->ItemIndex(), 0);
  // The recorder must exist before the box is painted into the bitmap, or the calls would be
  // missed.
  TCanvasRecorder recorder;
  std::unique_ptr<TBitmap> face(GrabControl(box));
  ASSERT_TRUE(face);
  // The item's rectangle: filled and framed in one colour.
  const auto itemRect = [](const std::vector<TRecordedCall>& calls) {
    // Each match overwrites the one before, so the last such rectangle counts. Without a match the
    // rectangle stays all zero and the size check after the call fails.
    RECT rect{};
    for (const TRecordedCall& call : calls)
      if (call.Name == "Rectangle" && call.PenColor == call.BrushColor && call.Args.size() == 4)
        rect = RECT{call.Args[0], call.Args[1], call.Args[2], call.Args[3]};
    return rect;
  };
  const RECT row = itemRect(recorder.Calls());
  ASSERT_GT(row.right, row.left);
  bool named = false;
  for (const TRecordedCall& call : recorder.Calls())
    if (call.Text == u"Solid") {
      named = true;
      ASSERT_GE(call.Args.size(), 2u);
      EXPECT_EQ(call.Args[0], row.left + 91);
      EXPECT_EQ(call.Args[1], row.top + 1);
    }
  EXPECT_TRUE(named);
  // The line across the face, the face's colour above it, nothing drawn over the button.
  const int middle = row.top + 7;
  TCanvas* canvas = face->Canvas();
  // A sample every 8 pixels has to be black, so a line with wide gaps or one that stops short
  // fails; x is printed to show where.
  for (int x = row.left + 4; x < row.right - 1; x += 8) EXPECT_EQ(ColorToRGB(canvas->Pixels(x, middle)), 0) << x;
  EXPECT_EQ(canvas->Pixels(row.left + 10, row.top + 2), canvas->Pixels(row.left + 10, row.bottom - 2));
  EXPECT_NE(ColorToRGB(canvas->Pixels(row.left + 10, row.top + 2)), 0);
  EXPECT_NE(ColorToRGB(canvas->Pixels(row.right + 2, middle)), 0);

  // Dropped down: the chosen row is highlighted under the line.
  box->DropDown();
  // The list opens as a form of its own, and handling the waiting messages lets it appear before
  // it is grabbed.
  Application->ProcessMessages();
  // Forgets the calls made for the face, so that the rectangle found next comes from the list.
  recorder.Clear();
  std::unique_ptr<TBitmap> list(GrabControl(box->ListForm()));
  const RECT first = itemRect(recorder.Calls());
  ASSERT_GT(first.right, first.left);
  const TColor back = list->Canvas()->Pixels(first.left + 10, first.top + 1);
  // clHighlight names a system colour, so both sides are turned into plain RGB before they are
  // compared.
  EXPECT_EQ(ColorToRGB(back), ColorToRGB(clHighlight));
  EXPECT_EQ(ColorToRGB(list->Canvas()->Pixels(first.left + 10, first.top + 7)), 0);
}

TEST_F(MainformPropsTest, ADraggedTrackBarIsOneStepAndUndoRestoresTheValue) {
  struct Case {
    // A pointer to member lets the same steps run for both bars.
    TKytTrackBar* TMainFrm::*bar;
    String caption;
  } cases[] = {{&TMainFrm::PenAlpha, u"Pen transparency changed (R)"},
               {&TMainFrm::BrushAlpha, u"Brush transparency changed (R)"}};
  for (const Case& c : cases) {
    // Every case starts from a new project, which is why exactly one caption is expected below.
    MakeProject({u"R"});
    Select(0);
    auto* rect = static_cast<TRectContent*>(MainFrm->CurrentLayer->GetContent());
    // The drag sends many moves, each of which can change the value, yet it has to end as a single
    // undo step.
    DragToLeft(MainFrm->*c.bar);
    EXPECT_EQ((MainFrm->*c.bar)->Value(), 0);
    EXPECT_EQ(UndoCaptions(), std::vector<String>{c.caption});
    EXPECT_EQ(MainFrm->MouseUpAction, 0);
    EXPECT_EQ(c.bar == &TMainFrm::PenAlpha ? rect->Pen().alpha : rect->Brush().pri_alpha, 0);
    Click(MainFrm->UndoBtn);
    // Undo may have put another content object into the layer, so the pointer from before is not
    // used again.
    rect = static_cast<TRectContent*>(MainFrm->CurrentLayer->GetContent());
    EXPECT_EQ(c.bar == &TMainFrm::PenAlpha ? rect->Pen().alpha : rect->Brush().pri_alpha, 255);
    EXPECT_EQ((MainFrm->*c.bar)->Value(), 255);
  }
}

TEST_F(MainformPropsTest, ATextsEdgeIsOffExactlyAtPenTransparencyZero) {
  auto* text = AddLayer(u"T", std::make_unique<TTextContent>());
  // Goes from off to on and back to off, so an edge that is merely switched once would fail.
  for (const int alpha : {0, 80, 0}) {
    MainFrm->PenAlpha->SetValue(alpha);
    // Stands for the release that ends a drag, since setting the value involves no mouse.
    MainFrm->PropMouseUp(MainFrm->PenAlpha, mbLeft, {}, 0, 0);
    EXPECT_EQ(text->ShowEdge, alpha != 0);
  }
}

TEST_F(MainformPropsTest, NewShapesStartWithAnOpaqueFillWhateverBrushTransparencyShows) {
  AddRect(u"R");
  // Sets the selected rectangle to 100; the shape drawn next must still get 255.
  MainFrm->BrushAlpha->SetValue(100);
  MainFrm->PropMouseUp(MainFrm->BrushAlpha, mbLeft, {}, 0, 0);
  Draw(u"Rectangle");
  PressAndRelease(60, 60);
  EXPECT_EQ(static_cast<TRectContent*>(Top()->GetContent())->Brush().pri_alpha, 255);
}

TEST_F(MainformPropsTest, EachKeyTypedInTheTextBoxIsOneStepAndATextAroundKeepsOneLine) {
  auto* text = AddLayer(u"T", std::make_unique<TTextContent>());
  EXPECT_TRUE(MainFrm->TextPan->Visible());
  MainFrm->Text->SetText(u"");
  // Counted after the box is emptied, as that may record a step of its own.
  const std::size_t before = UndoCaptions().size();
  Type(u"ab\rc");
  EXPECT_EQ(text->Text, u"ab\r\nc");
  // Four keys give four steps, Return included, which enters the text as a carriage return and
  // line feed.
  EXPECT_EQ(UndoCaptions().size(), before + 4);
  EXPECT_EQ(UndoCaptions().front(), u"Text changed (T)");
  auto* around = AddLayer(u"A", std::make_unique<TTextAroundContent>());
  MainFrm->Text->SetText(u"");
  Type(u"x\ry");
  // Return adds nothing to a text around: x, Return, y leaves xy.
  EXPECT_EQ(around->Text, u"xy");
}

TEST_F(MainformPropsTest, TheEditMenuActsOnTheTextBoxWhileItHasTheFocus) {
  MakeABC();
  auto* around = AddLayer(u"A", std::make_unique<TTextAroundContent>());
  MainFrm->Text->SetText(u"");
  // Text on the clipboard, as another program puts it.
  const String pasted = u"one\r\ntwo";
  OpenClipboard(nullptr);
  EmptyClipboard();
  // One unit more than the text for the closing zero, and 2 bytes for each UTF-16 unit.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * 2);
  std::memcpy(GlobalLock(block), pasted.c_str(), (pasted.size() + 1) * 2);
  GlobalUnlock(block);
  // The clipboard owns the block from here, so the test does not free it.
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  const int layers = MainFrm->CurrentLayers->GetCount();
  MainFrm->Text->InnerMemo()->SetFocus();
  InjectKey('V', {ssCtrl});
  // An unchanged layer count shows that Ctrl+V went to the text box and pasted no layer.
  EXPECT_EQ(MainFrm->CurrentLayers->GetCount(), layers);
  // A pasted line break becomes a space, unlike a typed Return, which is dropped.
  EXPECT_EQ(around->Text, u"one two");
  EXPECT_EQ(UndoCaptions().front(), u"Text changed (A)");
}

TEST_F(MainformPropsTest, TheAlignmentPopUpPicksByHoverAndAppliesOnlyOnARelease) {
  auto* text = AddLayer(u"T", std::make_unique<TTextContent>());
  const int picture = MainFrm->AlignBtn->ImageIndex();
  const std::size_t steps = UndoCaptions().size();
  // Over the right-bottom button, then away: nothing is applied.
  MainFrm->AlignBtnMouseDown(MainFrm->AlignBtn, mbLeft, {}, 2, 2);
  ASSERT_TRUE(MainFrm->TextAlignPan->Visible());
  // The pressed align button gets all the mouse events, so the place of the button in the pop-up
  // is converted to the align button's own coordinates by way of the screen.
  const TPoint over = MainFrm->AlignBtn->ScreenToClient(MainFrm->RBBtn->ClientToScreen(TPoint(5, 5)));
  MainFrm->AlignBtnMouseMove(MainFrm->AlignBtn, {ssLeft}, over.X, over.Y);
  EXPECT_TRUE(MainFrm->RBBtn->Down());
  MainFrm->AlignBtnMouseMove(MainFrm->AlignBtn, {ssLeft}, -300, -300);
  MainFrm->AlignBtnMouseUp(MainFrm->AlignBtn, mbLeft, {}, -300, -300);
  EXPECT_FALSE(MainFrm->TextAlignPan->Visible());
  EXPECT_FALSE(MainFrm->RBBtn->Down());
  EXPECT_EQ(text->HAlign, 0);
  EXPECT_EQ(MainFrm->AlignBtn->ImageIndex(), picture);
  EXPECT_EQ(UndoCaptions().size(), steps);
  // The form's own pair reads 2 and 2 here while the text layer still has 0, so the two must not
  // be taken for one another.
  EXPECT_EQ(MainFrm->TextHAlign, 2);
  EXPECT_EQ(MainFrm->TextVAlign, 2);
  // Released on it: the text takes it in one step.
  MainFrm->AlignBtnMouseDown(MainFrm->AlignBtn, mbLeft, {}, 2, 2);
  MainFrm->AlignBtnMouseMove(MainFrm->AlignBtn, {ssLeft}, over.X, over.Y);
  MainFrm->AlignBtnMouseUp(MainFrm->AlignBtn, mbLeft, {}, over.X, over.Y);
  EXPECT_EQ(text->HAlign, 2);
  EXPECT_EQ(text->VAlign, 2);
  EXPECT_EQ(MainFrm->AlignBtn->ImageIndex(), 8);
  EXPECT_EQ(UndoCaptions().front(), u"Text align changed (T)");
  // With the text-around tool and no layer: the one-row panel, for new texts only.
  MainFrm->CurrentLayers->ClearCurrent();
  // Clearing the current layer does not go through the form's selection, so the panels are brought
  // in line before the tool is chosen.
  MainFrm->SyncCurrentLayer(true, true, true);
  Draw(u"Text around");
  MainFrm->AlignBtnMouseDown(MainFrm->AlignBtn, mbLeft, {}, 2, 2);
  ASSERT_TRUE(MainFrm->TextAAlignPan->Visible());
  const TPoint spread = MainFrm->AlignBtn->ScreenToClient(MainFrm->SBtn->ClientToScreen(TPoint(5, 5)));
  MainFrm->AlignBtnMouseMove(MainFrm->AlignBtn, {ssLeft}, spread.X, spread.Y);
  MainFrm->AlignBtnMouseUp(MainFrm->AlignBtn, mbLeft, {}, spread.X, spread.Y);
  EXPECT_EQ(MainFrm->TextHAlign, 3);
  EXPECT_EQ(MainFrm->AlignBtn->ImageIndex(), 9);
  // The newest step is still the one for T from above: a choice made without a layer records
  // nothing.
  EXPECT_EQ(UndoCaptions().front(), u"Text align changed (T)");
}

TEST_F(MainformPropsTest, SelectingAnImageLayerShowsItsTransparencyAndRecordsNothing) {
  auto image = std::make_unique<TRasterLayerContent>();
  image->Alpha = 90;
  AddLayer(u"I", std::move(image));
  EXPECT_TRUE(MainFrm->RasterLayerPan->Visible());
  EXPECT_FALSE(MainFrm->VectLayerPan->Visible());
  EXPECT_EQ(MainFrm->ImgAlpha->Value(), 90);
  // Selecting sets the bar to 90 from code, and that must not be taken for a change by the user.
  EXPECT_TRUE(UndoCaptions().empty());
  EXPECT_FALSE(MainFrm->MouseUpAction == 3);
}

TEST_F(MainformPropsTest, ATextWhoseFontIsMissingKeepsItsNameWhenSelected) {
  // Puts a known face in the list, so the result does not hang on the fonts installed on the
  // machine.
  MainFrm->FontName->GetItems()->Add(u"DejaVu Sans");
  auto text = std::make_unique<TTextContent>();
  text->FontName = u"No Such Face Anywhere";
  auto* kept = AddLayer(u"T", std::move(text));
  // The box has no item for this name, and a selection that wrote the shown item back would
  // replace it in the text.
  EXPECT_EQ(kept->FontName, u"No Such Face Anywhere");
  EXPECT_TRUE(MainFrm->Unchanged || UndoCaptions().empty());
  // The item shown is the face the painter draws it with, when that is listed.
  if (MainFrm->FontName->ItemIndex() >= 0)
    EXPECT_EQ(MainFrm->FontName->GetItems()->Strings(MainFrm->FontName->ItemIndex()), u"DejaVu Sans");
  ASSERT_TRUE(MainFrm->SaveProject(folder_ / "font.cov"));
  ASSERT_TRUE(MainFrm->OpenProject(folder_ / "font.cov"));
  // Opening builds new layers, so the text is looked up again by its place on top.
  const TLayer* read = MainFrm->CurrentLayers->GetByIndex(MainFrm->CurrentLayers->GetCount() - 1);
  EXPECT_EQ(static_cast<TTextContent*>(read->GetContent())->FontName, u"No Such Face Anywhere");
}

}  // namespace
