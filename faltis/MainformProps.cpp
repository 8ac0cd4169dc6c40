// The change handlers of the property panels and tool bars: each edits the current layer as one
// undo step; a dragged transparency track bar is one step from its first change to its release.

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/LayersRasterContent.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersTextContents.h"
#include "faltis/Mainform.h"
#include "faltis/Myutils.h"
#include "faltis/Undoredo.h"
#include "interfaces/ZorbLucern3.h"
#include "interfaces/ZorbPicraLib.h"
#include "kyt/Kytbutton.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytmemo.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kyttrackbar.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/StringList.h"

// The gate for edits of vector content. It returns null while the program itself fills the
// controls (Updating), and when there is no layer, an empty one or a raster image. Raster content
// being ruled out is what makes the cast valid.
TVectorLayerContent* TMainFrm::EditedShape() {
  if (Updating || !CurrentLayer || CurrentLayer->IsEmpty() || CurrentLayer->GetContent()->IsRaster()) return nullptr;
  return static_cast<TVectorLayerContent*>(CurrentLayer->GetContent());
}

// Needs a current layer, so callers check for one first. The layer's name goes into the undo text:
// the action "Bold" on a layer "Title" reads "Bold (Title)".
void TMainFrm::BeginLayerStep(const String& Action) {
  BeginUndoStep(TUndoRedoList::ContentChanged, CurrentLayer, Action + u" (" + CurrentLayer->GetName() + u")");
}

void TMainFrm::EndLayerStep(bool ResetPreset) {
  EndUndoStep();
  if (ResetPreset) ResetTextPresetChoice();
  RefreshCanvas();
}

// Leaves the step open for a track bar that may still be moving. The value 3 tells PropMouseUp
// that there is a step to close, and switching the timer off and on restarts its interval with
// each change.
void TMainFrm::HoldLayerStep() {
  MouseUpAction = 3;
  Timer2->SetEnabled(false);
  Timer2->SetEnabled(true);
}

// Runs Change as one complete undo step if the current content is of a wanted kind. Texts and
// Shapes say whether text and other vector content take part; in all other cases nothing happens
// and no step is opened. ResetPreset is for changes after which the chosen text preset no longer
// holds.
void TMainFrm::EditLayer(bool Texts, bool Shapes, const String& Action, bool ResetPreset,
                         const std::function<void(TVectorLayerContent*)>& Change) {
  TVectorLayerContent* content = EditedShape();
  if (!content) return;
  const bool text = dynamic_cast<TBaseTextContent*>(content) != nullptr;
  // PenWidthChange passes false and true, for instance, so a text layer is left alone while a line
  // is changed.
  if (text ? !Texts : !Shapes) return;
  BeginLayerStep(Action);
  Change(content);
  EndLayerStep(ResetPreset);
}

namespace {

// A change of a text's settings.
std::function<void(TVectorLayerContent*)> OnText(std::function<void(TBaseTextContent*)> Change) {
  // The cast is unchecked, so this may be used only with Shapes set to false: EditLayer then lets
  // nothing but texts through.
  return [Change = std::move(Change)](TVectorLayerContent* Content) { Change(static_cast<TBaseTextContent*>(Content)); };
}

}  // namespace

void TMainFrm::PenWidthChange(TObject*) {
  // The entries start at width 1, so index 0 gives 1 and index 4 gives 5.
  EditLayer(false, true, GenUndoActionPenWidthChange, false,
            [this](TVectorLayerContent* Shape) { Shape->SetPenWidth(PenWidth->ItemIndex() + 1); });
}

void TMainFrm::PenStyleChange(TObject*) {
  EditLayer(false, true, GenUndoActionPenStyleChange, false,
            [this](TVectorLayerContent* Shape) { Shape->SetPenStyle(PenStyle->ItemIndex()); });
}

void TMainFrm::PenStyleDrawItem(TCanvas* Canvas, int Index, const TRect& Rect, bool) {
  // With the pen in the brush's colour, Rectangle clears the whole entry without a visible border.
  Canvas->Pen()->SetColor(Canvas->Brush()->Color());
  Canvas->Rectangle(Rect);
  // The box's face is narrower than picture and text: neither may spill onto its button.
  if (Index >= 0 && Index < PenStyles->Count()) {
    // Saving the device context lets RestoreDC take the clipping off again, so that the text below
    // and later entries are not cut by it.
    const int saved = SaveDC(Canvas->Handle());
    IntersectClipRect(Canvas->Handle(), Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    PenStyles->Draw(Canvas, Rect.Left, Rect.Top, Index);
    RestoreDC(Canvas->Handle(), saved);
  }
  if (Index >= 0 && Index < PenStyle->GetItems()->Count()) {
    Canvas->Brush()->SetStyle(bsClear);  // an opaque text rectangle would cover the picture
    Canvas->TextRect(Rect, Rect.Left + 91, Rect.Top + 1, PenStyle->GetItems()->Strings(Index));
    Canvas->Brush()->SetStyle(bsSolid);
  }
}

void TMainFrm::PenColorBtnClick(TObject*) {
  ColorDlg->SetColor(PenColorBtn->Color());
  if (!ColorDlg->Execute()) return;
  // The button takes the new colour even when no layer can be edited; EditLayer then simply
  // returns.
  PenColorBtn->SetColor(ColorDlg->Color());
  // The one handler here that passes true for both kinds, as texts have a pen colour too.
  EditLayer(true, true, GenUndoActionPenColorChange, true,
            [this](TVectorLayerContent* Shape) { Shape->SetPenColor(std::uint32_t(ColorDlg->Color())); });
}

void TMainFrm::FontNameChange(TObject*) {
  // Without a chosen entry there is no string to read at that index.
  if (FontName->ItemIndex() < 0) return;
  EditLayer(true, false, GenUndoActionFontChange, true, OnText([this](TBaseTextContent* Text) {
              Text->SetFontName(FontName->GetItems()->Strings(FontName->ItemIndex()));
            }));
}

void TMainFrm::FontSizeChange(TObject*) {
  EditLayer(true, false, GenUndoActionFontSizeChange, true, OnText([this](TBaseTextContent* Text) {
              Text->SetFontSize(Layers::FontSizeAt(FontSize->ItemIndex()));
            }));
}

void TMainFrm::BoldBtnClick(TObject*) {
  // The button holds the new state by now, so it is copied rather than toggled, and layer and
  // button can't drift apart.
  EditLayer(true, false, GenUndoActionBoldChange, true,
            OnText([this](TBaseTextContent* Text) { Text->SetBold(BoldBtn->Down()); }));
}

void TMainFrm::ItalicBtnClick(TObject*) {
  EditLayer(true, false, GenUndoActionItalicChange, true,
            OnText([this](TBaseTextContent* Text) { Text->SetItalic(ItalicBtn->Down()); }));
}

void TMainFrm::UnderlineBtnClick(TObject*) {
  EditLayer(true, false, GenUndoActionUnderlineChange, true,
            OnText([this](TBaseTextContent* Text) { Text->SetUnderline(UnderlineBtn->Down()); }));
}

void TMainFrm::TextChange(TObject*) {
  // The parameter is called Content because Text is the memo box that the new wording comes from.
  EditLayer(true, false, GenUndoActionTextChange, false,
            OnText([this](TBaseTextContent* Content) { Content->SetText(Text->GetText()); }));
}

// Opens the step but does not end it: HoldLayerStep keeps it for PropMouseUp, which closes it and
// redraws.
void TMainFrm::PenAlphaChange(TObject*) {
  TVectorLayerContent* shape = EditedShape();
  if (!shape) return;
  BeginLayerStep(GenUndoActionPenTranspChange);
  shape->SetPenAlpha(PenAlpha->Value());
  // For texts the edge is a separate switch: alpha 0 turns it off, and any other value turns it
  // on.
  if (auto* text = dynamic_cast<TBaseTextContent*>(shape)) text->SetShowEdge(PenAlpha->Value() != 0);
  HoldLayerStep();
}

void TMainFrm::BrushAlphaChange(TObject*) {
  TVectorLayerContent* shape = EditedShape();
  if (!shape) return;
  BeginLayerStep(GenUndoActionBrushTranspChange);
  shape->SetBrushPriAlpha(std::uint8_t(BrushAlpha->Value()));
  // The sample has its own brush, so it gets the same alpha and is drawn again to match the layer.
  BrushSample->SetBrushPriAlpha(std::uint8_t(BrushAlpha->Value()));
  RenderBrushSample();
  HoldLayerStep();
}

void TMainFrm::ImgAlphaChange(TObject*) {
  // Tests the layer itself, since EditedShape returns null for the raster content wanted here.
  if (Updating || !CurrentLayer || CurrentLayer->IsEmpty() || !CurrentLayer->GetContent()->IsRaster()) return;
  BeginLayerStep(GenUndoActionImageTranspChange);
  static_cast<TRasterLayerContent*>(CurrentLayer->GetContent())->SetAlpha(ImgAlpha->Value());
  HoldLayerStep();
}

// Closes the step that HoldLayerStep left open. Any other MouseUpAction means there is none, so an
// ordinary click on a track bar ends nothing.
void TMainFrm::PropMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  if (MouseUpAction != 3) return;
  EndUndoStep();
  ResetTextPresetChoice();
  RefreshCanvas();
  MouseUpAction = 0;
  // Focus can only go to a canvas whose window has been created.
  if (View->HandleAllocated()) View->SetFocus();
}

void TMainFrm::TextKeyPress(TObject*, char16_t& Key) {
  // 13 is the Enter key. Content of type 7 is one line of text, so the key is swallowed before the
  // memo can break the line; Paste2Click does the same for pasted text.
  if (Key == 13 && CurrentLayer && !CurrentLayer->IsEmpty() && CurrentLayer->GetContent()->GetType() == 7) Key = 0;
}

void TMainFrm::TextContextPopup(TObject*, TPoint MousePos, bool& Handled) {
  // Keeps the memo's built-in menu from opening as well. Popup wants screen coordinates, while
  // MousePos is relative to the memo.
  Handled = true;
  const TPoint at = Text->ClientToScreen(MousePos);
  TextEditMenu->Popup(at.X, at.Y);
}

void TMainFrm::LoadImageBtnClick(TObject*) {
  if (!CurrentLayer || CurrentLayer->IsEmpty() || !CurrentLayer->GetContent()->IsRaster()) return;
  ImageLoadDlg->SetInitialDir(ImageFolderPath() + u"/");
  if (!ImageLoadDlg->Execute()) return;
  SAFEARRAY* picture = nullptr;
  ImageLoader->LoadImage(ImageLoadDlg->FileName(), &picture);
  BeginLayerStep(GenUndoActionImageLoaded);
  if (picture) static_cast<TRasterLayerContent*>(CurrentLayer->GetContent())->SetBitmap(picture);
  EndUndoStep();
  RefreshCanvas();
  // The array is freed here once SetBitmap is done with it. If nothing was loaded the pointer is
  // still null, which SafeArrayDestroy accepts.
  SafeArrayDestroy(picture);
}

void TMainFrm::RasterTabsChange(TObject*, int NewTab, bool& AllowChange) {
  AllowChange = true;
  TKytPanel* pages[] = {RstGenPan, RstAdjustPan, RstEffectPan};
  // Tested before the current page is hidden, so a tab outside 0 to 2 leaves the page on show as
  // it is.
  if (NewTab < 0 || NewTab > 2) return;
  RasterTabPanel->SetVisible(false);
  RasterTabPanel = pages[NewTab];
  RasterTabPanel->SetVisible(true);
}

void TMainFrm::Copy2Click(TObject*) { Text->InnerMemo()->CopyToClipboard(); }

void TMainFrm::Cut2Click(TObject*) { Text->InnerMemo()->CutToClipboard(); }

void TMainFrm::Delete2Click(TObject*) { Text->InnerMemo()->ClearSelection(); }

void TMainFrm::Paste2Click(TObject*) {
  if (!CurrentLayer || CurrentLayer->IsEmpty()) return;
  if (CurrentLayer->GetContent()->GetType() != 7) {
    Text->InnerMemo()->PasteFromClipboard();
    return;
  }
  // A text on a circle is one line: the carriage returns that the line feeds leave go too.
  Updating = true;
  Text->InnerMemo()->PasteFromClipboard();
  String line = Myutils::NewLinesToSpaces(Text->GetText());
  // Pasting "one", CR, LF, "two" becomes "one", CR, space, "two" after the line above, and "one
  // two" here.
  std::erase(line, u'\r');
  Text->SetText(line);
  Updating = false;
  TextChange(Text);
}
