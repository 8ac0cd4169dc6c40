#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <QPrinterInfo>

#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/Printing.h"
#include "platform/vcl/tests/FormsTestApp.h"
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

}  // namespace
