#include "faltis/Mainform.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kythscrollbar.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kyttabset.h"
#include "kyt/Kytvscrollbar.h"
#include "platform/vcl/rtl/SysUtils.h"

int TMainFrm::CanvasWidth() { return Workspace->ClientWidth(); }

int TMainFrm::CanvasHeight() { return Workspace->ClientHeight() - ViewTabs->Height(); }

void TMainFrm::RefreshCanvas() {
  if (CanvasRefreshOff || !CurrentLayers) return;
  CurrentLayers->Render();
}

void TMainFrm::UpdateScrollBars(int Width, int Height) {
  if (Updating || Width <= 0 || Height <= 0) return;
  const float rh = float(CanvasWidth() - ViewVScroll->Width()) * 100 / (float(Width) * ZoomPercent);
  if (rh >= 1) {
    ViewHScroll->SetValue(50);
    ViewHScrollPan->SetVisible(false);
  } else {
    ViewHScroll->SetThumbSize(int(rh * 50));
    ViewHScrollPan->SetVisible(true);
    ViewHScroll->SetValue(int(float(ViewCenterX) / Width * 100));
  }
  const float rv = float(CanvasHeight() - ViewHScroll->Height()) * 100 / (float(Height) * ZoomPercent);
  if (rv >= 1) {
    ViewVScroll->SetVisible(false);
    ViewVScroll->SetValue(50);
  } else {
    ViewVScroll->SetThumbSize(int(rv * 50));
    ViewVScroll->SetVisible(true);
    ViewVScroll->SetValue(int(float(ViewCenterY) / Height * 100));
  }
  ViewHScroll->SetWidth(CanvasWidth());
}

void TMainFrm::ZoomChange(TObject*) {
  if (Updating || Zoom->ItemIndex() < 0) return;
  const String text = Zoom->GetItems()->Strings(Zoom->ItemIndex());
  ZoomPercent = StrToIntDef(text.substr(0, text.size() - 1), 100);
  ViewZoom = ZoomPercent * 0.01;
  if (CurrentLayers) UpdateScrollBars(CurrentLayers->GetWidth(), CurrentLayers->GetHeight());
}

void TMainFrm::ZoomInBtnClick(TObject*) {
  if (Zoom->ItemIndex() < 7) Zoom->SetItemIndex(Zoom->ItemIndex() + 1);
}

void TMainFrm::ZoomOutBtnClick(TObject*) {
  if (Zoom->ItemIndex() > 0) Zoom->SetItemIndex(Zoom->ItemIndex() - 1);
}

void TMainFrm::ViewHScrollChange(TObject*) {
  if (Updating || !CurrentLayers) return;
  ViewCenterX = CurrentLayers->GetWidth() * ViewHScroll->Value() * 0.01;
}

void TMainFrm::ViewVScrollChange(TObject*) {
  if (Updating || !CurrentLayers) return;
  ViewCenterY = CurrentLayers->GetHeight() * ViewVScroll->Value() * 0.01;
}
