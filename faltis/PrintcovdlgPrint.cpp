// The print dialog's printer: its settings, the settings dialog, and the two jobs "Zorb Faltis",
// the plain pages and the stock pages. Every printing call is checked; a failure aborts the job
// and is reported, and the dialog stays open.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "faltis/General.h"
#include "faltis/Layers.h"
#include "faltis/Mainform.h"
#include "faltis/Myutils.h"
#include "faltis/Printcovdlg.h"
#include "faltis/Zorbmessagedlg.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytcombobox.h"
#include "kyt/Kytpanel.h"
#include "kyt/Kyttabset.h"
#include "platform/vcl/Screen.h"

namespace {

constexpr int kIdOk = 1;
// Views are drawn at the printer's resolution up to this, then stretched: a sheet's picture at
// 1200 dpi would take half a gigabyte.
constexpr int kMaxRenderDpi = 600;
const String kJobName = u"Zorb Faltis";
// Printer pixels beyond this are far off any sheet; positions and sizes from a stock file may be
// anything, and the sums of them must stay in range.
constexpr int kFar = 1 << 24;

int DevicePixels(long double Value) { return std::clamp(Layers::TruncToInt(double(Value)), -kFar, kFar); }

// The design resolution of the moment, for the time a mask is drawn at another.
class TDesignResolution {
 public:
  explicit TDesignResolution(int Dpi) : FWas(Layers::DesignResolution) { Layers::DesignResolution = Dpi; }
  ~TDesignResolution() { Layers::DesignResolution = FWas; }
  TDesignResolution(const TDesignResolution&) = delete;
  TDesignResolution& operator=(const TDesignResolution&) = delete;

 private:
  int FWas;
};

// The outside of a mask printed white onto Image, drawn at Dpi.
bool ApplyWhiteMask(TLayersMask& Mask, SAFEARRAY* Image, int Dpi) {
  TDesignResolution resolution(Dpi);
  const std::uint32_t color = Mask.GetColor();
  const int alpha = Mask.GetAlpha();
  Mask.SetColor(0xFFFFFF);
  Mask.SetAlpha(255);
  const bool applied = Mask.Apply(Image);
  Mask.SetColor(color);
  Mask.SetAlpha(alpha);
  return applied;
}

// Rows of a picture that go to the sheet in one call, in bytes.
constexpr int kBandBytes = 2 << 20;

// Image (rows from the bottom up) stretched onto the sheet at X, Y to Width x Height. At its own
// size it goes in bands from its top, and each band sent is cut off the array: the sheet's raster
// and the picture together take hardly more memory than one of them.
bool SendPicture(HDC Dc, SAFEARRAY* Image, int X, int Y, int Width, int Height) {
  const int w = Myutils::ImageWidth(Image), h = Myutils::ImageHeight(Image);
  if (Myutils::ImagePixels(Image) == nullptr) return false;
  // The top Rows of the Left rows still in the array, stretched to PrintedHeight at Top.
  auto send = [&](int Left, int Rows, int Top, int PrintedHeight) {
    BITMAPINFO header{};
    header.bmiHeader = {40, w, Left, 1, 32, BI_RGB, DWORD(w) * DWORD(Left) * 4, 0, 0, 0, 0};
    return StretchDIBits(Dc, X, Top, Width, PrintedHeight, 0, Left - Rows, w, Rows, Myutils::ImagePixels(Image),
                         &header, DIB_RGB_COLORS, SRCCOPY) != 0;
  };
  if (Width != w || Height != h) return send(h, h, Y, Height);
  const int rows = std::max(1, kBandBytes / (4 * w));
  for (int left = h; left > 0;) {
    const int band = std::min(rows, left);
    if (!send(left, band, Y + h - left, band)) return false;
    left -= band;
    const SAFEARRAYBOUND rest{ULONG(left), 0};
    if (left > 0 && FAILED(SafeArrayRedim(Image, &rest))) return false;
  }
  return true;
}

// A dashed black pen one pixel wide; with Hollow, no fill either.
class TBorderPen {
 public:
  TBorderPen(HDC Dc, bool Hollow) : FDc(Dc), FPen(CreatePen(PS_DASH, 1, 0)) {
    FOldPen = SelectObject(Dc, FPen);
    if (Hollow) FOldBrush = SelectObject(Dc, GetStockObject(NULL_BRUSH));
  }
  ~TBorderPen() {
    SelectObject(FDc, FOldPen);
    if (FOldBrush != nullptr) SelectObject(FDc, FOldBrush);
    DeleteObject(FPen);
  }
  TBorderPen(const TBorderPen&) = delete;
  TBorderPen& operator=(const TBorderPen&) = delete;

 private:
  HDC FDc;
  HPEN FPen;
  HGDIOBJ FOldPen = nullptr;
  HGDIOBJ FOldBrush = nullptr;
};

// A printer handle, closed at the end.
class TPrinterHandle {
 public:
  explicit TPrinterHandle(const String& Name) {
    if (!OpenPrinterW(Name.c_str(), &FHandle, nullptr)) FHandle = nullptr;
  }
  ~TPrinterHandle() {
    if (FHandle != nullptr) ClosePrinter(FHandle);
  }
  TPrinterHandle(const TPrinterHandle&) = delete;
  TPrinterHandle& operator=(const TPrinterHandle&) = delete;
  HANDLE Get() const { return FHandle; }

 private:
  HANDLE FHandle = nullptr;
};

// The printer's own settings, or none when it gives none.
std::unique_ptr<DEVMODEW> PrinterSettings(HWND Window, HANDLE Printer) {
  const LONG size = DocumentPropertiesW(Window, Printer, nullptr, nullptr, nullptr, 0);
  if (size < LONG(sizeof(DEVMODEW))) return nullptr;
  auto settings = std::make_unique<DEVMODEW>();
  if (DocumentPropertiesW(Window, Printer, nullptr, settings.get(), nullptr, DM_OUT_BUFFER) != kIdOk) return nullptr;
  return settings;
}

// One job on a device context: ended or aborted, and the context deleted, at the end.
class TJob {
 public:
  explicit TJob(HDC Dc) : FDc(Dc) {}
  ~TJob() {
    if (FStarted && !FEnded) AbortDoc(FDc);
    if (FDc != nullptr) DeleteDC(FDc);
  }
  TJob(const TJob&) = delete;
  TJob& operator=(const TJob&) = delete;
  bool Start() {
    DOCINFOW doc{sizeof(DOCINFOW), kJobName.c_str(), nullptr, nullptr, 0};
    FStarted = StartDocW(FDc, &doc) > 0;
    return FStarted;
  }
  bool End() {
    FEnded = EndDoc(FDc) > 0;
    return FEnded;
  }

 private:
  HDC FDc;
  bool FStarted = false;
  bool FEnded = false;
};

}  // namespace

String TPrintCoverDlg::SelectedPrinter() const {
  const int index = PrinterList->ItemIndex();
  return index >= 0 && index < PrinterList->GetItems()->Count() ? PrinterList->GetItems()->Strings(index) : String();
}

void TPrintCoverDlg::PrinterListChange(TObject*) {
  FDevMode.reset();
  TPrinterHandle printer(SelectedPrinter());
  if (printer.Get() == nullptr) return;
  std::unique_ptr<DEVMODEW> settings = PrinterSettings(Handle(), printer.Get());
  if (settings && DocumentPropertiesW(Handle(), printer.Get(), nullptr, settings.get(), settings.get(),
                                      DM_IN_BUFFER | DM_OUT_BUFFER) == kIdOk)
    FDevMode = std::move(settings);
}

void TPrintCoverDlg::PrintSetBtnClick(TObject*) {
  const String name = SelectedPrinter();
  TPrinterHandle printer(name);
  if (printer.Get() == nullptr) return;
  if (!FDevMode) FDevMode = PrinterSettings(Handle(), printer.Get());
  if (!FDevMode) return;
  const DEVMODEW copy = *FDevMode;
  const LONG result = DocumentPropertiesW(Handle(), printer.Get(), name.c_str(), FDevMode.get(), FDevMode.get(),
                                          DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
  if (result != kIdOk) {  // cancelled, or failed
    *FDevMode = copy;
    return;
  }
  // The paper is given upright; a landscape sheet lies the other way.
  int width = FDevMode->dmPaperWidth / 10, height = FDevMode->dmPaperLength / 10;
  if (FDevMode->dmOrientation == DMORIENT_LANDSCAPE) std::swap(width, height);
  if (width > 0 && height > 0) {
    PageWidthMm = float(width);
    PageHeightMm = float(height);
  }
  LayoutPages();
  Pages->SetTabIndex(0);
}

void TPrintCoverDlg::PrintBtnClick(TObject*) {
  if (!PrintPages()) {
    ShowMessageDlg(FPrintFailedText, mtError, {mbOK}, MainFrm ? MainFrm->MainContainer : nullptr);
    return;
  }
  FAccepted = true;
  Close();
}

bool TPrintCoverDlg::PrintView(HDC Dc, int Index, int Dpi, TLayersMask* DiscMask) {
  const TViewInfo& info = *FViewInfos[Index];
  TLayerList& list = *FViews[Index]->Layers;
  const int r = std::min(Dpi, kMaxRenderDpi);
  SAFEARRAY* image = list.RenderAtDpi(unsigned(r));
  if (image == nullptr) return false;
  TLayersMask* mask = DiscMask != nullptr ? DiscMask : list.GetMask();
  if (mask != nullptr && !ApplyWhiteMask(*mask, image, r)) {
    SafeArrayDestroy(image);
    return false;
  }
  int w = Myutils::ImageWidth(image), h = Myutils::ImageHeight(image);
  if (info.rotated) {
    SAFEARRAY* turned = Myutils::RotateImageRight(image);
    SafeArrayDestroy(image);
    if (turned == nullptr) return false;
    image = turned;
    std::swap(w, h);
  }
  const int x = DevicePixels(MmToPixels(info.left, Dpi) - GetDeviceCaps(Dc, PHYSICALOFFSETX));
  const int y = DevicePixels(MmToPixels(info.top, Dpi) - GetDeviceCaps(Dc, PHYSICALOFFSETY));
  const int printedWidth = int(std::int64_t(w) * Dpi / r), printedHeight = int(std::int64_t(h) * Dpi / r);
  const bool drawn = SendPicture(Dc, image, x, y, printedWidth, printedHeight);
  SafeArrayDestroy(image);
  if (!drawn) return false;
  if (DiscMask == nullptr && PrintBrdPaper->Checked()) {
    TBorderPen pen(Dc, false);
    MoveToEx(Dc, x - 1, y, nullptr);
    LineTo(Dc, x - 1, y + printedHeight);
    LineTo(Dc, x + printedWidth, y + printedHeight);
    LineTo(Dc, x + printedWidth, y - 1);
    LineTo(Dc, x - 1, y - 1);
  } else if (DiscMask != nullptr && PrintBrdDisc->Checked()) {
    const int cx = DevicePixels(MmToPixels(info.width / 2, Dpi) + x);
    const int cy = DevicePixels(MmToPixels(info.height / 2, Dpi) + y);
    const int radius = DevicePixels(MmToPixels(FStocks[FStockIndex].outerRadius, Dpi) + 1);
    TBorderPen pen(Dc, true);
    Ellipse(Dc, cx - radius, cy - radius, cx + radius, cy + radius);
  }
  return true;
}

bool TPrintCoverDlg::PrintJobPages(HANDLE Printer, bool StockPages) {
  const String name = SelectedPrinter();
  DEVMODEW* settings = FDevMode.get();
  // A paper stock prints upright on a sheet of its own size; the dialog's settings stay.
  DEVMODEW stockSettings{};
  const TStockInfo* stock = StockPages ? &FStocks[FStockIndex] : nullptr;
  if (stock != nullptr && !stock->isDevice) {
    // Tenths of a millimetre in a short: a sheet of more than 3.2 m is no paper.
    if (!(stock->paperWidth > 0 && stock->paperWidth <= 3276 && stock->paperHeight > 0 && stock->paperHeight <= 3276))
      return false;
    if (settings != nullptr) stockSettings = *settings;
    stockSettings.dmOrientation = DMORIENT_PORTRAIT;
    stockSettings.dmPaperSize = DMPAPER_USER;
    stockSettings.dmPaperWidth = short(stock->paperWidth * 10);
    stockSettings.dmPaperLength = short(stock->paperHeight * 10);
    // The other fields named, the print quality among them, stay the dialog's.
    stockSettings.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    if (DocumentPropertiesW(Handle(), Printer, nullptr, &stockSettings, &stockSettings,
                            DM_IN_BUFFER | DM_OUT_BUFFER) != kIdOk)
      return false;
    settings = &stockSettings;
  }
  HDC dc = CreateDCW(u"WINSPOOL", name.c_str(), nullptr, settings);
  if (dc == nullptr) return false;
  TJob job(dc);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  if (dpi <= 0) return false;
  TLayersMask* discMask = nullptr;
  if (stock != nullptr) {
    auto* mask = new TDiskMask;
    mask->FixedRadii = true;
    const int r = std::min(dpi, kMaxRenderDpi);
    mask->InnerRadius = float(std::clamp<long double>(MmToPixels(stock->innerRadius, r), 0, kFar));
    mask->OuterRadius = float(std::clamp<long double>(MmToPixels(stock->outerRadius, r), 0, kFar));
    discMask = mask;
  }
  bool printed = job.Start();
  for (int p = 0; printed && p < int(FPages.size()); ++p) {
    if (FPages[p]->isStock != StockPages) continue;
    printed = StartPage(dc) > 0;
    for (int i = 0; printed && i < FViewCount; ++i)
      if (FViewInfos[i]->print && FViewInfos[i]->page == p) printed = PrintView(dc, i, dpi, discMask);
    printed = printed && EndPage(dc) > 0;
  }
  printed = printed && job.End();
  if (discMask != nullptr) discMask->Release();
  return printed;
}

bool TPrintCoverDlg::PrintPages() {
  TPrinterHandle printer(SelectedPrinter());
  if (printer.Get() == nullptr) return false;
  bool plain = false, stock = false;
  for (const auto& info : FViewInfos)
    if (info->print && info->page >= 0) (FPages[info->page]->isStock ? stock : plain) = true;
  WaitLbl->SetVisible(true);
  Screen->SetCursor(crHourGlass);
  Repaint();
  bool printed = !plain || PrintJobPages(printer.Get(), false);
  printed = printed && (!stock || PrintJobPages(printer.Get(), true));
  WaitLbl->SetVisible(false);
  Screen->SetCursor(crDefault);
  return printed;
}
