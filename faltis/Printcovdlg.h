#pragma once
// The print dialog ("Print Cover"): the printers, the paper stocks of the design's disc size and
// the views to print; the views laid out on pages (covers and inlays on plain sheets, turned when
// that fits, disc labels on the positions of the chosen stock), a preview of each page on which
// the user drags views or types their position, and printing as two jobs, the plain pages and the
// stock pages. Paper coordinates are millimetres from the sheet's top-left corner.

#include <memory>
#include <vector>

#include "faltis/PrintcovdlgStocks.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printing.h"

struct ViewData;
class TEllipseContent;
class TKytButton;
class TKytCheckBox;
class TKytCheckListBox;
class TKytComboBox;
class TKytFloatSpin;
class TKytLabel;
class TKytPanel;
class TKytSkinContainer;
class TKytSkinForm;
class TKytTabSet;
class TLayer;
class TLayerList;
class TLayersMask;
class TLucern3;
class TRasterLayerContent;
class TRectContent;

// One view of the design as placed: its preview picture in its own layer.
class TViewInfo {
 public:
  TViewInfo();
  ~TViewInfo();
  TViewInfo(const TViewInfo&) = delete;
  TViewInfo& operator=(const TViewInfo&) = delete;
  // The layer's picture.
  TRasterLayerContent* Picture() const;

  int page = -1;
  float left = 0, top = 0;
  // Exchanged while the view is turned.
  float width = 0, height = 0;
  TLayer* layer;
  bool print = true;
  bool rotated = false;
};

// One sheet; its layer list, at the preview's resolution, holds the layers of its views.
class TPageInfo {
 public:
  float width = 0, height = 0;
  bool isStock = false;
  std::unique_ptr<TLayerList> layers;
};

// The plain sheet: 211 x 297 at each showing (as the original), then the printer's paper.
extern float PageWidthMm, PageHeightMm;
constexpr int MarginLeft = 10, MarginRight = 10, MarginTop = 10, MarginBottom = 10;
constexpr int ViewGap = 10;
constexpr int PreviewDpi = 30;

class TPrintCoverDlg : public TForm {
 public:
  explicit TPrintCoverDlg(TComponent* AOwner);
  ~TPrintCoverDlg() override;

  // True when the user printed. Views stay the caller's.
  bool Execute(int Product, const std::unique_ptr<ViewData>* Views, int Count);
  void SetSkinContainer(TKytSkinContainer* Container);

  // Handlers.
  void PrintBtnClick(TObject* Sender);
  void PrintSetBtnClick(TObject* Sender);
  void PrinterListChange(TObject* Sender);
  void CancelBtnClick(TObject* Sender);
  void StockListChange(TObject* Sender);
  void ViewListChange(TObject* Sender, int Index);
  void ViewListSelect(TObject* Sender, int Index, bool Selected);
  void PagesChange(TObject* Sender, int NewTab, bool& AllowChange);
  void PreviewMouseDown(TObject* Sender, LONG Button, LONG Shift, double X, double Y);
  void PreviewMouseMove(TObject* Sender, LONG Button, LONG Shift, double X, double Y);
  void PreviewMouseUp(TObject* Sender, LONG Button, LONG Shift, double X, double Y);
  void TopPosChange(TObject* Sender);
  void LeftPosChange(TObject* Sender);
  void FormShortCut(TWMKey& Msg, bool& Handled);
  void FormDestroy(TObject* Sender);
  // Published and used by no control.
  void PrintPropBtnClick(TObject*) {}
  void PageSetupBtnClick(TObject*) {}

  // What a caller or test reads.
  const std::vector<std::unique_ptr<TViewInfo>>& ViewInfos() const { return FViewInfos; }
  const std::vector<std::unique_ptr<TPageInfo>>& PageInfos() const { return FPages; }
  const std::vector<TStockInfo>& Stocks() const { return FStocks; }
  int SelectedIndex() const { return FSelectedIndex; }
  int StockIndex() const { return FStockIndex; }
  bool Accepted() const { return FAccepted; }
  DEVMODEW* DevMode() const { return FDevMode.get(); }
  TLayerList* CurrentPage() const { return FCurrentPage; }

  TLucern3* Preview;
  TKytLabel* PreviewLbl;
  TKytTabSet* Pages;
  TKytLabel *PrinterLbl, *StockLbl, *ViewToPrintLbl, *ViewPosLbl, *LeftLbl, *TopLbl;
  TKytComboBox *PrinterList, *StockList;
  TKytCheckListBox* ViewList;
  TKytFloatSpin *LeftPos, *TopPos;
  TKytCheckBox *PrintBrdPaper, *PrintBrdDisc;
  TKytButton *PrintBtn, *CancelBtn, *PrintSetBtn;
  TKytPanel* WaitLbl;
  TKytPanel* Splitter;
  TKytSkinForm* SkinForm;

 private:
  void BuildControls();
  void LoadStocks(const String& Path);
  // The preview picture of each view.
  void MakePreviews();
  void LayoutPages();
  void ClearPages();
  void ShowPreview();
  void UpdatePositionSpins();
  // The picture's bounds in preview pixels from the view's place.
  void PlacePicture(TViewInfo& Info);
  void Select(int Index);
  void Deselect();
  void SetSpinsEnabled(bool Enabled);
  // ViewList's selection set in code, its handler quiet.
  void SetViewListIndex(int Index);
  String SelectedPrinter() const;
  bool IsDiscView(int Index) const;
  // A new page of the size as page n; its tab follows.
  TPageInfo* NewPage(float Width, float Height, bool Stock);
  // Printing (PrintcovdlgPrint.cpp): false after a failure, with the job aborted.
  bool PrintPages();
  // The plain pages, or the stock pages, as one job.
  bool PrintJobPages(HANDLE Printer, bool StockPages);
  // A view at its place, drawn at the printer's resolution up to 600 dpi and stretched to Dpi;
  // a disc label through DiscMask.
  bool PrintView(HDC Dc, int Index, int Dpi, TLayersMask* DiscMask);

  const std::unique_ptr<ViewData>* FViews = nullptr;
  int FViewCount = 0;
  TLayer* FSelectedLayer = nullptr;
  int FSelectedIndex = -1;
  double FLastX = 0, FLastY = 0;
  bool FDragging = false;
  bool FUpdating = false;
  int FProduct = 0;
  TLayerList* FCurrentPage = nullptr;
  std::vector<std::unique_ptr<TViewInfo>> FViewInfos;
  std::vector<std::unique_ptr<TPageInfo>> FPages;
  int FDiscSize = 0;
  std::unique_ptr<DEVMODEW> FDevMode;
  std::unique_ptr<TRectContent> FHighlightRect;
  std::unique_ptr<TEllipseContent> FHighlightEllipse;
  int FStockIndex = -1;
  std::vector<TStockInfo> FStocks;
  String FPageWord, FNoPrinterText, FInvalidStockText, FPrintFailedText;
  bool FAccepted = false;
};

extern TPrintCoverDlg* PrintCoverDlg;
