// Printing the laid-out pages to the file printer: the jobs and their sheets, where each view
// lands, the borders, the disc label's mask, the printer's settings and a job that fails. PDFs are
// read back with poppler's tools at 300 dpi.

#include "faltis/tests/program/PrintcovdlgTesting.h"

#include <cmath>

#include "kyt/Kytbutton.h"
#include "kyt/Kytcheckbox.h"
#include "kyt/Kytpanel.h"
#include "platform/vcl/FormsTesting.h"
#include "platform/vcl/tests/PdfPages.h"

namespace {

using pdftest::Box;
using pdftest::Raster;

constexpr int kDpi = 300;
// A light block: a black border is told from its edge by darkness alone.
constexpr std::uint32_t kLight = 0x99CCFF;

class PrintPages : public PrintDialogTest {
 protected:
  // Prints with the borders as asked; true when the dialog closed as printed.
  bool Print(bool PaperBorders, bool DiscBorders) {
    return Run([&](TPrintCoverDlg& dialog) {
      dialog.PrintBrdPaper->SetChecked(PaperBorders);
      dialog.PrintBrdDisc->SetChecked(DiscBorders);
      Placed = Snapshot(dialog);
      InjectClick(dialog.PrintBtn, 10, 10);
    });
  }
  struct Place {
    float left, top;
    bool rotated;
  };
  // Where each view was when printing began.
  static std::vector<Place> Snapshot(TPrintCoverDlg& dialog) {
    std::vector<Place> places;
    for (const auto& info : dialog.ViewInfos()) places.push_back({info->left, info->top, info->rotated});
    return places;
  }
  // The box a view of the design's pixels prints into at Dpi (drawn at up to 600, then stretched),
  // in pixels of a 300 dpi rendering.
  static Box Expected(float Left, float Top, int Width, int Height, int Dpi) {
    const int r = std::min(Dpi, 600);
    auto printed = [&](int design) { return int(double(design) * r / Layers::DesignResolution) * Dpi / r; };
    const double x = std::trunc(double(MmToPixels(Left, Dpi))), y = std::trunc(double(MmToPixels(Top, Dpi)));
    const double scale = double(kDpi) / Dpi;
    return Around(x * scale, y * scale, (x + printed(Width)) * scale, (y + printed(Height)) * scale);
  }
  // The pixels an area touches.
  static Box Around(double Left, double Top, double Right, double Bottom) {
    return {int(std::floor(Left)), int(std::floor(Top)), int(std::ceil(Right)), int(std::ceil(Bottom))};
  }
  static void ExpectBox(const Box& box, const Box& want) {
    EXPECT_NEAR(box.left, want.left, 1);
    EXPECT_NEAR(box.top, want.top, 1);
    EXPECT_NEAR(box.right, want.right, 1);
    EXPECT_NEAR(box.bottom, want.bottom, 1);
  }
  static bool Dark(const Raster& page, int x, int y) {
    const unsigned char* p = page.At(x, y);
    return p[0] < 64 && p[1] < 64 && p[2] < 64;
  }
  // The design pixels of view i, as laid out (turned or not).
  std::pair<int, int> DesignSize(int i) const {
    const TLayerList& list = *views_[i]->Layers;
    return Placed[i].rotated ? std::pair{list.GetHeight(), list.GetWidth()} : std::pair{list.GetWidth(), list.GetHeight()};
  }
  std::vector<Place> Placed;
};

TEST_F(PrintPages, PlainViewsMakeOneJobAStockPageASecond) {
  UseStocks(kTestStocks);
  AddView(1, 150, 116, kLight);
  ASSERT_TRUE(Print(false, false));
  auto pdfs = pdftest::Pdfs(Prints());
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_NE(pdftest::PdfInfo(pdfs[0]).find("Title:           Zorb Faltis"), std::string::npos);
  EXPECT_EQ(pdftest::PageSizeMm(pdfs[0], 1), "210 x 297");  // the printer's paper

  std::filesystem::remove_all(Prints());
  std::filesystem::create_directories(Prints());
  AddView(0, 120, 120, kLight);
  ASSERT_TRUE(Print(false, false));
  pdfs = pdftest::Pdfs(Prints());
  ASSERT_EQ(pdfs.size(), 2u);
  for (const auto& pdf : pdfs) {
    EXPECT_NE(pdftest::PdfInfo(pdf).find("Title:           Zorb Faltis"), std::string::npos);
    EXPECT_NE(pdftest::PdfInfo(pdf).find("Pages:           1"), std::string::npos);
  }
  EXPECT_EQ(pdftest::PageSizeMm(pdfs[1], 1), "200 x 290");  // the stock's sheet, upright

  const auto [width, height] = DesignSize(0);
  const Raster plain = pdftest::RenderPage(pdfs[0], 1, kDpi);
  ExpectBox(plain.NonWhite(), Expected(Placed[0].left, Placed[0].top, width, height, kDpi));
  // The view goes to the sheet in parts: down its middle every row has the block's colour.
  const Box box = plain.NonWhite();
  const int middle = (box.left + box.right) / 2;
  const unsigned char* centre = plain.At(middle, (box.top + box.bottom) / 2);
  for (int y = box.top + 2; y < box.bottom - 2; ++y) {
    const unsigned char* pixel = plain.At(middle, y);
    for (int channel = 0; channel < 3; ++channel) ASSERT_NEAR(pixel[channel], centre[channel], 1) << y;
  }

  // The label: its disc is the stock's circle, the hole and the corners white.
  const Raster stock = pdftest::RenderPage(pdfs[1], 1, kDpi);
  const double cx = double(MmToPixels(46.5f + 58.5f, kDpi)), cy = double(MmToPixels(21.5f + 58.5f, kDpi));
  const double outer = double(MmToPixels(58.5f, kDpi)), inner = double(MmToPixels(20.5f, kDpi));
  ExpectBox(stock.NonWhite(), Around(cx - outer, cy - outer, cx + outer, cy + outer));
  EXPECT_TRUE(stock.White(int(cx), int(cy)));
  EXPECT_TRUE(stock.White(int(cx + inner - 3), int(cy)));
  EXPECT_FALSE(stock.White(int(cx + inner + 3), int(cy)));
  EXPECT_FALSE(stock.White(int(cx + outer - 3), int(cy)));
}

TEST_F(PrintPages, ADeviceStockPrintsOnThePrintersPaper) {
  UseStocks(kTestStocks);
  AddView(0, 120, 120, kLight);
  ASSERT_TRUE(Run([&](TPrintCoverDlg& dialog) {
    dialog.StockList->SetItemIndex(1);  // the tray
    InjectClick(dialog.PrintBtn, 10, 10);
  }));
  const auto pdfs = pdftest::Pdfs(Prints());
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(pdftest::PageSizeMm(pdfs[0], 1), "210 x 297");
}

TEST_F(PrintPages, BordersPrintOnlyWhenChecked) {
  UseStocks(kTestStocks);
  AddView(0, 120, 120, kLight);
  AddView(1, 150, 116, kLight);
  for (bool borders : {false, true}) {
    SCOPED_TRACE(borders);
    std::filesystem::remove_all(Prints());
    std::filesystem::create_directories(Prints());
    ASSERT_TRUE(Print(borders, borders));
    const auto pdfs = pdftest::Pdfs(Prints());
    ASSERT_EQ(pdfs.size(), 2u);
    // The dashed frame one pixel outside the cover's left edge.
    const Raster plain = pdftest::RenderPage(pdfs[0], 1, kDpi);
    const auto [width, height] = DesignSize(1);
    const Box cover = Expected(Placed[1].left, Placed[1].top, width, height, kDpi);
    int dark = 0;
    for (int y = cover.top + 5; y < cover.bottom - 5; ++y) dark += Dark(plain, cover.left - 1, y);
    const int side = cover.bottom - cover.top - 10;
    if (borders) {
      EXPECT_GT(dark, side / 5);
      EXPECT_LT(dark, side);  // dashed
    } else {
      EXPECT_EQ(dark, 0);
    }
    // The dashed circle one pixel outside the label's edge.
    const Raster stock = pdftest::RenderPage(pdfs[1], 1, kDpi);
    const double cx = double(MmToPixels(105, kDpi)), cy = double(MmToPixels(80, kDpi));
    const double radius = double(MmToPixels(58.5f, kDpi)) + 1;
    int onCircle = 0;
    for (int step = 0; step < 360; ++step) {
      const double angle = step * M_PI / 180;
      bool found = false;
      for (double d = -1; d <= 1 && !found; d += 1)
        found = Dark(stock, int(cx + (radius + d) * std::cos(angle)), int(cy + (radius + d) * std::sin(angle)));
      onCircle += found;
    }
    if (borders) {
      EXPECT_GT(onCircle, 36);
      EXPECT_LT(onCircle, 360);
    } else {
      EXPECT_EQ(onCircle, 0);
    }
  }
}

TEST_F(PrintPages, TheSettingsDialogsLandscapePaperLaysOutTheSheet) {
  AddView(1, 150, 116, kLight);
  ASSERT_TRUE(Run([&](TPrintCoverDlg& dialog) {
    ASSERT_NE(dialog.DevMode(), nullptr);
    dialog.DevMode()->dmPaperWidth = 1480;  // A5, given upright
    dialog.DevMode()->dmPaperLength = 2100;
    dialog.DevMode()->dmOrientation = DMORIENT_LANDSCAPE;
    DialogAnswer cancel;
    cancel.result = 0;
    QueueDialogAnswer(cancel);
    InjectClick(dialog.PrintSetBtn, 10, 10);
    EXPECT_FLOAT_EQ(PageWidthMm, 211);  // cancelled: nothing changes
    EXPECT_EQ(dialog.DevMode()->dmPaperWidth, 1480);
    QueueDialogAnswer(DialogAnswer{});
    InjectClick(dialog.PrintSetBtn, 10, 10);
    EXPECT_FLOAT_EQ(PageWidthMm, 210);
    EXPECT_FLOAT_EQ(PageHeightMm, 148);
    EXPECT_FLOAT_EQ(dialog.PageInfos()[0]->width, 210);
    EXPECT_EQ(dialog.Pages->TabIndex(), 0);
    dialog.PrintBrdPaper->SetChecked(false);
    Placed = Snapshot(dialog);
    InjectClick(dialog.PrintBtn, 10, 10);
  }));
  EXPECT_EQ(TakeShownDialogs().size(), 2u);
  const auto pdfs = pdftest::Pdfs(Prints());
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(pdftest::PageSizeMm(pdfs[0], 1), "210 x 148");
  const auto [width, height] = DesignSize(0);
  ExpectBox(pdftest::RenderPage(pdfs[0], 1, kDpi).NonWhite(),
            Expected(Placed[0].left, Placed[0].top, width, height, kDpi));
}

// A stock's sheet prints at the resolution of the plain ones: the label's picture is at 600 dpi.
TEST_F(PrintPages, AStockPagePrintsAtThePrintersResolution) {
  UseStocks("<zorb_stocks version=\"1\"><stock disk_type=\"0\" name=\"One up\" int_radius=\"20.5\" "
            "ext_radius=\"58.5\" paper_width=\"130\" paper_height=\"130\" is_device=\"0\">"
            "<place><x>5</x><y>5</y></place></stock></zorb_stocks>");
  AddView(0, 120, 120, kLight);
  ASSERT_TRUE(Run([&](TPrintCoverDlg& dialog) {
    dialog.DevMode()->dmPrintQuality = 600;
    InjectClick(dialog.PrintBtn, 10, 10);
  }));
  const auto pdfs = pdftest::Pdfs(Prints());
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(pdftest::PageSizeMm(pdfs[0], 1), "130 x 130");
  const std::string images = pdftest::Run("pdfimages -list '" + pdfs[0].string() + "'");
  EXPECT_NE(images.find("   600   600 "), std::string::npos) << images;
  EXPECT_EQ(images.find("   300   300 "), std::string::npos) << images;
}

// At 1200 dpi the views are drawn at 600 and stretched: the same boxes. A small sheet keeps the
// layer's page raster small.
TEST_F(PrintPages, APrinterAt1200DpiGivesTheSameBoxes) {
  AddView(1, 60, 40, kLight);
  ASSERT_TRUE(Run([&](TPrintCoverDlg& dialog) {
    dialog.DevMode()->dmPaperWidth = 1000;
    dialog.DevMode()->dmPaperLength = 1000;
    dialog.DevMode()->dmPrintQuality = 1200;
    QueueDialogAnswer(DialogAnswer{});
    InjectClick(dialog.PrintSetBtn, 10, 10);
    dialog.PrintBrdPaper->SetChecked(false);
    Placed = Snapshot(dialog);
    InjectClick(dialog.PrintBtn, 10, 10);
  }));
  const auto pdfs = pdftest::Pdfs(Prints());
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(pdftest::PageSizeMm(pdfs[0], 1), "100 x 100");
  const auto [width, height] = DesignSize(0);
  ExpectBox(pdftest::RenderPage(pdfs[0], 1, kDpi).NonWhite({0, 0, -1, -1}, 2),
            Expected(Placed[0].left, Placed[0].top, width, height, 1200));
}

// A stock file may hold any real: a sheet too large for paper fails as a print does, and a label
// placed far away prints nothing, without harm.
TEST_F(PrintPages, AStockOfAnySizePrintsOrFailsCleanly) {
  UseStocks(
      "<zorb_stocks version=\"1\">"
      "<stock disk_type=\"0\" name=\"Far\" int_radius=\"1e30\" ext_radius=\"1e30\" paper_width=\"200\" "
      "paper_height=\"290\" is_device=\"0\"><place><x>1e30</x><y>-1e30</y></place></stock>"
      "<stock disk_type=\"0\" name=\"Huge\" int_radius=\"1\" ext_radius=\"2\" paper_width=\"1e30\" "
      "paper_height=\"1e30\" is_device=\"0\"><place><x>1</x><y>1</y></place></stock>"
      "</zorb_stocks>");
  AddView(0, 120, 120, kLight);
  EXPECT_TRUE(Print(true, true));
  EXPECT_TRUE(boxes_.Take().empty());
  EXPECT_FALSE(Run([&](TPrintCoverDlg& dialog) {
    dialog.StockList->SetItemIndex(1);
    EXPECT_EQ(dialog.CurrentPage()->GetWidth(), 3500);
    InjectClick(dialog.PrintBtn, 10, 10);
  }));
  const auto boxes = boxes_.Take();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Printing failed.");
}

// A print folder that is a file fails at the first page (also for root): the error box, the
// dialog stays open, nothing is accepted and no PDF is left.
TEST_F(PrintPages, AFailedJobIsReportedAndTheDialogStaysOpen) {
  const std::string file = folder_.Native("not-a-folder");
  std::ofstream(file) << "x";
  setenv("ZORB_PRINT_DIR", file.c_str(), 1);
  AddView(1, 150, 116, kLight);
  bool open = false;
  EXPECT_FALSE(Run([&](TPrintCoverDlg& dialog) {
    InjectClick(dialog.PrintBtn, 10, 10);
    open = dialog.Visible();
    EXPECT_FALSE(dialog.Accepted());
    EXPECT_FALSE(dialog.WaitLbl->Visible());
    EXPECT_EQ(Layers::DesignResolution, 76);
  }));
  EXPECT_TRUE(open);
  const auto boxes = boxes_.Take();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Printing failed.");
  EXPECT_TRUE(pdftest::Pdfs(folder_.Path()).empty());
}

}  // namespace
