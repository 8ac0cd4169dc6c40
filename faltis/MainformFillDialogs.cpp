// The fill commands that open the brush and texture dialogs, and the advanced text command.

#include "faltis/Brusheditfrm.h"
#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Mainform.h"
#include "faltis/Seltexdlg.h"
#include "faltis/Textfeatures.h"

// Runs the brush, texture and advanced text dialogs and carries their results into the brush
// sample and the layer being edited. Gradient and hatch share one routine as styles 1 and 3, while
// a texture has its own dialog and is style 2. A layer is changed after its dialog is accepted,
// between BeginLayerStep and EndUndoStep, so cancelling records no step.
void TMainFrm::EditFillInDialog(int Style) {
  if (!CurrentLayer) {
    BrushSample->SetBrushStyle(Style);
    BrushEditDlg->SetBrush(BrushSample->Brush());
    if (!BrushEditDlg->Execute()) return;
    BrushSample->SetBrush(BrushEditDlg->GetBrush());
    RenderBrushSample();
    return;
  }
  TVectorLayerContent* shape = EditedShape();
  if (!shape) return;
  // The dialog starts from the shape's own brush with just the style replaced, so its colours
  // carry over into the new style.
  BrushSample->SetBrush(shape->Brush());
  BrushSample->SetBrushStyle(Style);
  BrushEditDlg->SetBrush(BrushSample->Brush());
  if (!BrushEditDlg->Execute()) {
    // The sample was altered to feed the dialog; on cancel it goes back to mirroring the unchanged
    // shape.
    BrushSample->SetBrush(shape->Brush());
    return;
  }
  BrushSample->SetBrush(BrushEditDlg->GetBrush());
  BeginLayerStep(GenUndoActionFillStyleChange);
  shape->SetBrush(BrushEditDlg->GetBrush());
  EndUndoStep();
  ResetTextPresetChoice();
  RenderBrushSample();
  RefreshCanvas();
}

void TMainFrm::Gradient1Click(TObject*) { EditFillInDialog(1); }

void TMainFrm::Hatch1Click(TObject*) { EditFillInDialog(3); }

void TMainFrm::Texture1Click(TObject*) {
  TVectorLayerContent* shape = EditedShape();
  if (shape) SelectTextureDlg->SetFileName(shape->Brush().texture);
  if (!SelectTextureDlg->Execute()) return;
  LastTexture = SelectTextureDlg->GetFileName();
  BrushSample->SetBrushStyle(2);
  BrushSample->SetBrushTexture(LastTexture);
  RenderBrushSample();
  // Without an edited shape the texture stays in the sample, for shapes drawn later.
  if (!shape) return;
  BeginLayerStep(GenUndoActionFillStyleChange);
  shape->SetBrushStyle(2);
  shape->SetBrushTexture(LastTexture);
  EndUndoStep();
  ResetTextPresetChoice();
  RefreshCanvas();
}

void TMainFrm::TextAdvBtnClick(TObject*) {
  if (!CurrentLayer || CurrentLayer->IsEmpty()) return;
  TLayerContent* content = CurrentLayer->GetContent();
  // Type 7 is the kind ShowObjectStatus labels with GenLayerTextAround; it gets no rotation
  // setting.
  AdvTextDlg->SetRotationVisible(content->GetType() != 7);
  AdvTextDlg->SetTextContent(content);
  if (!AdvTextDlg->Execute()) return;
  BeginLayerStep(GenUndoActionTextPropChange);
  AdvTextDlg->ApplyTo(content);
  EndUndoStep();
  ResetTextPresetChoice();
  RefreshCanvas();
}
