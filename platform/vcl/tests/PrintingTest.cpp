#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include <QPrinterInfo>

#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/Printing.h"
#include "platform/vcl/tests/FormsTestApp.h"
#include "platform/vcl/tests/PdfPages.h"
#include "platform/win/WinStrings.h"

namespace {

std::vector<String> PrinterNames(DWORD flags) {
  DWORD needed = 0, returned = 0;
  if (!EnumPrintersW(flags, nullptr, 1, nullptr, 0, &needed, &returned)) {
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  } else {
    EXPECT_EQ(needed, 0u);  // nothing to list
  }
  std::vector<BYTE> buffer(needed);
  EXPECT_TRUE(EnumPrintersW(flags, nullptr, 1, buffer.data(), needed, &needed, &returned));
  std::vector<String> names;
  auto* records = reinterpret_cast<PRINTER_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i) names.emplace_back(records[i].pName);
  return names;
}

class PrintDir : public ::testing::Test {
 protected:
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("print-" + std::to_string(::getpid()));
  void SetUp() override {
    EnsureTestApplication();
    std::filesystem::create_directories(folder);
    ::setenv("ZORB_PRINT_DIR", folder.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("ZORB_PRINT_DIR");
    std::filesystem::remove_all(folder);
  }
};

TEST(Printers, NoneWithoutPrintDirOnAMachineWithoutPrinters) {
  EnsureTestApplication();
  ::unsetenv("ZORB_PRINT_DIR");
  std::vector<String> names = PrinterNames(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS);
  EXPECT_EQ(names.size(), static_cast<size_t>(QPrinterInfo::availablePrinterNames().size()));
  for (const String& name : names) EXPECT_NE(name, u"PDF");
}

TEST_F(PrintDir, FilePrinterEndsTheList) {
  std::vector<String> names = PrinterNames(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), u"PDF");
  HANDLE printer = nullptr;
  EXPECT_FALSE(OpenPrinterW(u"No such printer", &printer, nullptr));
  EXPECT_EQ(GetLastError(), 1801u);
}

TEST_F(PrintDir, DocumentPropertiesInItsFourUses) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"PDF", &printer, nullptr));
  LONG size = DocumentPropertiesW(nullptr, printer, nullptr, nullptr, nullptr, 0);
  ASSERT_EQ(size, static_cast<LONG>(sizeof(DEVMODEW)));
  DEVMODEW settings{};
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer, nullptr, &settings, nullptr, DM_OUT_BUFFER), 1);
  EXPECT_EQ(String(settings.dmDeviceName), u"PDF");
  EXPECT_EQ(settings.dmPaperWidth, 2100);
  EXPECT_EQ(settings.dmPaperLength, 2970);

  settings.dmOrientation = DMORIENT_PORTRAIT;
  settings.dmPaperSize = DMPAPER_USER;
  settings.dmPaperWidth = 1200;
  settings.dmPaperLength = 1500;
  settings.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
  DEVMODEW merged{};
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer, nullptr, &merged, &settings, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
  EXPECT_EQ(merged.dmPaperWidth, 1200);
  EXPECT_EQ(merged.dmCopies, 1);  // not named in dmFields: kept

  DialogAnswer cancel;
  cancel.result = 0;
  QueueDialogAnswer(cancel);
  DEVMODEW prompted = merged;
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer, u"PDF", &prompted, &prompted,
                                DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER),
            2);
  EXPECT_EQ(TakeShownDialogs().back().kind, u"PageSetup");
  EXPECT_TRUE(ClosePrinter(printer));
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer, nullptr, nullptr, nullptr, 0), -1);
}

using pdftest::PdfInfo;

// The file printer's settings with a user paper of the size (tenths of a millimetre).
DEVMODEW UserPaper(short width, short length) {
  DEVMODEW settings{};
  settings.dmPaperSize = DMPAPER_USER;
  settings.dmPaperWidth = width;
  settings.dmPaperLength = length;
  settings.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
  return settings;
}

// One page with a picture (pixels 0x00RRGGBB, rows from the bottom up) at device pixels x, y; the
// job is ended.
void PrintPicture(HDC dc, int x, int y, int width, int height, const std::vector<DWORD>& pixels) {
  DOCINFOW doc{sizeof(DOCINFOW), u"Zorb Faltis", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_NE(StretchDIBits(dc, x, y, width, height, 0, 0, width, height, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY),
            0);
  ASSERT_GT(EndPage(dc), 0);
}

// One page with a block of the colour at device pixels x, y; the job is ended.
void PrintBlock(HDC dc, int x, int y, int width, int height, DWORD color) {
  PrintPicture(dc, x, y, width, height, std::vector<DWORD>(std::size_t(width) * height, color));
}

TEST_F(PrintDir, TwoPageJobBecomesOnePdfOfTwoSheets) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"PDF", &printer, nullptr));
  DEVMODEW settings{};
  DocumentPropertiesW(nullptr, printer, nullptr, &settings, nullptr, DM_OUT_BUFFER);
  settings.dmPaperSize = DMPAPER_USER;
  settings.dmPaperWidth = 2100;
  settings.dmPaperLength = 2970;
  settings.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
  HDC dc = CreateDCW(u"WINSPOOL", u"PDF", nullptr, &settings);
  ASSERT_NE(dc, nullptr);
  int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  EXPECT_EQ(dpi, 300);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);

  DOCINFOW doc{sizeof(DOCINFOW), u"Zorb Faltis", nullptr, nullptr, 0};
  EXPECT_GT(StartDocW(dc, &doc), 0);
  std::vector<DWORD> pixels(64 * 32, 0x00336699);
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = 64;
  info.bmiHeader.biHeight = 32;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  for (int page = 0; page < 2; ++page) {
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_NE(StretchDIBits(dc, 100, 100, 64, 32, 0, 0, 64, 32, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0);
    HPEN pen = CreatePen(PS_DASH, 1, 0);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, 300, 300, 900, 900);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    EXPECT_GT(EndPage(dc), 0);
  }
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  ClosePrinter(printer);

  std::vector<std::filesystem::path> pdfs;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) pdfs.push_back(entry.path());
  ASSERT_EQ(pdfs.size(), 1u);
  std::string pdfInfo = PdfInfo(pdfs[0]);
  EXPECT_NE(pdfInfo.find("Pages:           2"), std::string::npos) << pdfInfo;
  EXPECT_NE(pdfInfo.find("595 x 842 pts"), std::string::npos) << pdfInfo;  // 210 x 297 mm
  EXPECT_NE(pdfInfo.find("Zorb Faltis"), std::string::npos) << pdfInfo;
}

TEST_F(PrintDir, UnknownDriverOrPrinterGivesNoContext) {
  EXPECT_EQ(CreateDCW(u"DISPLAY", u"PDF", nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"Missing", nullptr, nullptr), nullptr);
  EXPECT_EQ(StartPage(nullptr), SP_ERROR);
}

// The one PDF of a job of one page with a block; empty when the job failed.
std::filesystem::path PrintedBlock(const std::filesystem::path& folder, DEVMODEW settings, int x, int y, int width,
                                   int height, DWORD color) {
  HDC dc = CreateDCW(u"WINSPOOL", u"PDF", nullptr, &settings);
  if (dc == nullptr) return {};
  PrintBlock(dc, x, y, width, height, color);
  EndDoc(dc);
  DeleteDC(dc);
  const auto pdfs = pdftest::Pdfs(folder);
  return pdfs.size() == 1 ? pdfs[0] : std::filesystem::path();
}

// Within one pixel: pdftoppm may blend one at an edge.
void ExpectBox(const pdftest::Box& box, int left, int top, int right, int bottom) {
  EXPECT_NEAR(box.left, left, 1);
  EXPECT_NEAR(box.top, top, 1);
  EXPECT_NEAR(box.right, right, 1);
  EXPECT_NEAR(box.bottom, bottom, 1);
}

// Stored as JPEG, the block came out 5 pixels larger with off-white around it.
TEST_F(PrintDir, PageOutsideADrawnBlockIsPureWhite) {
  const auto pdf = PrintedBlock(folder, UserPaper(2100, 2970), 100, 100, 64, 32, 0x00336699);
  ASSERT_FALSE(pdf.empty());
  const pdftest::Raster page = pdftest::RenderPage(pdf, 1, 300);
  ASSERT_EQ(page.width, 2480);
  ExpectBox(page.NonWhite(), 100, 100, 164, 132);
  const unsigned char* inside = page.At(130, 115);
  EXPECT_EQ(inside[0], 0x33);
  EXPECT_EQ(inside[1], 0x66);
  EXPECT_EQ(inside[2], 0x99);
}

// A second page of the job on `dc` with an inverting fill of the area; the job is ended and `dc`
// deleted. The job's one PDF; empty when a call failed.
std::filesystem::path InvertOnASecondPage(const std::filesystem::path& folder, HDC dc, int x, int y, int width,
                                          int height) {
  const bool drawn = StartPage(dc) > 0 && PatBlt(dc, x, y, width, height, DSTINVERT) && EndPage(dc) > 0;
  const bool ended = EndDoc(dc) > 0;
  DeleteDC(dc);
  const auto pdfs = pdftest::Pdfs(folder);
  return drawn && ended && pdfs.size() == 1 ? pdfs[0] : std::filesystem::path();
}

// A picture far larger than the document takes as one image goes into it in parts: every row is
// in its place, with none lost or doubled at the joins, and the page after it starts white again.
// Rendered at four times the job's resolution, pdftoppm copies each row four times, blending none.
TEST_F(PrintDir, ALargePictureComesOutWhole) {
  constexpr int kX = 40, kY = 50, kWidth = 2400, kHeight = 1100;
  std::vector<DWORD> pixels(std::size_t(kWidth) * kHeight);
  auto color = [](int row) { return DWORD(0x000080 | (row & 0xFF) << 16 | (row >> 8) << 8); };
  for (int row = 0; row < kHeight; ++row)  // the rows go from the bottom up
    std::fill_n(pixels.begin() + std::ptrdiff_t(kHeight - 1 - row) * kWidth, kWidth, color(row));
  const DEVMODEW settings = UserPaper(2100, 1000);
  HDC dc = CreateDCW(u"WINSPOOL", u"PDF", nullptr, &settings);
  ASSERT_NE(dc, nullptr);
  PrintPicture(dc, kX, kY, kWidth, kHeight, pixels);
  const auto pdf = InvertOnASecondPage(folder, dc, 400, 500, 30, 20);
  ASSERT_FALSE(pdf.empty());
  ExpectBox(pdftest::RenderPage(pdf, 1, 300).NonWhite(), kX, kY, kX + kWidth, kY + kHeight);
  const pdftest::Box strip{4 * (kX + kWidth / 2), 4 * kY, 4 * (kX + kWidth / 2) + 4, 4 * (kY + kHeight)};
  const pdftest::Raster column = pdftest::RenderPage(pdf, 1, 1200, strip);
  ASSERT_EQ(column.height, 4 * kHeight);
  for (int row = 0; row < kHeight; ++row) {
    const unsigned char* pixel = column.At(1, 4 * row + 2);
    const DWORD found = DWORD(pixel[0]) << 16 | DWORD(pixel[1]) << 8 | pixel[2];
    ASSERT_EQ(found, color(row)) << row;
  }
  ExpectBox(pdftest::RenderPage(pdf, 2, 300).NonWhite(), 400, 500, 430, 520);
}

// A page is white wherever a call reaches first, also where the page before was drawn on: an
// inverting fill over the first page's block prints black on the second.
TEST_F(PrintDir, EachPageStartsWhiteWhereACallReadsIt) {
  const DEVMODEW settings = UserPaper(1000, 1000);
  HDC dc = CreateDCW(u"WINSPOOL", u"PDF", nullptr, &settings);
  ASSERT_NE(dc, nullptr);
  PrintBlock(dc, 100, 100, 64, 32, 0x00336699);
  const auto pdf = InvertOnASecondPage(folder, dc, 120, 110, 50, 40);
  ASSERT_FALSE(pdf.empty());
  ExpectBox(pdftest::RenderPage(pdf, 1, 300).NonWhite(), 100, 100, 164, 132);
  const pdftest::Raster second = pdftest::RenderPage(pdf, 2, 300);
  ExpectBox(second.NonWhite(), 120, 110, 170, 150);
  for (const auto& [x, y] : {std::pair{130, 115}, std::pair{165, 145}}) {
    const unsigned char* pixel = second.At(x, y);
    EXPECT_EQ(pixel[0] + pixel[1] + pixel[2], 0) << x << "," << y;
  }
}

// A job's resolution comes from the settings; a 1200 dpi sheet (small, to keep its raster small)
// reads back at 300 dpi within one pixel.
TEST_F(PrintDir, PrintQualitySetsTheJobsResolution) {
  DEVMODEW settings = UserPaper(1000, 1000);
  settings.dmPrintQuality = 1200;
  settings.dmFields |= DM_PRINTQUALITY;
  HDC dc = CreateDCW(u"WINSPOOL", u"PDF", nullptr, &settings);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 1200);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 1200);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4724);
  DeleteDC(dc);
  const auto pdf = PrintedBlock(folder, settings, 1200, 600, 480, 240, 0);
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(pdftest::PageSizeMm(pdf, 1), "100 x 100");
  ExpectBox(pdftest::RenderPage(pdf, 1, 300).NonWhite({0, 0, -1, -1}, 2), 300, 150, 420, 210);

  for (short quality : {short(0), short(-3)}) {  // not positive: the default
    settings.dmPrintQuality = quality;
    HDC other = CreateDCW(u"WINSPOOL", u"PDF", nullptr, &settings);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GetDeviceCaps(other, LOGPIXELSX), 300);
    DeleteDC(other);
  }
}

TEST_F(PrintDir, AbortedJobLeavesNoPdf) {
  DEVMODEW settings = UserPaper(1000, 1000);
  HDC dc = CreateDCW(u"WINSPOOL", u"PDF", nullptr, &settings);
  ASSERT_NE(dc, nullptr);
  PrintBlock(dc, 10, 10, 20, 20, 0);
  EXPECT_GT(AbortDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_TRUE(pdftest::Pdfs(folder).empty());
}

TEST_F(PrintDir, SheetTooLargeToRasterGivesNoContext) {
  DEVMODEW settings = UserPaper(2100, 2970);
  settings.dmPrintQuality = 32767;
  settings.dmFields |= DM_PRINTQUALITY;
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"PDF", nullptr, &settings), nullptr);
}

}  // namespace
