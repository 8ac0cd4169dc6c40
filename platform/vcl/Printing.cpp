#include "platform/vcl/Printing.h"

#include <QDir>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <memory>
#include <map>
#include <vector>

#include "platform/com/HugePages.h"
#include "platform/vcl/DialogScript.h"
#include "platform/vcl/GdiPrivate.h"
#include "platform/vcl/QtText.h"

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr DWORD kErrorInvalidPrinterName = 1801;
const String kFilePrinter = u"PDF";

struct PrinterEntry {
  String name;
  bool file;  // the PDF file printer of $ZORB_PRINT_DIR
};

std::vector<PrinterEntry> Printers() {
  std::vector<PrinterEntry> printers;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) printers.push_back({FromQString(name), false});
  const char* folder = std::getenv("ZORB_PRINT_DIR");
  if (folder != nullptr && *folder != '\0') printers.push_back({kFilePrinter, true});
  return printers;
}

void CopyName(WCHAR (&target)[32], const String& name) {
  size_t length = std::min<size_t>(name.size(), 31);
  std::copy_n(name.data(), length, target);
  target[length] = 0;
}

short PaperCode(const QPageSize& size) {
  switch (size.id()) {
    case QPageSize::A4: return DMPAPER_A4;
    case QPageSize::Letter: return DMPAPER_LETTER;
    default: return DMPAPER_USER;
  }
}

DEVMODEW DefaultSettings(const PrinterEntry& printer) {
  QPageSize page(QPageSize::A4);
  if (!printer.file) {
    QPageSize preferred = QPrinterInfo::printerInfo(ToQString(printer.name)).defaultPageSize();
    if (preferred.isValid()) page = preferred;
  }
  QSizeF millimetres = page.size(QPageSize::Millimeter);
  DEVMODEW settings{};
  CopyName(settings.dmDeviceName, printer.name);
  settings.dmSpecVersion = 0x0401;
  settings.dmSize = sizeof(DEVMODEW);
  settings.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY;
  settings.dmOrientation = DMORIENT_PORTRAIT;
  settings.dmPaperSize = PaperCode(page);
  settings.dmPaperLength = static_cast<short>(std::lround(millimetres.height() * 10));
  settings.dmPaperWidth = static_cast<short>(std::lround(millimetres.width() * 10));
  settings.dmScale = 100;
  settings.dmCopies = 1;
  settings.dmPrintQuality = 300;
  return settings;
}

class PrinterObject : public KernelObject {
 public:
  explicit PrinterObject(const PrinterEntry& printer) : entry(printer), settings(DefaultSettings(printer)) {}
  PrinterEntry entry;
  DEVMODEW settings;
};

// The fields of `input` named by its dmFields replace those of `settings`.
void Merge(DEVMODEW& settings, const DEVMODEW& input) {
  DWORD fields = input.dmFields;
  if (fields & DM_ORIENTATION) settings.dmOrientation = input.dmOrientation;
  if (fields & DM_PAPERSIZE) settings.dmPaperSize = input.dmPaperSize;
  if (fields & DM_PAPERLENGTH) settings.dmPaperLength = input.dmPaperLength;
  if (fields & DM_PAPERWIDTH) settings.dmPaperWidth = input.dmPaperWidth;
  if (fields & DM_COPIES) settings.dmCopies = input.dmCopies;
  if (fields & DM_PRINTQUALITY) settings.dmPrintQuality = input.dmPrintQuality;
  if ((fields & DM_PAPERSIZE) && !(fields & (DM_PAPERLENGTH | DM_PAPERWIDTH))) {
    QPageSize named(input.dmPaperSize == DMPAPER_LETTER ? QPageSize::Letter : QPageSize::A4);
    if (input.dmPaperSize != DMPAPER_USER) {
      QSizeF millimetres = named.size(QPageSize::Millimeter);
      settings.dmPaperLength = static_cast<short>(std::lround(millimetres.height() * 10));
      settings.dmPaperWidth = static_cast<short>(std::lround(millimetres.width() * 10));
    }
  }
}

QPageLayout LayoutOf(const DEVMODEW& settings) {
  QPageSize size(QSizeF(settings.dmPaperWidth / 10.0, settings.dmPaperLength / 10.0), QPageSize::Millimeter);
  return QPageLayout(size,
                     settings.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF());
}

// Runs the page setup dialog on `settings`; false when it was cancelled.
bool PromptPageSetup(HWND, DEVMODEW& settings, const PrinterEntry& printer) {
  if (auto answer = AskScript(u"PageSetup", printer.name, String())) return answer->result != 0;
  QPrinter qprinter(QPrinter::HighResolution);
  if (printer.file) qprinter.setOutputFormat(QPrinter::PdfFormat);
  else qprinter.setPrinterName(ToQString(printer.name));
  qprinter.setPageLayout(LayoutOf(settings));
  QPageSetupDialog dialog(&qprinter);
  if (dialog.exec() != QDialog::Accepted) return false;
  QPageLayout layout = qprinter.pageLayout();
  QSizeF millimetres = layout.pageSize().size(QPageSize::Millimeter);
  settings.dmOrientation = layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  settings.dmPaperSize = PaperCode(layout.pageSize());
  settings.dmPaperLength = static_cast<short>(std::lround(millimetres.height() * 10));
  settings.dmPaperWidth = static_cast<short>(std::lround(millimetres.width() * 10));
  return true;
}

constexpr int kDefaultDpi = 300;
// The page raster's limit: beyond it Qt's image and PDF code count bytes in ints.
constexpr double kMaxPageBytes = 2147483647.0;

// A positive print quality named in the settings is the job's resolution.
int DpiOf(const DEVMODEW& settings) {
  return (settings.dmFields & DM_PRINTQUALITY) && settings.dmPrintQuality > 0 ? settings.dmPrintQuality : kDefaultDpi;
}

// One printer device context and the document it prints.
struct PrintJob {
  PrinterEntry printer;
  DEVMODEW settings;
  int dpi = kDefaultDpi;
  QString pdfPath;  // the file printer's output
  QImage page;
  QRect reached;  // the part of the page made white since StartPage; outside it is garbage
  std::unique_ptr<QPagedPaintDevice> output;
  QPainter painter;
  int number = 0;
  bool inPage = false;
  int pagesDone = 0;
};

std::map<HDC, std::shared_ptr<PrintJob>>& Jobs() {
  static std::map<HDC, std::shared_ptr<PrintJob>> jobs;
  return jobs;
}

PrintJob* JobOf(HDC dc) {
  auto found = Jobs().find(dc);
  return found == Jobs().end() ? nullptr : found->second.get();
}

QSize PagePixels(const DEVMODEW& settings, int dpi) {
  auto pixels = [dpi](short tenths) { return static_cast<int>(std::lround(tenths / 254.0 * dpi)); };
  QSize size(pixels(settings.dmPaperWidth), pixels(settings.dmPaperLength));
  return settings.dmOrientation == DMORIENT_LANDSCAPE ? size.transposed() : size;
}

int PrinterCaps(const PrintJob& job, int index) {
  QSize pixels = PagePixels(job.settings, job.dpi);
  bool landscape = job.settings.dmOrientation == DMORIENT_LANDSCAPE;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return job.dpi;
    case HORZRES:
    case PHYSICALWIDTH: return pixels.width();
    case VERTRES:
    case PHYSICALHEIGHT: return pixels.height();
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    case HORZSIZE: return (landscape ? job.settings.dmPaperLength : job.settings.dmPaperWidth) / 10;
    case VERTSIZE: return (landscape ? job.settings.dmPaperWidth : job.settings.dmPaperLength) / 10;
    default: return -1;
  }
}

QString NextPdfPath() {
  QDir folder(QString::fromLocal8Bit(std::getenv("ZORB_PRINT_DIR")));
  for (int n = 1;; ++n) {
    QString path = folder.filePath(QString::number(n) + ".pdf");
    if (!QFile::exists(path)) return path;
  }
}

// The page raster on memory of its own: each view drawn on a sheet touches a long run of it.
QImage NewPage(QSize pixels) {
  struct Mapping {
    void* start;
    std::size_t bytes;
  };
  const std::size_t bytes = std::size_t(pixels.width()) * pixels.height() * 4;
  void* memory = MapHugePages(bytes);
  if (memory == nullptr) return QImage();
  auto release = [](void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    UnmapHugePages(mapping->start, mapping->bytes);
    delete mapping;
  };
  return QImage(static_cast<uchar*>(memory), pixels.width(), pixels.height(), pixels.width() * 4, QImage::Format_RGB32,
                release, new Mapping{memory, bytes});
}

// Whitens what `area` adds to the reached part of the page, but for an area the call overwrites.
// A sheet's raster is large and most of it stays blank: memory that no call reaches is never
// touched.
void Reach(PrintJob& job, const QRect& area, bool overwritten) {
  const QRect onPage = area & job.page.rect();
  const QRect reached = job.reached | onPage;
  if (reached == job.reached) return;
  QRegion white = QRegion(reached) - QRegion(job.reached);
  if (overwritten) white -= QRegion(onPage);
  for (const QRect& part : white) {
    for (int y = part.top(); y <= part.bottom(); ++y)
      std::memset(job.page.scanLine(y) + part.left() * 4, 0xFF, size_t(part.width()) * 4);
  }
  job.reached = reached;
}

// A rectangle of the page as an image that shares its pixels.
QImage PagePart(const QImage& page, const QRect& rect) {
  return QImage(page.constScanLine(rect.top()) + rect.left() * 4, rect.width(), rect.height(), page.bytesPerLine(),
                page.format());
}

// Pixels of the page that go to the document as one image. The PDF engine makes copies of each
// image it is given, four bytes a pixel: in bands, a sheet's picture takes a small part of that.
constexpr int kBandPixels = 1 << 20;

// Draws a part of the page into the document in bands of rows, each reaching one row into the
// next: a viewer that scales the page then blends no seam between them.
void DrawBands(PrintJob& job, const QRect& part) {
  const int rows = std::max(1, kBandPixels / part.width());
  for (int top = part.top(); top <= part.bottom(); top += rows) {
    const QRect band = QRect(part.left(), top, part.width(), rows + 1) & part;
    job.painter.drawImage(band.topLeft(), PagePart(job.page, band));
  }
}

// The bounds of what is not white on the page; empty for a blank page.
QRect DrawnArea(const QImage& page) {
  const int width = page.width();
  int top = -1, bottom = -1, left = width, right = -1;
  auto white = [](QRgb pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; };
  for (int y = 0; y < page.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    int first = 0;
    while (first < width && white(row[first])) ++first;
    if (first == width) continue;
    int last = width - 1;
    while (white(row[last])) --last;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

void FinishJob(PrintJob& job) {
  if (job.painter.isActive()) job.painter.end();
  job.output.reset();
}

}  // namespace

BOOL EnumPrintersW(DWORD Flags, LPWSTR, DWORD Level, BYTE* pPrinterEnum, DWORD cbBuf, DWORD* pcbNeeded,
                   DWORD* pcReturned) {
  if (pcbNeeded == nullptr || pcReturned == nullptr || Level != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<PrinterEntry> printers;
  if (Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_DEFAULT)) printers = Printers();
  if ((Flags & PRINTER_ENUM_DEFAULT) && printers.size() > 1) printers.resize(1);
  size_t needed = printers.size() * sizeof(PRINTER_INFO_1W);
  for (const PrinterEntry& printer : printers) needed += 2 * (printer.name.size() + 1) * sizeof(WCHAR) + sizeof(WCHAR);
  *pcbNeeded = static_cast<DWORD>(needed);
  *pcReturned = 0;
  if (cbBuf < needed || (needed > 0 && pPrinterEnum == nullptr)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* records = reinterpret_cast<PRINTER_INFO_1W*>(pPrinterEnum);
  auto* text = reinterpret_cast<WCHAR*>(pPrinterEnum + printers.size() * sizeof(PRINTER_INFO_1W));
  auto store = [&text](const String& value) {
    WCHAR* start = text;
    std::copy(value.begin(), value.end(), text);
    text += value.size();
    *text++ = 0;
    return start;
  };
  for (size_t i = 0; i < printers.size(); ++i) {
    records[i].Flags = 0x00800000;  // PRINTER_ENUM_ICON8: a printer
    records[i].pName = store(printers[i].name);
    records[i].pDescription = store(printers[i].name);
    records[i].pComment = store(String());
  }
  *pcReturned = static_cast<DWORD>(printers.size());
  return TRUE;
}

BOOL OpenPrinterW(LPCWSTR pPrinterName, HANDLE* phPrinter, void*) {
  if (phPrinter == nullptr || pPrinterName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  String name(pPrinterName);
  for (const PrinterEntry& printer : Printers()) {
    if (printer.name == name) {
      *phPrinter = AddHandle(std::make_shared<PrinterObject>(printer));
      return TRUE;
    }
  }
  SetLastError(kErrorInvalidPrinterName);
  return FALSE;
}

BOOL ClosePrinter(HANDLE hPrinter) {
  if (LookupHandleOf<PrinterObject>(hPrinter) == nullptr) return FALSE;
  return CloseHandle(hPrinter);
}

LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPCWSTR, DEVMODEW* pDevModeOutput, const DEVMODEW* pDevModeInput,
                         DWORD fMode) {
  auto printer = LookupHandleOf<PrinterObject>(hPrinter);
  if (printer == nullptr) return -1;
  if (fMode == 0) return sizeof(DEVMODEW);
  DEVMODEW settings = printer->settings;
  if ((fMode & DM_IN_BUFFER) && pDevModeInput != nullptr) Merge(settings, *pDevModeInput);
  if ((fMode & DM_IN_PROMPT) && !PromptPageSetup(hWnd, settings, printer->entry)) return kIdCancel;
  printer->settings = settings;
  if (fMode & DM_OUT_BUFFER) {
    if (pDevModeOutput == nullptr) return -1;
    *pDevModeOutput = settings;
  }
  return kIdOk;
}

HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR, const DEVMODEW* pdm) {
  if (pwszDriver == nullptr || !EqualsNoCase(pwszDriver, u"WINSPOOL") || pwszDevice == nullptr) return nullptr;
  auto job = std::make_shared<PrintJob>();
  bool found = false;
  for (const PrinterEntry& printer : Printers()) {
    if (printer.name == pwszDevice) {
      job->printer = printer;
      found = true;
      break;
    }
  }
  if (!found) return nullptr;
  job->settings = DefaultSettings(job->printer);
  if (pdm != nullptr) Merge(job->settings, *pdm);
  job->dpi = DpiOf(job->settings);
  QSize pixels = PagePixels(job->settings, job->dpi);
  if (pixels.isEmpty() || 4.0 * pixels.width() * pixels.height() > kMaxPageBytes) return nullptr;
  job->page = NewPage(pixels);
  if (job->page.isNull()) return nullptr;  // out of memory; drawing makes it white where it reaches
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return nullptr;
  dc->surface = &job->page;
  dc->memory = false;
  PrintJob* raw = job.get();
  dc->onPrepare = [raw](const QRect& area, bool overwritten) { Reach(*raw, area, overwritten); };
  dc->deviceCaps = [raw](int index) { return PrinterCaps(*raw, index); };
  dc->onDelete = [dc] {
    if (PrintJob* ending = JobOf(dc)) FinishJob(*ending);
    Jobs().erase(dc);
  };
  Jobs()[dc] = job;
  return dc;
}

int StartDocW(HDC hdc, const DOCINFOW* lpdi) {
  PrintJob* job = JobOf(hdc);
  if (job == nullptr || job->output) return SP_ERROR;
  QPageLayout layout = LayoutOf(job->settings);
  if (job->printer.file) {
    job->pdfPath = NextPdfPath();
    auto writer = std::make_unique<QPdfWriter>(job->pdfPath);
    writer->setResolution(job->dpi);
    writer->setPageLayout(layout);
    if (lpdi != nullptr && lpdi->lpszDocName != nullptr) writer->setTitle(ToQString(lpdi->lpszDocName));
    job->output = std::move(writer);
  } else {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(ToQString(job->printer.name));
    printer->setFullPage(true);
    printer->setResolution(job->dpi);
    printer->setPageLayout(layout);
    if (lpdi != nullptr && lpdi->lpszDocName != nullptr) printer->setDocName(ToQString(lpdi->lpszDocName));
    job->output = std::move(printer);
  }
  static int nextNumber = 1;
  job->number = nextNumber++;
  job->pagesDone = 0;
  return job->number;
}

int StartPage(HDC hdc) {
  PrintJob* job = JobOf(hdc);
  if (job == nullptr || !job->output || job->inPage) return SP_ERROR;
  job->reached = QRect();
  job->inPage = true;
  return 1;
}

int EndPage(HDC hdc) {
  PrintJob* job = JobOf(hdc);
  if (job == nullptr || !job->inPage) return SP_ERROR;
  if (job->pagesDone == 0) {
    if (!job->painter.begin(job->output.get())) return SP_ERROR;
    // Otherwise the PDF keeps the page as JPEG, which blurs edges and tints white.
    job->painter.setRenderHint(QPainter::LosslessImageRendering);
  } else if (!job->output->newPage()) {
    return SP_ERROR;
  }
  // Only what was drawn goes into the document: a whole sheet's picture is slow to compress. In
  // shared parts, as the PDF engine copies a source rectangle smaller than its image.
  if (!job->reached.isEmpty()) {
    const QRect drawn = DrawnArea(PagePart(job->page, job->reached)).translated(job->reached.topLeft());
    if (!drawn.isEmpty()) DrawBands(*job, drawn);
  }
  // The next page is made white where it is reached; until then the raster takes no memory.
  DiscardHugePages(job->page.bits(), std::size_t(job->page.sizeInBytes()));
  job->reached = QRect();
  job->inPage = false;
  ++job->pagesDone;
  return 1;
}

int EndDoc(HDC hdc) {
  PrintJob* job = JobOf(hdc);
  if (job == nullptr || !job->output) return SP_ERROR;
  if (job->inPage) EndPage(hdc);
  FinishJob(*job);
  return 1;
}

int AbortDoc(HDC hdc) {
  PrintJob* job = JobOf(hdc);
  if (job == nullptr || !job->output) return SP_ERROR;
  job->inPage = false;
  FinishJob(*job);
  // Ending the painter completes the file: an aborted job leaves none.
  if (!job->pdfPath.isEmpty()) QFile::remove(job->pdfPath);
  return 1;
}
