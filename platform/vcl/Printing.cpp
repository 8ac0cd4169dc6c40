#include "platform/vcl/Printing.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/vcl/DialogScript.h"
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
