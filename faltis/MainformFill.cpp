// The fill commands of the Fill menu and of the fill tool's menu, and a press on the brush
// sample. The sample's brush is the fill of new shapes; while a shape or text is current it
// mirrors that layer's brush, and the commands change the layer too, each as one undo step.

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/MainformMake.h"
#include "faltis/Undoredo.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kytmainmenu.h"
#include "kyt/Kyttoolbutton.h"
#include "platform/vcl/Dialogs.h"

void TMainFrm::BuildFillCommands() {
  FillMenu = new TPopupMenu(this);
  FillMenu->SetName(u"FillMenu");
  FillToolBtn->SetPopupMenu(FillMenu);
  TMenuItem* fill = MainMenu->Items()->Items(3);
  for (TMenuItem* menu : {FillMenu->Items(), fill}) {
    const bool main = menu == fill;
    MenuItem(this, menu, main ? u"Solid1" : nullptr, u"Solid", [this](TObject* S) { Solid1Click(S); });
    MenuItem(this, menu, main ? u"Gradient1" : nullptr, u"Gradient", [this](TObject* S) { Gradient1Click(S); });
    MenuItem(this, menu, main ? u"Texture1" : nullptr, u"Texture", [this](TObject* S) { Texture1Click(S); });
    MenuItem(this, menu, main ? u"Hatch1" : nullptr, u"Hatch", [this](TObject* S) { Hatch1Click(S); });
  }
  BrushSampleView->OnMouseDown = [this](TObject* Sender, LONG Button, LONG Shift, double X, double Y) {
    BrushSampleViewMouseDown(Sender, Button, Shift, X, Y);
  };
}

bool TMainFrm::PickFillColor(std::uint32_t Color) {
  ColorDlg->SetColor(TColor(Color));
  return ColorDlg->Execute();
}

void TMainFrm::Solid1Click(TObject*) {
  if (!CurrentLayer) {
    BrushSample->SetBrushStyle(0);
    if (!PickFillColor(BrushSample->Brush().pri_color)) return;
    BrushSample->SetBrushPriColor(std::uint32_t(ColorDlg->Color()));
    RenderBrushSample();
    return;
  }
  TVectorLayerContent* shape = EditedShape();
  if (!shape || !PickFillColor(shape->Brush().pri_color)) return;
  BeginLayerStep(GenUndoActionFillStyleChange);
  shape->SetBrushStyle(0);
  shape->SetBrushPriColor(std::uint32_t(ColorDlg->Color()));
  BrushSample->SetBrushStyle(0);
  BrushSample->SetBrushPriColor(std::uint32_t(ColorDlg->Color()));
  EndUndoStep();
  ResetTextPresetChoice();
  RenderBrushSample();
  RefreshCanvas();
}

// The press edits the fill of the sample's style, which mirrors the current shape's.
void TMainFrm::BrushSampleViewMouseDown(TObject*, LONG, LONG, double, double) {
  const int style = BrushSample->Brush().style;
  if (style == 2) return Texture1Click(nullptr);
  if (style == 1 || style == 3) return EditFillInDialog(style);
  if (style != 0) return;
  if (!CurrentLayer) {
    if (!PickFillColor(BrushSample->Brush().pri_color)) return;
    BrushSample->SetBrushPriColor(std::uint32_t(ColorDlg->Color()));
    RenderBrushSample();
    return;
  }
  TVectorLayerContent* shape = EditedShape();
  if (!shape || !PickFillColor(shape->Brush().pri_color)) return;
  BeginLayerStep(GenUndoActionBrushColorChange);
  shape->SetBrushPriColor(std::uint32_t(ColorDlg->Color()));
  EndUndoStep();
  BrushSample->SetBrushPriColor(std::uint32_t(ColorDlg->Color()));
  ResetTextPresetChoice();
  RenderBrushSample();
  RefreshCanvas();
}
