/*
 * Draws the layers and the brush sample, and keeps the zoom, the scroll bars and the centre of the
 * view in step. A zoom choice sets the view's zoom and then recomputes the bars from the visible
 * share of the picture. The bars count in percent of the picture, which their change handlers turn
 * back into a centre position. While Updating is set, the zoom and scroll handlers do nothing, so
 * code can set these controls without a chain of reactions.
 */
#include "faltis/LayersRectContents.h"
#include "faltis/Mainform.h"
#include "faltis/Myutils.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kyttabset.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/rtl/SysUtils.h"

void TMainFrm::RefreshCanvas() {
  if (CanvasRefreshOff || !CurrentLayers) return;
  CurrentLayers->Render();
  View->SetImage(CurrentLayers->GetCanvas());
}

void TMainFrm::RenderBrushSample() {
  if (BrushSample->Brush().style == 2 || BrushSample->Brush().style == 3) {
    Myutils::FillImage(BrushSampleImage, 0x00F0F0F0);
  } else {
    BrushSampleBack->DrawTo(BrushSampleImage);
  }
  BrushSample->DrawTo(BrushSampleImage);
  BrushSampleView->SetImage(BrushSampleImage);
}

// The ratio is the part of the zoomed picture that fits beside the other bar. A canvas of 820 with
// a bar of 20 and a picture of 1600 at 100 percent gives 0.5, so a thumb of 25. From 1 upwards the
// whole picture fits, and the bar is centred and hidden.
void TMainFrm::UpdateScrollBars(TLucern3* Canvas, int Width, int Height) {
  if (Updating || Width <= 0 || Height <= 0) return;
  const float rh = float(Canvas->Width() - ViewVScroll->Width()) * 100 / (float(Width) * ZoomPercent);
  if (rh >= 1) {
    ViewHScroll->SetValue(50);
    ViewHScrollPan->SetVisible(false);
  } else {
    ViewHScroll->SetThumbSize(int(rh * 50));
    ViewHScrollPan->SetVisible(true);
    ViewHScroll->SetValue(int(float(Canvas->viewCenterX()) / Width * 100));
  }
  const float rv = float(Canvas->Height() - ViewHScroll->Height()) * 100 / (float(Height) * ZoomPercent);
  if (rv >= 1) {
    ViewVScroll->SetVisible(false);
    ViewVScroll->SetValue(50);
  } else {
    ViewVScroll->SetThumbSize(int(rv * 50));
    ViewVScroll->SetVisible(true);
    ViewVScroll->SetValue(int(float(Canvas->viewCenterY()) / Height * 100));
  }
  ViewHScroll->SetWidth(Canvas->Width());
}

void TMainFrm::ZoomChange(TObject*) {
  if (Updating || Zoom->ItemIndex() < 0) return;
  const String text = Zoom->GetItems()->Strings(Zoom->ItemIndex());
  // The last character is cut off before the conversion: an entry "150%" gives 150 and a zoom of
  // 1.5. Text that is no number counts as 100.
  ZoomPercent = StrToIntDef(text.substr(0, text.size() - 1), 100);
  View->SetviewZoom(ZoomPercent * 0.01);
  if (CurrentLayers) UpdateScrollBars(View, CurrentLayers->GetWidth(), CurrentLayers->GetHeight());
}

void TMainFrm::ZoomInBtnClick(TObject*) {
  if (Zoom->ItemIndex() < 7) Zoom->SetItemIndex(Zoom->ItemIndex() + 1);
}

void TMainFrm::ZoomOutBtnClick(TObject*) {
  if (Zoom->ItemIndex() > 0) Zoom->SetItemIndex(Zoom->ItemIndex() - 1);
}

void TMainFrm::ViewHScrollChange(TObject*) {
  if (Updating || !CurrentLayers) return;
  View->SetviewCenterX(CurrentLayers->GetWidth() * ViewHScroll->Value() * 0.01);
}

void TMainFrm::ViewVScrollChange(TObject*) {
  if (Updating || !CurrentLayers) return;
  View->SetviewCenterY(CurrentLayers->GetHeight() * ViewVScroll->Value() * 0.01);
}

void TMainFrm::Timer2Timer(TObject*) {
  ResetTextPresetChoice();
  RefreshCanvas();
  // Switches itself off, so that enabling the timer leads to a single refresh.
  Timer2->SetEnabled(false);
}
