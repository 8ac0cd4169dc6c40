// The current layer bound to the canvas handles and the tool bars, and the settings a new layer
// takes from them. The property panels complete both.

#include "faltis/Layers.h"
#include "faltis/LayersRasterContent.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersTextContents.h"
#include "faltis/Mainform.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytlistview.h"
#include "kyt/Kytpanel.h"
#include "platform/vcl/rtl/StringList.h"

void TMainFrm::SyncCurrentLayer(bool BeginTracking, bool SelectInList, bool) {
  if (Updating || !CurrentLayers) return;
  if (CurrentLayer) CurrentLayer->Release();
  CurrentLayer = CurrentLayers->GetCurrent();
  if (!CurrentLayer) {
    if (CurrentTool == 0) {
      FontPan->SetVisible(false);
      PenPan->SetVisible(false);
    }
    Updating = true;
    if (View->trackState() != 0) View->EndTrack();
    LayersView->SetItemIndex(-1);
    Updating = false;
    ShowObjectStatus();
    return;
  }
  CurrentLayer->AddRef();
  if (!CurrentLayer->IsEnabled()) {
    CurrentLayers->ClearCurrent();
    SyncCurrentLayer(true, true, true);
    return;
  }
  if (SelectInList) {
    Updating = true;
    LayersView->SetItemIndex(CurrentLayers->GetCurrentIndex());
    Updating = false;
  }
  ShowObjectStatus();
  TLayerContent* content = CurrentLayer->GetContent();
  if (content && content->IsRaster()) {
    PenPan->SetVisible(false);
    FontPan->SetVisible(false);
    if (BeginTracking) {
      auto* image = static_cast<TRasterLayerContent*>(content);
      View->BeginTrackRectangle(image->Left, image->Top, image->Right, image->Bottom);
    }
    return;
  }
  if (BeginTracking) StartShapeTracking();
}

void TMainFrm::ApplyToolStyle(TLayer* Layer) {
  if (Updating || !Layer || Layer->IsEmpty() || Layer->GetContent()->IsRaster()) return;
  Updating = true;
  auto* content = static_cast<TVectorLayerContent*>(Layer->GetContent());
  content->SetPenColor(std::uint32_t(PenColorBtn->Color()));
  content->SetPenStyle(PenStyle->ItemIndex());
  BrushSample->SetBrushPriAlpha(255);
  content->SetBrush(BrushSample->Brush());
  if (auto* text = dynamic_cast<TBaseTextContent*>(content)) {
    if (FontSize->ItemIndex() >= 0) text->SetFontSize(Layers::FontSizeAt(FontSize->ItemIndex()));
    if (FontName->ItemIndex() >= 0) text->SetFontName(FontName->GetItems()->Strings(FontName->ItemIndex()));
    text->SetVAlign(TextVAlign);
    text->SetHAlign(TextHAlign);
  } else {
    content->SetPenWidth(PenWidth->ItemIndex() + 1);
  }
  Updating = false;
}
