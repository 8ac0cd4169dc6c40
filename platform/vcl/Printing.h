#pragma once
// The Win32 printing calls over Qt PrintSupport: printer enumeration, printer handles, printer
// settings (DEVMODE), and print jobs on a printer device context. With $ZORB_PRINT_DIR set, the
// printer list ends with a file printer "PDF" that writes each job there as a numbered PDF.

#include "platform/vcl/Gdi.h"
#include "platform/win/Windows.h"

constexpr DWORD PRINTER_ENUM_DEFAULT = 0x1;
constexpr DWORD PRINTER_ENUM_LOCAL = 0x2;
constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x4;

struct PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
};

// dmFields bits and the values of the printer fields.
constexpr DWORD DM_ORIENTATION = 0x1;
constexpr DWORD DM_PAPERSIZE = 0x2;
constexpr DWORD DM_PAPERLENGTH = 0x4;
constexpr DWORD DM_PAPERWIDTH = 0x8;
constexpr DWORD DM_COPIES = 0x100;
constexpr DWORD DM_PRINTQUALITY = 0x400;
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_USER = 256;
// DocumentProperties modes.
constexpr DWORD DM_OUT_BUFFER = 2;
constexpr DWORD DM_IN_PROMPT = 4;
constexpr DWORD DM_IN_BUFFER = 8;

// The public part of the printer settings; paper sizes in tenths of a millimetre. The driver's
// private part is not kept (dmDriverExtra is 0).
struct DEVMODEW {
  WCHAR dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  WCHAR dmFormName[32];
};

// Level 1 only: a call with too small a buffer fails with ERROR_INSUFFICIENT_BUFFER and sets
// *pcbNeeded; the names are stored after the records inside the caller's buffer.
BOOL EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, BYTE* pPrinterEnum, DWORD cbBuf, DWORD* pcbNeeded,
                   DWORD* pcReturned);
BOOL OpenPrinterW(LPCWSTR pPrinterName, HANDLE* phPrinter, void* pDefault);
BOOL ClosePrinter(HANDLE hPrinter);
// fMode 0: the size of the settings record. DM_OUT_BUFFER: the printer's settings, merged with
// pDevModeInput under DM_IN_BUFFER; DM_IN_PROMPT shows a page setup dialog first and returns
// IDCANCEL (2) when it is cancelled. IDOK (1) on success, a negative value on failure.
LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPCWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                         const DEVMODEW* pDevModeInput, DWORD fMode);

// GetDeviceCaps indexes of a printer beside Gdi.h's LOGPIXELSX, HORZRES...
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
constexpr int SP_ERROR = -1;

struct DOCINFOW {
  int cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;
  LPCWSTR lpszDatatype;
  DWORD fwType;
};

// A printer device context ("WINSPOOL" and a printer's name) with the given settings. Pages are
// drawn over the whole sheet (the physical offsets are 0) at the positive dmPrintQuality named
// in dmFields, else at 300 dots per inch; GDI drawing on it goes onto the current page. NULL for
// another driver, an unknown printer, or a sheet whose raster would pass 2 GiB or cannot be
// allocated.
HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const DEVMODEW* pdm);
// A positive job number, or SP_ERROR.
int StartDocW(HDC hdc, const DOCINFOW* lpdi);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
// The file printer's PDF of the job is deleted.
int AbortDoc(HDC hdc);
