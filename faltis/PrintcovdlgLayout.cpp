// The print dialog's pages: laying the views out, the preview of the page on show, and moving
// the selected view by dragging or by the position spins.

#include <algorithm>
#include <utility>

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/LayersRasterContent.h"
#include "faltis/LayersRectContents.h"
#include "faltis/LayersShapes.h"
#include "faltis/Printcovdlg.h"
#include "interfaces/ZorbLucern3.h"
#include "kyt/Kytchecklistbox.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytfloatspin.h"
#include "kyt/Kyttabset.h"
#include "platform/vcl/WindowFunctions.h"
#include "platform/vcl/rtl/SysUtils.h"

namespace {

// A sheet's side in preview pixels. Stock files may give any size: the preview keeps to what a
// picture can be (about 3 m).
int PreviewPixels(float Millimetres) {
  // 297 mm at 30 dpi is 350.8, cut to 350 pixels. The lower bound of 1 keeps a zero or negative
  // size from giving an empty picture.
  return std::clamp(Layers::TruncToInt(double(MmToPixels(Millimetres, PreviewDpi))), 1, 3500);
}

// Raised for the life of the object, then put back as it was.
class TUpdating {
 public:
  // Restoring the former value instead of false lets updates nest: when an inner one ends, the
  // handlers stay muted for the outer one.
  explicit TUpdating(bool& Flag) : FFlag(Flag), FWas(Flag) { FFlag = true; }
  ~TUpdating() { FFlag = FWas; }

 private:
  bool& FFlag;
  bool FWas;
};

}  // namespace

// Tab and page are added together, so a tab's index is also the index in FPages. The returned
// pointer stays good while further pages are added, because the vector holds owning pointers;
// ClearPages ends it.
TPageInfo* TPrintCoverDlg::NewPage(float Width, float Height, bool Stock) {
  auto page = std::make_unique<TPageInfo>();
  page->width = Width;
  page->height = Height;
  page->isStock = Stock;
  page->layers = std::make_unique<TLayerList>(PreviewPixels(Width), PreviewPixels(Height));
  Pages->Tabs()->Add(FPageWord + u" " + IntToStr(int(FPages.size())));
  FPages.push_back(std::move(page));
  return FPages.back().get();
}

void TPrintCoverDlg::ClearPages() {
  // It points into one of the pages about to be freed. While it is null, ShowPreview and
  // PreviewMouseDown do nothing.
  FCurrentPage = nullptr;
  FPages.clear();
}

void TPrintCoverDlg::PlacePicture(TViewInfo& Info) {
  TRasterLayerContent* picture = Info.Picture();
  // Positions stay fractional: 25.4 mm is 30 pixels, and 10 mm is about 11.8. Must be called after
  // every change to a view's place or size, as hit testing and the highlight use the picture's
  // bounds.
  const double left = double(MmToPixels(Info.left, PreviewDpi)), top = double(MmToPixels(Info.top, PreviewDpi));
  picture->SetLeft(left);
  picture->SetTop(top);
  picture->SetRight(left + double(MmToPixels(Info.width, PreviewDpi)));
  picture->SetBottom(top + double(MmToPixels(Info.height, PreviewDpi)));
}

// Builds all pages anew: plain views are stacked down the sheet, centred, then disc labels go onto
// the stock's places. Each placed view gets a new left and top, so positions the user dragged or
// typed are lost with every call.
void TPrintCoverDlg::LayoutPages() {
  const int remembered = Pages->TabIndex();
  Pages->BeginUpdate();
  Pages->Tabs()->Clear();
  ClearPages();
  const float availWidth = PageWidthMm - MarginLeft - MarginRight;
  const float availHeight = PageHeightMm - MarginTop - MarginBottom;
  float y = 0;
  bool placed = false;
  TPageInfo* page = NewPage(PageWidthMm, PageHeightMm, false);
  for (int i = 0; i < FViewCount; ++i) {
    TViewInfo& info = *FViewInfos[i];
    // Reset for disc views and unprinted ones too; a view that keeps -1 is on no page, and
    // ViewListSelect refuses it.
    info.page = -1;
    if (!info.print || IsDiscView(i)) continue;
    // An earlier layout may have turned this view. Its picture and sides are brought upright
    // before the tests below, otherwise each new layout would turn it further.
    if (info.rotated) {
      info.Picture()->RotateBitmapLeft();
      std::swap(info.width, info.height);
      info.rotated = false;
    }
    bool turned;
    // On a 211 x 297 sheet 191 x 277 mm are available. A 120 x 120 view goes at y 0 and moves y to
    // 130; a second reaches 250 and moves y to 260; a third would reach 380 either way and needs a
    // new page.
    if (y + info.height < availHeight && info.width < availWidth) {
      turned = false;
    } else if (y + info.width < availHeight && info.height < availWidth) {
      turned = true;
    } else {
      // A page with nothing on it is used as it is, so a view too large for the sheet does not
      // leave a blank page before it.
      if (placed) {
        page = NewPage(PageWidthMm, PageHeightMm, false);
        y = 0;
      }
      // A fresh page: the view's long side along the sheet's long side, fitting or not.
      const bool wideSheet = PageWidthMm >= PageHeightMm, wideView = info.width >= info.height;
      // A view 280 wide and 120 high fails both tests on a 211 x 297 sheet. It is wide and the
      // sheet is not, so it is turned to 120 x 280.
      turned = wideSheet != wideView;
    }
    if (turned) {
      std::swap(info.width, info.height);
      info.rotated = true;
      info.Picture()->RotateBitmapRight();
    }
    info.page = int(FPages.size()) - 1;
    // The width is already the turned one here: at 120 mm the left edge is 10 + 95.5 - 60 = 45.5
    // mm.
    info.left = MarginLeft + availWidth / 2 - info.width / 2;
    info.top = MarginTop + y;
    page->layers->Add(info.layer);
    y += ViewGap + info.height;
    placed = true;
  }

  if (FStockIndex >= 0 && FStockIndex < int(FStocks.size())) {
    const TStockInfo& stock = FStocks[FStockIndex];
    // A page without plain views becomes the first stock page.
    bool open = !placed;
    if (open) {
      // The sheet changes size in place; nothing has been added to it yet, so no view has to be
      // moved.
      page->width = stock.paperWidth;
      page->height = stock.paperHeight;
      page->layers->SetSize(PreviewPixels(stock.paperWidth), PreviewPixels(stock.paperHeight));
      page->isStock = true;
    }
    int next = 0;
    for (int i = 0; i < FViewCount && stock.placeCount > 0; ++i) {
      TViewInfo& info = *FViewInfos[i];
      if (!info.print || !IsDiscView(i)) continue;
      // A new sheet is opened after plain pages or when the places run out: with two places, the
      // third label starts another page at place 0.
      if (!open || next >= stock.placeCount) {
        page = NewPage(stock.paperWidth, stock.paperHeight, true);
        open = true;
        next = 0;
      }
      const TStockPlace& place = stock.places[next++];
      // The label is centred on the place's circle, whose bounding square starts at place.x and
      // place.y. With x 20 and outer radius 60, a label 116 mm wide gets left 20 + 60 - 58 = 22.
      info.left = place.x + stock.outerRadius - info.width / 2;
      info.top = place.y + stock.outerRadius - info.height / 2;
      info.page = int(FPages.size()) - 1;
      page->layers->Add(info.layer);
    }
  }
  Pages->EndUpdate();
  for (const auto& info : FViewInfos)
    if (info->print) PlacePicture(*info);
  // The remembered tab may no longer exist when there are fewer pages; then the first is shown.
  // The current page is set by PagesChange, not here.
  Pages->SetTabIndex(remembered >= 0 && remembered < Pages->Tabs()->Count() ? remembered : 0);
}

void TPrintCoverDlg::PagesChange(TObject*, int NewTab, bool& AllowChange) {
  if (NewTab < 0 || NewTab >= int(FPages.size())) return;
  FCurrentPage = FPages[NewTab]->layers.get();
  // Held off until centre and image are both set, so the page is drawn once in its final state.
  Preview->SetAutoRefresh(false);
  Preview->SetviewCenterX(FCurrentPage->GetWidth() / 2);
  Preview->SetviewCenterY(FCurrentPage->GetHeight() / 2);
  SetSpinsEnabled(false);
  Deselect();
  // When ViewListSelect switches the tab it has raised FUpdating, and the item the user has just
  // chosen must stay marked.
  if (!FUpdating) SetViewListIndex(-1);
  ShowPreview();
  Preview->SetAutoRefresh(true);
  Preview->Refresh();
  AllowChange = true;
}

void TPrintCoverDlg::ShowPreview() {
  if (FCurrentPage == nullptr) return;
  // The highlight of an earlier showing is in the canvas: compose it again.
  FCurrentPage->Invalidate();
  FCurrentPage->Render();
  if (FSelectedIndex >= 0) {
    TRectBoundableContent* highlight = IsDiscView(FSelectedIndex)
                                           ? static_cast<TRectBoundableContent*>(FHighlightEllipse.get())
                                           : FHighlightRect.get();
    const TRasterLayerContent* picture = FViewInfos[FSelectedIndex]->Picture();
    // The highlight is drawn straight onto the canvas and is not a layer of the page. One pixel
    // less at the right and bottom keeps the line inside the picture.
    highlight->SetLeft(picture->Left);
    highlight->SetTop(picture->Top);
    highlight->SetRight(picture->Right - 1);
    highlight->SetBottom(picture->Bottom - 1);
    highlight->DrawTo(FCurrentPage->GetCanvas());
  }
  Preview->SetImage(FCurrentPage->GetCanvas());
}

// Index must be valid, and the callers run Deselect first; otherwise the former view would keep
// its full alpha.
void TPrintCoverDlg::Select(int Index) {
  FSelectedIndex = Index;
  FSelectedLayer = FViewInfos[Index]->layer;
  FViewInfos[Index]->Picture()->SetAlpha(255);
}

void TPrintCoverDlg::Deselect() {
  // The upper bound matters because Execute empties the view records after a showing without
  // resetting the selected index.
  if (FSelectedIndex >= 0 && FSelectedIndex < int(FViewInfos.size())) FViewInfos[FSelectedIndex]->Picture()->SetAlpha(208);
  FSelectedIndex = -1;
  FSelectedLayer = nullptr;
}

void TPrintCoverDlg::SetSpinsEnabled(bool Enabled) {
  LeftPos->SetEnabled(Enabled);
  TopPos->SetEnabled(Enabled);
}

void TPrintCoverDlg::SetViewListIndex(int Index) {
  TUpdating updating(FUpdating);
  ViewList->SetItemIndex(Index);
  ViewList->Repaint();
}

void TPrintCoverDlg::PreviewMouseDown(TObject*, LONG, LONG, double X, double Y) {
  if (FCurrentPage == nullptr) return;
  Deselect();
  // Runs from the last view to the first, so where two on this page overlap, the one added later
  // to its layer list is taken.
  for (int i = int(FViewInfos.size()) - 1; i >= 0; --i) {
    const TViewInfo& info = *FViewInfos[i];
    if (info.page == Pages->TabIndex() && info.layer->HitTest(X, Y)) {
      Select(i);
      break;
    }
  }
  FDragging = FSelectedIndex >= 0;
  SetSpinsEnabled(FDragging);
  SetViewListIndex(FSelectedIndex);
  if (FDragging) {
    UpdatePositionSpins();
    FLastX = X;
    FLastY = Y;
    // The preview keeps getting mouse moves when the pointer leaves it during a drag;
    // PreviewMouseUp releases the capture.
    SetCapture(Preview->Handle());
  }
  ShowPreview();
}

void TPrintCoverDlg::PreviewMouseMove(TObject*, LONG, LONG, double X, double Y) {
  if (!FDragging || FSelectedIndex < 0) return;
  TViewInfo& info = *FViewInfos[FSelectedIndex];
  // Adds only the step since the last move, so the view keeps its offset to the pointer: 30 pixels
  // are 25.4 mm. There is no limit at the sheet's edge.
  info.left += float(PixelsToMm(float(X - FLastX), PreviewDpi));
  info.top += float(PixelsToMm(float(Y - FLastY), PreviewDpi));
  PlacePicture(info);
  FLastX = X;
  FLastY = Y;
  UpdatePositionSpins();
  ShowPreview();
}

void TPrintCoverDlg::PreviewMouseUp(TObject*, LONG, LONG, double, double) {
  if (!FDragging) return;
  ReleaseCapture();
  FDragging = false;
}

void TPrintCoverDlg::UpdatePositionSpins() {
  if (FSelectedIndex < 0) return;
  TUpdating updating(FUpdating);
  const TViewInfo& info = *FViewInfos[FSelectedIndex];
  // Cuts to hundredths of a millimetre, so 45.678 shows as 45.67. FUpdating keeps the change
  // handlers from writing the shortened value back into the view.
  LeftPos->SetValue(int(info.left * 100) * 0.01);
  LeftPos->Repaint();
  TopPos->SetValue(int(info.top * 100) * 0.01);
  TopPos->Repaint();
}

void TPrintCoverDlg::LeftPosChange(TObject*) {
  // Reacts to the user's input only; values set by UpdatePositionSpins come with FUpdating raised.
  if (FUpdating || FSelectedIndex < 0) return;
  FViewInfos[FSelectedIndex]->left = float(LeftPos->GetValue());
  PlacePicture(*FViewInfos[FSelectedIndex]);
  ShowPreview();
}

void TPrintCoverDlg::TopPosChange(TObject*) {
  if (FUpdating || FSelectedIndex < 0) return;
  FViewInfos[FSelectedIndex]->top = float(TopPos->GetValue());
  PlacePicture(*FViewInfos[FSelectedIndex]);
  ShowPreview();
}

void TPrintCoverDlg::ViewListSelect(TObject*, int Index, bool Selected) {
  if (!Selected || FUpdating || Index < 0 || Index >= int(FViewInfos.size())) return;
  const TViewInfo& info = *FViewInfos[Index];
  // A view on no page (not printed, or a disc label without a stock) cannot be selected.
  if (!info.print || info.page < 0) {
    SetViewListIndex(FSelectedIndex);
    return;
  }
  // The tab is switched before the selection is made, because PagesChange deselects and disables
  // the spins.
  if (Pages->TabIndex() != info.page) {
    TUpdating updating(FUpdating);
    Pages->SetTabIndex(info.page);
  }
  Deselect();
  Select(Index);
  SetSpinsEnabled(true);
  UpdatePositionSpins();
  ShowPreview();
}

void TPrintCoverDlg::ViewListChange(TObject*, int Index) {
  if (FViewInfos.empty() || Index < 0 || Index >= int(FViewInfos.size())) return;
  TViewInfo& info = *FViewInfos[Index];
  // The layout reads this flag, so it is stored first. Switching one view on or off lays out all
  // pages again, since the views after it move up or down.
  info.print = ViewList->Items()->GetChecked(Index);
  LayoutPages();
  if (info.print) {
    SetViewListIndex(-1);  // so that the selection below is heard
    ViewList->SetItemIndex(Index);
    return;
  }
  SetSpinsEnabled(false);
  SetViewListIndex(-1);
  Deselect();
  LayoutPages();
  TUpdating updating(FUpdating);
  Pages->SetTabIndex(0);
}

void TPrintCoverDlg::StockListChange(TObject*) {
  if (FUpdating) return;
  // The item index is the index in FStocks; with nothing chosen, disc labels get no page.
  FStockIndex = StockList->ItemIndex();
  LayoutPages();
  ShowPreview();
}
